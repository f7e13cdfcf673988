#pragma once
// GRID_3D: graduation lines in a 3D view on the three planes through the
// default point of its x, y and z axes, every 1 / (count − 1) from that point
// to the ends of each axis (11 positions when an axis is continuous), in a
// light grey. At most kMaxLinesPerDirection lines each way. [main] throughout.

#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/GUI/OpenGL/3DObject.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class C3DGrid : public GUI::OpenGL::C3DObjectBase {
public:
  static const int kContinuousPositions = 11;
  // Lines drawn from the default point towards either end of one axis.
  static const int kMaxLinesPerDirection = 1024;

  // The records are borrowed and must outlive the grid (or be replaced first).
  C3DGrid(const Objects::IConstParamInfo* xInfo, const Objects::IConstParamInfo* yInfo,
          const Objects::IConstParamInfo* zInfo);
  ~C3DGrid() override;

  Controls::CParamViewerConfig& GetXConfig() { return m_x; }
  Controls::CParamViewerConfig& GetYConfig() { return m_y; }
  Controls::CParamViewerConfig& GetZConfig() { return m_z; }

protected:
  void Draw() override;

private:
  Controls::CParamViewerConfig m_x;
  Controls::CParamViewerConfig m_y;
  Controls::CParamViewerConfig m_z;
  Graphics::CRGBColor m_color;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
