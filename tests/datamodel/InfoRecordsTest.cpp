/*
 * Checks the records that describe parameters, texts, curves, surfaces and products: when setters
 * and copies notify, who owns a value formatter, and how default curves are kept. A counter
 * attached to a record counts its changed events, and an axis record inside a curve or surface
 * passes its own changes on to the owner's event. Parameter copies get their own formatter, cloned
 * from the source or made from the type when the source has none. Several tests copy a record onto
 * itself or feed a setter its own text, which fails if old data is freed before it is read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Math::CConstantFunction;
using Nimbal::Math::IFunction;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ToText hands back an array that has to be freed with delete[]; the unique_ptr does so after the
// returned string has copied it. The record must have a formatter, since the pointer is used
// unchecked.
std::string TextOf(const IConstParamInfo& info, float value) {
  char* text = nullptr;
  info.GetValueToText()->ToText(value, &text);
  const std::unique_ptr<char[]> owned(text);
  return text;
}

// A failed EXPECT does not end the test, so a record with another kind of formatter yields an
// empty one instead of a null dereference. That one is static, so the returned reference stays
// valid.
const CParamValueToText& NumberFormatter(const IConstParamInfo& info) {
  const auto* formatter = dynamic_cast<const CParamValueToText*>(info.GetValueToText());
  EXPECT_NE(nullptr, formatter);
  static const CParamValueToText none("", false, "");
  return formatter != nullptr ? *formatter : none;
}

// Counts the notifications of one record's changed event.
class CChangeCounter {
public:
  // Counting begins here, so whatever the record raised while it was built or filled earlier is
  // not included.
  explicit CChangeCounter(const IConstObjectInfo& info) { info.GetChangedEvent().Connect(m_recorder.Listener("changed")); }
  int Count() const { return m_recorder.Size(); }
  void Clear() { m_recorder.Clear(); }

private:
  NimbalTest::CEventRecorder m_recorder;
};

}  // namespace

// The fields start at 2: setting 2 again adds nothing, NaN adds nothing and leaves 2 in place, 1
// counts once, and a second 1 leaves the count at 1. A plain != test would take NaN for a change,
// because NaN differs from every value, itself included.
TEST(ParamInfo, NumericSettersNotifyOnlyOnAChangeAndNeverForNaN) {
  struct SSetter {
    const char* name;
    std::function<void(CParamInfo&, float)> set;
    std::function<float(const CParamInfo&)> get;
  };
  const SSetter setters[] = {
      {"min", [](CParamInfo& i, float v) { i.SetMin(v); }, [](const CParamInfo& i) { return i.GetMin(); }},
      {"max", [](CParamInfo& i, float v) { i.SetMax(v); }, [](const CParamInfo& i) { return i.GetMax(); }},
      {"default", [](CParamInfo& i, float v) { i.SetDefault(v); }, [](const CParamInfo& i) { return i.GetDefault(); }},
      {"type", [](CParamInfo& i, float v) { i.SetType(static_cast<int>(v)); },
       [](const CParamInfo& i) { return static_cast<float>(i.GetType()); }},
  };
  for (const SSetter& setter : setters) {
    SCOPED_TRACE(setter.name);
    CParamInfo info(2, 2.0f, 2.0f, 2.0f, "p", "", "");
    CChangeCounter changes(info);
    setter.set(info, 2.0f);
    EXPECT_EQ(0, changes.Count());
    // The type setter casts to int, and converting NaN to int is undefined behaviour, so the step
    // is left out for it.
    if (std::strcmp(setter.name, "type") != 0) {
      setter.set(info, kNaN);
      EXPECT_EQ(0, changes.Count());
      EXPECT_EQ(2.0f, setter.get(info));
    }
    setter.set(info, 1.0f);
    EXPECT_EQ(1, changes.Count());
    EXPECT_EQ(1.0f, setter.get(info));
    setter.set(info, 1.0f);
    EXPECT_EQ(1, changes.Count());
  }
}

// Unlike the numeric setters, these notify even when the text is unchanged. Passing a getter's
// pointer back also means the argument may point into the buffer being replaced: a setter that
// freed the old text before copying the new one would read freed memory.
TEST(InfoRecords, TextSettersNotifyEveryTimeOnEveryKindOfRecord) {
  CParamInfo param(2, 0, 1, 0, "name", "unit", "comment");
  CStringInfo string("name", "comment", "text");
  CCurveInfo curve("name", "comment");
  CSurfaceInfo surface("name", "comment");
  CProductInfo product("name", "1.0", "notice", "address");
  CChangeCounter paramChanges(param), stringChanges(string), curveChanges(curve), surfaceChanges(surface),
      productChanges(product);

  // Each set again with the text it already holds, read through its own getter.
  param.SetName(param.GetName());
  param.SetUnit(param.GetUnit());
  param.SetComment(param.GetComment());
  string.SetName(string.GetName());
  string.SetComment(string.GetComment());
  string.SetDefault(string.GetDefault());
  curve.SetName(curve.GetName());
  curve.SetComment(curve.GetComment());
  surface.SetName(surface.GetName());
  surface.SetComment(surface.GetComment());
  product.SetName(product.GetName());
  product.SetVersion(product.GetVersion());

  EXPECT_EQ(3, paramChanges.Count());
  EXPECT_EQ(3, stringChanges.Count());
  EXPECT_EQ(2, curveChanges.Count());
  EXPECT_EQ(2, surfaceChanges.Count());
  EXPECT_EQ(2, productChanges.Count());
  EXPECT_STREQ("unit", param.GetUnit());
  EXPECT_STREQ("text", string.GetDefault());
  EXPECT_STREQ("comment", surface.GetComment());
}

TEST(InfoRecords, CopyFromNotifiesOnceAndFiveTimesOnAProductRecord) {
  struct SCopy {
    const char* kind;
    std::function<int()> copyAndCount;
  };
  const SCopy copies[] = {
      {"param",
       [] {
         CParamInfo source(1, 0, 8, 4, "Bands", "", ""), target;
         CChangeCounter changes(target);
         target.CopyFrom(source);
         EXPECT_STREQ("Bands", target.GetName());
         return changes.Count();
       }},
      {"string",
       [] {
         CStringInfo source("Title", "", "untitled"), target;
         CChangeCounter changes(target);
         target = source;
         EXPECT_STREQ("untitled", target.GetDefault());
         return changes.Count();
       }},
      {"curve",
       [] {
         CCurveInfo source("Response", "dB over Hz"), target;
         CChangeCounter changes(target);
         target.CopyFrom(source);
         EXPECT_STREQ("dB over Hz", target.GetComment());
         return changes.Count();
       }},
      {"surface",
       [] {
         CSurfaceInfo source("Spectrum", nullptr), target;
         CChangeCounter changes(target);
         target.CopyFrom(source);
         EXPECT_STREQ("Spectrum", target.GetName());
         return changes.Count();
       }},
      {"product",
       [] {
         CProductInfo source("Mixer", nullptr, "notice", "address"), target("x", "2.0", nullptr, nullptr);
         CChangeCounter changes(target);
         target.CopyFrom(source);
         // The source has no version, and that null replaces the "2.0" the target held instead of
         // being skipped.
         EXPECT_EQ(nullptr, target.GetVersion());
         return changes.Count();
       }},
  };
  // Matched to copies by index, so a new row needs a count here and a higher loop bound.
  const int expected[] = {1, 1, 1, 1, 5};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(copies[i].kind);
    EXPECT_EQ(expected[i], copies[i].copyAndCount());
  }
}

// Types 0, 1 and 3 print without decimals; type 2 and the out-of-line values -1 and 5 get two. A
// default formatter belongs to the record.
TEST(ParamInfo, EachTypeGetsItsDefaultFormatter) {
  const struct {
    int type;
    const char* format;
  } cases[] = {{0, "%.0f"}, {1, "%.0f"}, {3, "%.0f"}, {2, "%.2f"}, {-1, "%.2f"}, {5, "%.2f"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CParamInfo info(c.type, 0, 10, 0, nullptr, nullptr, nullptr);
    const CParamValueToText& formatter = NumberFormatter(info);
    EXPECT_STREQ(c.format, formatter.GetFormat());
    EXPECT_STREQ("{value}", formatter.GetTemplate());
    EXPECT_FALSE(formatter.GetUnitPrefixes());
    EXPECT_EQ(-1, formatter.GetSignificantDigits());
    EXPECT_TRUE(info.OwnsValueToText());
  }
  // A given formatter is taken as it is, with its flag; SetType keeps it.
  CEnumToText onOff("Off;On", 0);
  // The false flag leaves the formatter with the test, so it has to outlive the record; declared
  // first, it is destroyed last. Changing the type from 2 to 0 must not swap in a default for it.
  CParamInfo info(2, 0, 1, 0, "Bypass", nullptr, nullptr, &onOff, false);
  EXPECT_EQ(&onOff, info.GetValueToText());
  info.SetType(0);
  EXPECT_EQ(&onOff, info.GetValueToText());
  EXPECT_EQ("On", TextOf(info, 1.0f));
}

// Null handling differs by record: parameter and curve names stay null, so callers must check
// before reading them, while a string record turns null into empty text. A default-built parameter
// has an empty name, not a null one.
TEST(ParamInfo, NullTextsStayNullWhileObjectRecordsReadEmpty) {
  CParamInfo param(2, 0, 1, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(nullptr, param.GetName());
  EXPECT_EQ(nullptr, param.GetUnit());
  EXPECT_EQ(nullptr, param.GetComment());
  CParamInfo copy(param);
  EXPECT_EQ(nullptr, copy.GetName());
  CParamInfo defaults;
  EXPECT_STREQ("", defaults.GetName());
  EXPECT_EQ(2, defaults.GetType());

  CStringInfo string(nullptr, nullptr, nullptr);
  EXPECT_STREQ("", string.GetName());
  EXPECT_STREQ("", string.GetDefault());
  CCurveInfo curve(nullptr, nullptr);
  EXPECT_EQ(nullptr, curve.GetName());
}

TEST(ParamInfo, CopiesOwnAClonedFormatter) {
  auto source = std::make_unique<CParamInfo>(0, 0, 1, 1, "Mute", "", "", new CEnumToText("Off;On", 0), true);
  CParamInfo copied(*source);
  CParamInfo fromInterface(static_cast<const IConstParamInfo&>(*source));
  CParamInfo assigned;
  assigned.CopyFrom(*source);
  for (const CParamInfo* copy : {&copied, &fromInterface, &assigned}) {
    EXPECT_NE(source->GetValueToText(), copy->GetValueToText());
    EXPECT_NE(nullptr, dynamic_cast<const CEnumToText*>(copy->GetValueToText()));
    EXPECT_TRUE(copy->OwnsValueToText());
    EXPECT_EQ(0, copy->GetType());
    EXPECT_EQ(1.0f, copy->GetDefault());
  }
  // With the source and its formatter gone, a copy that shared the pointer would now read freed
  // memory.
  source.reset();
  EXPECT_EQ("On", TextOf(copied, 1.0f));
  EXPECT_EQ("On", TextOf(fromInterface, 1.0f));
  EXPECT_EQ("Off", TextOf(assigned, 0.0f));

  // A borrowed formatter is cloned too: the copy owns its own.
  CParamValueToText borrowed("%+.1f", false, "{value}");
  CParamInfo lender(2, -60, 60, 0, "Gain", "dB", "", &borrowed, false);
  CParamInfo copy(lender);
  EXPECT_NE(&borrowed, copy.GetValueToText());
  EXPECT_TRUE(copy.OwnsValueToText());
  EXPECT_EQ("+3.0", TextOf(copy, 3.0f));
}

TEST(ParamInfo, ACopyOfARecordWithoutFormatterGetsTheDefaultOfItsType) {
  CParamInfo source(1, 0, 16, 0, "Channel", "", "");
  source.SetValueToText(nullptr, true);
  EXPECT_EQ(nullptr, source.GetValueToText());
  CParamInfo copied(source);
  // This target starts as type 2, whose default formatter would print "7.00". The expected "7"
  // shows that the new formatter follows the copied type 1.
  CParamInfo assigned(2, 0, 1, 0, "x", "", "");
  assigned.CopyFrom(source);
  EXPECT_EQ("7", TextOf(copied, 7.0f));
  EXPECT_EQ("7", TextOf(assigned, 7.0f));
}

TEST(ParamInfo, SelfCopyAndResettingTheOwnFormatterKeepEverything) {
  CParamInfo info(2, -1, 1, 0.5f, "Pan", "%", "balance", new CParamValueToText("%+.2f", false, "{value}"), true);
  CChangeCounter changes(info);
  info.CopyFrom(info);
  const auto& self = info;  // assigned through a reference: the same object
  info = self;
  info.SetName(info.GetName());
  EXPECT_EQ(3, changes.Count());
  EXPECT_STREQ("Pan", info.GetName());
  EXPECT_STREQ("%", info.GetUnit());
  EXPECT_STREQ("balance", info.GetComment());
  EXPECT_EQ(0.5f, info.GetDefault());
  EXPECT_EQ("+0.25", TextOf(info, 0.25f));

  // The formatter it owns, handed to it again, stays alive and owned (the
  // leak checker sees it freed with the record).
  IParamValueToText* own = info.GetValueToText();
  // The false flag otherwise marks a borrowed formatter. For the pointer the record already owns,
  // it must neither free it nor drop ownership: the first would leave a dangling pointer, the
  // second a leak.
  info.SetValueToText(own, false);
  EXPECT_EQ(own, info.GetValueToText());
  EXPECT_TRUE(info.OwnsValueToText());
  EXPECT_EQ("+0.25", TextOf(info, 0.25f));
  EXPECT_EQ(4, changes.Count());

  // A borrowed formatter is left to its owner.
  CEnumToText borrowed("a;b", 0);
  info.SetValueToText(&borrowed, false);
  EXPECT_FALSE(info.OwnsValueToText());
  // Replacing the borrowed formatter must not delete it, as it lives on the stack; the lambda
  // below still gets "b" from it for value 1.
  info.SetValueToText(new CEnumToText("c;d", 0), true);
  EXPECT_EQ("b", [&] {
    char* text = nullptr;
    borrowed.ToText(1.0f, &text);
    std::string result(text);
    delete[] text;
    return result;
  }());
}

TEST(StringInfo, SelfCopyKeepsTheTexts) {
  CStringInfo info("Title", "shown on top", "untitled");
  info.CopyFrom(static_cast<const IConstStringInfo&>(info));
  const auto& self = info;  // assigned through a reference: the same object
  info = self;
  info.SetDefault(info.GetDefault());
  EXPECT_STREQ("Title", info.GetName());
  EXPECT_STREQ("shown on top", info.GetComment());
  EXPECT_STREQ("untitled", info.GetDefault());
  // The description copy takes name and comment only.
  CStringInfo other("Other", nullptr, "kept");
  other.CopyFrom(static_cast<const IConstObjectInfo&>(info));
  EXPECT_STREQ("Title", other.GetName());
  EXPECT_STREQ("kept", other.GetDefault());
}

TEST(CurveInfo, KeepsItsFlatDefaultCurveUntilAnAxisChanges) {
  CCurveInfo curve("Response", nullptr);
  CChangeCounter changes(curve);
  // The record keeps this curve and returns it by reference, so two calls give the same object.
  // The reference is not used past SetYInfo, since an axis change may replace the kept curve.
  const IFunction& first = curve.GetDefaultCurve();
  EXPECT_EQ(&first, &curve.GetDefaultCurve());
  EXPECT_EQ(0.0f, first.Evaluate(1000.0f));

  curve.SetYInfo(CParamInfo(2, -20, 20, 5, "Gain", "dB", ""));
  EXPECT_EQ(1, changes.Count());
  EXPECT_EQ(5.0f, curve.GetDefaultCurve().Evaluate(1000.0f));
  EXPECT_STREQ("dB", curve.GetYInfo().GetUnit());

  // A change made through the axis record itself also reaches the curve.
  curve.GetYInfo().SetDefault(-3.0f);
  EXPECT_EQ(2, changes.Count());
  EXPECT_EQ(-3.0f, curve.GetDefaultCurve().Evaluate(0.0f));
  curve.GetXInfo().SetName("Frequency");
  EXPECT_EQ(3, changes.Count());
}

TEST(CurveInfo, AnExplicitDefaultCurveWinsAndIsCloned) {
  CConstantFunction flat(-12.0f);
  // With -6 as the y default and -12 in the explicit curve, the evaluated value tells which one
  // wins.
  CCurveInfo curve("Curve", nullptr, CParamInfo(), CParamInfo(2, -60, 0, -6, "", "", ""), &flat);
  EXPECT_NE(&flat, &curve.GetDefaultCurve());
  EXPECT_EQ(-12.0f, curve.GetDefaultCurve().Evaluate(1.0f));
  EXPECT_EQ(-6.0f, curve.GetYInfo().GetDefault());

  CCurveInfo copy(curve);
  EXPECT_NE(curve.GetExplicitDefaultCurve(), copy.GetExplicitDefaultCurve());
  EXPECT_EQ(-12.0f, copy.GetDefaultCurve().Evaluate(1.0f));
  // Without an explicit curve the copy builds its own flat one.
  CCurveInfo plain;
  plain.GetYInfo().SetDefault(4.0f);
  // Asking for the curve here makes the source hold one before it is copied; the copy must still
  // build its own, 4 everywhere from the copied y default.
  const IFunction& cached = plain.GetDefaultCurve();
  CCurveInfo plainCopy(plain);
  EXPECT_EQ(nullptr, plainCopy.GetExplicitDefaultCurve());
  EXPECT_NE(&cached, &plainCopy.GetDefaultCurve());
  EXPECT_EQ(4.0f, plainCopy.GetDefaultCurve().Evaluate(0.0f));
}

TEST(CurveInfo, CopyFromFreezesTheDefaultCurveOfTheSource) {
  CCurveInfo source("Source", nullptr);
  source.GetYInfo().SetDefault(1.0f);
  CCurveInfo copy;
  CChangeCounter changes(copy);
  // The copy constructor leaves the explicit curve null when the source has none, but CopyFrom
  // stores the source's default curve as an explicit one. Hence the later y default of 2 changes
  // the axis record while the curve stays at 1.
  copy.CopyFrom(source);
  EXPECT_EQ(1, changes.Count());
  EXPECT_NE(nullptr, copy.GetExplicitDefaultCurve());

  copy.GetYInfo().SetDefault(2.0f);
  EXPECT_EQ(2, changes.Count());  // still connected to its axes, once each
  EXPECT_EQ(1.0f, copy.GetDefaultCurve().Evaluate(0.0f));
  EXPECT_EQ(2.0f, copy.GetYInfo().GetDefault());

  // A copy onto itself keeps its default curve alive.
  copy.CopyFrom(copy);
  const auto& self = copy;  // assigned through a reference: the same object
  copy = self;
  EXPECT_EQ(1.0f, copy.GetDefaultCurve().Evaluate(0.0f));
  EXPECT_STREQ("Source", copy.GetName());
}

// A copied surface has to listen to its own axes, not to those of the source. Three axis edits
// give 3, the two CopyFrom calls make it 5, and SetYInfo makes it 6.
TEST(SurfaceInfo, AxisChangesNotifyTheSurfaceOnceAlsoAfterCopies) {
  CSurfaceInfo source("Spectrogram", nullptr);
  source.SetZInfo(CParamInfo(2, -120, 0, -120, "Level", "dB", ""));
  CSurfaceInfo surface(source);
  CChangeCounter changes(surface);
  EXPECT_STREQ("dB", surface.GetZInfo().GetUnit());

  surface.GetXInfo().SetMax(10.0f);
  surface.GetYInfo().SetMax(10.0f);
  surface.GetZInfo().SetMax(10.0f);
  EXPECT_EQ(3, changes.Count());

  surface.CopyFrom(source);
  surface.CopyFrom(surface);
  EXPECT_EQ(5, changes.Count());
  EXPECT_EQ(0.0f, surface.GetZInfo().GetMax());
  surface.SetYInfo(CParamInfo(1, 0, 512, 0, "Bin", "", ""));
  EXPECT_EQ(6, changes.Count());
  EXPECT_STREQ("Spectrogram", surface.GetName());
}

TEST(InfoCollections, HoldDefaultRecordsAndCopyThemOnGrowth) {
  CParamInfoCollection fixed(3, nullptr);
  // ASSERT ends the test on a wrong count, before GetAt is called with an index that may not
  // exist.
  ASSERT_EQ(3, fixed.GetCount());
  for (int i = 0; i < 3; ++i) {
    const IConstParamInfo& info = fixed.GetAt(i);
    EXPECT_EQ(2, info.GetType());
    EXPECT_EQ(0.0f, info.GetMin());
    EXPECT_EQ(0.0f, info.GetMax());
    EXPECT_STREQ("", info.GetName());
    EXPECT_STREQ("", info.GetUnit());
    EXPECT_STREQ("%.2f", NumberFormatter(info).GetFormat());
  }
  CParamInfoDynamicCollection params;
  EXPECT_EQ(0, params.GetCount());
  params.GetVector().Resize(1);
  params.GetVector()[0].CopyFrom(CParamInfo(0, 0, 1, 0, "Solo", "", "", new CEnumToText("Off;On", 0), true));
  // The first record must keep its enum formatter when the list grows from 1 to 4; the added
  // records have the default type and print "0.00".
  params.GetVector().Resize(4);
  EXPECT_STREQ("Solo", params.GetAt(0).GetName());
  EXPECT_EQ("On", TextOf(params.GetAt(0), 1.0f));
  EXPECT_EQ("0.00", TextOf(params.GetAt(3), 0.0f));
  CParamInfoDynamicCollection copy(params);
  EXPECT_NE(params.GetAt(0).GetValueToText(), copy.GetAt(0).GetValueToText());

  // Curve records keep following their own axes after the list moved them.
  CCurveInfoDynamicCollection curves;
  curves.GetVector().Resize(1);
  curves.GetVector()[0].SetName("First");
  curves.GetVector().Resize(3);
  // Taken after the last Resize, because growing can move the records and leave older references
  // dangling.
  CCurveInfo& moved = curves.GetVector()[0];
  CChangeCounter changes(moved);
  moved.GetXInfo().SetMax(20000.0f);
  EXPECT_EQ(1, changes.Count());
  EXPECT_STREQ("First", curves.GetAt(0).GetName());
  CSurfaceInfoDynamicCollection surfaces;
  surfaces.GetVector().Resize(2);
  CStringInfoDynamicCollection strings;
  strings.GetVector().Resize(2);
  EXPECT_STREQ("", strings.GetAt(1).GetDefault());
  CCurveInfoCollection fixedCurves(2, nullptr);
  EXPECT_EQ(0.0f, fixedCurves.GetAt(1).GetDefaultCurve().Evaluate(3.0f));
}
