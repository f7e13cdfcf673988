/*
 * Checks how native mouse, wheel and keyboard events turn into calls on a widget's input targets.
 * Events injected at the window are routed to a native view, whose widget hands them to the
 * targets it returns from GetMouseTarget and GetKeyboardTarget. The recording targets log a short
 * name and then chain to the widget's own targets, from which unhandled keys can travel on to a
 * parent view. Tests compare the whole log, so a missing, extra or misplaced event fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/Widget.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
namespace Native = Platform::Native;

namespace {

// Records what reaches it as short names, then chains to the widget's own
// (native) targets.
class CRecordingMouseTarget : public CMouseTarget {
public:
  // The log is kept by reference and has to outlive the target.
  CRecordingMouseTarget(IMouseTarget* next, std::vector<std::string>& log) : CMouseTarget(next), m_log(log) {}
  // Log returns false once the callback has deleted the widget. This target is then gone too, so
  // neither a member nor the base class may be touched; the other handlers that use Log follow the
  // same rule.
  void OnLeftButtonDown(IMouseEvent& e) override { if (Log("LD", e)) CMouseTarget::OnLeftButtonDown(e); }
  void OnLeftButtonUp(IMouseEvent& e) override { if (Log("LU", e)) CMouseTarget::OnLeftButtonUp(e); }
  void OnLeftClick(IMouseEvent& e) override { if (Log("LC", e)) CMouseTarget::OnLeftClick(e); }
  void OnLeftDoubleClick(IMouseEvent& e) override { if (Log("LDC", e)) CMouseTarget::OnLeftDoubleClick(e); }
  void OnRightButtonDown(IMouseEvent& e) override { if (Log("RD", e)) CMouseTarget::OnRightButtonDown(e); }
  void OnRightButtonUp(IMouseEvent& e) override { if (Log("RU", e)) CMouseTarget::OnRightButtonUp(e); }
  void OnRightClick(IMouseEvent& e) override { if (Log("RC", e)) CMouseTarget::OnRightClick(e); }
  void OnRightDoubleClick(IMouseEvent& e) override { if (Log("RDC", e)) CMouseTarget::OnRightDoubleClick(e); }
  void OnMouseEnter(IMouseEvent& e) override { if (Log("Enter", e)) CMouseTarget::OnMouseEnter(e); }
  void OnMouseMove(IMouseEvent& e) override { if (Log("Move", e)) CMouseTarget::OnMouseMove(e); }
  // Leave comes as a plain IEvent, not as a mouse event, so it bypasses Log: it stores no position
  // and cannot trigger onEvent.
  void OnMouseLeave(IEvent& e) override { m_log.push_back("Leave"), CMouseTarget::OnMouseLeave(e); }
  void OnMouseDrag(IMouseEvent& e) override { if (Log("Drag", e)) CMouseTarget::OnMouseDrag(e); }
  void OnMouseWheel(IMouseWheelEvent& e) override {
    m_log.push_back("Wheel" + std::to_string(e.GetDelta()));
    CMouseTarget::OnMouseWheel(e);
  }
  std::function<bool(const std::string&)> onEvent;  // true: the widget was deleted

private:
  // False when the handler deleted the widget, and this target with it.
  bool Log(const char* name, IMouseEvent& e) {
    // All recording is done before onEvent runs, because the callback may destroy this object
    // together with its vectors. After the call only the returned value is used.
    m_log.push_back(name);
    positions.push_back(e.GetPosition());
    rightDown.push_back(e.IsButtonDown(1));
    // Without a callback the event is passed on.
    return !onEvent || !onEvent(name);
  }
  std::vector<std::string>& m_log;

public:
  // Filled in step with rightDown, one entry for each event that goes through Log, so equal
  // indexes mean the same event. Leave and wheel entries appear in the text log only, so its
  // indexes can differ.
  std::vector<C2DPoint> positions;
  std::vector<bool> rightDown;
};

class CRecordingKeyboardTarget : public CKeyboardTarget {
public:
  CRecordingKeyboardTarget(IKeyboardTarget* next, std::vector<std::string>& log) : CKeyboardTarget(next), m_log(log) {}
  // Key handlers have no deletion callback, so they can chain without a check.
  void OnKeyDown(IKeyEvent& e) override { Log("KD", e), CKeyboardTarget::OnKeyDown(e); }
  void OnKeyUp(IKeyEvent& e) override { Log("KU", e), CKeyboardTarget::OnKeyUp(e); }
  // With wants set, each key is claimed; when it is cleared, the base class decides.
  bool WantsKey(IKeyEvent& e) override { return wants || CKeyboardTarget::WantsKey(e); }
  bool wants = true;

private:
  void Log(const char* name, IKeyEvent& e) {
    // An entry reads as name, key code, colon, character: KD0:97 is a key down with code 0 and
    // character 97, the letter a.
    m_log.push_back(std::string(name) + std::to_string(e.GetKeyCode()) + ":" + std::to_string(e.GetCharacter()));
  }
  std::vector<std::string>& m_log;
};

class CInputWidget : public CWidget {
public:
  // The recorders wrap the targets of the CWidget base, which is fully built before these members,
  // so logged events still get the widget's normal handling.
  CInputWidget() : mouse(&m_mouseTarget, log), keys(&m_keyboardTarget, log) {}
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
  IMouseTarget& GetMouseTarget() override { return mouse; }
  IKeyboardTarget& GetKeyboardTarget() override { return keys; }
  std::string Log() const {
    std::string text;
    for (const std::string& entry : log) text += (text.empty() ? "" : " ") + entry;
    return text;
  }
  // Declared before the two targets that refer to it, so it is built before them and destroyed
  // after them.
  std::vector<std::string> log;
  CRecordingMouseTarget mouse;
  CRecordingKeyboardTarget keys;
};

// A widget with the default targets; what it passes on reaches the superclass.
class CPlainWidget : public CWidget {
public:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
};

class InputEventsTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 100), Native::kTitledWindowMask);
    content = Native::ContentView(window);
    Native::MakeKeyAndOrderFront(window);
  }
  void TearDown() override { Native::Release(window); }
  // Window points from top-left coordinates of the 200 x 100 content.
  static Native::NPoint At(double x, double y) { return Native::MakePoint(x, 99 - y); }
  Native::CWindow* window = nullptr;
  Native::CView* content = nullptr;
};

TEST_F(InputEventsTest, ClickSequencesReportButtonsClicksAndDoubleClicks) {
  struct Step {
    bool down;
    int button;
    int clicks;
  };
  // The click count decides what is reported. A press with count 1 gives LD, while presses with
  // count 2 or 3 give nothing. Each release gives LU, followed by LC for count 1 and LDC for count
  // 2; count 3 adds nothing more. The right button follows the same pattern, and button 2 never
  // reaches the target.
  const struct {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
  } cases[] = {
      {"single", {{true, 0, 1}, {false, 0, 1}}, "LD LU LC"},
      {"double", {{true, 0, 1}, {false, 0, 1}, {true, 0, 2}, {false, 0, 2}}, "LD LU LC LU LDC"},
      {"triple",
       {{true, 0, 1}, {false, 0, 1}, {true, 0, 2}, {false, 0, 2}, {true, 0, 3}, {false, 0, 3}},
       "LD LU LC LU LDC LU"},
      {"release without press", {{false, 0, 1}}, "LU"},
      {"right", {{true, 1, 1}, {false, 1, 1}, {true, 1, 2}, {false, 1, 2}}, "RD RU RC RU RDC"},
      {"other button passes on", {{true, 2, 1}, {false, 2, 1}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CInputWidget widget;
    widget.SetPosition(C2DPoint(10, 10));
    widget.SetSize(C2DPoint(40, 30));
    ASSERT_TRUE(widget.CreateInParentView(content));
    for (const Step& s : c.steps) {
      if (s.down)
        Native::InjectMouseDown(window, s.button, At(15, 20), s.clicks);
      else
        Native::InjectMouseUp(window, s.button, At(15, 20), s.clicks);
    }
    EXPECT_EQ(widget.Log(), c.expected);
    // The case with the other button logs nothing, so there may be no first position to read.
    if (!widget.mouse.positions.empty()) {
      // Positions are relative to the widget: 15,20 in the content less the widget's corner 10,10
      // gives 5,10.
      EXPECT_EQ(widget.mouse.positions[0], C2DPoint(5, 10));
    }
  }
}

TEST_F(InputEventsTest, ButtonFlagsAndDragsFollowThePressOnTheWidget) {
  CInputWidget widget;
  widget.SetSize(C2DPoint(40, 30));
  ASSERT_TRUE(widget.CreateInParentView(content));
  Native::InjectMouseDown(window, 1, At(5, 5));
  Native::InjectMouseDragged(window, 1, At(150, 60));  // the drag follows the press, even outside
  Native::InjectMouseUp(window, 1, At(150, 60));
  EXPECT_EQ(widget.Log(), "RD Drag RU RC");
  // One flag each for RD, Drag, RU and RC: by the time the release is reported, the button already
  // counts as up.
  EXPECT_EQ(widget.mouse.rightDown, (std::vector<bool>{true, true, false, false}));

  // Pressed elsewhere, released over the widget: no click.
  widget.log.clear();
  Native::InjectMouseDown(window, 0, At(150, 60));
  // The release goes to where the press went, so the widget does not even get an LU, unlike the
  // release with no press at all in the sequences test.
  Native::InjectMouseUp(window, 0, At(5, 5));
  EXPECT_EQ(widget.Log(), "");
}

TEST_F(InputEventsTest, OptionAndShiftAreReportedAsKeysControlIsNot) {
  CInputWidget widget;
  widget.SetSize(C2DPoint(40, 30));
  ASSERT_TRUE(widget.CreateInParentView(content));
  // Key and modifier events go to the first responder, so the widget's view has to become it
  // before anything is injected.
  ASSERT_TRUE(Native::MakeFirstResponder(window, widget.GetNativeView()));
  Native::InjectFlagsChanged(window, Native::kAlternateKeyMask);
  Native::InjectFlagsChanged(window, 0);
  Native::InjectFlagsChanged(window, Native::kShiftKeyMask);
  Native::InjectFlagsChanged(window, Native::kShiftKeyMask | Native::kControlKeyMask);
  Native::InjectFlagsChanged(window, 0);
  // Each modifier change is turned into a key event: option on and off gives KD6 and KU6, shift on
  // gives KD5. Adding control logs nothing, and clearing both logs only KU5 for shift. A modifier
  // has no character, so -1 is reported.
  EXPECT_EQ(widget.Log(), "KD6:-1 KU6:-1 KD5:-1 KU5:-1");

  widget.log.clear();
  Native::InjectKeyDown(window, "a");
  Native::InjectKeyUp(window, "\r");
  Native::InjectKeyDown(window, "ab");
  // A return arrives as character 13. The string "ab" is not a single character, so its character
  // is reported as -1.
  EXPECT_EQ(widget.Log(), "KD0:97 KU1:13 KD15:-1");

  // Not wanted: neither the modifiers nor the keys reach the target.
  widget.log.clear();
  // The base class now answers alone, and as the log stays empty, it does not claim these keys.
  widget.keys.wants = false;
  Native::InjectFlagsChanged(window, Native::kAlternateKeyMask);
  Native::InjectKeyDown(window, "a");
  EXPECT_EQ(widget.Log(), "");
}

TEST_F(InputEventsTest, TheDefaultKeyboardTargetPassesKeysToTheSuperclass) {
  CInputWidget parent;
  parent.SetSize(C2DPoint(100, 50));
  ASSERT_TRUE(parent.CreateInParentView(content));
  // Declared after its parent, so the child is destroyed first.
  CPlainWidget child;
  child.SetSize(C2DPoint(20, 20));
  ASSERT_TRUE(child.CreateInWidget(parent));
  ASSERT_TRUE(Native::MakeFirstResponder(window, child.GetNativeView()));
  // The plain view's own keyDown: passes the key up the view chain to the parent.
  Native::InjectKeyDown(window, "x");
  Native::InjectKeyUp(window, "x");
  // The child had the focus, yet the parent logs both events: character 120 is the letter x.
  EXPECT_EQ(parent.Log(), "KD0:120 KU0:120");
}

TEST_F(InputEventsTest, WheelDeltasAreTruncatedTowardZero) {
  CInputWidget widget;
  widget.SetSize(C2DPoint(40, 30));
  ASSERT_TRUE(widget.CreateInParentView(content));
  // The fraction is dropped, so 0.5 still arrives as an event with delta 0 and -1.7 becomes -1,
  // not -2. The value 1e300 fits no int, and converting it directly would be undefined in C++; it
  // is reported as 0.
  for (double delta : {0.5, -1.7, 3.0, 1e300})
    Native::InjectScrollWheel(window, At(5, 5), delta);
  EXPECT_EQ(widget.Log(), "Wheel0 Wheel-1 Wheel3 Wheel0");
}

TEST_F(InputEventsTest, MovesEnterAndLeaveAlsoOntoAnOverlappingView) {
  CInputWidget below, above;
  below.SetSize(C2DPoint(40, 40));
  above.SetPosition(C2DPoint(30, 0));
  above.SetSize(C2DPoint(40, 40));
  ASSERT_TRUE(below.CreateInParentView(content));
  // The frames overlap from x = 30 to 39, and the view created later lies on top there.
  ASSERT_TRUE(above.CreateInParentView(content));
  Native::InjectMouseMoved(window, At(10, 10));
  Native::InjectMouseMoved(window, At(12, 10));
  EXPECT_TRUE(below.IsMouseOver());
  Native::InjectMouseMoved(window, At(35, 10));  // inside both frames, over the upper view
  // The first move gives Enter and Move, the second only Move. At x = 35 the pointer is still
  // inside this widget's frame, but the upper view takes it, so Leave follows.
  EXPECT_EQ(below.Log(), "Enter Move Move Leave");
  EXPECT_FALSE(below.IsMouseOver());
  EXPECT_TRUE(above.IsMouseOver());
  Native::InjectMouseMoved(window, At(150, 80));
  EXPECT_FALSE(above.IsMouseOver());
  EXPECT_EQ(above.Log(), "Enter Move Leave");
}

TEST_F(InputEventsTest, AWidgetDeletedFromItsOwnHandlerReceivesNothingMore) {
  // Each round deletes the widget at a later point of one move, press and release, so each
  // callback on that way is tried as the last one.
  for (const char* when : {"Enter", "Move", "LD", "LU", "LC"}) {
    SCOPED_TRACE(when);
    CInputWidget* widget = new CInputWidget;
    widget->SetSize(C2DPoint(40, 30));
    ASSERT_TRUE(widget->CreateInParentView(content));
    // Kept outside the widget, whose own log is destroyed with it.
    std::vector<std::string> seen;
    // This callback is stored in the widget's own mouse target, so the delete destroys it as well;
    // after that it may only return. The result true tells Log not to chain any further.
    widget->mouse.onEvent = [&, widget](const std::string& name) {
      seen.push_back(name);
      if (name != when) return false;
      delete widget;
      return true;
    };
    // The remaining events are injected even if the widget is already gone, and must then find no
    // trace of it.
    Native::InjectMouseMoved(window, At(5, 5));
    Native::InjectMouseDown(window, 0, At(5, 5));
    Native::InjectMouseUp(window, 0, At(5, 5));
    ASSERT_FALSE(seen.empty());
    // The event that deleted the widget has to be the last one seen: after LU, for example, no LC
    // may follow.
    EXPECT_EQ(seen.back(), when);
    // Deleting the widget also has to take its native view out of the content view.
    EXPECT_EQ(Native::Subviews(content).size(), 0u);
  }
}

}  // namespace
