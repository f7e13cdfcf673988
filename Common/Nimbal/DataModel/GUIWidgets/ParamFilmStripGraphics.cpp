/*
 * Keeps a film strip drawer in step with a parameter viewer and a state source. A change in either
 * runs UpdateFrame, which turns the position into a frame index and the state into a strip index.
 * The drawer's redraw event is relayed as a redraw of this whole drawing.
 */
#include "Nimbal/DataModel/GUIWidgets/ParamFilmStripGraphics.h"

#include "Nimbal/DataModel/GUIWidgets/FilmStripFrame.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CParamFilmStripGraphics::CParamFilmStripGraphics(Controls::IParamViewer& viewer,
                                                 Core::IValueChangedEventProvider& state, int stripCount)
    : m_viewer(viewer),
      m_state(state),
      m_stripCount(stripCount),
      m_imagesCount(2),
      m_updateCommand(this, &CParamFilmStripGraphics::UpdateFrame),
      m_redrawRelay(this, &CParamFilmStripGraphics::OnDrawerRedraw) {
  m_drawer.GetCatalog().SetCount(m_stripCount);
  m_drawer.SetFrameCount(m_imagesCount);
  // UpdateFrame is connected but not called here: GetStripIndex is pure virtual and has no
  // implementation until the deriving class is constructed.
  m_viewer.GetPositionChangedEventProvider().Connect(m_updateCommand);
  m_state.GetValueChangedEventProvider().Connect(m_updateCommand);
  m_drawer.GetRedrawEvent().Connect(m_redrawRelay);
}

CParamFilmStripGraphics::~CParamFilmStripGraphics() {
  // The providers are borrowed and outlive this drawing, so they must let go of the commands
  // before these members are destroyed.
  m_drawer.GetRedrawEvent().Disconnect(&m_redrawRelay);
  m_state.GetValueChangedEventProvider().Disconnect(&m_updateCommand);
  m_viewer.GetPositionChangedEventProvider().Disconnect(&m_updateCommand);
}

void CParamFilmStripGraphics::SetSize(const Core::C2DPoint& size) {
  C2DGraphicsBase::SetSize(size);
  m_drawer.SetSize(size);
}

void CParamFilmStripGraphics::SetImagesCount(int count) {
  if (count < 1) count = 1;
  m_viewer.SetPositionsCount(count);
  m_drawer.SetFrameCount(count);
  m_imagesCount = count;
  // Has to come last: an update set off by the viewer's new positions count would still have used
  // the old m_imagesCount.
  UpdateFrame();
}

void CParamFilmStripGraphics::SetStateImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask) {
  if (state >= 0 && state < m_stripCount) m_drawer.GetCatalog().SetNormalImage(state, image, mask);
}

void CParamFilmStripGraphics::SetStateAlphaImage(int state, Graphics::ISharedImage& image,
                                                 Graphics::ISharedBitmap* mask, unsigned char opacity) {
  if (state >= 0 && state < m_stripCount) m_drawer.GetCatalog().SetAlphaImage(state, image, mask, opacity);
}

void CParamFilmStripGraphics::UpdateSize() {
  m_drawer.UpdateSize();
  // Copies the size the drawer worked out back into this drawing, so that both agree.
  SetSize(m_drawer.GetSize());
}

void CParamFilmStripGraphics::UpdateFrame() {
  m_drawer.SetFrameIndex(FilmStripFrame(m_viewer.GetPosition(), m_imagesCount));
  m_drawer.SetStripIndex(GetStripIndex());
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
