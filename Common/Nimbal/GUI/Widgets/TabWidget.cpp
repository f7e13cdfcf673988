/*
 * Shows pages in a native tab view and reports tab selections by index. The tab view tells
 * m_delegate, an instance of a run-time class, which finds m_command in its instance variable and
 * runs it with the index. m_selectedIndex holds the last index asked for or read back, starting at
 * -1 for none. The delegate is made in the constructor and attached in DoCreate, and the
 * destructor detaches it before clearing its command.
 */
#include "Nimbal/GUI/Widgets/TabWidget.h"

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Platform/Native/ScrollView.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;

namespace {

const char* const kCallbackIvar = "m_callbackMember";

void DidSelect(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  auto* command = static_cast<Nimbal::Core::TIArgCommand<int>*>(Native::GetIvar(self, kCallbackIvar));
  Native::CTabViewItem* item = Native::AsTabViewItem(message.object);
  Native::CTabView* tabView = Native::TabViewOfItem(item);
  // The command is null once the widget's destructor has cleared it, and an item that is in no tab
  // view has no index to report.
  if (command == nullptr || tabView == nullptr) return;
  command->Execute(Native::IndexOfTabViewItem(tabView, item));
}

Native::CClass* BuildDelegate(Native::CClass* superclass, const char* name, void*) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  Native::AddIvar(cls, kCallbackIvar);
  Native::AddMethod(cls, "tabView:didSelectTabViewItem:", &DidSelect);
  return cls;
}

}  // namespace

CTabWidget::CTabWidget() : m_selectedIndex(-1), m_delegate(nullptr), m_command(this, &CTabWidget::OnTabSelected) {
  m_delegate = Native::CreateInstance(GetRoleClass("CTabWidget_COSXTabWidgetTarget", &BuildDelegate, nullptr));
  Native::SetIvar(m_delegate, kCallbackIvar, &m_command);
  SetSize(C2DPoint(200, 200));
  SetCanBecomeKeyView(true);
}

// The tab view may outlive this widget in an autorelease pool: it must not reach the delegate.
CTabWidget::~CTabWidget() {
  Native::SetTabViewDelegate(Native::AsTabView(m_nativeView), nullptr);
  // If something else still holds the delegate after the release, DidSelect finds null and
  // returns.
  Native::SetIvar(m_delegate, kCallbackIvar, nullptr);
  Native::Release(m_delegate);
  m_delegate = nullptr;
}

bool CTabWidget::DoCreate(IWidget& parent) {
  const bool created = CreateNativeView(parent.GetNativeView(), Native::TabViewClass(), "CTabWidget");
  Native::CTabView* tabView = Native::AsTabView(m_nativeView);
  Native::SetTabViewDelegate(tabView, m_delegate);
  // Skips -1 and indexes past the last tab, leaving the tab view's own selection as it is.
  if (m_selectedIndex >= 0 && m_selectedIndex < Native::NumberOfTabViewItems(tabView))
    Native::SelectTabViewItemAtIndex(tabView, m_selectedIndex);
  return created;
}

void CTabWidget::AddTab(IWidget& page, const char* label) {
  Native::CTabViewItem* item = Native::CreateTabViewItem();
  Native::SetTabItemLabel(item, label);
  // The page needs a native view before it can become a tab's view, so an uncreated page that
  // supports it is created inside this widget first.
  if (!page.IsCreated())
    if (IChildCreate* creatable = dynamic_cast<IChildCreate*>(&page)) creatable->CreateInWidget(*this);
  Native::CView* view = page.GetNativeView();
  // Leaving its superview drops that view's reference, which may be the last one. This reference
  // bridges the gap until the tab item takes the view.
  Native::Retain(view);
  Native::RemoveFromSuperview(view);
  Native::SetTabItemView(item, view);
  Native::Release(view);
  Native::CTabView* tabView = Native::AsTabView(m_nativeView);
  Native::AddTabViewItem(tabView, item);
  // Only the first tab is selected on being added; later ones leave the current selection alone.
  if (Native::NumberOfTabViewItems(tabView) == 1) Native::SelectTabViewItem(tabView, item);
  // Below the tab view's strip of tabs, where the tab view shows its page.
  page.SetPosition(C2DPoint(0, Native::kTabStripHeight));
  // Gives up the reference from CreateTabViewItem; the tab view keeps its own.
  Native::Release(item);
}

bool CTabWidget::RemoveAllTabs() {
  Native::CTabView* tabView = Native::AsTabView(m_nativeView);
  if (tabView == nullptr) return false;
  // Removing a selected tab can move the selection to another one. With the delegate detached,
  // those moves do not run the command.
  Native::SetTabViewDelegate(tabView, nullptr);
  // The remaining tabs shift down after each removal, so index 0 is the next one until none is
  // left.
  while (Native::NumberOfTabViewItems(tabView) > 0)
    Native::RemoveTabViewItem(tabView, Native::TabViewItemAtIndex(tabView, 0));
  Native::SetTabViewDelegate(tabView, m_delegate);
  return true;
}

void CTabWidget::SelectTab(int index) {
  // Stored even when out of range: with two tabs, SelectTab(2) records 2 but leaves the native
  // selection unchanged.
  m_selectedIndex = index;
  Native::CTabView* tabView = Native::AsTabView(m_nativeView);
  if (index >= 0 && index < Native::NumberOfTabViewItems(tabView)) Native::SelectTabViewItemAtIndex(tabView, index);
}

int CTabWidget::GetSelectedTab() {
  Native::CTabView* tabView = Native::AsTabView(m_nativeView);
  // The native selection wins over the stored index, which is returned as it stands only when no
  // tab is selected.
  if (Native::CTabViewItem* selected = Native::SelectedTabViewItem(tabView))
    m_selectedIndex = Native::IndexOfTabViewItem(tabView, selected);
  return m_selectedIndex;
}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
