/*
 * Turns a parameter's positions into a pop-up menu and writes the choice back as a position. Each
 * item text is made by putting one value into a private scratch parameter that the text viewer
 * reads, so the real parameter is not set while the menu is built. The input control sits in front
 * of the button's own targets, adds the reset and passes events on. The widget constructor hands
 * itself to the action, which does nothing until it has a hosted widget.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"

#include "Nimbal/DataModel/GUIWidgets/FilmStripFrame.h"
#include "Nimbal/GUI/LightWidgetGeometry.h"
#include "Nimbal/GUI/PopupMenu.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// --- action ----------------------------------------------------------------

CDropDownListButtonAction::CDropDownListButtonAction(Objects::ICaptureParam& param)
    : m_widget(nullptr), m_control(param), m_viewer(m_scratch) {}

CDropDownListButtonAction::~CDropDownListButtonAction() {}

void CDropDownListButtonAction::Execute() {
  GUI::IWidget* host = m_widget != nullptr ? m_widget->GetHostWidget() : nullptr;
  if (host == nullptr) return;
  const int n = m_control.GetEffectivePositionsCount();
  if (n <= 0 || n > kMaxMenuItems) return;
  GUI::CPopupMenu menu;
  // The items' texts are the parameter's own: the scratch parameter carries a
  // copy of its record and takes each position's value in turn.
  m_scratch.GetParamInfo().CopyFrom(m_control.GetParam()->GetInfo());
  for (int i = 0; i < n; ++i) {
    // Spreads the items evenly over 0 to 1: with n = 5, item 3 gets 3 / 4 = 0.75. A single item
    // takes position 0, which avoids dividing by n - 1 = 0.
    const float position = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    m_scratch.SetValue(m_control.PositionToValue(position));
    Objects::CAction* item = new Objects::CAction();
    item->GetActionInfo().SetName(m_viewer.GetValue());
    menu.AddAction(item, true);
  }
  // Ticked and selected: Down goes on to the next item, Return keeps this one.
  const int current = FilmStripFrame(m_control.GetPosition(), n);
  menu.SetItemChecked(current, true);
  // The capture stays open while the menu is shown. No return lies between here and EndCapture, so
  // a result outside 0 to n - 1 sets nothing yet still ends the capture.
  m_control.BeginCapture();
  Core::C2DPoint corner(m_widget->GetSize().x, 0);
  GUI::ClientToScreen(*m_widget, corner);
  const int chosen = menu.Show(*host, corner, current);
  if (chosen >= 0 && chosen < n)
    m_control.SetPosition(n > 1 ? static_cast<float>(chosen) / static_cast<float>(n - 1) : 0.0f);
  m_control.EndCapture();
}

// --- input -----------------------------------------------------------------

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse,
                                                             GUI::IKeyboardTarget* nextKeyboard,
                                                             Controls::IParamControl& control)
    : GUI::CMouseTarget(nextMouse), GUI::CKeyboardTarget(nextKeyboard), m_control(control) {}

void CSkinParamDropDownUserControl::OnRightClick(GUI::IMouseEvent& e) {
  GUI::CMouseTarget::OnRightClick(e);
  m_control.BeginCapture();
  m_control.ResetToDefault();
  m_control.EndCapture();
}

// Must accept the same characters that OnKeyDown acts on; other keys are left to the next target's
// answer.
bool CSkinParamDropDownUserControl::WantsKey(GUI::IKeyEvent& e) {
  const int c = e.GetCharacter();
  return c == 'd' || c == 'D' || GUI::CKeyboardTarget::WantsKey(e);
}

void CSkinParamDropDownUserControl::OnKeyDown(GUI::IKeyEvent& e) {
  const int c = e.GetCharacter();
  if (c == 'd' || c == 'D') m_control.ResetToDefault();
  GUI::CKeyboardTarget::OnKeyDown(e);
}

// --- widget ----------------------------------------------------------------

CGUIImageParamDropDownList::CGUIImageParamDropDownList(Objects::ICaptureParam& param)
    : CDropDownListActionHolder(param),
      CGUIImageActionButton(m_dropDownAction),
      m_dropDownControl(&GetUserControl(), &GetUserControl(), m_dropDownAction.GetParamControl()) {
  // The action starts with a null widget, and Execute returns at once until this is set.
  m_dropDownAction.SetWidget(this);
}

CGUIImageParamDropDownList::~CGUIImageParamDropDownList() {}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
