/*
 * Draws graduation lines afresh on each draw, keeping no geometry between draws. Each axis
 * configuration is first read into plain numbers; each axis is then walked outwards from its
 * default, and each stop emits two segments, one in each plane that contains the axis. The three
 * configurations are connected to the inherited change command for as long as the grid lives. If
 * one axis has fewer than two positions, the whole grid is skipped.
 */
#include "Nimbal/DataModel/GUIWidgets/3DGrid.h"

#include "Nimbal/GUI/OpenGL/GLCalls.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using GUI::OpenGL::GL;
using GUI::OpenGL::IGLCalls;

namespace {

struct CAxis {
  double min, max, def, step;
};

// False when the axis has fewer than two positions.
bool ReadAxis(const Controls::IParamViewerConfig& config, CAxis& axis) {
  int count = config.GetEffectivePositionsCount();
  if (count == -1) count = C3DGrid::kContinuousPositions;
  if (count <= 1) return false;
  const double zoomed = config.GetPositionStep();
  // A position step above 1 is used as a count: 11 gives 1 / 10 = 0.1. At 1 or below, including
  // -1, the count read earlier decides, so the divisor cannot be zero.
  axis.step = zoomed > 1.0 ? 1.0 / (zoomed - 1.0) : 1.0 / (count - 1);
  axis.min = config.GetMinPosition(false);
  axis.max = config.GetMaxPosition(false);
  axis.def = config.GetDefaultPosition(false);
  return true;
}

// Calls line(L) at the default, then stepping up to the maximum, then down to
// the minimum, each way a quarter step past the end at most.
template <class Line>
void EachGraduation(const CAxis& axis, Line line) {
  const double d = axis.step;
  for (int k = 0; k < C3DGrid::kMaxLinesPerDirection; ++k) {
    // Multiplying by k keeps rounding errors from adding up. From 0.5 in steps of 0.1 to a maximum
    // of 1, k = 5 still counts if it lands slightly above 1, and k = 6 ends the walk.
    const double at = axis.def + k * d;
    if (!(at < axis.max + d / 4)) break;
    line(at);
  }
  // Starts at 1 because the upward walk has already given the line at the default.
  for (int k = 1; k <= C3DGrid::kMaxLinesPerDirection; ++k) {
    const double at = axis.def - k * d;
    if (!(at > axis.min - d / 4)) break;
    line(at);
  }
}

}  // namespace

C3DGrid::C3DGrid(const Objects::IConstParamInfo* xInfo, const Objects::IConstParamInfo* yInfo,
                 const Objects::IConstParamInfo* zInfo)
    : m_x(xInfo), m_y(yInfo), m_z(zInfo), m_color(225, 225, 225) {
  m_x.GetChangedEventProvider().Connect(m_changeCommand);
  m_y.GetChangedEventProvider().Connect(m_changeCommand);
  m_z.GetChangedEventProvider().Connect(m_changeCommand);
}

C3DGrid::~C3DGrid() {
  m_x.GetChangedEventProvider().Disconnect(&m_changeCommand);
  m_y.GetChangedEventProvider().Disconnect(&m_changeCommand);
  m_z.GetChangedEventProvider().Disconnect(&m_changeCommand);
}

void C3DGrid::Draw() {
  CAxis x, y, z;
  // All axes are read before Begin, so this return cannot leave a primitive open.
  if (!ReadAxis(m_x, x) || !ReadAxis(m_y, y) || !ReadAxis(m_z, z)) return;
  IGLCalls& gl = GL();
  gl.Color(m_color.r / 255.0f, m_color.g / 255.0f, m_color.b / 255.0f, GetOpacity());
  gl.Begin(GL_LINES);
  auto segment = [&gl](double x1, double y1, double z1, double x2, double y2, double z2) {
    gl.Vertex(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(z1));
    gl.Vertex(static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(z2));
  };
  EachGraduation(x, [&](double at) {
    segment(at, y.min, z.def, at, y.max, z.def);
    segment(at, y.def, z.min, at, y.def, z.max);
  });
  EachGraduation(y, [&](double at) {
    segment(x.min, at, z.def, x.max, at, z.def);
    segment(x.def, at, z.min, x.def, at, z.max);
  });
  EachGraduation(z, [&](double at) {
    segment(x.def, y.min, at, x.def, y.max, at);
    segment(x.min, y.def, at, x.max, y.def, at);
  });
  gl.End();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
