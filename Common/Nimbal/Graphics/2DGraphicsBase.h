#pragma once
// Drawables: things with a size that draw themselves on a surface within an
// update region, answer mouse hit tests, tell whether they leave pixels
// transparent, and announce redraw requests (a rectangle in their own
// coordinates) and size changes. Coordinates are the drawable's own, y down,
// (0, 0) at its top-left corner. GUI thread only ([main]).

#include "Nimbal/Core/2DRectangle.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Graphics {

class IDrawSurface;
class ISimple2DRegion;

typedef Core::TIArgEventProvider<const Core::C2DRectangle&> IRedrawEvent;

class IConst2DSize {
public:
  virtual Core::C2DPoint GetSize() const = 0;
  virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
  virtual ~IConst2DSize() {}
};

class I2DSize : public virtual IConst2DSize {
public:
  virtual void SetSize(const Core::C2DPoint& size) = 0;
};

class I2DDrawer {
public:
  // region null: the whole area; else at least what lies in its bounds.
  virtual void Draw(IDrawSurface& surface, const ISimple2DRegion* region) = 0;
  virtual bool HitTest(const Core::C2DPoint& point) const = 0;
  virtual ~I2DDrawer() {}
};

class I2DGraphics : public virtual I2DDrawer, public virtual I2DSize {
public:
  virtual IRedrawEvent& GetRedrawEvent() = 0;
  // False only when the drawable paints its whole area opaquely.
  virtual bool HasAlpha() const = 0;
};

class C2DGraphicsBase : public virtual I2DGraphics {
public:
  C2DGraphicsBase() {}
  C2DGraphicsBase(const C2DGraphicsBase&) = delete;
  C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;
  ~C2DGraphicsBase() override {}

  IRedrawEvent& GetRedrawEvent() override { return m_redrawEvent; }
  // Stores the size with negative extents as 0 and notifies whenever the
  // request differs from the stored size (even when clamping keeps it).
  void SetSize(const Core::C2DPoint& size) override;
  Core::C2DPoint GetSize() const override { return m_size; }
  Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }

protected:
  // Notifies a redraw of the whole area (0, 0, width, height).
  void NotifyRedraw();
  // Notifies a redraw of one rectangle of the drawable.
  void NotifyRedraw(const Core::C2DRectangle& area) { m_redrawEvent.Notify(area); }
  // The region's bounds, or the whole area without a region.
  Core::C2DRectangle GetDrawArea(const ISimple2DRegion* region) const;

private:
  Core::C2DPoint m_size;
  Core::CEventProvider m_sizeChangedEvent;
  Core::TArgEventProvider<const Core::C2DRectangle&> m_redrawEvent;
};

}  // namespace Graphics
}  // namespace Nimbal
