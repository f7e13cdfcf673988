#pragma once
// The drawing of linear sliders and meters: a track (MultiBitmapLinearDrawer.h)
// with a thumb image drawn over it whose centre travels along the track's
// centre line, from the first pixel of the travel at position 0 to its last
// pixel at 1. The drawing grows around the track by exactly what the thumb
// needs beyond the margins; resizing it along the axis lengthens the travel,
// never the track's thickness. It follows a parameter viewer (position and
// reverse) and the light widget's state (which images show). [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Nimbal/DataModel/GUIWidgets/MultiBitmapLinearDrawer.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/Graphics/MultiImageDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CParamLinearMeterGraphicsBase : public Graphics::C2DGraphicsBase {
public:
  typedef Core::TIConstValue<GUI::IWidgetBase::EWidgetState> IWidgetState;

  ~CParamLinearMeterGraphicsBase() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  // The track, else the thumb (mask threshold 0.2), each at its offset.
  bool HitTest(const Core::C2DPoint& point) const override;
  // The track's alpha, or room that the track leaves uncovered.
  bool HasAlpha() const override;
  // Also gives the track the new length along the axis less the thumb's overhangs.
  void SetSize(const Core::C2DPoint& size) override;

  // Track state index and thumb image from the widget state; redraws.
  void OnStateChanged();
  // Track value and reverse from the viewer; redraws.
  void OnValueChanged();

  // Size from the track's size (after its UpdateSize) and the thumb images.
  Core::C2DPoint GetDefaultSize() const;
  Core::C2DPoint GetTrackOffset() const;
  Core::C2DPoint GetThumbOffset() const;

  // Plain stores made before sizing; -1 in a coordinate means the image's middle.
  void SetTrackCenter(const Core::C2DPoint& center) { m_trackCenter = center; }
  void SetThumbCenter(const Core::C2DPoint& center) { m_thumbCenter = center; }
  Core::C2DPoint GetTrackCenter() const { return m_trackCenter; }
  Core::C2DPoint GetThumbCenter() const { return m_thumbCenter; }
  CMultiBitmapLinearDrawer& GetTrack() { return m_track; }
  const CMultiBitmapLinearDrawer& GetTrack() const { return m_track; }
  Graphics::CMultiImageDrawer& GetThumb() { return m_thumb; }
  const Graphics::CMultiImageDrawer& GetThumb() const { return m_thumb; }

protected:
  // Both borrowed: they must outlive the drawing. The owner runs
  // OnStateChanged and OnValueChanged once built.
  CParamLinearMeterGraphicsBase(Controls::IParamViewer& viewer, IWidgetState& state, int states);
  // Image index of a widget state.
  virtual int MapState(GUI::IWidgetBase::EWidgetState state) const = 0;

private:
  struct SGeometry;
  SGeometry Measure() const;

  Core::C2DPoint m_trackCenter;
  Core::C2DPoint m_thumbCenter;
  CMultiBitmapLinearDrawer m_track;
  Graphics::CMultiImageDrawer m_thumb;
  Controls::IParamViewer& m_viewer;
  IWidgetState& m_state;
  Core::TCommand<CParamLinearMeterGraphicsBase> m_valueCommand;
  Core::TCommand<CParamLinearMeterGraphicsBase> m_stateCommand;
};

// The drawing with kStates images per part; TStateValue names the image indices.
template <typename TStateValue, int kStates, typename TWidgetState>
class TGUISkinParamLinearMeterGraphics : public CParamLinearMeterGraphicsBase {
protected:
  TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<TWidgetState>& state)
      : CParamLinearMeterGraphicsBase(viewer, state, kStates) {}
};

// Two states: disabled and normal.
class CGUIImageParamLinearMeterGraphics
    : public TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::IWidgetBase::EWidgetState> {
public:
  CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer, IWidgetState& state)
      : TGUISkinParamLinearMeterGraphics(viewer, state) {}

protected:
  int MapState(GUI::IWidgetBase::EWidgetState state) const override {
    return state == GUI::IWidgetBase::kStateDisabled ? 0 : 1;
  }
};

// Four states: disabled, normal, focus, hover, the widget state itself.
class CSkinParamLinearSliderGraphics
    : public TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4, GUI::IWidgetBase::EWidgetState> {
public:
  CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer, IWidgetState& state)
      : TGUISkinParamLinearMeterGraphics(viewer, state) {}

protected:
  int MapState(GUI::IWidgetBase::EWidgetState state) const override { return state; }
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
