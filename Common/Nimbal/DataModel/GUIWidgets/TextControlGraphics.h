#pragma once
// The drawing of a parameter text control: a text drawer whose text colour
// follows the widget's pushable state (one colour per state, black until set).
// The drawing has the drawer's size both ways: the drawer's auto-size resizes
// the drawing, a size set on the drawing resizes the drawer. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CTextControlGraphics : public Graphics::C2DGraphicsBase {
public:
  // Both borrowed: they must outlive the drawing.
  CTextControlGraphics(Core::TIConstValue<const char*>& text, Core::TIConstValue<PushableWidget::EStateValue>& state);
  ~CTextControlGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return m_drawer.IsTransparent(); }
  void SetSize(const Core::C2DPoint& size) override;

  // The colour of a state (0 disabled ... 4 pushed); the text takes the
  // colour of the current state at once. Other indices are ignored.
  void SetStateTextColor(int state, const Graphics::CRGBColor& color);
  const Graphics::CRGBColor& GetStateTextColor(int state) const;
  Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

private:
  void OnDrawerRedraw(const Core::C2DRectangle& area);
  void OnDrawerSize();
  void ApplyStateColor();

  Graphics::CTextDrawer m_drawer;
  Graphics::CRGBColor m_colors[5];
  Core::TArgCommand<CTextControlGraphics, const Core::C2DRectangle&> m_redrawRelay;
  Core::TCommand<CTextControlGraphics> m_stateCommand;
  Core::TCommand<CTextControlGraphics> m_sizeCommand;
  Core::TIConstValue<PushableWidget::EStateValue>& m_state;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
