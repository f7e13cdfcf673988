/*
 * Checks how viewers and controls follow a string object that they are bound to but do not own. A
 * viewer passes on changes of the object it is currently bound to, and a control also writes to it
 * and brackets edits with a capture. One recorder listens to both the control and the string, so
 * its log shows the order in which their events interleave.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/DataModel/Controls/StringViewer.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Controls;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

TEST(StringViewer, RebindingNotifiesOnlyWhenTheVisibleTextChanges) {
  CCaptureString first, same, different;
  first.SetValue("Hello");
  same.SetValue("Hello");
  different.SetValue("World");
  first.GetStringInfo().SetName("First");
  CStringViewer viewer(first);
  EXPECT_STREQ(viewer.GetInfo().GetName(), "First");
  CEventRecorder recorder;
  viewer.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));

  // Both objects hold "Hello", so the switch changes nothing that can be seen and stays silent.
  viewer.Connect(same);
  EXPECT_EQ(recorder.Count("changed"), 0);
  viewer.Connect(different);
  EXPECT_STREQ(viewer.GetValue(), "World");
  EXPECT_EQ(recorder.Count("changed"), 1);
  // The two objects bound earlier no longer reach the viewer. Only the third write counts, taking
  // the total from 1 to 2.
  first.SetValue("ignored");
  same.SetValue("ignored");
  different.SetValue("again");
  EXPECT_EQ(recorder.Count("changed"), 2);
}

TEST(StringControl, WritesAndBracketsOneCapturePerEdit) {
  CCaptureString string;
  string.SetValue("abc");
  CStringControl control(string);
  CStringViewer viewer(string);
  CEventRecorder recorder;
  control.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  control.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  control.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  string.GetBeginCaptureEventProvider().Connect(recorder.Listener("string begin"));
  string.GetEndCaptureEventProvider().Connect(recorder.Listener("string end"));

  // An end without a begin leaves no trace in the log, and neither does the second begin below.
  control.EndCapture();
  control.BeginCapture();
  control.BeginCapture();
  EXPECT_FALSE(viewer.IsCaptured());  // the object is, not this other viewer
  // This equals the current text, so the single "changed" in the log comes from "xyz".
  control.SetValue("abc");
  control.SetValue("xyz");
  control.EndCapture();
  EXPECT_STREQ(string.GetValue(), "xyz");
  EXPECT_EQ(recorder.Log(), "begin string begin changed end string end");
}

TEST(StringControl, DestroyedMidEditEndsTheCapture) {
  CCaptureString string;
  CCaptureString other;
  auto control = std::make_unique<CStringControl>(string);
  // After rebinding, the capture must go to the new object and leave the first one alone.
  control->Connect(other);
  control->BeginCapture();
  EXPECT_TRUE(other.IsCaptured());
  EXPECT_FALSE(string.IsCaptured());
  control.reset();
  EXPECT_FALSE(other.IsCaptured());
}

}  // namespace
