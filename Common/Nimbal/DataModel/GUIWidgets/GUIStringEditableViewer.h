#pragma once
// TEXT_FIELD: the text of a read-write string object, drawn like TEXT, that
// the user changes in the string fine-edit dialog: a left click opens one at
// the click point (replacing the dialog of an earlier click), the right button
// resets the string to its record's default text in one capture. [main]
// throughout.

#include <memory>

#include "Nimbal/DataModel/Controls/StringViewer.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISysStringFineEditDialog;

class CGUIStringEditableViewer : public GUI::CLightWidget {
public:
  // string is borrowed and must outlive the widget (or be replaced first).
  CGUIStringEditableViewer(Objects::ICaptureString& string, bool transparent);
  ~CGUIStringEditableViewer() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  Controls::CStringControl& GetStringControl() { return m_control; }
  Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }
  // The dialog opened last (null before the first click).
  CGUISysStringFineEditDialog* GetFineEditDialog() const { return m_mouse.GetDialog(); }

  class CMouseEvents : public GUI::CMouseTarget {
  public:
    CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& widget);
    CMouseEvents(const CMouseEvents&) = delete;
    CMouseEvents& operator=(const CMouseEvents&) = delete;
    ~CMouseEvents() override;

    void OnLeftClick(GUI::IMouseEvent& e) override;
    // The first click of a double click has opened the dialog already.
    void OnLeftDoubleClick(GUI::IMouseEvent& e) override { GUI::CMouseTarget::OnLeftDoubleClick(e); }
    // Resets the string; not passed on.
    void OnRightButtonDown(GUI::IMouseEvent& e) override;
    void OpenEditDialog(GUI::IMouseEvent& e);
    CGUISysStringFineEditDialog* GetDialog() const { return m_dialog.get(); }

  private:
    CGUIStringEditableViewer& m_widget;
    std::unique_ptr<CGUISysStringFineEditDialog> m_dialog;
  };

private:
  Controls::CStringControl m_control;
  Graphics::CTextDrawer m_drawer;
  CMouseEvents m_mouse;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
