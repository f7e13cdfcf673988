#pragma once
// One frame of one of several film strips (a knob's positions): strip s,
// frame k of n, frames stacked vertically or side by side. A region larger
// than a frame shows the neighbouring frames. GUI thread only ([main]).

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/ImageCatalog.h"

namespace Nimbal {
namespace Graphics {

class CMultiFilmStripDrawer : public C2DGraphicsBase {
public:
  CMultiFilmStripDrawer() : m_catalog(0), m_frameCount(1), m_vertical(true), m_strip(0), m_frame(0) {}

  void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint& point) const override;
  bool HasAlpha() const override { return m_catalog.HasAlpha(m_strip); }

  // Notifies a redraw unless both strips show the same native image.
  void SetStripIndex(int strip);
  void SetFrameIndex(int frame);
  // Counts below 1 are taken as 1 (with a warning when a log is given).
  // No notification: the owner calls UpdateSize.
  void SetFrameCount(int count, Core::IMessageLog* log = nullptr);
  void SetVertical(bool vertical) { m_vertical = vertical; }
  int GetStripIndex() const { return m_strip; }
  int GetFrameIndex() const { return m_frame; }
  int GetFrameCount() const { return m_frameCount; }
  // The largest strip size with its long side divided by the frame count.
  void UpdateSize();
  // Where the current frame starts in the current strip.
  Core::C2DPoint GetFrameOffset() const;
  CDynamicImageCatalog& GetCatalog() { return m_catalog; }

private:
  CDynamicImageCatalog m_catalog;
  int m_frameCount;
  bool m_vertical;
  int m_strip;
  int m_frame;
};

}  // namespace Graphics
}  // namespace Nimbal
