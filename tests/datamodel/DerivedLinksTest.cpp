/*
 * Checks links that carry a source object's value into a target object: curve to curve, text to
 * text, and parameter to text through a formatter. A link writes once it is set up and enabled and
 * again when the source changes, unless the modify trigger holds back the first write. The curve
 * test also fixes the order in which value and gesture events reach the target.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/CaptureCurveLink.h"
#include "Nimbal/DataModel/Objects/CaptureParamToStringLink.h"
#include "Nimbal/DataModel/Objects/CaptureStringLink.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using Nimbal::Math::CConstantFunction;
using NimbalTest::CEventRecorder;
using NimbalTest::MakeParam;

namespace {

TEST(CurveLink, CopiesTheSourceCurveAndForwardsGestures) {
  CCaptureCurve source;
  CCaptureCurve target;
  source.SetValue(CConstantFunction(2));
  CEventRecorder recorder;
  target.GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
  target.GetValueChangedEventProvider().Connect(recorder.Listener("curve"));
  target.GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
  CCaptureCurveLink link(&source, &target);
  link.SetEnabled(true);
  EXPECT_EQ(2.0f, target.GetValue().Evaluate(0));
  source.BeginCapture();
  source.SetValue(CConstantFunction(3));
  source.EndCapture();
  EXPECT_EQ(3.0f, target.GetValue().Evaluate(0));
  // The first curve entry is the copy of 2 made before the gesture; the other three follow the
  // source's begin, set and end in order.
  EXPECT_EQ("curve touch curve release", recorder.Log());
}

TEST(StringLink, ModifyTriggerWritesOnlyOnSourceChanges) {
  CCaptureString source;
  CCaptureString target;
  source.SetValue("a");
  CCaptureStringLink link;
  // The trigger is set before source, target and enabling, so none of those steps may copy the "a"
  // the source already holds.
  link.SetModifyTrigger(true);
  link.SetSource(&source);
  link.SetTarget(&target);
  link.SetEnabled(true);
  EXPECT_STREQ("", target.GetValue());
  source.SetValue("b");
  EXPECT_STREQ("b", target.GetValue());
}

TEST(ParamToStringLink, ShowsTheParametersTextAndUnit) {
  const struct {
    const char* unit;
    const char* content;  // template of the link's formatter, null: its default
    const char* format;
    const char* expected;
  } cases[] = {
      {"dB", nullptr, nullptr, "-3.00 dB"},
      {"", nullptr, nullptr, "-3.00 "},  // the blank before the missing unit stays
      {"dB", "{value}", "%.1f", "-3.0"},
  };
  for (const auto& c : cases) {
    auto param = MakeParam(-10, 10, -3);
    param->GetParamInfo().SetUnit(c.unit);
    param->GetParamInfo().SetValueToText(new CParamValueToText("%.2f", false, "{value}"), true);
    CCaptureString text;
    // The first two rows change nothing on the link after this line, so constructing it with both
    // ends must already write the text.
    CCaptureParamToStringLink link(param.get(), &text);
    if (c.content) link.GetFormatter().SetTemplate(c.content);
    if (c.format) link.GetFormatter().SetFormat(c.format);
    EXPECT_STREQ(c.expected, text.GetValue()) << c.expected;
  }
}

TEST(ParamToStringLink, FollowsTheParameterAndRewritesOnFormatterChangesWhileDisabled) {
  auto param = MakeParam(0, 10, 1);
  CCaptureString text;
  CCaptureParamToStringLink link;
  link.SetSource(param.get());
  link.SetTarget(&text);
  link.SetEnabled(true);
  param->SetValue(4);
  EXPECT_STREQ("4.00 ", text.GetValue());
  link.SetEnabled(false);
  param->SetValue(5);
  EXPECT_STREQ("4.00 ", text.GetValue());
  // The new template rewrites the text from the parameter's current 5, although the disabled link
  // skipped that change. The number now has one decimal, not the two of "4.00".
  link.GetFormatter().SetTemplate("{value}!");
  EXPECT_STREQ("5.0!", text.GetValue());
}

}  // namespace
