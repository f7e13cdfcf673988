/*
 * Input reaches a widget as calls on two interfaces, one for the mouse and one for the keyboard,
 * and each has two implementations here. The forwarding pair hands a call unchanged to the target
 * it was built with, so a derived class overrides just the calls it cares about and several
 * targets can be chained. The native pair takes the native event back out of the call and gives it
 * to an IWindowProc. None of the four owns what it points to, so whoever builds one must keep the
 * next target or the procedure alive for as long.
 */
#pragma once
// Mouse and keyboard targets of widgets. The forwarding bases chain to a next
// target (none: events are swallowed); the native ones replay the event's own
// native message on the native superclass through the widget's window procedure.

#include "Nimbal/GUI/Event.h"
#include "Nimbal/GUI/WidgetEventsTarget.h"

namespace Nimbal {
namespace GUI {

class IMouseTarget {
public:
  virtual void OnLeftButtonDown(IMouseEvent& event) = 0;
  virtual void OnLeftButtonUp(IMouseEvent& event) = 0;
  virtual void OnLeftClick(IMouseEvent& event) = 0;
  virtual void OnLeftDoubleClick(IMouseEvent& event) = 0;
  virtual void OnRightButtonDown(IMouseEvent& event) = 0;
  virtual void OnRightButtonUp(IMouseEvent& event) = 0;
  virtual void OnRightClick(IMouseEvent& event) = 0;
  virtual void OnRightDoubleClick(IMouseEvent& event) = 0;
  virtual void OnMouseEnter(IMouseEvent& event) = 0;
  virtual void OnMouseMove(IMouseEvent& event) = 0;
  virtual void OnMouseHover(IMouseEvent& event) = 0;
  // A plain event when the pointer left through the exit message.
  virtual void OnMouseLeave(IEvent& event) = 0;
  virtual void OnMouseDrag(IMouseEvent& event) = 0;
  virtual void OnMouseWheel(IMouseWheelEvent& event) = 0;
  virtual ~IMouseTarget() {}
};

class IKeyboardTarget {
public:
  virtual void OnKeyDown(IKeyEvent& event) = 0;
  virtual void OnKeyUp(IKeyEvent& event) = 0;
  virtual void OnKeyOther(IKeyEvent& event) = 0;
  // The one call with an answer. At the end of a chain it is false, both for a forwarding target
  // without a next one and for the native target.
  virtual bool WantsKey(IKeyEvent& event) = 0;
  virtual void OnFocusGained(IEvent& event) = 0;
  virtual void OnFocusLost(IEvent& event) = 0;
  virtual ~IKeyboardTarget() {}
};

// The virtual base lets a class combine this with another class derived virtually from
// IMouseTarget and still hold a single IMouseTarget part.
class CMouseTarget : public virtual IMouseTarget {
public:
  // Null is valid and ends the chain. The pointer is set here alone, so a different next target
  // needs a new object.
  explicit CMouseTarget(IMouseTarget* next) : m_next(next) {}
  void OnLeftButtonDown(IMouseEvent& e) override { if (m_next) m_next->OnLeftButtonDown(e); }
  void OnLeftButtonUp(IMouseEvent& e) override { if (m_next) m_next->OnLeftButtonUp(e); }
  void OnLeftClick(IMouseEvent& e) override { if (m_next) m_next->OnLeftClick(e); }
  void OnLeftDoubleClick(IMouseEvent& e) override { if (m_next) m_next->OnLeftDoubleClick(e); }
  void OnRightButtonDown(IMouseEvent& e) override { if (m_next) m_next->OnRightButtonDown(e); }
  void OnRightButtonUp(IMouseEvent& e) override { if (m_next) m_next->OnRightButtonUp(e); }
  void OnRightClick(IMouseEvent& e) override { if (m_next) m_next->OnRightClick(e); }
  void OnRightDoubleClick(IMouseEvent& e) override { if (m_next) m_next->OnRightDoubleClick(e); }
  void OnMouseEnter(IMouseEvent& e) override { if (m_next) m_next->OnMouseEnter(e); }
  void OnMouseMove(IMouseEvent& e) override { if (m_next) m_next->OnMouseMove(e); }
  void OnMouseHover(IMouseEvent& e) override { if (m_next) m_next->OnMouseHover(e); }
  void OnMouseLeave(IEvent& e) override { if (m_next) m_next->OnMouseLeave(e); }
  void OnMouseDrag(IMouseEvent& e) override { if (m_next) m_next->OnMouseDrag(e); }
  void OnMouseWheel(IMouseWheelEvent& e) override { if (m_next) m_next->OnMouseWheel(e); }

private:
  IMouseTarget* m_next;
};

class CKeyboardTarget : public virtual IKeyboardTarget {
public:
  explicit CKeyboardTarget(IKeyboardTarget* next) : m_next(next) {}
  void OnKeyDown(IKeyEvent& e) override { if (m_next) m_next->OnKeyDown(e); }
  void OnKeyUp(IKeyEvent& e) override { if (m_next) m_next->OnKeyUp(e); }
  void OnKeyOther(IKeyEvent& e) override { if (m_next) m_next->OnKeyOther(e); }
  // The null test comes first, so an empty chain answers false without making a call.
  bool WantsKey(IKeyEvent& e) override { return m_next != nullptr && m_next->WantsKey(e); }
  void OnFocusGained(IEvent& e) override { if (m_next) m_next->OnFocusGained(e); }
  void OnFocusLost(IEvent& e) override { if (m_next) m_next->OnFocusLost(e); }

private:
  IKeyboardTarget* m_next;
};

// The right click replays nothing: its release was already replayed as a button-up.
class CNativeMouseTarget : public virtual IMouseTarget {
public:
  explicit CNativeMouseTarget(IWindowProc& proc) : m_proc(proc) {}
  void OnLeftButtonDown(IMouseEvent& e) override { Pass(e); }
  void OnLeftButtonUp(IMouseEvent& e) override { Pass(e); }
  void OnLeftClick(IMouseEvent& e) override { Pass(e); }
  void OnLeftDoubleClick(IMouseEvent& e) override { Pass(e); }
  void OnRightButtonDown(IMouseEvent& e) override { Pass(e); }
  void OnRightButtonUp(IMouseEvent& e) override { Pass(e); }
  void OnRightClick(IMouseEvent&) override {}
  void OnRightDoubleClick(IMouseEvent& e) override { Pass(e); }
  // Enter, move and leave are dropped, while hover and drag are replayed, so pointer motion
  // reaches the native side through those two handlers alone.
  void OnMouseEnter(IMouseEvent&) override {}
  void OnMouseMove(IMouseEvent&) override {}
  void OnMouseHover(IMouseEvent& e) override { Pass(e); }
  void OnMouseLeave(IEvent&) override {}
  void OnMouseDrag(IMouseEvent& e) override { Pass(e); }
  void OnMouseWheel(IMouseWheelEvent& e) override { Pass(e); }

private:
  // Takes the IEvent base, so button and wheel events share one path. The procedure gets what
  // GetNativeEvent returns, not the wrapper.
  void Pass(IEvent& e) { m_proc.DefaultProc(e.GetNativeEvent()); }
  IWindowProc& m_proc;
};

class CNativeKeyboardTarget : public virtual IKeyboardTarget {
public:
  explicit CNativeKeyboardTarget(IWindowProc& proc) : m_proc(proc) {}
  void OnKeyDown(IKeyEvent& e) override { Pass(e); }
  void OnKeyUp(IKeyEvent& e) override { Pass(e); }
  void OnKeyOther(IKeyEvent& e) override { Pass(e); }
  // Claims no key in advance, yet a key that is delivered is still replayed by the handlers above.
  bool WantsKey(IKeyEvent&) override { return false; }
  void OnFocusGained(IEvent& e) override { Pass(e); }
  void OnFocusLost(IEvent& e) override { Pass(e); }

private:
  void Pass(IEvent& e) { m_proc.DefaultProc(e.GetNativeEvent()); }
  IWindowProc& m_proc;
};

}  // namespace GUI
}  // namespace Nimbal
