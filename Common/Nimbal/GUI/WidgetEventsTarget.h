#pragma once
// Targets of a widget's life events (resize, move, enable, create, destroy,
// view change), the window procedure that replays native messages on the native
// superclass, and the default target of native widgets.

#include "Nimbal/GUI/Event.h"

namespace Nimbal {
namespace GUI {

class IWindowProc {
public:
  // Passes a native message to the native superclass. [main]
  virtual void DefaultProc(INativeEvent& message) = 0;
  virtual ~IWindowProc() {}
};

class IWidgetBaseEventsTarget {
public:
  virtual void OnResized(ISizeEvent& event) = 0;
  virtual void OnMoved(IPositionEvent& event) = 0;
  virtual void OnEnabled(IEnableEvent& event) = 0;
  virtual void OnWidgetEvent(IEvent& event) = 0;
  virtual ~IWidgetBaseEventsTarget() {}
};

class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget {
public:
  virtual bool OnCreate(IWindowCreateEvent& event) = 0;
  virtual void OnDestroy(IEvent& event) = 0;
  virtual void OnViewChanged(IEvent& event) = 0;
};

// Forwards everything to its next target (required).
class CWidgetEventsTarget : public virtual IWidgetEventsTarget {
public:
  explicit CWidgetEventsTarget(IWidgetEventsTarget& next) : m_next(next) {}
  void OnResized(ISizeEvent& event) override { m_next.OnResized(event); }
  void OnMoved(IPositionEvent& event) override { m_next.OnMoved(event); }
  void OnEnabled(IEnableEvent& event) override { m_next.OnEnabled(event); }
  void OnWidgetEvent(IEvent& event) override { m_next.OnWidgetEvent(event); }
  bool OnCreate(IWindowCreateEvent& event) override { return m_next.OnCreate(event); }
  void OnDestroy(IEvent& event) override { m_next.OnDestroy(event); }
  void OnViewChanged(IEvent& event) override { m_next.OnViewChanged(event); }

private:
  IWidgetEventsTarget& m_next;
};

// The default of native widgets: creation succeeds, a view change goes to the
// native superclass, the rest is ignored.
class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget {
public:
  explicit CNativeWidgetEventsHandler(IWindowProc& proc) : m_proc(proc) {}
  void OnResized(ISizeEvent&) override {}
  void OnMoved(IPositionEvent&) override {}
  void OnEnabled(IEnableEvent&) override {}
  void OnWidgetEvent(IEvent&) override {}
  bool OnCreate(IWindowCreateEvent&) override { return true; }
  void OnDestroy(IEvent&) override {}
  void OnViewChanged(IEvent& event) override { m_proc.DefaultProc(event.GetNativeEvent()); }
  virtual void OnNativeEvent(IEvent& event) { m_proc.DefaultProc(event.GetNativeEvent()); }

private:
  IWindowProc& m_proc;
};

}  // namespace GUI
}  // namespace Nimbal
