// Readers of the attributes many GUI elements share: text layout, pen and draw
// styles, the mouse cursor, images and their state variants, the bindings of
// widgets to model objects by identifier, and the tooltip elements.

#include <cstring>
#include <memory>
#include <string>

#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTooltip.h"
#include "Nimbal/DataModel/GUIWidgets/ParamFilmStripGraphics.h"
#include "Nimbal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Nimbal/DataModel/GUIWidgets/WidgetPropertyParams.h"
#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/ResourcesManager.h"
#include "Nimbal/GUI/Widgets/Tooltip.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/ImageCatalog.h"
#include "Nimbal/Graphics/TextDrawer.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

// The word's index in the list, or `otherwise` (absent or not listed; exact case).
int ReadKeyword(const IConstNamedAttributes& attributes, const char* name, const char* const* words, int count,
                int otherwise) {
  // A missing attribute and an unlisted word give the same result, so callers cannot tell a
  // misspelt value from an absent one, and nothing is logged.
  const char* text = attributes.GetAttribute(name);
  if (!text) return otherwise;
  for (int i = 0; i < count; ++i) {
    // A null entry reserves an index that no word selects. It has to be skipped before strcmp,
    // which does not accept null.
    if (words[i] && std::strcmp(text, words[i]) == 0) return i;
  }
  return otherwise;
}

// Builds the list of name pieces that the parser's file lookups take, for example "image" and
// "_hover" for the hover picture. A null piece becomes an empty string, so the number of pieces
// stays as given.
CSkinParser::CNameParts MakeNameParts(std::initializer_list<const char*> parts) {
  CSkinParser::CNameParts names;
  names.Resize(static_cast<int>(parts.size()));
  int i = 0;
  for (const char* part : parts) names[i++] = part ? part : "";
  return names;
}

// An image goes to the slot through the target's alpha setter (fully opaque)
// or its plain one.
template <class Target, class Alpha, class Plain>
CSkinUIElementsHandler::ImageSetter SlotSetter(Target& target, int index, Alpha alpha, Plain plain) {
  // The target is captured by reference, while the index and the two member pointers are copied.
  // The setter must therefore not outlive the target; LoadStateImage below calls it before
  // returning.
  return [&target, index, alpha, plain](Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask, bool hasAlpha) {
    // Both branches pass the mouse mask on, and it may be null. The alpha setter takes a fourth
    // argument, the opacity, given here as 255.
    if (hasAlpha) {
      (target.*alpha)(index, image, mask, 255);
    } else {
      (target.*plain)(index, image, mask);
    }
  };
}

// prefix + name, the attribute an axis of an element reads.
std::string Prefixed(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }

}  // namespace

// Gives 0 when the attribute is absent or unknown, 1 for "dash", 3 for "dash_dot". Index 0 has no
// word of its own, so the order of the list is part of the result.
int CSkinUIElementsHandler::ReadPenStyle(const IConstNamedAttributes& attributes, const char* name) {
  static const char* const kWords[] = {nullptr, "dash", "dot", "dash_dot", "dash_dot_dot"};
  return ReadKeyword(attributes, name, kWords, 5, 0);
}

// "points" gives 0 and "wireframe" gives 1; an absent or different word gives 2, one past the
// list. With the prefix "x_" the attribute read is "x_draw_style", and a null prefix reads
// "draw_style".
int CSkinUIElementsHandler::ReadDrawStyle(const IConstNamedAttributes& attributes, const char* prefix) {
  static const char* const kWords[] = {"points", "wireframe"};
  const std::string name = std::string(prefix ? prefix : "") + "draw_style";
  return ReadKeyword(attributes, name.c_str(), kWords, 2, 2);
}

// Font and colour come from the handler's current state, not from the attributes passed in. An
// element with its own font attributes must have gone through PushFontAndTextColor before this
// call, or the drawer gets the enclosing element's font.
bool CSkinUIElementsHandler::ReadTextDrawerAttributes(Graphics::CTextDrawer& drawer,
                                                      const IConstNamedAttributes& attributes) {
  drawer.SetFont(Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), GetCurrentFont()));
  // The colour is packed with red in the low byte, then green, then blue: 0x0080FF splits into red
  // 255, green 128 and blue 0. PushFontAndTextColor packs it in the same order.
  const unsigned int color = GetCurrentTextColor();
  drawer.SetTextColor(Graphics::CRGBColor(static_cast<unsigned char>(color & 0xFF),
                                          static_cast<unsigned char>((color >> 8) & 0xFF),
                                          static_cast<unsigned char>((color >> 16) & 0xFF)));
  drawer.SetTransparent(true);
  unsigned flags = 0;
  // Single line is the default, dropped just for the exact value "true". Word break is tested
  // separately, so a text can carry both flags.
  if (!CNamedAttributes::IsAttributeEqual(attributes, "multiline", "true")) flags |= Graphics::CTextFormat::kSingleLine;
  if (CNamedAttributes::IsAttributeEqual(attributes, "word_break", "true")) flags |= Graphics::CTextFormat::kWordBreak;
  // The index found is cast straight to the alignment enum, so both lists must keep the enum's
  // order. The middle value has no word: it is the fallback, 1, for an absent or unknown
  // alignment.
  static const char* const kVWords[] = {"top", nullptr, "bottom"};
  static const char* const kHWords[] = {"left", nullptr, "right"};
  drawer.SetTextFormat(Graphics::CTextFormat(
      flags, static_cast<Core::Align::EVAlign>(ReadKeyword(attributes, "text_v_align", kVWords, 3, 1)),
      static_cast<Core::Align::EHAlign>(ReadKeyword(attributes, "text_h_align", kHWords, 3, 1))));
  return true;
}

// Null stands for three cases: no cursor attribute, an unknown system name, and a file that could
// not be loaded. The last two also leave a warning when there is a log.
GUI::CCursor* CSkinUIElementsHandler::ReadCursor(const IConstNamedAttributes& attributes) {
  // The parser returns a character array that this function has to free, hence the array form of
  // the smart pointer. It also keeps the text alive for the pointers into it used below.
  std::unique_ptr<char[]> path(m_parser->GetFileAttribute(attributes, "cursor", "", ""));
  if (!path) return nullptr;
  // The marker is searched for anywhere in the text and whatever stands before it is ignored, so
  // "skins/system::hand" still yields the word "hand".
  const char* system = std::strstr(path.get(), "system::");
  if (system) {
    // Indexed by cursor kind.
    static const char* const kNames[] = {"normal",        "hand", "cross",   "wait",  "up",       "size",  "size_h",
                                         "size_v",        "size_up_left",   "size_up_right",     "no",    "working",
                                         "Ibeam",         "open_hand"};
    const char* word = system + std::strlen("system::");
    // The position in the list is the kind handed to CreateSystemCursor: "cross" is 2 and "Ibeam"
    // is 12. Inserting a name in the middle would shift the kinds after it.
    for (int kind = 0; kind < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); ++kind) {
      if (std::strcmp(word, kNames[kind]) == 0) {
        return GUI::CCursor::CreateSystemCursor(kind);
      }
    }
    if (m_log) {
      m_log->Log(Core::IMessageLog::kWarning,
                 (std::string("'") + word + "': unknown system cursor. Using default cursor instead.").c_str(), 0);
    }
    // An unknown system name ends here and is not tried as a file path.
    return nullptr;
  }
  GUI::CCursor* cursor = GUI::CCursor::CreateFromFile(path.get());
  if (!cursor && m_log) {
    m_log->Log(Core::IMessageLog::kWarning,
               (std::string("'") + path.get() + "': could not load cursor. Using default cursor instead.").c_str(), 0);
  }
  return cursor;
}

// ---- images ----

CSkinUIElementsHandler::SLoadedImage CSkinUIElementsHandler::LoadImageAttribute(const IConstNamedAttributes& attributes,
                                                                                NameParts parts) {
  SLoadedImage loaded;
  const CSkinParser::CNameParts names = MakeNameParts(parts);
  // The state's own attribute, else the plain file with the state's suffix
  // when that exists: a missing state variant leaves its slot empty.
  std::unique_ptr<char[]> path(m_parser->GetJoinedFileAttribute(attributes, names));
  // This second lookup runs when the first gave no path. If it fails as well, the path stays null
  // and the image stays empty, which LoadStateImage reports as false.
  if (!path) path.reset(m_parser->FindExistingFileAttribute(attributes, names));
  const CSkinParser::CNameParts maskSuffix = MakeNameParts({"_mask"});
  // The mask is looked up from the same name pieces as the image with "_mask" added. It may be
  // null, and the image is then requested without a mask file.
  std::unique_ptr<char[]> maskPath(m_parser->GetFirstFileAttributeWithSuffixes(attributes, names, maskSuffix));
  Graphics::CGraphicResourcesManager& graphics =
      (m_resources ? *m_resources : GUI::CResourcesManager::GetInstance()).GetGraphicResources();
  // GetImage also fills in hasAlpha, so this call has to come before the choice of mouse mask
  // below.
  if (path) loaded.image.reset(graphics.GetImage(Core::CCharString(path.get()), maskPath.get(), &loaded.hasAlpha));
  // The mouse mask may have a file of its own, "_mouse", listed ahead of the drawing mask "_mask".
  // A widget can thus take clicks on another shape than the one it draws.
  const CSkinParser::CNameParts mouseSuffixes = MakeNameParts({"_mouse", "_mask"});
  std::unique_ptr<char[]> mousePath(m_parser->GetFirstFileAttributeWithSuffixes(attributes, names, mouseSuffixes));
  // An image with alpha and no mask file uses its own alpha as the mouse mask. A mask file, when
  // found, takes precedence whether or not the image has alpha. With neither, the mouse mask stays
  // null.
  if (loaded.hasAlpha && !mousePath) {
    if (path) loaded.mouseMask.reset(graphics.GetAlphaBitmap(path.get()));
  } else if (mousePath) {
    loaded.mouseMask.reset(graphics.GetBitmap(mousePath.get()));
  }
  return loaded;
}

// Common path of the overloads below: they differ just in the setter they build. False means that
// no image was loaded and that the setter was not called, so the slot keeps what it had.
bool CSkinUIElementsHandler::LoadStateImage(const IConstNamedAttributes& attributes, NameParts parts,
                                            const ImageSetter& set) {
  // The local holds the image and the mask until the return, so both are alive while the setter
  // runs. The mask is passed as a raw pointer because it is optional.
  SLoadedImage loaded = LoadImageAttribute(attributes, parts);
  if (!loaded.image) return false;
  set(*loaded.image, loaded.mouseMask.get(), loaded.hasAlpha);
  return true;
}

// The index is the state's slot number, such as eStateHover. The typedef shortens the member
// pointers that SlotSetter chooses between once the image is loaded and its alpha is known.
bool CSkinUIElementsHandler::LoadStateImage(DataModel::GUIWidgets::CPushableImageWidgetGraphics& target,
                                            const IConstNamedAttributes& attributes, NameParts parts, int index) {
  typedef DataModel::GUIWidgets::CPushableImageWidgetGraphics T;
  return LoadStateImage(attributes, parts, SlotSetter(target, index, &T::SetStateAlphaImage, &T::SetStateImage));
}

// Film strips name their setters as the pushable graphics do, but the class is a different one, so
// the member pointers have to be taken from it separately.
bool CSkinUIElementsHandler::LoadStateImage(DataModel::GUIWidgets::CParamFilmStripGraphics& target,
                                            const IConstNamedAttributes& attributes, NameParts parts, int index) {
  typedef DataModel::GUIWidgets::CParamFilmStripGraphics T;
  return LoadStateImage(attributes, parts, SlotSetter(target, index, &T::SetStateAlphaImage, &T::SetStateImage));
}

// Here the index is a catalogue position, and the setter for images without alpha is called
// SetNormalImage.
bool CSkinUIElementsHandler::LoadStateImage(Graphics::CImageCatalog& target, const IConstNamedAttributes& attributes,
                                            NameParts parts, int index) {
  typedef Graphics::CImageCatalog T;
  return LoadStateImage(attributes, parts, SlotSetter(target, index, &T::SetAlphaImage, &T::SetNormalImage));
}

// For a joystick the images go to the thumb's slots; nothing else of the joystick is touched here.
bool CSkinUIElementsHandler::LoadStateImage(DataModel::GUIWidgets::CImageJoystickGraphics& target,
                                            const IConstNamedAttributes& attributes, NameParts parts, int index) {
  typedef DataModel::GUIWidgets::CImageJoystickGraphics T;
  return LoadStateImage(attributes, parts, SlotSetter(target, index, &T::SetThumbAlphaImage, &T::SetThumbImage));
}

namespace {

// Normal first, then disabled, hover, focus and pushed; the drawing then takes
// the size of the largest. A state without an image of its own shows the
// normal one: an empty slot would hide the widget, and take no click, while
// the pointer is over it.
template <class Drawing>
void LoadFiveStateImages(CSkinUIElementsHandler& handler, Drawing& graphics, const IConstNamedAttributes& attributes) {
  namespace P = DataModel::GUIWidgets::PushableWidget;
  // The result is kept because it decides whether the normal image can stand in for a missing
  // state below.
  const bool normal = handler.LoadStateImage(graphics, attributes, {"image"}, P::eStateNormal);
  const std::pair<const char*, int> states[] = {
      {"_disabled", P::eStateDisabled}, {"_hover", P::eStateHover}, {"_focus", P::eStateFocus},
      {"_pushed", P::eStatePushed}};
  // With "image" and "image_hover" given, the normal and hover slots get their own pictures, while
  // disabled, focus and pushed are filled from "image". With no normal image, a missing state
  // stays empty and is not tried again.
  for (const auto& state : states) {
    if (!handler.LoadStateImage(graphics, attributes, {"image", state.first}, state.second) && normal)
      handler.LoadStateImage(graphics, attributes, {"image"}, state.second);
  }
  // The size depends on the slots, so it is updated once, after the last of them is filled.
  graphics.UpdateSize();
}

}  // namespace

// The shared template works with both graphics classes because it needs just a matching
// LoadStateImage overload and an UpdateSize method.
void CSkinUIElementsHandler::LoadStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                                             const IConstNamedAttributes& attributes) {
  LoadFiveStateImages(*this, graphics, attributes);
}

void CSkinUIElementsHandler::LoadStateImages(DataModel::GUIWidgets::CParamFilmStripGraphics& graphics,
                                             const IConstNamedAttributes& attributes) {
  LoadFiveStateImages(*this, graphics, attributes);
}

// ---- bindings by identifier ----

void CSkinUIElementsHandler::ConnectParam(Core::TIConnect<DataModel::Objects::IConstCaptureParam>& target,
                                          const IConstNamedAttributes& attributes) {
  typedef Core::TIConnect<DataModel::Objects::IConstCaptureParam> T;
  QueueBinding<T, DataModel::Objects::IConstCaptureParam>(&target, &T::Connect, attributes.GetAttribute("param_id"),
                                                          m_skinUI->GetModel().GetNotFoundParam());
}

// The prefix lets one element bind several parameters: "x_" reads "x_param_id", and null reads
// plain "param_id". The target takes ICaptureParam, where ConnectParam takes the read-only
// interface.
void CSkinUIElementsHandler::ConnectWritableParam(Core::TIConnect<DataModel::Objects::ICaptureParam>& target,
                                                  const IConstNamedAttributes& attributes, const char* prefix) {
  typedef Core::TIConnect<DataModel::Objects::ICaptureParam> T;
  QueueBinding<T, DataModel::Objects::ICaptureParam>(&target, &T::Connect,
                                                     attributes.GetAttribute(Prefixed(prefix, "param_id").c_str()),
                                                     m_skinUI->GetModel().GetNotFoundParam());
}

void CSkinUIElementsHandler::ConnectParamInfo(DataModel::Controls::CParamViewerConfig& target,
                                              const IConstNamedAttributes& attributes, const char* prefix) {
  typedef DataModel::Controls::CParamViewerConfig T;
  QueueBindingByPointer<T, const DataModel::Objects::IConstParamInfo>(
      &target, &T::SetParamInfo, attributes.GetAttribute(Prefixed(prefix, "param_info_id").c_str()),
      m_skinUI->GetModel().GetNotFoundParam().GetInfo());
}

// Reads "string_id" behind the optional prefix. OnTooltipStart calls it with a null prefix on the
// viewer inside the tooltip.
void CSkinUIElementsHandler::ConnectString(Core::TIConnect<DataModel::Objects::IConstCaptureString>& target,
                                           const IConstNamedAttributes& attributes, const char* prefix) {
  typedef Core::TIConnect<DataModel::Objects::IConstCaptureString> T;
  QueueBinding<T, DataModel::Objects::IConstCaptureString>(
      &target, &T::Connect, attributes.GetAttribute(Prefixed(prefix, "string_id").c_str()),
      m_skinUI->GetModel().GetNotFoundString());
}

void CSkinUIElementsHandler::ConnectWritableString(Core::TIConnect<DataModel::Objects::ICaptureString>& target,
                                                   const IConstNamedAttributes& attributes, const char* prefix) {
  typedef Core::TIConnect<DataModel::Objects::ICaptureString> T;
  QueueBinding<T, DataModel::Objects::ICaptureString>(&target, &T::Connect,
                                                      attributes.GetAttribute(Prefixed(prefix, "string_id").c_str()),
                                                      m_skinUI->GetModel().GetNotFoundString());
}

void CSkinUIElementsHandler::ConnectCurve(Core::TIConnect<DataModel::Objects::IConstCaptureCurve>& target,
                                          const IConstNamedAttributes& attributes, const char* prefix) {
  typedef Core::TIConnect<DataModel::Objects::IConstCaptureCurve> T;
  QueueBinding<T, DataModel::Objects::IConstCaptureCurve>(
      &target, &T::Connect, attributes.GetAttribute(Prefixed(prefix, "curve_id").c_str()),
      m_skinUI->GetModel().GetNotFoundCurve());
}

void CSkinUIElementsHandler::ConnectSurface(Core::TIConnect<DataModel::Objects::IConstCaptureSurface>& target,
                                            const IConstNamedAttributes& attributes) {
  typedef Core::TIConnect<DataModel::Objects::IConstCaptureSurface> T;
  QueueBinding<T, DataModel::Objects::IConstCaptureSurface>(&target, &T::Connect,
                                                            attributes.GetAttribute("surface_id"),
                                                            m_skinUI->GetModel().GetNotFoundSurface());
}

void CSkinUIElementsHandler::ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>& target,
                                           const IConstNamedAttributes& attributes) {
  typedef Core::TIConnect<DataModel::Objects::IConstAction> T;
  const char* id = attributes.GetAttribute("action");
  // "action" wins over "action_id". The test is for null, so an "action" that is present but empty
  // still keeps "action_id" from being read.
  if (!id) id = attributes.GetAttribute("action_id");
  QueueBinding<T, DataModel::Objects::IConstAction>(&target, &T::Connect, id,
                                                    m_skinUI->GetModel().GetNotFoundAction());
}

// An element without an identifier has no name to publish under, which counts as success.
// Otherwise the result is that of the publication.
bool CSkinUIElementsHandler::PublishPushedProperty(DataModel::GUIWidgets::CPushableWidgetState& state,
                                                   const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!id || !*id) return true;
  // The callback holds the widget state by reference, so the state must live as long as the
  // callback can still be called.
  return PublishModelConstProperty(m_modelFactory, DataModel::MakePropertyName(id, nullptr, "pushed"),
                                   [&state](const char*) { return DataModel::GUIWidgets::CreatePushedParam(state); });
}

// ---- tooltips ----

void CSkinUIElementsHandler::ReadTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip,
                                                   const IConstNamedAttributes& attributes) {
  const Graphics::CRGBColor black;
  tooltip.SetBackgroundColor(CNamedAttributes::GetColorAttribute(attributes, "background_color", black));
  tooltip.SetTextColor(CNamedAttributes::GetColorAttribute(attributes, "text_color", black));
  // Both times are given as -1 when their attribute is absent.
  tooltip.SetDelay(CNamedAttributes::GetIntAttribute(attributes, "delay_ms", -1));
  tooltip.SetShowTime(CNamedAttributes::GetIntAttribute(attributes, "show_time_ms", -1));
  tooltip.SetShowOnClick(CNamedAttributes::IsAttributeEqual(attributes, "show_on_click", "true"));
  // Tooltips do not inherit the elements' font: they start from the tooltip font.
  if (!m_tooltipFont) m_tooltipFont.reset(new Graphics::CFont());
  // The attributes are applied to this font and not to m_tooltipFont, which the next tooltip
  // starts from again.
  Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), *m_tooltipFont);
  ReadFontAttributes(font, attributes, &m_modelFactory);
  tooltip.SetFont(font);
}

// Chooses the tooltip class by the presence of "string_id": one follows a model string, the other
// shows fixed text. Both then take the same steps of registration, attributes and queued opening.
bool CSkinUIElementsHandler::OnTooltipStart(const IConstNamedAttributes& attributes) {
  const bool balloon = CNamedAttributes::IsAttributeEqual(attributes, "tip_style", "balloon");
  GUI::Widgets::CTooltipBase* tooltip = nullptr;
  if (const char* id = attributes.GetAttribute("string_id")) {
    // A string's tooltip is never a balloon; its text wins over the text attribute.
    (void)id;
    // The tooltip is created on the not-found string, so it has a valid source before
    // ConnectString names the real one.
    auto* stringTooltip = new DataModel::GUIWidgets::CGUISysStringTooltip(m_skinUI->GetModel().GetNotFoundString(), false);
    ConnectString(stringTooltip->GetStringViewer(), attributes, nullptr);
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
  // The window is not opened here. The command waits until BuildWidgets runs the list, and it is
  // not queued at all when there is no current parent.
  QueueOpenWindowCommand(tooltip);
  return true;
}

bool CSkinUIElementsHandler::OnParamTooltipStart(const IConstNamedAttributes& attributes) {
  const bool balloon = CNamedAttributes::IsAttributeEqual(attributes, "tip_style", "balloon");
  auto* tooltip = new DataModel::GUIWidgets::CGUISysParamTooltip(m_skinUI->GetModel().GetNotFoundParam(), balloon);
  ConnectParam(tooltip->GetTextViewer(), attributes);
  m_skinUI->AddCreatedWidget(tooltip);
  ReadTooltipAttributes(*tooltip, attributes);
  // The format is read before the viewer's update, so that the text is made with it. A failure
  // here is returned to the caller, but the tooltip is still updated and queued.
  const bool result = m_modelFactory.ReadValueFormatAttributes(tooltip->GetTextViewer().GetFormatter(), attributes);
  tooltip->GetTextViewer().Update();
  QueueOpenWindowCommand(tooltip);
  return result;
}

CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::TooltipElementRows() {
  typedef CSkinUIElementsHandler H;
  // The table has to be static: the returned rows point into it, and the pre-parse handlers keep
  // pointers to single rows. A row holds the element, the attributes naming model objects, and the
  // open and close handlers.
  static const SElementRow kRows[] = {
      {"PARAM_TOOLTIP", {"param_id"}, &H::OnParamTooltipStart, &H::OnTooltipEnd},
      {"TOOLTIP", {"string_id"}, &H::OnTooltipStart, &H::OnTooltipEnd},
  };
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
