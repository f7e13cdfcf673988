#pragma once
// The area of a paint pass that must be redrawn: built as a union of
// rectangles, narrowed to a widget's area, moved into its coordinates and
// queried for its bounding box. GUI thread only ([main]).

#include <cairo.h>

#include "Nimbal/Core/2DRectangle.h"

namespace Nimbal {
namespace Graphics {

class ISimple2DRegion {
public:
  virtual Core::C2DRectangle GetBounds() const = 0;
  virtual bool IsEmpty() const = 0;
  // A new independent copy owned by the caller.
  virtual ISimple2DRegion* Clone() const = 0;
  virtual void Intersect(const Core::C2DRectangle& rect) = 0;
  virtual void Offset(const Core::C2DPoint& offset) = 0;
  // The bounds of the overlap with rect; the region itself stays.
  virtual Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rect) const = 0;
  virtual ~ISimple2DRegion() {}
};

// Over a cairo region (integer rectangles). Rectangles with a negative extent
// are normalised first; an empty rectangle adds nothing. When the region
// could not be allocated every operation acts as on an empty region.
class CSimple2DRegion : public virtual ISimple2DRegion {
public:
  explicit CSimple2DRegion(const Core::C2DRectangle& rect);
  ~CSimple2DRegion() override;
  CSimple2DRegion(const CSimple2DRegion&) = delete;
  CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;

  Core::C2DRectangle GetBounds() const override;
  bool IsEmpty() const override;
  ISimple2DRegion* Clone() const override;
  void Intersect(const Core::C2DRectangle& rect) override;
  void Offset(const Core::C2DPoint& offset) override;
  Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rect) const override;
  // Grows the region by rect (only holders of the concrete class grow regions).
  void Union(const Core::C2DRectangle& rect);

private:
  explicit CSimple2DRegion(cairo_region_t* region) : m_region(region) {}

  cairo_region_t* m_region;  // owned; null after an allocation failure
};

}  // namespace Graphics
}  // namespace Nimbal
