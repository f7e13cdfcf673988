/*
 * Checks where an isolation widget can be created, how CWidgetIterator walks a parent's subviews,
 * and what a dummy event answers. Widgets are nested under the fixture's content view, and the
 * walk follows the order in which the subviews were added.
 */
#include <gtest/gtest.h>

#include "gui/GUITestWindow.h"

#include "Nimbal/GUI/IsolationWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
namespace Native = Platform::Native;

namespace {

using IsolationWidgetTest = GUITestWindow;

TEST_F(IsolationWidgetTest, IsMadeInsideForeignViewsOnly) {
  CIsolationWidget isolation;
  EXPECT_FALSE(isolation.CreateInNativeView(window));  // a window is not a view
  EXPECT_FALSE(isolation.CreateInNativeView(nullptr));
  ASSERT_TRUE(isolation.CreateInNativeView(content));
  CIsolationWidget inner;
  ASSERT_TRUE(inner.CreateInWidget(isolation));
  EXPECT_EQ(inner.GetParent(), static_cast<IWidget*>(&isolation));
}

TEST_F(IsolationWidgetTest, IteratorAdoptsPlainSubviewsAndEndsAtBothSides) {
  CIsolationWidget parent, first, last;
  ASSERT_TRUE(parent.CreateInNativeView(content));
  ASSERT_TRUE(first.CreateInWidget(parent));
  Native::CView* plain = Native::CreateView(Native::ViewClass(), Native::MakeRect(0, 0, 5, 5));
  Native::AddSubview(parent.GetNativeView(), plain);
  // Gives up the test's own reference; the comparisons with plain below rely on the parent view
  // keeping it alive.
  Native::Release(plain);
  ASSERT_TRUE(last.CreateInWidget(parent));

  CWidgetIterator it(parent);
  EXPECT_TRUE(it.IsEnd());  // until First or Last
  it.First();
  EXPECT_EQ(it.Get(), static_cast<IWidget*>(&first));
  it.Next();
  ASSERT_FALSE(it.IsEnd());  // the plain view does not end the walk
  EXPECT_EQ(it.Get()->GetNativeView(), plain);
  // The test made no widget for plain, yet after the walk an adapter can be found for it.
  EXPECT_NE(CWidgetAdapter::Find(plain), nullptr);
  it.Next();
  EXPECT_EQ(it.Get(), static_cast<IWidget*>(&last));
  it.Next();
  EXPECT_TRUE(it.IsEnd());
  it.Last();
  EXPECT_EQ(it.Get(), static_cast<IWidget*>(&last));
  it.First();
  // Stepping back from the first child ends the walk instead of wrapping round to the last.
  it.Previous();
  EXPECT_TRUE(it.IsEnd());

  // A created widget without children is at its end even after Last.
  CWidgetIterator empty(last);
  empty.Last();
  EXPECT_TRUE(empty.IsEnd());
  // Never created, so there are no subviews to walk; First must cope with that.
  CIsolationWidget uncreated;
  CWidgetIterator none(uncreated);
  none.First();
  EXPECT_TRUE(none.IsEnd());
}

TEST(DummyEventTest, AnswersNothing) {
  Private::CDummyEvent event;
  IEvent& asEvent = event;
  INativeEvent& native = asEvent.GetNativeEvent();
  EXPECT_EQ(native.GetReceiver(), nullptr);
  EXPECT_EQ(native.GetSelector(), nullptr);
  EXPECT_EQ(native.GetNSEvent(), nullptr);
  EXPECT_EQ(native.GetArguments(), nullptr);
  native.CallDefault(Native::ViewClass());  // nothing to replay
}

}  // namespace
