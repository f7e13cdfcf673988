/*
 * Drives a native check box and a native drop-down list bound to a recording parameter, and
 * compares the parameter's call log with what a click or a choice has to write. The parameter is
 * made first, then the widget over it, then the native view inside the window's content. Using a
 * widget writes begin, set, changed and end to the parameter, and clearing the log just before an
 * action keeps setup writes out of the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysParamDropDownList.h"
#include "gui/GUITestWindow.h"
#include "support/widgets/RecordingParam.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::GUI::GetWidgetForView;
using NimbalTest::CRecordingParam;
namespace Native = Platform::Native;

namespace {

using NativeParamWidgetsTest = GUITestWindow;

TEST_F(NativeParamWidgetsTest, CheckBoxIsCheckedAboveOneHalfAndAClickWritesInOneCapture) {
  CRecordingParam on(2, 0, 1, 0, "Amount");  // continuous, so the position is the value
  CGUISysParamCheckBox box(on);
  ASSERT_TRUE(box.CreateInWidget(*GetWidgetForView(content)));
  EXPECT_FALSE(box.IsChecked());
  on.SetValue(0.5f);
  EXPECT_FALSE(box.IsChecked());  // exactly one half is off
  on.SetValue(0.5001f);
  EXPECT_TRUE(box.IsChecked());
  on.SetValue(0.0f);
  EXPECT_FALSE(box.IsChecked());

  on.Clear();
  Click(box);
  EXPECT_TRUE(box.IsChecked());
  // The unchanged value is written once more before the new one.
  EXPECT_EQ(on.Log(), "begin set(0) set(1) changed end");
  on.Clear();
  Click(box);
  EXPECT_EQ(on.Log(), "begin set(1) set(0) changed end");
  EXPECT_FALSE(box.IsChecked());
}

TEST_F(NativeParamWidgetsTest, DropDownItemsStandForEquallySpacedPositions) {
  CRecordingParam choice(1, 0, 4, 0, "Curve");  // 5 values, 13 items: the items decide
  CGUISysParamDropDownList list(choice);
  ASSERT_TRUE(list.CreateInWidget(*GetWidgetForView(content)));
  for (int i = 0; i < 13; ++i) list.AddItem(std::to_string(i).c_str());
  // 13 items stand 1/12 apart, so position 0.5 selects item 6 (0.5 x 12).
  list.GetParamControl().SetPosition(0.5f);
  EXPECT_EQ(list.GetSelectedItem(), 6);

  const struct {
    int item;
    float position;
  } cases[] = {{12, 1.0f}, {0, 0.0f}, {3, 0.25f}};
  // Item 3 gives 3 / 12 = 0.25, which is also value 1 of the parameter's 0 to 4, so rounding to a
  // whole value doesn't move it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    choice.Clear();
    Choose(list, c.item);
    EXPECT_EQ(choice.Entries().front(), "begin");
    EXPECT_EQ(choice.Entries().back(), "end");
    EXPECT_FLOAT_EQ(list.GetParamControl().GetPosition(), c.position);
  }
}

TEST_F(NativeParamWidgetsTest, ADropDownWithOneItemMeansTheTopAndWithNoneWritesNothing) {
  CRecordingParam level(2, 0, 10, 3, "Level");
  CGUISysParamDropDownList list(level);
  ASSERT_TRUE(list.CreateInWidget(*GetWidgetForView(content)));
  level.Clear();
  Choose(list, 0);  // no items: nothing to choose, nothing written
  list.Refresh();
  EXPECT_EQ(level.Log(), "");
  list.AddItem("only");
  // A lone item has no spacing to divide by, so it maps to position 1, here value 10.
  Choose(list, 0);
  EXPECT_EQ(level.Log(), "begin set(10) changed end");
}

}  // namespace
