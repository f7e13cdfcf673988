#pragma once
// Menus of data-model actions over the native menu. Each action item shows the
// action's name, follows its enabled state and runs it when chosen; plain
// items, separators and sub-menu items take one index each, so indices are
// native item positions. CMenu serves as a sub-menu; CPopupMenu (PopupMenu.h)
// pops up and returns the chosen index. Items are only appended; ReleaseItems
// frees their records (the native items stay). [main] throughout.

#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Platform/Native/Menu.h"

namespace Nimbal {
namespace GUI {

class IMenu {
public:
  virtual const char* GetTitle() = 0;
  // A null action adds nothing. With owned the menu deletes the action with its items.
  virtual void AddAction(Nimbal::DataModel::Objects::IConstAction* action, bool owned) = 0;
  virtual void AddItem(const char* title) = 0;
  virtual void AddSeparator() = 0;
  // A null sub-menu adds nothing.
  virtual void AddSubMenu(IMenu* subMenu, bool owned) = 0;
  virtual void ReleaseItems(bool subMenusToo) = 0;
  virtual void SetItemChecked(int index, bool checked) = 0;  // outside the menu: nothing
  virtual Platform::Native::CMenu* GetNativeMenu() = 0;
  virtual ~IMenu() {}
};

class CMenuBase : public virtual IMenu {
public:
  explicit CMenuBase(const char* title);
  CMenuBase(const CMenuBase&) = delete;
  CMenuBase& operator=(const CMenuBase&) = delete;
  ~CMenuBase() override;

  const char* GetTitle() override;
  void AddAction(Nimbal::DataModel::Objects::IConstAction* action, bool owned) override;
  void AddItem(const char* title) override;
  void AddSeparator() override;
  void AddSubMenu(IMenu* subMenu, bool owned) override;
  void ReleaseItems(bool subMenusToo) override;
  void SetItemChecked(int index, bool checked) override;
  Platform::Native::CMenu* GetNativeMenu() override { return m_nativeMenu; }

  class CItemData {
  public:
    CItemData(CMenuBase& menu, int index);
    void UpdateEnabled();

    Nimbal::Core::TOwnership<Nimbal::DataModel::Objects::IConstAction> action;
    Nimbal::Core::TOwnership<IMenu> subMenu;
    Nimbal::Core::TCommand<CItemData> enableCommand;
    int index;
    CMenuBase& menu;
  };

protected:
  virtual void OnItemSelected(int index) = 0;
  void RunAction(int index);

  Platform::Native::CMenu* m_nativeMenu;
  Nimbal::Core::TArgCommand<CMenuBase, int> m_command;
  Platform::Native::CObject* m_itemTarget;
  std::vector<CItemData*> m_items;
  std::string m_title;  // the last title read back, kept for GetTitle's pointer
};

class CMenu : public CMenuBase {
public:
  explicit CMenu(const char* title) : CMenuBase(title) {}
  ~CMenu() override {}

protected:
  void OnItemSelected(int index) override { RunAction(index); }
};

}  // namespace GUI
}  // namespace Nimbal
