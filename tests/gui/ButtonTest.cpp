/*
 * Checks push buttons and check boxes that sit on native buttons in a small test window. Clicks
 * are injected at the window and routed to the native button; a check box then toggles, calls its
 * handler and fires its clicked event. Handler and event listener write to the same recorder, so
 * the log shows their order. The check mark and the native title can be set only once
 * CreateInWidget has made the native button.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GUITestWindow.h"
#include "Nimbal/GUI/Widgets/Button.h"
#include "Nimbal/GUI/Widgets/CheckBoxBase.h"
#include "Platform/Native/Button.h"
#include "support/EventRecorder.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using NimbalTest::CEventRecorder;
namespace Native = Platform::Native;

namespace {

// A check box whose handler records the state it sees, then runs an action.
class CTestCheckBox : public Widgets::CCheckBoxBase, private IButtonEventsHandler {
public:
  explicit CTestCheckBox(CEventRecorder& recorder) : m_recorder(recorder) {
    m_clickedEvent.Connect(recorder.Listener("clicked"));
  }
  IButtonEventsHandler& GetEventsHandler() override { return *this; }
  std::function<void()> onClick;

private:
  void OnClick() override {
    // The state is logged before the action runs, because the action may delete this object and no
    // member may be used after that.
    m_recorder.Record(IsChecked() ? "handler(on)" : "handler(off)");
    if (onClick) onClick();
  }
  CEventRecorder& m_recorder;
};

class ButtonTest : public GUITestWindow {
protected:
  Native::CButton* NativeOf(IWidget& widget) { return Native::AsButton(widget.GetNativeView()); }
  // CreateInWidget needs a widget as parent, so the plain content view is looked up as one; the
  // result is dereferenced and must not be null.
  IWidget& Content() { return *GetWidgetForView(content); }
  CEventRecorder recorder;
};

TEST_F(ButtonTest, NewControlsHaveTheirDefaultSizes) {
  Widgets::CButton button;
  CTestCheckBox box(recorder);
  EXPECT_EQ(button.GetSize(), C2DPoint(80, 25));
  EXPECT_EQ(box.GetSize(), C2DPoint(18, 18));
}

TEST_F(ButtonTest, TheCheckBoxHandlerRunsBeforeItsEventAndSetCheckedIsSilent) {
  CTestCheckBox box(recorder);
  box.SetChecked(true);  // lost: there is no native button yet
  EXPECT_FALSE(box.IsChecked());
  ASSERT_TRUE(box.CreateInWidget(Content()));
  EXPECT_FALSE(box.IsChecked());
  box.SetChecked(true);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(recorder.Size(), 0);
  // The box was on, so this click turns it off and the handler already sees the off state.
  Click(box);
  EXPECT_EQ(recorder.Log(), "handler(off) clicked");  // the click toggled it before the handler ran
  EXPECT_FALSE(box.IsChecked());
}

TEST_F(ButtonTest, ACheckBoxDeletedByItsHandlerFiresNoClickedEvent) {
  // Made with new because the handler deletes it in the middle of the click.
  CTestCheckBox* box = new CTestCheckBox(recorder);
  ASSERT_TRUE(box->CreateInWidget(Content()));
  box->onClick = [&] { delete box; };
  Click(*box);
  // The click turned the box on and the handler logged that; a "clicked" after it would mean that
  // the event was still fired for a deleted box.
  EXPECT_EQ(recorder.Log(), "handler(on)");
  EXPECT_TRUE(Native::Subviews(content).empty());
}

TEST_F(ButtonTest, TheLookIsAppliedAtCreation) {
  const struct {
    bool pushButtonLook;
    int type;
    int bezel;
  } cases[] = {{false, Native::kSwitchButton, Native::kNoBezel},
               {true, Native::kPushOnPushOffButton, Native::kRoundedBezelStyle}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pushButtonLook);
    CTestCheckBox box(recorder);
    // The look has to be chosen before creation, which is when the native type and bezel are set.
    box.SetPushButtonLook(c.pushButtonLook);
    ASSERT_TRUE(box.CreateInWidget(Content()));
    EXPECT_EQ(Native::ButtonType(NativeOf(box)), c.type);
    EXPECT_EQ(Native::BezelStyle(NativeOf(box)), c.bezel);
    Click(box);  // both kinds toggle
    EXPECT_TRUE(box.IsChecked());
  }
}

TEST_F(ButtonTest, PerformClickFiresThePushedEventOnceAndNothingWithoutAView) {
  Widgets::CButton button;
  button.GetPushedEvent().Connect(recorder.Listener("pushed"));
  // Without a native button, neither this call nor SetDefault may fire the event.
  button.PerformClick();
  button.SetDefault(true);
  EXPECT_EQ(recorder.Size(), 0);
  ASSERT_TRUE(button.CreateInWidget(Content()));
  EXPECT_EQ(Native::ButtonType(NativeOf(button)), Native::kMomentaryLightButton);
  EXPECT_EQ(Native::BezelStyle(NativeOf(button)), Native::kRoundedBezelStyle);
  button.PerformClick();
  EXPECT_EQ(recorder.Log(), "pushed");
  // A routed mouse click fires the same event as PerformClick, once more, so the log now holds two
  // entries.
  Click(button);
  EXPECT_EQ(recorder.Log(), "pushed pushed");
}

TEST_F(ButtonTest, TheTitleShowsOnlyOnceSetWithTheNativeButtonPresent) {
  Widgets::CButton button;
  button.SetText("Ok");
  ASSERT_TRUE(button.CreateInWidget(Content()));
  // The widget remembers the early text, but the native title stays empty until SetText is called
  // again after creation.
  EXPECT_STREQ(button.GetText(), "Ok");
  EXPECT_EQ(Native::ButtonTitle(NativeOf(button)), "");
  button.SetText("Browse...");
  EXPECT_EQ(Native::ButtonTitle(NativeOf(button)), "Browse...");
}

}  // namespace
