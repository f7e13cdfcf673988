#pragma once
// XYZ_IMAGE_PARAM_JOYSTICK: a thumb image moving inside the widget, its
// hot spot (the image's centre unless set) travelling over the area inset by
// the margins: left to right as x goes from 0 to 1, bottom to top as y does.
// Dragging the thumb moves x and y one pixel of value travel per pixel of
// pointer travel, the wheel moves an optional z (ParamScratchPad.h). Only
// the thumb's opaque part takes the mouse. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/ImageCatalog.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CImageJoystickGraphics : public Graphics::C2DGraphicsBase {
public:
  // All borrowed: they must outlive the drawing.
  CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state, Controls::IParamControl& x,
                         Controls::IParamControl& y);
  ~CImageJoystickGraphics() override;

  // The thumb of the current state, cut to the region.
  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  // The thumb image of the current state (mask threshold 0.2) at the thumb.
  bool HitTest(const Core::C2DPoint& point) const override;
  bool HasAlpha() const override { return true; }

  // The thumb of one state (0 to 4, the pushable state's values).
  void SetThumbImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask);
  void SetThumbAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                          unsigned char opacity);
  // Each notifies the changed event and redraws the whole area when the margin changes.
  void SetHMargin(int margin);
  void SetVMargin(int margin);
  int GetHMargin() const { return m_hMargin; }
  int GetVMargin() const { return m_vMargin; }
  // -1 in a coordinate: half the normal thumb's size.
  void SetHotSpot(const Core::C2DPoint& hotSpot) { m_hotSpot = hotSpot; }

  // Where the thumb's top-left corner goes for the current positions.
  Core::C2DPoint GetThumbPosition() const;
  // The normal-state thumb's size, which the geometry is measured with.
  Core::C2DPoint GetThumbSize() const { return m_catalog.GetImageSize(PushableWidget::eStateNormal); }
  // Fires when a margin changes.
  Core::IEventProvider& GetChangedEvent() { return m_changedEvent; }

  // Redraws the thumb where it was and where it goes.
  void OnPositionChanged();
  void OnStateChanged() { NotifyRedraw(); }

private:
  void RedrawAll();

  Core::C2DPoint m_thumbTopLeft;
  Core::C2DPoint m_hotSpot;
  Graphics::CDynamicImageCatalog m_catalog;
  Core::TIConstValue<PushableWidget::EStateValue>& m_state;
  Controls::IParamControl& m_x;
  Controls::IParamControl& m_y;
  int m_hMargin;
  int m_vMargin;
  Core::TCommand<CImageJoystickGraphics> m_positionCommand;
  Core::TCommand<CImageJoystickGraphics> m_stateCommand;
  Core::CEventProvider m_changedEvent;
};

class CGUIImageParamJoystick : public CParamXYZPad {
public:
  // All borrowed: they must outlive the widget (or be replaced first).
  CGUIImageParamJoystick(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z);
  ~CGUIImageParamJoystick() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;

  // The drag and key ranges from the thumb's travel; runs on every size and
  // margin change.
  virtual void UpdatePixelRanges();

  CPushableWidgetState& GetPushableState() { return m_state; }
  CImageJoystickGraphics& GetJoystickGraphics() { return m_graphics; }

private:
  CPushableWidgetState m_state;
  CImageJoystickGraphics m_graphics;
  Core::TCommand<CGUIImageParamJoystick> m_rangeCommand;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
