/*
 * Covers the adapter that turns a native view not made by a widget into one the widget tree can
 * use. Asking for the view's widget swaps the view's class and lists the adapter among the pending
 * objects. The tests then end that state in three ways, by detaching, by deallocating the view and
 * by destroying the whole list, and look for the former class or a missing adapter.
 */
#include <gtest/gtest.h>

#include "gui/GUITestWindow.h"

#include <memory>
#include <string>

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using NimbalTest::CFunctionCommand;
namespace Native = Platform::Native;

namespace {

class CPlainWidget : public CWidget {
public:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
};

class WidgetAdapterTest : public GUITestWindow {
protected:
  // The returned pointer is borrowed: it stays valid as long as the view remains in the content
  // view.
  Native::CView* NewForeignView() {
    Native::CView* view = Native::CreateView(Native::ViewClass(), Native::MakeRect(0, 0, 50, 50));
    Native::AddSubview(content, view);
    Native::Release(view);  // the superview owns it
    return view;
  }
};

TEST_F(WidgetAdapterTest, AForeignViewIsAdoptedOnceWithASwappedClassAndRestoredOnDetach) {
  Native::CView* view = NewForeignView();
  // Read before the adoption, which changes what ClassOf returns.
  Native::CClass* former = Native::ClassOf(view);
  IWidget* widget = GetWidgetForView(view);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(GetWidgetForView(view), widget);
  EXPECT_EQ(widget->GetNativeView(), view);
  EXPECT_EQ(GetWidgetForView(nullptr), nullptr);
  EXPECT_EQ(std::string(Native::ClassName(Native::ClassOf(view))),
            std::string(GetModulePrefix().GetString()) + "GUIWidgetAdapter_" + Native::ClassName(former));

  // A widget inside the foreign view has the adapter as its parent.
  CPlainWidget child;
  ASSERT_TRUE(child.CreateInParentView(view));
  EXPECT_EQ(child.GetParent(), widget);

  // A real widget's view is never adopted.
  EXPECT_EQ(GetWidgetForView(child.GetNativeView()), static_cast<IWidget*>(&child));

  auto* adapter = dynamic_cast<CWidgetAdapter*>(widget);
  ASSERT_NE(adapter, nullptr);
  adapter->Detach();
  EXPECT_EQ(Native::ClassOf(view), former);
  EXPECT_EQ(CWidgetAdapter::Find(view), nullptr);
  EXPECT_EQ(Native::Superview(view), content);  // still where it was
}

TEST_F(WidgetAdapterTest, DeallocatingAnAdoptedViewDeletesItsAdapterAndRunsTheFormerDealloc) {
  Native::CView* view = NewForeignView();
  IWidget* widget = GetWidgetForView(view);
  // Taken after the adoption, so this adapter is included and its removal shows as one less.
  const size_t pending = GetPendingObjectsList().GetCount();
  int destroyed = 0;
  CFunctionCommand count([&] { ++destroyed; });
  widget->GetDestroyedEvent().Connect(count);
  Native::RemoveFromSuperview(view);  // the last reference goes
  EXPECT_EQ(destroyed, 1);
  // The view is already deallocated here; its pointer serves merely as a lookup key.
  EXPECT_EQ(CWidgetAdapter::Find(view), nullptr);
  EXPECT_EQ(GetPendingObjectsList().GetCount(), pending - 1);
}

TEST_F(WidgetAdapterTest, UnloadingRestoresEveryAdoptedViewAndEmptiesTheList) {
  Native::CView* views[3] = {NewForeignView(), NewForeignView(), NewForeignView()};
  Native::CClass* former = Native::ClassOf(views[0]);
  for (Native::CView* view : views) GetWidgetForView(view);
  // The list is shared, so an exact three also requires that no earlier adapter is still pending.
  EXPECT_EQ(GetPendingObjectsList().GetCount(), 3u);
  GetPendingObjectsList().DestroyAll();
  EXPECT_EQ(GetPendingObjectsList().GetCount(), 0u);
  // The views outlive their adapters and stay in place with their original class.
  for (Native::CView* view : views) {
    EXPECT_EQ(Native::ClassOf(view), former);
    EXPECT_EQ(CWidgetAdapter::Find(view), nullptr);
    EXPECT_EQ(Native::Superview(view), content);
  }
}

}  // namespace
