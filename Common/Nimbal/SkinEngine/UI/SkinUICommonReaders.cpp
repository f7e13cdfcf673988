// Readers of the attributes many GUI elements share: text layout, pen and draw
// styles and the mouse cursor.

#include <cstring>
#include <memory>
#include <string>

#include "Nimbal/DataModel/GUIWidgets/GUISysTooltip.h"
#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/Widgets/Tooltip.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/TextDrawer.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

// The word's index in the list, or `otherwise` (absent or not listed; exact case).
int ReadKeyword(const IConstNamedAttributes& attributes, const char* name, const char* const* words, int count,
                int otherwise) {
  const char* text = attributes.GetAttribute(name);
  if (!text) return otherwise;
  for (int i = 0; i < count; ++i) {
    if (words[i] && std::strcmp(text, words[i]) == 0) return i;
  }
  return otherwise;
}

}  // namespace

int CSkinUIElementsHandler::ReadPenStyle(const IConstNamedAttributes& attributes, const char* name) {
  static const char* const kWords[] = {nullptr, "dash", "dot", "dash_dot", "dash_dot_dot"};
  return ReadKeyword(attributes, name, kWords, 5, 0);
}

int CSkinUIElementsHandler::ReadDrawStyle(const IConstNamedAttributes& attributes, const char* prefix) {
  static const char* const kWords[] = {"points", "wireframe"};
  const std::string name = std::string(prefix ? prefix : "") + "draw_style";
  return ReadKeyword(attributes, name.c_str(), kWords, 2, 2);
}

bool CSkinUIElementsHandler::ReadTextDrawerAttributes(Graphics::CTextDrawer& drawer,
                                                      const IConstNamedAttributes& attributes) {
  drawer.SetFont(Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), GetCurrentFont()));
  const unsigned int color = GetCurrentTextColor();
  drawer.SetTextColor(Graphics::CRGBColor(static_cast<unsigned char>(color & 0xFF),
                                          static_cast<unsigned char>((color >> 8) & 0xFF),
                                          static_cast<unsigned char>((color >> 16) & 0xFF)));
  drawer.SetTransparent(true);
  unsigned flags = 0;
  if (!CNamedAttributes::IsAttributeEqual(attributes, "multiline", "true")) flags |= Graphics::CTextFormat::kSingleLine;
  if (CNamedAttributes::IsAttributeEqual(attributes, "word_break", "true")) flags |= Graphics::CTextFormat::kWordBreak;
  static const char* const kVWords[] = {"top", nullptr, "bottom"};
  static const char* const kHWords[] = {"left", nullptr, "right"};
  drawer.SetTextFormat(Graphics::CTextFormat(
      flags, static_cast<Core::Align::EVAlign>(ReadKeyword(attributes, "text_v_align", kVWords, 3, 1)),
      static_cast<Core::Align::EHAlign>(ReadKeyword(attributes, "text_h_align", kHWords, 3, 1))));
  return true;
}

GUI::CCursor* CSkinUIElementsHandler::ReadCursor(const IConstNamedAttributes& attributes) {
  std::unique_ptr<char[]> path(m_parser->GetFileAttribute(attributes, "cursor", "", ""));
  if (!path) return nullptr;
  const char* system = std::strstr(path.get(), "system::");
  if (system) {
    // Indexed by cursor kind.
    static const char* const kNames[] = {"normal",        "hand", "cross",   "wait",  "up",       "size",  "size_h",
                                         "size_v",        "size_up_left",   "size_up_right",     "no",    "working",
                                         "Ibeam",         "open_hand"};
    const char* word = system + std::strlen("system::");
    for (int kind = 0; kind < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); ++kind) {
      if (std::strcmp(word, kNames[kind]) == 0) {
        return GUI::CCursor::CreateSystemCursor(kind);
      }
    }
    if (m_log) {
      m_log->Log(Core::IMessageLog::kWarning,
                 (std::string("'") + word + "': unknown system cursor. Using default cursor instead.").c_str(), 0);
    }
    return nullptr;
  }
  GUI::CCursor* cursor = GUI::CCursor::CreateFromFile(path.get());
  if (!cursor && m_log) {
    m_log->Log(Core::IMessageLog::kWarning,
               (std::string("'") + path.get() + "': could not load cursor. Using default cursor instead.").c_str(), 0);
  }
  return cursor;
}

// ---- tooltips ----

void CSkinUIElementsHandler::ReadTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip,
                                                   const IConstNamedAttributes& attributes) {
  const Graphics::CRGBColor black;
  tooltip.SetBackgroundColor(CNamedAttributes::GetColorAttribute(attributes, "background_color", black));
  tooltip.SetTextColor(CNamedAttributes::GetColorAttribute(attributes, "text_color", black));
  tooltip.SetDelay(CNamedAttributes::GetIntAttribute(attributes, "delay_ms", -1));
  tooltip.SetShowTime(CNamedAttributes::GetIntAttribute(attributes, "show_time_ms", -1));
  tooltip.SetShowOnClick(CNamedAttributes::IsAttributeEqual(attributes, "show_on_click", "true"));
  // Tooltips do not inherit the elements' font: they start from the tooltip font.
  if (!m_tooltipFont) m_tooltipFont.reset(new Graphics::CFont());
  Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), *m_tooltipFont);
  ReadFontAttributes(font, attributes);
  tooltip.SetFont(font);
}

bool CSkinUIElementsHandler::OnTooltipStart(const IConstNamedAttributes& attributes) {
  const bool balloon = CNamedAttributes::IsAttributeEqual(attributes, "tip_style", "balloon");
  GUI::Widgets::CTooltipBase* tooltip = nullptr;
  if (const char* id = attributes.GetAttribute("string_id")) {
    // A string's tooltip is never a balloon; its text wins over the text attribute.
    auto* stringTooltip = new DataModel::GUIWidgets::CGUISysStringTooltip(m_skinUI->GetModel().GetNotFoundString(), false);
    QueueBinding<Core::TIConnect<DataModel::Objects::IConstCaptureString>, DataModel::Objects::IConstCaptureString>(
        &stringTooltip->GetStringViewer(), &Core::TIConnect<DataModel::Objects::IConstCaptureString>::Connect, id,
        m_skinUI->GetModel().GetNotFoundString());
    tooltip = stringTooltip;
  } else {
    auto* textTooltip = new GUI::Widgets::CTooltip();
    const char* text = attributes.GetAttribute("text");
    textTooltip->SetText(text ? text : "");
    tooltip = textTooltip;
  }
  (void)balloon;  // the plain tooltip has no balloon style on this platform
  m_skinUI->AddCreatedWidget(tooltip);
  ReadTooltipAttributes(*tooltip, attributes);
  QueueOpenWindowCommand(tooltip);
  return true;
}

bool CSkinUIElementsHandler::OnParamTooltipStart(const IConstNamedAttributes& attributes) {
  const bool balloon = CNamedAttributes::IsAttributeEqual(attributes, "tip_style", "balloon");
  auto* tooltip = new DataModel::GUIWidgets::CGUISysParamTooltip(m_skinUI->GetModel().GetNotFoundParam(), balloon);
  QueueBinding<Core::TIConnect<DataModel::Objects::IConstCaptureParam>, DataModel::Objects::IConstCaptureParam>(
      &tooltip->GetTextViewer(), &Core::TIConnect<DataModel::Objects::IConstCaptureParam>::Connect,
      attributes.GetAttribute("param_id"), m_skinUI->GetModel().GetNotFoundParam());
  m_skinUI->AddCreatedWidget(tooltip);
  ReadTooltipAttributes(*tooltip, attributes);
  const bool result = m_modelFactory.ReadValueFormatAttributes(tooltip->GetTextViewer().GetFormatter(), attributes);
  tooltip->GetTextViewer().Update();
  QueueOpenWindowCommand(tooltip);
  return result;
}

}  // namespace SkinEngine
}  // namespace Nimbal
