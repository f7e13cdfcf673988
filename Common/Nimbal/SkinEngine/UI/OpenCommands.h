#pragma once
// The commands that attach a native widget or a tooltip to its parent in the
// build step of a skin. They borrow everything they point at.
//
// A widget's command also remembers the native widget whose element closed
// just before it was queued: once created, the new view is moved directly above
// that sibling, so that sibling views stack in document order. Parent is
// GUI::ILightWidget or GUI::IWidget. Main thread.

#include "Nimbal/Core/Command.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace SkinEngine {

namespace OpenCommandDetail {
inline bool CreateIn(GUI::IChildCreate& object, GUI::ILightWidget& parent) { return object.CreateInLightWidget(parent); }
inline bool CreateIn(GUI::IChildCreate& object, GUI::IWidget& parent) { return object.CreateInWidget(parent); }
}  // namespace OpenCommandDetail

template <class Parent>
class TOpenWidgetCommand : public virtual Core::ICommand {
public:
  TOpenWidgetCommand(GUI::ICreatableWidget* widget, Parent* parent, GUI::IWidget* previous)
      : m_widget(widget), m_parent(parent), m_previous(previous) {}

  // A refused creation leaves the widget without a view; nothing is reported.  [main]
  void Execute() override {
    if (!m_widget || !m_parent) return;
    OpenCommandDetail::CreateIn(*m_widget, *m_parent);
    if (m_previous && m_previous != m_widget && m_widget->IsCreated() && m_previous->IsCreated()) {
      m_widget->PlaceAbove(*m_previous);
    }
  }

private:
  GUI::ICreatableWidget* m_widget;
  Parent* m_parent;
  GUI::IWidget* m_previous;
};

template <class Parent>
class TOpenWindowCommand : public virtual Core::ICommand {
public:
  TOpenWindowCommand(GUI::IChildCreate* object, Parent* parent) : m_object(object), m_parent(parent) {}

  void Execute() override {  // [main]
    if (m_object && m_parent) OpenCommandDetail::CreateIn(*m_object, *m_parent);
  }

private:
  GUI::IChildCreate* m_object;
  Parent* m_parent;
};

}  // namespace SkinEngine
}  // namespace Nimbal
