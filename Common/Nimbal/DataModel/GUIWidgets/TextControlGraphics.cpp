/*
 * Paints text through a drawer it owns and links that drawer to the widget around it. State
 * changes pick the text colour, while the drawer's redraw and size events are passed on as the
 * drawing's own. Sizes travel in both directions and meet in SetSize, whose comparisons end the
 * exchange.
 */
#include "Nimbal/DataModel/GUIWidgets/TextControlGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CTextControlGraphics::CTextControlGraphics(Core::TIConstValue<const char*>& text,
                                           Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_drawer(text),
      m_redrawRelay(this, &CTextControlGraphics::OnDrawerRedraw),
      m_stateCommand(this, &CTextControlGraphics::ApplyStateColor),
      m_sizeCommand(this, &CTextControlGraphics::OnDrawerSize),
      m_state(state) {
  m_drawer.GetRedrawEvent().Connect(m_redrawRelay);
  m_drawer.GetSizeChangedEvent().Connect(m_sizeCommand);
  m_state.GetValueChangedEventProvider().Connect(m_stateCommand);
  // The size the drawer already has came before the connection, so it is copied here.
  C2DGraphicsBase::SetSize(m_drawer.GetSize());
  ApplyStateColor();
}

CTextControlGraphics::~CTextControlGraphics() {
  m_drawer.GetRedrawEvent().Disconnect(&m_redrawRelay);
  m_drawer.GetSizeChangedEvent().Disconnect(&m_sizeCommand);
  m_state.GetValueChangedEventProvider().Disconnect(&m_stateCommand);
}

void CTextControlGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) {
  m_drawer.Draw(surface, region);
}

void CTextControlGraphics::SetSize(const Core::C2DPoint& size) {
  // Resizing the drawer can lead back here through OnDrawerSize. The nested call finds the
  // drawer's size equal and goes no deeper.
  if (size != m_drawer.GetSize()) m_drawer.SetSize(size);
  if (size != GetSize()) C2DGraphicsBase::SetSize(size);
}

void CTextControlGraphics::SetStateTextColor(int state, const Graphics::CRGBColor& color) {
  if (state < 0 || state > 4 || m_colors[state] == color) return;
  m_colors[state] = color;
  ApplyStateColor();
}

// An index outside 0 to 4 gets the normal state's colour.
const Graphics::CRGBColor& CTextControlGraphics::GetStateTextColor(int state) const {
  return m_colors[state >= 0 && state <= 4 ? state : PushableWidget::eStateNormal];
}

// The drawer only ever asks for its whole area, which is this drawing's.
void CTextControlGraphics::OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

void CTextControlGraphics::OnDrawerSize() { SetSize(m_drawer.GetSize()); }

void CTextControlGraphics::ApplyStateColor() { m_drawer.SetTextColor(GetStateTextColor(m_state.GetValue())); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
