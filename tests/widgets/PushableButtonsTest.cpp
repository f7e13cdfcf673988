/*
 * Covers widgets that react to being pressed: toggle switches, parameter buttons, action buttons
 * and menu buttons, along with the state and graphics behind them. Input enters through the host;
 * the widget updates its pushable state, which picks the image, and writes to its parameter or
 * runs its action. A toggle switch writes on the press and again on the release, while parameter
 * and action buttons wait for a release over them. Where a whole log is compared, a stray write or
 * an unbalanced begin and end shows up too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/Window.h"
#include "support/FunctionCommand.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestImages.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::CAction;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;
using NimbalTest::STestImage;
namespace Native = Platform::Native;
namespace GUI = Nimbal::GUI;

namespace {

const C2DPoint kHostSize(100, 100);
const C2DPoint kOn(15, 15), kOut(80, 80);  // on a widget at (10, 10) of 30 x 20, and beside it

// A widget of 30 x 20 at (10, 10) in its own host; param logs cleared.
template <class W>
struct SPlaced {
  // The arguments are taken by non-const reference and handed on, so a parameter or action has to
  // be a named object declared before this one.
  template <class... A>
  explicit SPlaced(A&... args) : widget(args...) {
    widget.SetSize(C2DPoint(30, 20));
    host.Add(widget, C2DPoint(10, 10));
  }
  // Removing the widget here detaches it while both are alive; the widget, declared after the
  // host, is then destroyed first.
  ~SPlaced() { host.Remove(widget); }
  CWidgetHost host{kHostSize};
  W widget;
};

// The same 30 x 20 picture in every state of an image widget, so that the
// whole widget is hit.
const STestImage& Picture() {
  // Being static, the picture is built on first use and outlives the test-local widgets that are
  // given its image.
  static const STestImage picture = NimbalTest::SolidFrame(C2DPoint(30, 20), NimbalTest::Opaque(0x406080));
  return picture;
}
template <class G>
void GivePictures(G& graphics) {
  for (int state = 0; state < 5; ++state)
    graphics.SetStateAlphaImage(state, const_cast<STestImage&>(Picture()).Image(), nullptr, 255);
  graphics.UpdateSize();
}

// An action counting its runs.
struct SCountingAction {
  // The command captures this to count, so the object must not be copied or moved while its action
  // may run.
  SCountingAction() : action(new NimbalTest::CFunctionCommand([this] { ++runs; })) {}
  int runs = 0;
  CAction action;
};

// --- pushable state and state images --------------------------------------

TEST(PushableWidgetState, DisabledWinsOverPushedOverHoverOverFocus) {
  CRecordingParam param;
  SPlaced<CGUIInvisibleParamToggleSwitch> t(param);
  CPushableWidgetState& state = t.widget.GetPushableState();
  EXPECT_EQ(state.GetValue(), PushableWidget::eStateNormal);
  // Conditions are added from weakest to strongest, each on top of the last, so every check up to
  // disabled shows the new one hiding those before it.
  t.widget.SetFocus(true);
  EXPECT_EQ(state.GetValue(), PushableWidget::eStateFocus);
  t.host.Move(kOn);
  EXPECT_EQ(state.GetValue(), PushableWidget::eStateHover);
  state.SetPushed(true);
  EXPECT_EQ(state.GetValue(), PushableWidget::eStatePushed);
  t.widget.SetEnabled(false);
  EXPECT_EQ(state.GetValue(), PushableWidget::eStateDisabled);
  // The flag was set directly, with no press behind it, so disabling just hid it; disabling in the
  // middle of a real press clears it, as later tests show.
  t.widget.SetEnabled(true);  // still pushed
  EXPECT_EQ(state.GetValue(), PushableWidget::eStatePushed);
  // The pointer is still over the widget and the focus is still set, so the value falls back to
  // hover, not to normal.
  state.SetPushed(false);
  EXPECT_EQ(state.GetValue(), PushableWidget::eStateHover);
}

// A state made over a widget that is already disabled, hovered or focused
// starts from that condition, not from "normal"; pushing it afterwards shows
// "pushed" unless the widget is disabled.
TEST(PushableWidgetState, StartsFromTheWidgetsConditionAtConstruction) {
  struct SCase {
    bool enabled, over, focus;
    PushableWidget::EStateValue initial, pushed;
  };
  const SCase cases[] = {
      {true, false, false, PushableWidget::eStateNormal, PushableWidget::eStatePushed},
      {false, false, false, PushableWidget::eStateDisabled, PushableWidget::eStateDisabled},
      {false, true, true, PushableWidget::eStateDisabled, PushableWidget::eStateDisabled},
      {true, true, false, PushableWidget::eStateHover, PushableWidget::eStatePushed},
      {true, false, true, PushableWidget::eStateFocus, PushableWidget::eStatePushed},
      {true, true, true, PushableWidget::eStateHover, PushableWidget::eStatePushed},
  };
  // The conditions are put in place first and the extra state is built last, so what it shows must
  // have been read from the widget, not learnt from change notices.
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", over " << c.over << ", focus " << c.focus);
    CRecordingParam param;
    SPlaced<CGUIInvisibleParamToggleSwitch> t(param);
    t.host.Move(c.over ? kOn : kOut);
    if (c.focus) t.widget.SetFocus(true);
    ASSERT_EQ(t.widget.IsMouseOver(), c.over);
    t.widget.SetEnabled(c.enabled);
    CPushableWidgetState state(t.widget);
    EXPECT_EQ(state.GetValue(), c.initial);
    state.SetPushed(true);
    EXPECT_EQ(state.GetValue(), c.pushed);
  }
}

TEST(PushableImageGraphics, ShowsThePushedImageWhileHeldAndAnEmptySlotIsNeitherDrawnNorHit) {
  CRecordingParam param;
  CWidgetHost host(kHostSize);
  CGUIImageParamToggleSwitch widget(param);
  // The two frames differ in both directions: 30 x 10 and 10 x 20 give a widget of 30 x 20. Host
  // point (15, 15) is (5, 5) in the widget, which lies in both frames, so one pixel tells them
  // apart.
  STestImage normal = NimbalTest::SolidFrame(C2DPoint(30, 10), NimbalTest::Opaque(0x0000FF));
  STestImage pushed = NimbalTest::SolidFrame(C2DPoint(10, 20), NimbalTest::Opaque(0xFF0000));
  CPushableImageWidgetGraphics& g = widget.GetImageGraphics();
  g.SetStateAlphaImage(PushableWidget::eStateNormal, normal.Image(), nullptr, 255);
  g.SetStateAlphaImage(PushableWidget::eStateFocus, normal.Image(), nullptr, 255);
  g.SetStateAlphaImage(PushableWidget::eStatePushed, pushed.Image(), nullptr, 255);
  g.UpdateSize();
  EXPECT_EQ(widget.GetSize(), C2DPoint(30, 20));  // widest and tallest of two images
  host.Add(widget, C2DPoint(10, 10));
  EXPECT_EQ(host.PixelAt(15, 15), 0x0000FFu);
  host.LeftDown(C2DPoint(15, 15));
  EXPECT_EQ(host.PixelAt(15, 15), 0xFF0000u);
  host.LeftUp(C2DPoint(15, 15));
  // The pointer is over it now: the hover slot is empty.
  EXPECT_EQ(widget.GetPushableState().GetValue(), PushableWidget::eStateHover);
  EXPECT_EQ(host.InkIn(0, 0, 100, 100), 0);
  // Hit testing follows the image shown: with the hover slot empty, even a point within the
  // widget's size misses.
  EXPECT_FALSE(widget.HitTest(C2DPoint(5, 5)));
  EXPECT_TRUE(widget.GetGraphics().HasAlpha());
  host.Remove(widget);
}

// --- toggle switch ----------------------------------------------------------

TEST(ToggleSwitch, HoldsTheTopPositionOnlyWhileHeld) {
  CRecordingParam param(0, 0, 1, 0, "Switch");
  SPlaced<CGUIImageParamToggleSwitch> t(param);
  GivePictures(t.widget.GetImageGraphics());
  param.Clear();
  // The first press owns the hold: the second press and the key find it taken and write nothing,
  // and the one mouse release ends it even though Return has not come up.
  t.host.LeftDown(kOn);
  t.host.LeftDown(kOn);  // a second press while held
  t.host.KeyCodeDown(GUI::kKeyReturn);  // a key while the mouse holds it
  EXPECT_EQ(param.Log(), "begin set(1) changed");
  t.host.LeftUp(kOn);
  EXPECT_EQ(param.Log(), "begin set(1) changed set(0) changed end");
  EXPECT_EQ(t.widget.GetPushableState().GetValue(), PushableWidget::eStateHover);
}

TEST(ToggleSwitch, LeavingWhileHeldLetsGoAndComingBackPressesAgain) {
  CRecordingParam param(0, 0, 1, 0, "Switch");
  SPlaced<CGUIInvisibleParamToggleSwitch> t(param);
  t.host.Move(kOn);
  param.Clear();
  t.host.LeftDown(kOn);
  // Leaving writes the bottom and closes the capture; coming back with the button down opens a new
  // one. The log therefore has two complete runs from begin to end.
  t.host.DragTo(kOut);
  t.host.DragTo(kOn);
  t.host.LeftUp(kOn);
  EXPECT_EQ(param.Log(), "begin set(1) changed set(0) changed end begin set(1) changed set(0) changed end");

  param.Clear();  // released outside: one capture, and a later entry presses nothing
  t.host.LeftDown(kOn);
  t.host.DragTo(kOut);
  t.host.LeftUp(kOut);
  t.host.Move(kOn);
  EXPECT_EQ(param.Log(), "begin set(1) changed set(0) changed end");
}

TEST(ToggleSwitch, TheSwitchKeysPressItAndSpaceDoesNot) {
  for (const int key : {GUI::kKeyReturn, GUI::kKeyUp, GUI::kKeyPageDown, GUI::kKeySpace}) {
    SCOPED_TRACE(key);
    CRecordingParam param(0, 0, 1, 0, "Switch");
    SPlaced<CGUIInvisibleParamToggleSwitch> t(param);
    t.widget.SetFocus(true);
    param.Clear();
    t.host.KeyCodeDown(key);
    t.host.KeyCodeUp(key);
    const bool switchKey = key != GUI::kKeySpace;
    EXPECT_EQ(param.Log(), switchKey ? "begin set(1) changed set(0) changed end" : "");
    EXPECT_EQ(CToggleSwitchUserControl::IsSwitchKey(key), switchKey);
  }
}

TEST(ToggleSwitch, AKeyReleaseOrAFocusLossLetsGoForGood) {
  for (const bool loseFocus : {false, true}) {
    SCOPED_TRACE(loseFocus ? "focus lost" : "key up");
    CRecordingParam param(0, 0, 1, 0, "Switch");
    SPlaced<CGUIImageParamToggleSwitch> t(param);
    GivePictures(t.widget.GetImageGraphics());
    t.host.Move(kOn);
    t.widget.SetFocus(true);
    param.Clear();
    t.host.KeyCodeDown(GUI::kKeyReturn);
    t.host.Move(kOut);  // leaving while the key holds it
    if (loseFocus)
      t.widget.SetFocus(false);
    else
      t.host.KeyCodeUp(GUI::kKeyReturn);
    // If the hold were still remembered, coming back would press again and add a second begin.
    t.host.Move(kOn);  // nothing holds it any more
    EXPECT_EQ(param.Log(), "begin set(1) changed set(0) changed end");
    EXPECT_FALSE(t.widget.GetUserControl().IsPressed());
  }
}

TEST(ToggleSwitch, InvisibleSwitchHoldsAContinuousParameterAtItsTop) {
  CRecordingParam param(2, -10, 10, 0, "Level");
  SPlaced<CGUIInvisibleParamToggleSwitch> t(param);
  t.host.LeftDown(kOn);
  EXPECT_EQ(param.GetValue(), 10.0f);
  t.host.LeftUp(kOn);
  // The release goes to the bottom of the range, -10, not back to the 0 it had before the press.
  EXPECT_EQ(param.GetValue(), -10.0f);
}

// --- parameter buttons -------------------------------------------------------

TEST(ParamButton, AClickAdvancesOnePositionAndLoopsAfterTheLast) {
  const struct {
    int positions;
    float from;
    bool loop;
    float to;
  } cases[] = {
      {2, 0.0f, true, 1.0f},   {2, 1.0f, true, 0.0f},   {2, 1.0f, false, 1.0f},       {4, 1.0f / 3, true, 2.0f / 3},
      {4, 1.0f, true, 0.0f},   {3, 1.0f, false, 1.0f},  {3, 0.5f, true, 1.0f},        {-1, 0.3f, true, 0.3f},
  };
  // One step is 1 / (positions - 1): with four, 1/3 goes to 2/3. From 1 it loops to 0 or, without
  // looping, stays. A continuous parameter (-1) has no step and stays at 0.3. The press still logs
  // begin and end in the cases where nothing moves.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.positions << " positions from " << c.from << (c.loop ? " looping" : ""));
    CRecordingParam param(2, 0, 1, c.from, "Step");
    SPlaced<CGUIImageParamButton> t(param);
    GivePictures(t.widget.GetKnobGraphics());
    t.widget.GetParamControl().SetPositionsCount(c.positions);
    t.widget.SetLoop(c.loop);
    param.Clear();
    t.host.Click(kOn);
    EXPECT_NEAR(t.widget.GetParamControl().GetPosition(), c.to, 1e-6);
    EXPECT_EQ(param.Entries().front(), "begin");
    EXPECT_EQ(param.Entries().back(), "end");
  }
}

TEST(ParamButton, OnlyAReleaseOverTheButtonSteps) {
  CRecordingParam param(0, 0, 1, 0, "On");
  SPlaced<CGUIInvisibleParamButton> t(param);
  t.host.Move(kOn);  // the pointer comes in before it presses
  t.host.LeftDown(kOn);
  t.host.DragTo(kOut);
  t.host.LeftUp(kOut);
  EXPECT_EQ(param.GetValue(), 0.0f);
  t.host.Move(kOn);
  t.host.LeftDown(kOn);
  t.host.DragTo(kOut);
  t.host.DragTo(kOn);
  t.host.LeftUp(kOn);
  EXPECT_EQ(param.GetValue(), 1.0f);
  // Counts are compared rather than the log, so captures may be closed and reopened on the way out
  // and in, as long as none is left open.
  EXPECT_EQ(param.Count("begin"), param.Count("end"));
}

TEST(ParamButton, ReturnStepsOnceAltClickResetsAndOnlyLowerCaseDResets) {
  CRecordingParam param(1, 0, 3, 2, "Mode");
  SPlaced<CGUIInvisibleParamButton> t(param);
  t.widget.SetFocus(true);
  param.Clear();
  t.host.KeyCodeDown(GUI::kKeyReturn);
  t.host.KeyCodeUp(GUI::kKeyReturn);
  // Values 0 to 3 are four positions, so Return takes the default 2 to 3 in one step.
  EXPECT_EQ(param.Log(), "begin set(3) changed end");
  t.host.Key("D");
  EXPECT_EQ(param.GetValue(), 3.0f);
  t.host.Key("d");
  EXPECT_EQ(param.GetValue(), 2.0f);
  // Starting from 0 separates the two outcomes: a step would give 1, a reset gives the default 2.
  param.SetValue(0);
  param.Clear();
  t.host.Click(kOn, CWidgetHost::kAlt);
  EXPECT_EQ(param.Log(), "begin set(2) changed end");
}

TEST(ParamButton, APressEndsWhenTheButtonIsDisabledOrLosesTheFocus) {
  for (const bool disable : {true, false}) {
    SCOPED_TRACE(disable ? "disabled" : "focus lost");
    CRecordingParam param(0, 0, 1, 0, "On");
    SPlaced<CGUIInvisibleParamButton> t(param);
    t.widget.SetFocus(true);
    param.Clear();
    t.host.KeyCodeDown(GUI::kKeyReturn);
    if (disable)
      t.widget.SetEnabled(false);
    else
      t.widget.SetFocus(false);
    // The capture is closed without a set: ending a press early must not step, yet must not leave
    // the parameter captured.
    EXPECT_EQ(param.Log(), "begin end");
    EXPECT_FALSE(t.widget.GetPushableState().IsPushed());
    // Enabled again so that the late key release isn't turned away merely because the button is
    // disabled.
    t.widget.SetEnabled(true);
    t.host.KeyCodeUp(GUI::kKeyReturn);  // no press is left to step
    EXPECT_EQ(param.Log(), "begin end");
  }
}

TEST(ParamButton, ADisabledButtonStartsNoPress) {
  CRecordingParam param(0, 0, 1, 0, "On");
  SPlaced<CGUIInvisibleParamButton> t(param);
  t.widget.SetEnabled(false);
  param.Clear();
  t.host.Click(kOn);
  // An empty log means that no capture was opened either, not just that no value was written.
  EXPECT_EQ(param.Log(), "");
}

// --- action buttons ------------------------------------------------------------

TEST(ActionButton, RunsWhenReleasedOverItOrOnReturn) {
  SCountingAction a;
  SPlaced<CGUIImageActionButton> t(a.action);
  GivePictures(t.widget.GetImageGraphics());
  t.host.Move(kOn);  // the pointer comes in before it presses
  t.host.Click(kOn);
  EXPECT_EQ(a.runs, 1);
  t.host.LeftDown(kOn);
  t.host.DragTo(kOut);
  t.host.LeftUp(kOut);
  EXPECT_EQ(a.runs, 1);
  t.host.Move(kOn);
  t.host.LeftDown(kOn);
  t.host.DragTo(kOut);
  t.host.DragTo(kOn);
  t.host.LeftUp(kOn);
  EXPECT_EQ(a.runs, 2);
  // The pointer is moved away first, so the run that follows can't depend on hover.
  t.host.Move(kOut);
  t.host.KeyCodeDown(GUI::kKeyReturn);
  t.host.KeyCodeUp(GUI::kKeyReturn);
  EXPECT_EQ(a.runs, 3);
  t.host.KeyCodeDown(GUI::kKeySpace);
  t.host.KeyCodeUp(GUI::kKeySpace);
  EXPECT_EQ(a.runs, 3);
}

TEST(ActionButton, FollowsItsActionsEnabledFlagAcrossReplacement) {
  SCountingAction first, second;
  SPlaced<CGUIInvisibleActionButton> t(first.action);
  first.action.SetEnabled(false);
  EXPECT_FALSE(t.widget.IsEnabled());
  EXPECT_EQ(t.widget.GetPushableState().GetValue(), PushableWidget::eStateDisabled);
  t.host.Click(kOn);
  EXPECT_EQ(first.runs, 0);
  // Connecting takes over the new action's enabled flag at once: the widget was disabled and must
  // come back without a further SetEnabled.
  t.widget.ConnectAction(second.action);
  EXPECT_TRUE(t.widget.IsEnabled());
  // Toggled both ways and left disabled: a connection still in place would leave the widget
  // disabled too.
  first.action.SetEnabled(true);
  first.action.SetEnabled(false);  // the old action no longer reaches the widget
  EXPECT_TRUE(t.widget.IsEnabled());
  t.host.Click(kOn);
  EXPECT_EQ(second.runs, 1);
  second.action.SetEnabled(false);
  EXPECT_FALSE(t.widget.IsEnabled());
}

TEST(ActionButton, AnActionDisabledMidPressNeitherRunsNorStaysPushed) {
  SCountingAction a;
  SPlaced<CGUIInvisibleActionButton> t(a.action);
  t.host.LeftDown(kOn);
  a.action.SetEnabled(false);
  EXPECT_FALSE(t.widget.GetPushableState().IsPushed());
  // Enabled again before the release, so it is the cancelled press, not a disabled action, that
  // keeps the run count at 0.
  a.action.SetEnabled(true);
  t.host.LeftUp(kOn);
  EXPECT_EQ(a.runs, 0);
  EXPECT_EQ(t.widget.GetPushableState().GetValue(), PushableWidget::eStateHover);
}

// --- menu buttons ----------------------------------------------------------------

// The items of the one menu shown since the last call, with "*" on checked
// ones and ">" before the one it opened on.
std::vector<std::string> TakeShownItems() {
  // The result is empty when no menu was shown and also when more than one was, so a size of 0
  // alone does not tell these apart. The recorded menus are dropped in either case, so the next
  // call starts afresh.
  std::vector<std::string> items;
  const std::vector<Native::CShownMenu> shown = Native::ShownMenus();
  if (shown.size() == 1)
    for (size_t i = 0; i < shown[0].titles.size(); ++i)
      items.push_back((int(i) == shown[0].current ? ">" : "") + shown[0].titles[i] +
                      (shown[0].states[i] != 0 ? "*" : ""));
  Native::ClearShownMenus();
  return items;
}

// The menu opens on the current item, checked: the keys go on from there.
TEST(MenuButton, ListsThePositionsOpeningOnTheCurrentOneCheckedAndSetsTheChoice) {
  CRecordingParam param(1, 0, 2, 0, "Mode");
  param.GetParamInfo().SetValueToText(new Nimbal::DataModel::Objects::CEnumToText("Low;Mid;High", 0), true);
  SPlaced<CGUIImageParamDropDownList> t(param);
  GivePictures(t.widget.GetImageGraphics());
  t.widget.GetParamControl().SetPositionsCount(3);
  // The 1.98 is 0.74 x 2 steps plus a half, which rounds to the nearest item.
  param.SetValue(1.48f);  // position 0.74: item 1 (the integer part of 1.98)
  Native::ClearShownMenus();
  // The choice is queued before the click, because the menu is answered while the click is being
  // handled.
  Native::ScriptMenuChoices({{2}});
  param.Clear();
  t.host.Click(kOn);
  EXPECT_EQ(TakeShownItems(), (std::vector<std::string>{"Low ", ">Mid *", "High "}));
  EXPECT_EQ(param.Log(), "begin set(2) changed end");
  // Now on the last item, for the invisible twin too.
  SPlaced<CGUIInvisibleParamDropDownList> twin(param);
  twin.widget.GetParamControl().SetPositionsCount(3);
  Native::ScriptMenuChoices({{2}});
  twin.host.Click(kOn);
  EXPECT_EQ(TakeShownItems(), (std::vector<std::string>{"Low ", "Mid ", ">High *"}));

  Native::ScriptMenuChoices({{}});  // dismissed
  param.Clear();
  t.host.Click(kOn);
  EXPECT_EQ(TakeShownItems().size(), 3u);
  // A dismissed menu still opens and closes the capture but writes no value.
  EXPECT_EQ(param.Log(), "begin end");
}

TEST(MenuButton, ShowsNoMenuWithoutPositionsOrWithTooManyAndOneItemForOnePosition) {
  const struct {
    const char* name;
    int type;
    float max;
    int positions;
    size_t items;
  } cases[] = {{"continuous", 2, 1, -1, 0}, {"a million positions", 1, 1e6f, -1, 0}, {"one position", 2, 1, 1, 1}};
  // A continuous parameter has nothing to list, a million items are too many, and one position has
  // to give a list of one without a division by zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingParam param(c.type, 0, c.max, 0.5f * c.max, "P");
    SPlaced<CGUIInvisibleParamDropDownList> t(param);
    t.widget.GetParamControl().SetPositionsCount(c.positions);
    Native::ClearShownMenus();
    Native::ScriptMenuChoices({{0}});
    t.host.Click(kOn);
    EXPECT_EQ(TakeShownItems().size(), c.items);
    if (c.items == 1) {
      EXPECT_EQ(t.widget.GetParamControl().GetPosition(), 0.0f);
    }
  }
}

TEST(MenuButton, ARightClickOrDResetsWithoutOpeningTheMenu) {
  CRecordingParam param(1, 0, 4, 2, "Mode");
  SPlaced<CGUIInvisibleParamDropDownList> t(param);
  t.widget.GetParamControl().SetPositionsCount(5);
  Native::ClearShownMenus();
  // Here both cases of the letter reset, unlike the parameter button above, where the upper-case
  // one does nothing.
  for (const char* key : {"right", "d", "D"}) {
    SCOPED_TRACE(key);
    param.SetValue(4);
    param.Clear();
    if (std::string(key) == "right") {
      t.host.RightDown(kOn);
      t.host.RightUp(kOn);
      // The mouse reset runs inside a capture and the key reset does not, so the two logs differ.
      EXPECT_EQ(param.Log(), "begin set(2) changed end");
    } else {
      t.host.Key(key);
      EXPECT_EQ(param.Log(), "set(2) changed");
    }
  }
  EXPECT_TRUE(Native::ShownMenus().empty());
}

// --- invisible buttons ------------------------------------------------------------

TEST(EmptyGraphics, IsHitInsideItsSizeOnly) {
  Nimbal::Graphics::C2DEmptyGraphics g;
  g.SetSize(C2DPoint(30, 20));
  const struct {
    C2DPoint at;
    bool hit;
  } cases[] = {{{0, 0}, true}, {{29, 19}, true}, {{30, 5}, false}, {{-1, 5}, false}, {{5, 20}, false}};
  // The hit area is half-open: 0 to 29 across and 0 to 19 down, with 30 and 20 already outside.
  for (const auto& c : cases) EXPECT_EQ(g.HitTest(c.at), c.hit) << c.at.x << ", " << c.at.y;
  g.SetHitInside(false);
  EXPECT_FALSE(g.HitTest(C2DPoint(0, 0)));
  EXPECT_TRUE(g.HasAlpha());
}

}  // namespace
