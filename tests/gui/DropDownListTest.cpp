/*
 * Checks a drop-down list on a native pop-up button: which selections reach its handler and what
 * happens when the handler deletes the list. Choose scripts the menu's answer and clicks the list;
 * a user's choice then calls OnBeginChange, OnChange and OnEndChange in that order, and each
 * writes to the shared recorder. The list has to be created before items are added, or they are
 * lost.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GUITestWindow.h"
#include "Nimbal/GUI/Widgets/DropDownListWidgetBase.h"
#include "Platform/Native/PopUpButton.h"
#include "support/EventRecorder.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using NimbalTest::CEventRecorder;
namespace Native = Platform::Native;

namespace {

class CTestList : public Widgets::CDropDownListWidgetBase, private IDropDownListEventsHandler {
public:
  explicit CTestList(CEventRecorder& recorder) : m_recorder(recorder) {}
  IDropDownListEventsHandler& GetEventsHandler() override { return *this; }
  std::function<void()> onBegin;

private:
  void OnBeginChange() override {
    // Logged first, because onBegin may delete the list and the recorder reference with it.
    m_recorder.Record("begin");
    if (onBegin) onBegin();
  }
  void OnChange(int index) override { m_recorder.Record("change(" + std::to_string(index) + ")"); }
  void OnEndChange(int index) override { m_recorder.Record("end(" + std::to_string(index) + ")"); }
  CEventRecorder& m_recorder;
};

class DropDownListTest : public GUITestWindow {
protected:
  CEventRecorder recorder;
};

TEST_F(DropDownListTest, OnlyAUserChoiceReachesTheHandlerAsBeginChangeEnd) {
  CTestList list(recorder);
  EXPECT_EQ(list.GetSize(), C2DPoint(80, 25));
  // The result 0 is also what the first real item gets, so it does not tell whether anything was
  // added.
  EXPECT_EQ(list.AddItem("lost"), 0);  // before creation nothing is added
  ASSERT_TRUE(list.CreateInWidget(*GetWidgetForView(content)));
  EXPECT_EQ(list.GetItemCount(), 0);
  Choose(list, 0);  // an empty list offers nothing to choose
  EXPECT_EQ(recorder.Size(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.AddItem(("Curve " + std::to_string(i)).c_str()), i);
  EXPECT_EQ(list.GetItemCount(), 3);

  list.SelectItem(1);
  // With three items the valid indexes are 0 to 2, so 5 leaves item 1 selected. Selecting from
  // code never calls the handler here.
  list.SelectItem(5);  // outside: nothing
  EXPECT_EQ(list.GetSelectedItem(), 1);
  EXPECT_EQ(recorder.Size(), 0);

  Choose(list, 2);
  EXPECT_EQ(recorder.Log(), "begin change(2) end(2)");
  EXPECT_EQ(list.GetSelectedItem(), 2);
  EXPECT_EQ(Native::TitleOfSelectedItem(Native::AsPopUpButton(list.GetNativeView())), "Curve 2");
  // A dismissed menu changes nothing, so the log still holds only the earlier choice.
  Choose(list, -1);
  EXPECT_EQ(recorder.Log(), "begin change(2) end(2)");
}

TEST_F(DropDownListTest, AListDeletedByItsHandlerHearsNoMore) {
  CTestList* list = new CTestList(recorder);
  ASSERT_TRUE(list->CreateInWidget(*GetWidgetForView(content)));
  list->AddItem("A");
  list->AddItem("B");
  // The list dies inside its first callback, so the change and end calls that normally follow must
  // not be made.
  list->onBegin = [&] { delete list; };
  Choose(*list, 1);
  EXPECT_EQ(recorder.Log(), "begin");
}

}  // namespace
