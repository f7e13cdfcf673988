#pragma once
// One line of text taken from an observable text value: font, text colour,
// optional background, alignment in the drawable's rectangle, and sizing to
// the text per axis. It redraws and re-measures whenever the text changes.
// The text value is borrowed and must outlive the drawer. GUI thread only
// ([main]).

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace Graphics {

class IFont;

class CTextDrawer : public C2DGraphicsBase {
public:
  explicit CTextDrawer(Core::TIConstValue<const char*>& text);
  ~CTextDrawer() override;

  // The text past the rectangle is drawn within the caller's clip: no wrapping, no ellipsis.
  void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return m_transparent; }

  IFont& GetFont() const { return *m_font; }
  // Keeps a clone of the font.
  void SetFont(const IFont& font);
  const CRGBColor& GetTextColor() const { return m_textColor; }
  void SetTextColor(const CRGBColor& color);
  const CRGBColor& GetBackgroundColor() const { return m_backgroundColor; }
  void SetBackgroundColor(const CRGBColor& color);
  bool IsTransparent() const { return m_transparent; }
  // Transparent: no background is filled.
  void SetTransparent(bool transparent);
  const CTextFormat& GetTextFormat() const { return m_format; }
  // Always redraws, also with the current format.
  void SetTextFormat(const CTextFormat& format);
  bool GetAutoWidth() const { return m_autoWidth; }
  bool GetAutoHeight() const { return m_autoHeight; }
  void SetAutoSize(bool autoWidth, bool autoHeight);
  void SetAutoSizeBoth(bool autoSize);
  // The size of the current text with the drawer's format and font.
  Core::C2DPoint MeasureText(int width, IDrawSurface* surface) const;
  // Takes the measured size on the axes that follow the text.
  void UpdateAutoSize();

private:
  void OnTextChanged();

  Core::TIConstValue<const char*>& m_text;
  IFont* m_font;  // owned
  CTextFormat m_format;
  CRGBColor m_textColor;
  CRGBColor m_backgroundColor;
  bool m_transparent;
  bool m_autoWidth;
  bool m_autoHeight;
  Core::TCommand<CTextDrawer> m_textChangedCommand;
};

}  // namespace Graphics
}  // namespace Nimbal
