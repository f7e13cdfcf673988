#pragma once
// COLOR_SURFACE_3D: a surface of x and y drawn in a 3D view as quads whose
// height is the surface's value position (unclamped: values outside the range
// leave the unit cube) and whose colour comes from a low-to-high HSV gradient
// at that position clamped to 0..1. Samples follow the x and y positions
// counts (128 when continuous, at most kMaxSamplesPerAxis); one column is
// kept between draws. [main] throughout.

#include <vector>

#include "Nimbal/DataModel/Controls/SurfaceViewer.h"
#include "Nimbal/GUI/OpenGL/3DObject.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/HSVColorGradient.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

enum E3DDrawStyle { k3DPoints = 0, k3DWireframe = 1, k3DSolid = 2 };

class C3DColorSurface : public GUI::OpenGL::C3DObjectBase {
public:
  static const int kContinuousSamples = 128;
  // A skin's positions count beyond this is drawn with this many samples over the same span.
  static const int kMaxSamplesPerAxis = 1024;

  // surface is borrowed and must outlive the object (or be replaced first).
  explicit C3DColorSurface(Objects::IConstCaptureSurface& surface);
  ~C3DColorSurface() override;

  // Each redraws only on a change. Styles other than points and wireframe draw solid.
  void SetDrawStyle(int style);
  int GetDrawStyle() const { return m_drawStyle; }
  void SetLowColor(const Graphics::CRGBColor& color);
  void SetHighColor(const Graphics::CRGBColor& color);
  const Graphics::CRGBColor& GetLowColor() const { return m_lowColor; }
  const Graphics::CRGBColor& GetHighColor() const { return m_highColor; }
  Controls::CSurfaceViewer& GetSurfaceViewer() { return m_viewer; }

protected:
  void Draw() override;

private:
  struct CSample {
    float value;
    float rgb[3];
  };
  void SampleColumn(float x, float yMin, double yStep, int count, std::vector<CSample>& column) const;

  Controls::CSurfaceViewer m_viewer;
  Graphics::CRGBColor m_lowColor;
  Graphics::CRGBColor m_highColor;
  int m_drawStyle;
  Graphics::CHSVColorGradient m_gradient;
  std::vector<CSample> m_oldColumn;
  std::vector<CSample> m_newColumn;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
