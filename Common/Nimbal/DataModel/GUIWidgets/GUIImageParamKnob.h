#pragma once
// IMAGE_PARAM_KNOB: a parameter's control drawn as one frame of a film strip,
// the frame chosen by the position and the strip (one per state: disabled,
// normal, focus, hover, pushed) by the pushable state. Input is the knob
// mouse and keyboard controls (ParamKnobControl.h). The frame count is also
// the control's positions count, so each position has its own frame unless
// the skin gives another count. The parameter button draws with the same
// graphics. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/ParamKnobControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CParamKnobGraphics : public Graphics::C2DGraphicsBase {
public:
  // Both borrowed: they must outlive the drawing.
  CParamKnobGraphics(Controls::IParamControl& control, Core::TIConstValue<PushableWidget::EStateValue>& state);
  ~CParamKnobGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override {
    m_drawer.Draw(surface, region);
  }
  bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
  bool HasAlpha() const override { return m_drawer.HasAlpha(); }
  // The drawing and its drawer take the size together.
  void SetSize(const Core::C2DPoint& size) override;

  // Frames per strip and the control's positions count; below 1 counts as 1.
  void SetImagesCount(int count);
  int GetImagesCount() const { return m_imagesCount; }
  // 1 frames stacked top to bottom (the default), 0 side by side.
  void SetImageOrientation(int orientation) { m_drawer.SetVertical(orientation != 0); }
  // The strip of one state (0 to 4); other indices are ignored.
  void SetStateImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask);
  void SetStateAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                          unsigned char opacity);
  // One frame of the largest strip.
  void UpdateSize();
  // Frame from the position, strip from the state.
  void UpdateFrame();
  const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_drawer; }

private:
  void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

  Controls::IParamControl& m_control;
  Core::TIConstValue<PushableWidget::EStateValue>& m_state;
  Graphics::CMultiFilmStripDrawer m_drawer;
  int m_imagesCount;
  Core::TCommand<CParamKnobGraphics> m_updateCommand;
  Core::TArgCommand<CParamKnobGraphics, const Core::C2DRectangle&> m_redrawRelay;
};

class CGUIImageParamKnob : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIImageParamKnob(Objects::ICaptureParam& param);
  ~CGUIImageParamKnob() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_keyboard; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  // Pixels of drag for the whole range, and the step base of keys and wheel
  // on continuous parameters (60 to start with).
  void SetPixelRange(int range);
  // True: dragging right raises the value; false (the default): dragging up.
  void SetHorizontalDrag(bool horizontal) { m_mouse.SetHorizontalDrag(horizontal); }

  Controls::CParamControl& GetParamControl() { return m_control; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }
  CParamKnobMouseControl& GetMouseControl() { return m_mouse; }
  CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }

private:
  Controls::CParamControl m_control;
  CPushableWidgetState m_state;
  CParamKnobGraphics m_graphics;
  CParamKnobMouseControl m_mouse;
  CParamKnobKeyboardControl m_keyboard;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
