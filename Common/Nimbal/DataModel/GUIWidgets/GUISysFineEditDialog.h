#pragma once
// Fine-edit dialogs: a small utility panel in which the user types the value
// of one object instead of dragging a widget. The parameter dialog holds an
// edit box with the value as a plain number ("%f" for floats, no decimals for
// integers) beside a label with the unit; the string dialog an edit box with
// the text, written on every key. The edited object is captured while the
// window exists: begin when it is created, end when it is destroyed.
//
// The window closes on Return (the value is written first), on Escape (the
// typed text is dropped: Escape cancels), when the edit box loses the focus,
// and when the window stops being the key window; that last close is posted
// to the window's own thread invoker, so it never runs inside the focus
// notification. The dialog object outlives its window; its owner (the opening
// control) deletes it when it opens the next one. Deleting a dialog whose
// window is still open destroys the window first, which ends the capture, and
// drops the posted close, which would otherwise run on a freed object.
// [main] throughout.

#include <memory>

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/GUI/Window.h"

namespace Nimbal {
namespace Layout {
class CWidgetLayoutCell;
}
namespace DataModel {
namespace GUIWidgets {

// What the two dialogs share: the panel, the closing paths and the teardown.
class CFineEditDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget {
public:
  CFineEditDialogBase();
  ~CFineEditDialogBase() override;

  // Destroys the native window; the dialog object stays.
  void Close();

protected:
  bool CreateNativeWindow(Platform::Native::CWindow* parent) override { return CreatePanel(parent); }
  GUI::IWidgetEventsTarget& GetEventsHandler() override { return *this; }

  // Creation steps before the content: Escape closes, the create notification
  // goes on, no closing path is connected yet.
  void BeginContent(GUI::IWindowCreateEvent& event);
  // The content cell of the window: a row whose size the window takes; null
  // without a content widget.
  Layout::CWidgetLayoutCell* MakeRow();
  // Adds a leaf cell for the widget to the row.
  void AddToRow(GUI::IWidget& widget);
  // Lays the row out, gives the box the focus and connects the closing paths.
  void EndContent(GUI::Widgets::CTextEditBoxBase& box, Core::IEventProvider& returnEvent);
  // Disconnects the closing paths (the window is going).
  void ForgetClosingPaths();
  // Destroys an open window (its OnDestroy ends the capture) and drops a
  // posted close: the first thing each dialog's destructor does.
  void Teardown();

private:
  void OnWindowFocusChanged();
  void CloseUnlessKey();

  Core::TCommand<CFineEditDialogBase> m_focusCommand;
  Core::TCommand<CFineEditDialogBase> m_closeCommand;
  GUI::Widgets::CTextEditBoxBase* m_box;
  Core::IEventProvider* m_returnEvent;
  std::unique_ptr<Layout::CWidgetLayoutCell> m_row;
};

class CGUISysParamFineEditDialog : public CFineEditDialogBase {
public:
  // control is the opening widget's; borrowed, it must outlive the dialog.
  explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
  ~CGUISysParamFineEditDialog() override;

  bool OnCreate(GUI::IWindowCreateEvent& event) override;
  void OnDestroy(GUI::IEvent& event) override;

  CGUISysParamTextEditBox& GetEditBox() { return m_editBox; }
  CGUIParamTextWidget& GetUnitLabel() { return m_unitLabel; }

  // Whether an open dialog's window holds the control's capture: the
  // opener's input (a key released meanwhile) must then leave it alone.  [main]
  static bool IsHolding(const Controls::IParamControl& control);

private:
  // The control was connected to another parameter: follow it.
  void OnParamInfoChanged();
  void Hold(bool hold);

  CGUISysParamTextEditBox m_editBox;
  CGUIParamTextWidget m_unitLabel;
  GUI::CLightWidgetAdapter m_labelHost;
  Core::TCommand<CGUISysParamFineEditDialog> m_rebindCommand;
  Controls::IParamControl& m_control;
  bool m_holding = false;
};

class CGUISysStringFineEditDialog : public CFineEditDialogBase {
public:
  // string is borrowed and must outlive the dialog.
  explicit CGUISysStringFineEditDialog(Objects::ICaptureString& string);
  ~CGUISysStringFineEditDialog() override;

  bool OnCreate(GUI::IWindowCreateEvent& event) override;
  void OnDestroy(GUI::IEvent& event) override;

  CGUISysStringEditBox& GetEditBox() { return m_editBox; }

private:
  CGUISysStringEditBox m_editBox;
  Objects::ICaptureString& m_string;
};

// Opens a dialog the way every opener does: created hidden as a child of the
// widget's window, moved so that its origin lands on the point (in the
// widget's coordinates), brought to the front and shown.
void OpenFineEditDialog(GUI::CWindow& dialog, GUI::ILightWidget& widget, const Core::C2DPoint& point);

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
