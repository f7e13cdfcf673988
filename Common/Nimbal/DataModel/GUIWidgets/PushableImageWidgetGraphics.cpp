/*
 * Shows the image whose slot number equals the state's value. A value change selects another slot,
 * and a redraw the drawer asks for becomes a redraw of the whole drawing. The image setters do not
 * call UpdateSize, so the size is taken over from the drawer only when a caller asks for it.
 */
#include "Nimbal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

namespace {
// One slot per enumerator of EStateValue, 0 to 4. A new state must raise this too, or the setters
// would ignore its images.
const int kStateCount = 5;
bool IsState(int state) { return state >= 0 && state < kStateCount; }
}  // namespace

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_state(state),
      m_stateCommand(this, &CPushableImageWidgetGraphics::OnStateChanged),
      m_redrawRelay(this, &CPushableImageWidgetGraphics::OnDrawerRedraw) {
  m_drawer.GetCatalog().SetCount(kStateCount);
  m_state.GetValueChangedEventProvider().Connect(m_stateCommand);
  m_drawer.GetRedrawEvent().Connect(m_redrawRelay);
  // The value held already sends no change event, so the first slot is chosen by hand.
  m_drawer.SetImageIndex(m_state.GetValue());
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics() {
  m_drawer.GetRedrawEvent().Disconnect(&m_redrawRelay);
  // The state is borrowed and may live on, so it must not keep a pointer to a destroyed command.
  m_state.GetValueChangedEventProvider().Disconnect(&m_stateCommand);
}

void CPushableImageWidgetGraphics::SetStateImage(int state, Graphics::ISharedImage& image,
                                                 Graphics::ISharedBitmap* mask) {
  if (IsState(state)) m_drawer.GetCatalog().SetNormalImage(state, image, mask);
}

void CPushableImageWidgetGraphics::SetStateAlphaImage(int state, Graphics::ISharedImage& image,
                                                      Graphics::ISharedBitmap* mask, unsigned char opacity) {
  if (IsState(state)) m_drawer.GetCatalog().SetAlphaImage(state, image, mask, opacity);
}

void CPushableImageWidgetGraphics::UpdateSize() {
  // The drawer goes first; the next line copies its result.
  m_drawer.UpdateSize();
  SetSize(m_drawer.GetSize());
}

void CPushableImageWidgetGraphics::OnStateChanged() { m_drawer.SetImageIndex(m_state.GetValue()); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
