#pragma once
// TEXT: the text of a string object in a window-less widget, read-only. The
// widget draws through a text drawer whose text is its own string viewer, so
// it redraws whenever the string changes; the skin's binding replaces the
// string through the viewer's connect interface. [main] throughout.

#include "Nimbal/DataModel/Controls/StringViewer.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIStringViewer : public GUI::CLightWidget {
public:
  // string is borrowed and must outlive the widget (or be replaced first).
  CGUIStringViewer(Objects::IConstCaptureString& string, bool transparent);
  ~CGUIStringViewer() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CStringViewer& GetStringViewer() { return m_viewer; }
  Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

private:
  Controls::CStringViewer m_viewer;
  Graphics::CTextDrawer m_drawer;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
