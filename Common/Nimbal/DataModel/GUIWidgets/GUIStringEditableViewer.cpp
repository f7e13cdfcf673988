/*
 * Draws an editable string and turns clicks into changes of it. The mouse target works on the
 * widget's own m_control, which is also the drawer's text source, so the dialog and the reset act
 * on the string that is shown.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIStringEditableViewer.h"

#include "Nimbal/DataModel/GUIWidgets/GUISysFineEditDialog.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIStringEditableViewer::CGUIStringEditableViewer(Objects::ICaptureString& string, bool transparent)
    : m_control(string), m_drawer(m_control), m_mouse(&CLightWidget::GetDefaultMouseTarget(), *this) {
  m_drawer.SetTransparent(transparent);
  SetAcceptsMouse(true);
  ConnectGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer() { DisconnectGraphics(); }

CGUIStringEditableViewer::CMouseEvents::CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& widget)
    : GUI::CMouseTarget(next), m_widget(widget) {}

CGUIStringEditableViewer::CMouseEvents::~CMouseEvents() {}

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(GUI::IMouseEvent& e) {
  OpenEditDialog(e);
  GUI::CMouseTarget::OnLeftClick(e);
}

void CGUIStringEditableViewer::CMouseEvents::OpenEditDialog(GUI::IMouseEvent& e) {
  // Destroying the old dialog first keeps two from existing at once; the next line alone would
  // build the new one before releasing the old.
  m_dialog.reset();  // an open window goes with it
  m_dialog.reset(new CGUISysStringFineEditDialog(m_widget.m_control));
  OpenFineEditDialog(*m_dialog, m_widget, e.GetPosition());
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(GUI::IMouseEvent&) {
  Controls::CStringControl& control = m_widget.m_control;
  control.BeginCapture();
  // A null default is passed on as empty text.
  const char* text = control.GetInfo().GetDefault();
  control.SetValue(text != nullptr ? text : "");
  control.EndCapture();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
