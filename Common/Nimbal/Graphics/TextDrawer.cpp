/*
 * Draws an observed text and keeps the drawable's size in step with it. A change of text, font or
 * format first asks for a redraw and then runs UpdateAutoSize, which measures and sets the size;
 * colour changes only redraw. Draw reads the text value afresh, so no copy of the string is kept
 * here.
 */
#include "Nimbal/Graphics/TextDrawer.h"

#include "Nimbal/Graphics/Font.h"

namespace Nimbal {
namespace Graphics {

CTextDrawer::CTextDrawer(Core::TIConstValue<const char*>& text)
    : m_text(text),
      m_font(GetDefaultFont().Clone()),
      m_format(CTextFormat::kSingleLine, Core::Align::kVAlignCenter, Core::Align::kHAlignCenter),
      m_transparent(false),
      m_autoWidth(true),
      m_autoHeight(true),
      m_textChangedCommand(this, &CTextDrawer::OnTextChanged) {
  m_text.GetValueChangedEventProvider().Connect(m_textChangedCommand);
  UpdateAutoSize();
}

CTextDrawer::~CTextDrawer() {
  // Disconnected first, so that a later text change cannot call into a destroyed drawer.
  m_text.GetValueChangedEventProvider().Disconnect(&m_textChangedCommand);
  delete m_font;
}

void CTextDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion*) {
  const Core::C2DRectangle whole(Core::C2DPoint(0, 0), GetSize());
  // The saved state keeps the pen, font and fill set here from leaking into what the caller draws
  // next.
  surface.SaveState();
  surface.SetPenColor(m_textColor);
  surface.SetTextTransparent(m_transparent);
  surface.SetFont(*m_font);
  if (!m_transparent) {
    surface.SetFillColor(m_backgroundColor);
    surface.FillRectangle(whole);
  }
  const char* text = m_text.GetValue();
  surface.DrawText(text != nullptr ? text : "", whole, m_format);
  surface.RestoreState();
}

void CTextDrawer::SetFont(const IFont& font) {
  IFont* old = m_font;
  // Cloned before the old font is deleted, because the argument may be the drawer's own font from
  // GetFont. References obtained earlier from GetFont end here.
  m_font = font.Clone();
  delete old;
  NotifyRedraw();
  UpdateAutoSize();
}

void CTextDrawer::SetTextColor(const CRGBColor& color) {
  if (color == m_textColor) return;
  m_textColor = color;
  NotifyRedraw();
}

void CTextDrawer::SetBackgroundColor(const CRGBColor& color) {
  if (color == m_backgroundColor) return;
  m_backgroundColor = color;
  NotifyRedraw();
}

void CTextDrawer::SetTransparent(bool transparent) {
  if (transparent == m_transparent) return;
  m_transparent = transparent;
  NotifyRedraw();
}

void CTextDrawer::SetTextFormat(const CTextFormat& format) {
  m_format = format;
  NotifyRedraw();
  UpdateAutoSize();
}

void CTextDrawer::SetAutoSize(bool autoWidth, bool autoHeight) {
  if (autoWidth == m_autoWidth && autoHeight == m_autoHeight) return;
  m_autoWidth = autoWidth;
  m_autoHeight = autoHeight;
  UpdateAutoSize();
}

void CTextDrawer::SetAutoSizeBoth(bool autoSize) { SetAutoSize(autoSize, autoSize); }

Core::C2DPoint CTextDrawer::MeasureText(int width, IDrawSurface* surface) const {
  const char* text = m_text.GetValue();
  return GetTextSize(text != nullptr ? text : "", m_format, width, m_font, surface);
}

void CTextDrawer::UpdateAutoSize() {
  if (!m_autoWidth && !m_autoHeight) return;
  const Core::C2DPoint current = GetSize();
  // A width that follows the text is measured with 0, so the old width has no influence. With only
  // auto width on, a 50x20 drawer whose text measures 80x14 becomes 80x20.
  const Core::C2DPoint measured = MeasureText(m_autoWidth ? 0 : current.x, nullptr);
  SetSize(Core::C2DPoint(m_autoWidth ? measured.x : current.x, m_autoHeight ? measured.y : current.y));
}

void CTextDrawer::OnTextChanged() {
  NotifyRedraw();
  UpdateAutoSize();
}

}  // namespace Graphics
}  // namespace Nimbal
