/*
 * Draws a stretchable box from nine image parts. SetSize leads to Layout, which derives a position
 * and a size for each part from the box size and the image sizes. Draw and HitTest then work on
 * those stored rectangles, translating between box and part coordinates. The alpha queries look at
 * the images instead and do not depend on the layout.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageGroupBox.h"

#include <algorithm>
#include <memory>

#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Simple2DRegion.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

namespace {

// The order matters: the constructor tiles everything from kTop on, and Draw paints in this order,
// so later parts cover earlier ones where they overlap.
enum EPart { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTop, kLeft, kRight, kBottom, kCenter };

}  // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics() {
  for (int i = kTop; i < kPartCount; ++i) m_parts[i].SetDrawMode(Graphics::CImageGraphics::kTiled);
}

void CImageGroupBoxGraphics::SetPartImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask) {
  if (part < 0 || part >= kPartCount) return;
  m_parts[part].SetImage(image, mask);
  NotifyRedraw();
}

void CImageGroupBoxGraphics::SetPartAlphaImage(int part, Graphics::ISharedImage& image,
                                               Graphics::ISharedBitmap* mask, unsigned char opacity) {
  if (part < 0 || part >= kPartCount) return;
  m_parts[part].SetAlphaImage(image, mask, opacity);
  NotifyRedraw();
}

// The base must store the size first, because Layout reads it back through GetSize.
void CImageGroupBoxGraphics::SetSize(const C2DPoint& size) {
  C2DGraphicsBase::SetSize(size);
  Layout();
}

// Corners keep their image size, and edges stretch only along their length. For a 100 by 60 box
// with 10 by 10 corners and edges 10 thick, the top edge starts at (10, 0) and is 80 wide, the
// left edge starts at (0, 10) and is 40 high, and the centre fills 80 by 40 from (10, 10).
void CImageGroupBoxGraphics::Layout() {
  const int W = GetSize().x, H = GetSize().y;
  C2DPoint n[kPartCount];
  for (int i = 0; i < kPartCount; ++i) n[i] = m_parts[i].GetImageSize();
  m_positions[kTopLeft] = C2DPoint(0, 0);
  m_positions[kTop] = C2DPoint(n[kTopLeft].x, 0);
  m_positions[kTopRight] = C2DPoint(W - n[kTopRight].x, 0);
  m_positions[kLeft] = C2DPoint(0, n[kTopLeft].y);
  m_positions[kCenter] = C2DPoint(n[kLeft].x, n[kTop].y);
  m_positions[kRight] = C2DPoint(W - n[kRight].x, n[kTopRight].y);
  m_positions[kBottomLeft] = C2DPoint(0, H - n[kBottomLeft].y);
  m_positions[kBottom] = C2DPoint(n[kBottomLeft].x, H - n[kBottom].y);
  m_positions[kBottomRight] = C2DPoint(W - n[kBottomRight].x, H - n[kBottomRight].y);
  // A box smaller than its corners leaves negative room: a width of 15 with two 10 wide corners
  // gives -5, stored as 0. The edge is then empty and the corners overlap, the right one starting
  // at x = 5.
  const auto atLeast0 = [](int v) { return std::max(0, v); };
  C2DPoint s[kPartCount];
  std::copy(n, n + kPartCount, s);
  s[kTop].x = atLeast0(W - n[kTopLeft].x - n[kTopRight].x);
  s[kLeft].y = atLeast0(H - n[kTopLeft].y - n[kBottomLeft].y);
  s[kCenter] = C2DPoint(atLeast0(W - n[kLeft].x - n[kRight].x), atLeast0(H - n[kTop].y - n[kBottom].y));
  s[kRight].y = atLeast0(H - n[kTopRight].y - n[kBottomRight].y);
  s[kBottom].x = atLeast0(W - n[kBottomLeft].x - n[kBottomRight].x);
  for (int i = 0; i < kPartCount; ++i) m_parts[i].SetSize(s[i]);
}

C2DRectangle CImageGroupBoxGraphics::GetPartRect(int part) const {
  if (part < 0 || part >= kPartCount) return C2DRectangle();
  return C2DRectangle(m_positions[part], m_parts[part].GetSize());
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) {
  for (int i = 0; i < kPartCount; ++i) {
    const C2DRectangle r = GetPartRect(i);
    if (r.IsEmpty()) continue;
    std::unique_ptr<Graphics::ISimple2DRegion> clip;
    if (region != nullptr) {
      // The caller's region serves all nine parts, so each one cuts a copy. The cut happens in box
      // coordinates, and the result is then moved to the part's own origin.
      clip.reset(region->Clone());
      clip->Intersect(r);
      if (clip->IsEmpty()) continue;
      clip->Offset(C2DPoint(-r.x, -r.y));
    }
    surface.TranslateOrigin(r.GetPosition());
    m_parts[i].Draw(surface, clip.get());
    // Undoes the shift exactly, since the next part's position is again relative to the box.
    surface.TranslateOrigin(C2DPoint(-r.x, -r.y));
  }
}

// Tiled parts repeat their image without end, so each part answers only
// inside its own rectangle.
bool CImageGroupBoxGraphics::HitTest(const C2DPoint& point) const {
  for (int i = 0; i < kPartCount; ++i) {
    const C2DRectangle r = GetPartRect(i);
    // Right and bottom borders are exclusive, so a part at x = 10 with width 80 answers for 10 to
    // 89 and neighbours share no pixel.
    if (point.x < r.x || point.y < r.y || point.x >= r.x + r.width || point.y >= r.y + r.height) continue;
    if (m_parts[i].HitTest(C2DPoint(point.x - r.x, point.y - r.y))) return true;
  }
  return false;
}

bool CImageGroupBoxGraphics::IsPresent(int part) const {
  const C2DPoint size = m_parts[part].GetImageSize();
  return size.x > 0 && size.y > 0;
}

bool CImageGroupBoxGraphics::HasAlpha() const {
  for (int i = 0; i < kPartCount; ++i)
    if (IsPresent(i) && m_parts[i].HasAlpha()) return true;
  return HasUncoveredArea();
}

// Accepts a full set or the centre alone and reports other combinations as open. Left, centre and
// right without the rest, for example, fill the middle row but only one of three places in the
// left column, so the answer is true.
bool CImageGroupBoxGraphics::HasUncoveredArea() const {
  int present = 0;
  for (int i = 0; i < kPartCount; ++i) present += IsPresent(i) ? 1 : 0;
  if (present == 0) return true;
  // With no edge images the centre is laid out from (0, 0) over the whole box.
  if (present == 1 && IsPresent(kCenter)) return false;
  static const int kLines[6][3] = {{kTopLeft, kTop, kTopRight},       {kLeft, kCenter, kRight},
                                   {kBottomLeft, kBottom, kBottomRight}, {kTopLeft, kLeft, kBottomLeft},
                                   {kTop, kCenter, kBottom},             {kTopRight, kRight, kBottomRight}};
  for (const auto& line : kLines) {
    const int count = int(IsPresent(line[0])) + int(IsPresent(line[1])) + int(IsPresent(line[2]));
    if (count != 0 && count != 3) return true;
  }
  return false;
}

// --- widget ----------------------------------------------------------------

CGUIImageGroupBox::CGUIImageGroupBox() {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

// Disconnects while m_graphics still exists, as members are destroyed after this body.
CGUIImageGroupBox::~CGUIImageGroupBox() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
