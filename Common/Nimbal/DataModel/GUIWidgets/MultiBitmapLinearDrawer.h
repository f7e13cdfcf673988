#pragma once
// A straight track drawn from two images per state: the selected image over
// the selected span, the plain image over the rest. The start is the left edge
// (horizontal) or the bottom edge (vertical); fixed margins at both ends lie
// outside the travel. Without reverse the selection runs from the start to the
// value, with reverse from the value to the end. The images sit at the
// drawer's origin and each span shows the part of its image under it.
// [main] throughout.

#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/ImageCatalog.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase {
public:
  CMultiBitmapLinearDrawer();

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  // Through the image shown at the point (mask threshold 0.2).
  bool HitTest(const Core::C2DPoint& point) const override;
  // True when the state's plain or selected image has alpha or is missing.
  bool HasAlpha() const override;

  // Each redraws the whole track when the argument differs from the stored one.
  void SetHorizontal(bool horizontal);
  void SetReverse(bool reverse);
  void SetStateIndex(int index);
  void SetValue(float value);
  void SetMarginBefore(int margin);
  void SetMarginAfter(int margin);

  bool IsHorizontal() const { return m_horizontal; }
  bool IsReversed() const { return m_reverse; }
  int GetStateIndex() const { return m_stateIndex; }
  float GetValue() const { return m_value; }
  int GetMarginBefore() const { return m_marginBefore; }
  int GetMarginAfter() const { return m_marginAfter; }
  // The track's length along its axis less both margins, never below 0.
  int GetTravel() const;

  // The largest width and height over every image of both catalogs.
  void UpdateSize();
  Graphics::CDynamicImageCatalog& GetPlainImages() { return m_plain; }
  Graphics::CDynamicImageCatalog& GetSelectedImages() { return m_selected; }

private:
  // Pixels from the start to the end of each span: start margin, first part,
  // second part, end margin.
  void GetSpanEnds(int ends[4]) const;
  // Whether span i (0 to 3) shows the selected image.
  bool ShowsSelected(int span) const;
  // The span under a point, or -1 outside the track.
  int SpanAt(const Core::C2DPoint& point) const;
  // The rectangle, in drawer coordinates, of the pixels from..to along the axis.
  Core::C2DRectangle AxisRect(int from, int to) const;

  Graphics::CDynamicImageCatalog m_plain;
  Graphics::CDynamicImageCatalog m_selected;
  float m_value;
  int m_stateIndex;
  bool m_reverse;
  bool m_horizontal;
  int m_marginBefore;
  int m_marginAfter;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
