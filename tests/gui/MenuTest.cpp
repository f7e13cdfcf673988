/*
 * Drives popup menus with scripted native choices and checks the returned index, the actions that
 * ran, the item states and who deletes what. Show queues a script and opens the menu over the
 * window's content; a chosen action's command writes its name to the fixture's recorder, so the
 * log tells which action ran. Ownership is followed through counters that the named actions raise
 * in their destructors. Tests that touch native items after their menu is gone retain the native
 * menu first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GUITestWindow.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/GUI/PopupMenu.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::CAction;
using NimbalTest::CEventRecorder;
namespace Native = Platform::Native;

namespace {

// An action that records its runs under its name and counts its deletion.
class CNamedAction : public CAction {
public:
  // The command copies name but holds only a reference to recorder, so the recorder must outlive
  // the action. With deletions null, the deletion goes uncounted.
  CNamedAction(CEventRecorder& recorder, const char* name, int* deletions = nullptr)
      : CAction(new Command(recorder, name), true), m_deletions(deletions) {
    GetActionInfo().SetName(name);
  }
  ~CNamedAction() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }

private:
  struct Command : Nimbal::Core::ICommand {
    Command(CEventRecorder& r, std::string n) : recorder(r), name(std::move(n)) {}
    void Execute() override { recorder.Record(name); }
    CEventRecorder& recorder;
    std::string name;
  };
  // Points at the test's own counter, which must still exist when the action is destroyed.
  int* m_deletions;
};

class MenuTest : public GUITestWindow {
protected:
  int Show(CPopupMenu& menu, std::vector<std::vector<int>> script) {
    Native::ScriptMenuChoices(script);
    return menu.Show(*GetWidgetForView(content), C2DPoint(20, 20));
  }
  CEventRecorder recorder;
};

TEST_F(MenuTest, ShowReturnsTheChosenIndexCountingEveryKindOfItem) {
  CPopupMenu menu;
  menu.AddAction(new CNamedAction(recorder, "Copy"), true);
  menu.AddSeparator();
  CMenu* presets = new CMenu("Factory Presets");
  presets->AddAction(new CNamedAction(recorder, "Warm"), true);
  menu.AddSubMenu(presets, true);
  menu.AddAction(new CNamedAction(recorder, "Paste"), true);
  menu.AddItem("About");
  // Each script is a list of choices, and each choice is a path with one index per menu level: {2,
  // 0} goes through Factory Presets at index 2 to Warm at index 0. Show gives -1 there although
  // Warm runs.
  const struct {
    std::vector<std::vector<int>> script;
    int result;
    const char* ran;
  } cases[] = {
      {{}, -1, ""},          // dismissed
      {{{0}}, 0, "Copy"},
      {{{3}}, 3, "Paste"},   // separator and sub-menu item count
      {{{4}}, 4, ""},        // a plain item runs nothing
      {{{1}}, -1, ""},       // a separator cannot be chosen
      {{{2, 0}}, -1, "Warm"},  // inside the sub-menu: through its own target
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    recorder.Clear();
    EXPECT_EQ(Show(menu, c.script), c.result);
    EXPECT_EQ(recorder.Log(), c.ran);
  }
  const Native::CShownMenu shown = Native::ShownMenus().back();
  EXPECT_EQ(shown.titles, (std::vector<std::string>{"Copy", "-", "Factory Presets", "Paste", "About"}));
  EXPECT_STREQ(presets->GetTitle(), "Factory Presets");
}

TEST_F(MenuTest, ItemsFollowTheirActionsEnabledStateAtOnce) {
  CNamedAction undo(recorder, "Undo");  // borrowed: outlives the menu
  CPopupMenu menu;
  undo.SetEnabled(false);
  menu.AddAction(&undo, false);
  // The pointer is kept so that the item can be read right after SetEnabled, with no new showing
  // in between that could have refreshed it.
  Native::CMenuItem* item = Native::ItemAtIndex(menu.GetNativeMenu(), 0);
  EXPECT_FALSE(Native::IsItemEnabled(item));
  EXPECT_EQ(Show(menu, {{0}}), -1);  // a greyed item cannot be chosen
  undo.SetEnabled(true);
  EXPECT_TRUE(Native::IsItemEnabled(item));
  EXPECT_EQ(Show(menu, {{0}}), 0);
  EXPECT_EQ(recorder.Log(), "Undo");
}

TEST_F(MenuTest, CheckMarksStayWhereSetItemCheckedPutThem) {
  CPopupMenu menu;
  for (const char* name : {"Low", "Mid", "High"}) menu.AddAction(new CNamedAction(recorder, name), true);
  menu.SetItemChecked(1, true);
  menu.SetItemChecked(7, true);  // outside the menu: nothing
  // Choosing High at index 2 must not move the mark from Mid. The states are checked twice: as
  // they were shown, and on the live items after the choice.
  EXPECT_EQ(Show(menu, {{2}}), 2);
  EXPECT_EQ(Native::ShownMenus().back().states, (std::vector<int>{0, 1, 0}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Native::ItemState(Native::ItemAtIndex(menu.GetNativeMenu(), i)), i == 1 ? 1 : 0);
}

TEST_F(MenuTest, DestroyingAMenuDeletesOwnedObjectsOnceAndLeavesBorrowedOnesDisconnected) {
  int deletions = 0;
  CNamedAction borrowed(recorder, "Borrowed");
  Native::CMenu* native = nullptr;
  {
    CPopupMenu menu;
    menu.AddAction(new CNamedAction(recorder, "Owned", &deletions), true);
    menu.AddAction(&borrowed, false);
    CMenu* sub = new CMenu("Sub");
    sub->AddAction(new CNamedAction(recorder, "Inner", &deletions), true);
    menu.AddSubMenu(sub, true);
    menu.AddAction(nullptr, true);  // ignored, as a null sub-menu is
    menu.AddSubMenu(nullptr, true);
    // Owned, Borrowed and Sub; the two null additions leave no item behind.
    EXPECT_EQ(Native::NumberOfItems(menu.GetNativeMenu()), 3);
    native = menu.GetNativeMenu();
    Native::Retain(native);  // someone still holds the native menu
  }
  // Owned, and Inner by way of its owned sub-menu.
  EXPECT_EQ(deletions, 2);
  borrowed.SetEnabled(false);  // would reach a freed item record if still connected
  Native::CMenuItem* item = Native::ItemAtIndex(native, 1);
  EXPECT_TRUE(Native::IsItemEnabled(item));
  // A choice on the surviving native item reaches no freed menu.
  Native::ScriptMenuChoices({{0}});
  EXPECT_EQ(Native::TrackMenu(native, nullptr, Native::NRect{}, false), 0);
  EXPECT_EQ(recorder.Size(), 0);
  Native::Release(native);
}

TEST_F(MenuTest, ReleasingItemsWithSubMenusEmptiesThemToo) {
  int deletions = 0;
  CPopupMenu menu;
  CMenu sub("Sub");
  sub.AddAction(new CNamedAction(recorder, "Inner", &deletions), true);
  menu.AddSubMenu(&sub, false);
  menu.ReleaseItems(true);
  // sub still exists here, so Inner was deleted by ReleaseItems and not by the destructor of sub.
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(Native::NumberOfItems(sub.GetNativeMenu()), 1);  // native items stay
  EXPECT_EQ(Show(menu, {{0, 0}}), -1);
  EXPECT_EQ(recorder.Size(), 0);
}

TEST_F(MenuTest, AnActionThatDeletesItsMenuEndsShowSafely) {
  CPopupMenu* menu = new CPopupMenu;
  // The menu only borrows this action; if it owned it, deleting the menu from the command would
  // also delete the action whose command is still running.
  std::unique_ptr<CAction> action(new CAction(new NimbalTest::CFunctionCommand([&] { delete menu; }), true));
  action->GetActionInfo().SetName("Close");
  menu->AddAction(action.get(), false);
  Native::ScriptMenuChoices({{0}});
  Native::CMenu* native = menu->GetNativeMenu();
  // This reference keeps the native menu alive through TrackMenu while the command deletes the
  // CPopupMenu it came from.
  Native::Retain(native);
  Native::TrackMenu(native, nullptr, Native::NRect{}, false);
  Native::Release(native);
}

}  // namespace
