#pragma once
// XY_CURVES_3D: a space curve from two curves, point k being (x curve at tA,
// y curve at tB, (tA + tB) / 2) with tA and tB stepping over their x axes in
// positions count − 1 equal steps (count capped at kMaxPositionsCount), drawn
// as lines, with a band at half opacity down to the line through the two
// curves' default values. [main] throughout.

#include <vector>

#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/GUI/OpenGL/3DObject.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase {
public:
  static const int kDefaultPositionsCount = 1024;
  static const int kMaxPositionsCount = 65536;

  // The curves are borrowed and must outlive the object (or be replaced first).
  C3DXYZCurves(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve);
  ~C3DXYZCurves() override;

  // Each redraws only on a change; a count of 1 or less draws nothing.
  void SetColor(const Graphics::CRGBColor& color);
  void SetPositionsCount(int count);
  const Graphics::CRGBColor& GetColor() const { return m_color; }
  int GetPositionsCount() const { return m_positionsCount; }
  Controls::CCurveViewer& GetXCurveViewer() { return m_xViewer; }
  Controls::CCurveViewer& GetYCurveViewer() { return m_yViewer; }

protected:
  void Draw() override;

private:
  struct CPoint {
    float x, y, z;
  };

  Controls::CCurveViewer m_xViewer;
  Controls::CCurveViewer m_yViewer;
  Graphics::CRGBColor m_color;
  int m_positionsCount;
  std::vector<CPoint> m_points;  // kept between draws
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
