/*
 * Keeps a redraw area in a cairo region and converts rectangles on the way in and out. Rectangles
 * enter through ToCairo, and results leave through BoundsOf. The methods share one owned region
 * pointer, which is null if allocation failed, so a null test is their only error handling.
 */
#include "Nimbal/Graphics/Simple2DRegion.h"

#include <climits>
#include <cstdint>

namespace Nimbal {
namespace Graphics {

namespace {

// A cairo rectangle covering r, normalised, with its far edges kept inside the
// integer range so that region arithmetic cannot overflow.
cairo_rectangle_int_t ToCairo(const Core::C2DRectangle& r) {
  Core::C2DRectangle n = r;
  n.Normalize();
  // The sum is taken in 64 bits, then the far edge is cut: x = INT_MAX - 10 with width 100 leaves
  // width 10.
  const int64_t right = int64_t(n.x) + n.width, bottom = int64_t(n.y) + n.height;
  cairo_rectangle_int_t c;
  c.x = n.x;
  c.y = n.y;
  c.width = static_cast<int>((right > INT_MAX ? INT_MAX : right) - n.x);
  c.height = static_cast<int>((bottom > INT_MAX ? INT_MAX : bottom) - n.y);
  return c;
}

bool Usable(cairo_region_t* region) {
  return region != nullptr && cairo_region_status(region) == CAIRO_STATUS_SUCCESS;
}

Core::C2DRectangle BoundsOf(const cairo_region_t* region) {
  cairo_rectangle_int_t e;
  cairo_region_get_extents(region, &e);
  return Core::C2DRectangle(e.x, e.y, e.width, e.height);
}

}  // namespace

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rect) {
  const cairo_rectangle_int_t r = ToCairo(rect);
  m_region = cairo_region_create_rectangle(&r);
  // Cairo reports failure through a status on the returned object, so that object is dropped and
  // replaced by the null the other methods test for.
  if (!Usable(m_region)) {
    cairo_region_destroy(m_region);
    m_region = nullptr;
  }
}

CSimple2DRegion::~CSimple2DRegion() { cairo_region_destroy(m_region); }

Core::C2DRectangle CSimple2DRegion::GetBounds() const {
  return m_region != nullptr ? BoundsOf(m_region) : Core::C2DRectangle();
}

bool CSimple2DRegion::IsEmpty() const { return m_region == nullptr || cairo_region_is_empty(m_region); }

ISimple2DRegion* CSimple2DRegion::Clone() const {
  // This goes through the allocating constructor again, so the clone of a failed region may itself
  // hold a working one.
  if (m_region == nullptr) return new CSimple2DRegion(Core::C2DRectangle());
  cairo_region_t* copy = cairo_region_copy(m_region);
  if (!Usable(copy)) {
    cairo_region_destroy(copy);
    copy = nullptr;
  }
  return new CSimple2DRegion(copy);
}

void CSimple2DRegion::Intersect(const Core::C2DRectangle& rect) {
  if (m_region == nullptr) return;
  const cairo_rectangle_int_t r = ToCairo(rect);
  cairo_region_intersect_rectangle(m_region, &r);
}

void CSimple2DRegion::Offset(const Core::C2DPoint& offset) {
  if (m_region != nullptr) cairo_region_translate(m_region, offset.x, offset.y);
}

Core::C2DRectangle CSimple2DRegion::GetIntersectionBounds(const Core::C2DRectangle& rect) const {
  if (m_region == nullptr) return Core::C2DRectangle();
  // Cairo intersects in place, so the work is done on a copy to leave this region unchanged; if
  // the copy fails, the default rectangle is returned.
  cairo_region_t* overlap = cairo_region_copy(m_region);
  Core::C2DRectangle bounds;
  if (Usable(overlap)) {
    const cairo_rectangle_int_t r = ToCairo(rect);
    cairo_region_intersect_rectangle(overlap, &r);
    bounds = BoundsOf(overlap);
  }
  cairo_region_destroy(overlap);
  return bounds;
}

void CSimple2DRegion::Union(const Core::C2DRectangle& rect) {
  if (m_region == nullptr) return;
  const cairo_rectangle_int_t r = ToCairo(rect);
  if (r.width > 0 && r.height > 0) cairo_region_union_rectangle(m_region, &r);
}

}  // namespace Graphics
}  // namespace Nimbal
