/*
 * Checks when layout options report a change and what a copy takes over. An event recorder counts
 * the notifications, which matter because stored options lay out their group again on a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Nimbal/Layout/LayoutOptions.h"
#include "support/EventRecorder.h"

using Nimbal::Layout::CLayoutOptions;
namespace Align = Nimbal::Core::Align;

namespace {

// Two calls made in turn on the same fresh options, with the total of notifications they cause.
struct SSetterCase {
  const char* name;
  std::function<void(CLayoutOptions&)> first;
  std::function<void(CLayoutOptions&)> second;
  int notifications;  // after both calls
};

TEST(LayoutOptionsTest, SettersNotifyOnlyEffectiveChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A position set to 0 for the first time counts, because it becomes explicit; the second 0 does
  // not. NaN is ignored, so NaN followed by 2 counts once.
  const SSetterCase cases[] = {
      {"default centre again", [](CLayoutOptions& o) { o.SetHAlign(Align::kHAlignCenter); },
       [](CLayoutOptions& o) { o.SetVAlign(Align::kVAlignCenter); }, 0},
      {"alignment twice", [](CLayoutOptions& o) { o.SetVAlign(Align::kVAlignBottom); },
       [](CLayoutOptions& o) { o.SetVAlign(Align::kVAlignBottom); }, 1},
      {"first position 0 counts once", [](CLayoutOptions& o) { o.SetVPosition(0); },
       [](CLayoutOptions& o) { o.SetVPosition(0); }, 1},
      {"position changes", [](CLayoutOptions& o) { o.SetHPosition(0); },
       [](CLayoutOptions& o) { o.SetHPosition(7); }, 2},
      {"width NaN", [](CLayoutOptions& o) { o.SetWidth(std::numeric_limits<float>::quiet_NaN()); },
       [](CLayoutOptions& o) { o.SetWidth(-1.0f); }, 0},
      {"flex NaN then value", [nan](CLayoutOptions& o) { o.SetFlex(nan); },
       [](CLayoutOptions& o) { o.SetFlex(2.0f); }, 1},
      {"height same twice", [](CLayoutOptions& o) { o.SetHeight(0.5f); },
       [](CLayoutOptions& o) { o.SetHeight(0.5f); }, 1},
  };
  for (const SSetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    CLayoutOptions options;
    NimbalTest::CEventRecorder recorder;
    options.GetChangeEvent().Connect(recorder.Listener("changed"));
    c.first(options);
    c.second(options);
    EXPECT_EQ(c.notifications, recorder.Size());
  }
}

// NaN is unequal even to itself, so a plain comparison would take it for a change every time; the
// setters have to reject it.
TEST(LayoutOptionsTest, NaNLeavesValuesAndPositionFlagFollowsTheSetter) {
  CLayoutOptions options;
  EXPECT_FALSE(options.HasVPosition());
  options.SetWidth(std::numeric_limits<float>::quiet_NaN());
  options.SetFlex(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(-1.0f, options.GetWidth());
  EXPECT_EQ(0.0f, options.GetFlex());
  options.SetVPosition(0);
  EXPECT_TRUE(options.HasVPosition());
  // Each axis has its own flag, so setting the vertical position leaves the horizontal one unset.
  EXPECT_FALSE(options.HasHPosition());
}

TEST(LayoutOptionsTest, CopyTakesValuesButNotListeners) {
  CLayoutOptions options;
  NimbalTest::CEventRecorder recorder;
  options.GetChangeEvent().Connect(recorder.Listener("original"));
  options.SetHPosition(12);
  options.SetHeight(0.25f);
  CLayoutOptions copy(options);
  EXPECT_EQ(12, copy.GetHPosition());
  EXPECT_TRUE(copy.HasHPosition());
  EXPECT_EQ(0.25f, copy.GetHeight());
  // Drops the notifications of the two setters above, so that only the copy's change could be
  // counted.
  recorder.Clear();
  // A real change from 0 to 1, so silence shows that the listener stayed with the original.
  copy.SetFlex(1.0f);
  EXPECT_EQ(0, recorder.Size());
}

}  // namespace
