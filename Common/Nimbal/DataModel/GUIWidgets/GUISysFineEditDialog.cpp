/*
 * Runs the two fine-edit windows from opening to closing. OpenFineEditDialog creates the native
 * window; the dialog's OnCreate begins the capture and builds a row of widgets through
 * BeginContent, MakeRow, AddToRow and EndContent, in that order, and EndContent connects the
 * events that close the window. OnDestroy removes those connections and ends the capture, so begin
 * and end stay paired for each window. The base owns the row and borrows pointers to the edit box
 * and its return event.
 */
#include "Nimbal/DataModel/GUIWidgets/GUISysFineEditDialog.h"

#include <set>


#include "Nimbal/GUI/LightWidgetGeometry.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// --- shared --------------------------------------------------------------

CFineEditDialogBase::CFineEditDialogBase()
    : GUI::CWidgetEventsTarget(m_eventsHandler),
      m_focusCommand(this, &CFineEditDialogBase::OnWindowFocusChanged),
      m_closeCommand(this, &CFineEditDialogBase::Close),
      m_box(nullptr),
      m_returnEvent(nullptr) {}

CFineEditDialogBase::~CFineEditDialogBase() { Teardown(); }

void CFineEditDialogBase::Close() { Destroy(); }

// Derived destructors call this first, because Destroy must still reach the dialog's own OnDestroy
// override and its edit box; by the time the base destructor runs, both are gone. The second call,
// from there, finds m_box already null.
void CFineEditDialogBase::Teardown() {
  Destroy();
  ForgetClosingPaths();
  m_threadInvoker.ClearPending();
  m_row.reset();
}

// Can run more than once for a window, from OnDestroy and again from Teardown, so the pointers are
// checked and then cleared. They refer to the derived dialog's edit box, which is destroyed before
// this base.
void CFineEditDialogBase::ForgetClosingPaths() {
  if (m_box != nullptr) m_box->GetFocusChangedEvent().Disconnect(&m_closeCommand);
  if (m_box != nullptr) m_box->GetEscapeKeyEvent().Disconnect(&m_closeCommand);
  if (m_returnEvent != nullptr) m_returnEvent->Disconnect(&m_closeCommand);
  GetFocusChangedEvent().Disconnect(&m_focusCommand);
  m_box = nullptr;
  m_returnEvent = nullptr;
}

void CFineEditDialogBase::BeginContent(GUI::IWindowCreateEvent& event) {
  SetWindowFlag(true);
  GUI::CWidgetEventsTarget::OnCreate(event);
  // The dialog object can outlive a window, so connections left from an earlier one go before
  // EndContent connects again.
  ForgetClosingPaths();
}

Layout::CWidgetLayoutCell* CFineEditDialogBase::MakeRow() {
  GUI::IWidget* content = GetContentWidget();
  if (content == nullptr) return nullptr;
  m_row.reset(new Layout::CWidgetLayoutCell(content, 0, 0, 2, Layout::kLayoutHorizontal));
  m_row->SetFitWidth(true);
  m_row->SetFitHeight(true);
  return m_row.get();
}

// Needs a successful MakeRow first: m_row is used without a check.
void CFineEditDialogBase::AddToRow(GUI::IWidget& widget) {
  Layout::CWidgetLayoutCell* leaf = new Layout::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical);
  leaf->UpdateSize();
  m_row->AddCell(leaf, Layout::CLayoutOptions(), 1);
}

void CFineEditDialogBase::EndContent(GUI::Widgets::CTextEditBoxBase& box, Core::IEventProvider& returnEvent) {
  m_row->Relayout();
  // The box takes the focus before its focus event is connected, so the change made here cannot
  // run the close command.
  box.SetFocus(true);
  m_box = &box;
  m_returnEvent = &returnEvent;
  box.GetFocusChangedEvent().Connect(m_closeCommand);
  returnEvent.Connect(m_closeCommand);
  box.GetEscapeKeyEvent().Connect(m_closeCommand);  // the box has dropped the typed text
  GetFocusChangedEvent().Connect(m_focusCommand);
}

void CFineEditDialogBase::OnWindowFocusChanged() {
  if (HasFocus()) return;
  // Never inside the focus notification: the window goes once it has returned.
  GetThreadInvoker().Post(new Core::TCommand<CFineEditDialogBase>(this, &CFineEditDialogBase::CloseUnlessKey), true);
}

// The focus may have come back meanwhile (the display reporting a focus change
// late): a window that is key again stays open.
void CFineEditDialogBase::CloseUnlessKey() {
  if (!HasFocus()) Destroy();
}

void OpenFineEditDialog(GUI::CWindow& dialog, GUI::ILightWidget& widget, const Core::C2DPoint& point) {
  Platform::Native::CWindow* parent = widget.GetNativeWindow();
  // Hidden until it has been placed, so the window does not show at one position and then jump to
  // another.
  dialog.Show(false);
  dialog.CreateInNativeWindow(parent);
  Core::C2DPoint screen = point;
  GUI::ClientToScreen(widget, screen);
  dialog.SetPosition(screen);
  Platform::Native::KeepOnScreen(dialog.GetNativeHandle());  // a knob near an edge: the box still shows whole
  dialog.BringToFront();
  dialog.Show(true);
}

// --- parameter -----------------------------------------------------------

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : m_editBox(*control.GetParam()),
      m_unitLabel(*control.GetParam()),
      m_labelHost(&m_unitLabel, false),
      m_rebindCommand(this, &CGUISysParamFineEditDialog::OnParamInfoChanged),
      m_control(control) {
  // The control outlives the dialog, so the destructor has to take this command off again.
  m_control.GetParamInfoChangedEventProvider().Connect(m_rebindCommand);
}

namespace {

// The controls whose captures open dialogs hold, once per dialog.  [main]
std::multiset<const Controls::IParamControl*>& HeldControls() {
  // A multiset, because two dialogs may hold the same control: with two entries, closing one
  // dialog leaves a count of 1 and IsHolding still answers true.
  static std::multiset<const Controls::IParamControl*> held;
  return held;
}

}  // namespace

bool CGUISysParamFineEditDialog::IsHolding(const Controls::IParamControl& control) {
  return HeldControls().count(&control) != 0;
}

// The flag lets OnDestroy and the destructor both call Hold(false): the second call returns at
// once instead of erasing an entry that is missing or belongs to another dialog.
void CGUISysParamFineEditDialog::Hold(bool hold) {
  if (hold == m_holding) return;
  m_holding = hold;
  // Erasing through find removes a single entry; erasing by key would drop the entries of all
  // dialogs on this control.
  if (hold)
    HeldControls().insert(&m_control);
  else
    HeldControls().erase(HeldControls().find(&m_control));
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog() {
  Teardown();
  Hold(false);
  m_control.GetParamInfoChangedEventProvider().Disconnect(&m_rebindCommand);
}

bool CGUISysParamFineEditDialog::OnCreate(GUI::IWindowCreateEvent& event) {
  // Paired with EndCapture on either way out: below when the window is refused, in OnDestroy when
  // it was created.
  m_control.BeginCapture();
  BeginContent(event);
  Objects::ICaptureParam& param = *m_control.GetParam();
  SetTitle(param.GetInfo().GetName());
  m_unitLabel.GetTextDrawer().SetTransparent(true);
  GUI::IWidget* content = GetContentWidget();
  if (content == nullptr || MakeRow() == nullptr) {
    // Refused windows go without a destroy notification: the capture ends here.
    m_control.EndCapture();
    return false;
  }
  // Set after the refusal check, so a refused window leaves no entry behind.
  Hold(true);
  m_editBox.CreateInWidget(*content);
  Objects::CParamDataToText& value = m_editBox.GetTextControl().GetFormatter();
  // The number and its unit are split over two widgets: this template keeps the unit out of the
  // text being edited, and the label's template shows nothing else.
  value.SetTemplate("{value}");
  if (param.GetInfo().GetType() == Objects::eParamTypeFloat) value.SetFormat("%f");
  m_editBox.SelectAll();
  m_unitLabel.GetTextViewer().GetFormatter().SetTemplate("{unit}");
  m_unitLabel.GetTextDrawer().SetAutoSizeBoth(true);
  m_labelHost.CreateInWidget(*content);
  AddToRow(m_editBox);
  AddToRow(m_labelHost);
  EndContent(m_editBox, m_editBox.GetReturnEvent());
  return true;
}

// The closing events are disconnected first, so a focus change during the rest of the destruction
// cannot ask for another close. The hold is released before EndCapture, so IsHolding is already
// false for this dialog when the capture ends.
void CGUISysParamFineEditDialog::OnDestroy(GUI::IEvent& event) {
  ForgetClosingPaths();
  Hold(false);
  m_control.EndCapture();
  GUI::CWidgetEventsTarget::OnDestroy(event);
}

// Points both the box and the label at the new parameter, so value and unit stay those of one
// parameter. A control without a parameter leaves them as they were.
void CGUISysParamFineEditDialog::OnParamInfoChanged() {
  Objects::ICaptureParam* param = m_control.GetParam();
  if (param == nullptr) return;
  m_editBox.GetTextControl().Connect(*param);
  m_unitLabel.GetTextViewer().Connect(*param);
}

// --- string --------------------------------------------------------------

CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Objects::ICaptureString& string)
    : m_editBox(string), m_string(string) {}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog() { Teardown(); }

bool CGUISysStringFineEditDialog::OnCreate(GUI::IWindowCreateEvent& event) {
  // The box writes on each key, so this capture, held until OnDestroy, joins all the typing into
  // one gesture.
  m_string.BeginCapture();
  BeginContent(event);
  SetTitle(m_editBox.GetStringControl().GetInfo().GetName());
  GUI::IWidget* content = GetContentWidget();
  if (content == nullptr || MakeRow() == nullptr) {
    m_string.EndCapture();
    return false;
  }
  m_editBox.CreateInWidget(*content);
  m_editBox.SelectAll();
  AddToRow(m_editBox);
  EndContent(m_editBox, m_editBox.GetReturnEvent());
  return true;
}

void CGUISysStringFineEditDialog::OnDestroy(GUI::IEvent& event) {
  ForgetClosingPaths();
  m_string.EndCapture();
  GUI::CWidgetEventsTarget::OnDestroy(event);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
