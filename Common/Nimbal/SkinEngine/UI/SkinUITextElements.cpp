// The elements that show text, let the user type a text or a parameter value,
// show images and run actions. Each creates its widget over the model's
// placeholder object, queues the binding by identifier, reads its own
// attributes and hands the widget to the placement of the widget base.

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageGroupBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringEditableViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/DataModel/GUIWidgets/TextControlGraphics.h"
#include "Nimbal/DataModel/GUIWidgets/TextSizing.h"
#include "Nimbal/GUI/LightWidgets/BitmapLightWidget.h"
#include "Nimbal/GUI/LightWidgets/TextLightWidget.h"
#include "Nimbal/Graphics/ImageGraphics.h"
#include "Nimbal/Graphics/TextDrawer.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
namespace Widgets = DataModel::GUIWidgets;

namespace {

// Turns one skin element into one widget, with a start method for each element name in the table
// returned by TextElementRows. Each start method first pushes the element's font and text colour,
// because the text drawers and edit boxes take the current ones from the handler. It then creates
// the widget over a not-found object where it needs one, connects it by identifier, and reads the
// attributes that affect its size before that size is handed to placement. Text widgets go through
// AddTextWidget, native edit boxes through AddEditBox, and widgets whose missing sides are left to
// the layout through AddOpenSizedWidget. A failed attribute read is remembered in the result but
// does not stop the widget from being placed.
typedef CSkinUIElementsHandler H;

// Unpacks the handler's packed colour with the lowest byte as the first component: 0x112233 gives
// 0x33, 0x22, 0x11. Bits above the lower 24 are ignored.
Graphics::CRGBColor CurrentTextColor(const H& handler) {
  const unsigned int color = handler.GetCurrentTextColor();
  return Graphics::CRGBColor(static_cast<unsigned char>(color & 0xFF), static_cast<unsigned char>((color >> 8) & 0xFF),
                             static_cast<unsigned char>((color >> 16) & 0xFF));
}

// A text without a width never wraps and follows its text; the layout gets
// the given extents, the measured ones for the sides not given.
// applySizeAlways: the given size is declared even without a width.
bool AddTextWidget(H& handler, GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
                   const IConstNamedAttributes& attributes, bool mouseSensitive, bool applySizeAlways) {
  // -1 stands for a side that was not given, and SizeTextDrawer fills it in. The drawer must
  // already have its text, font and format here, since the measured extents depend on them.
  const int width = handler.ReadElementExtent(attributes, "width", -1);
  const int height = handler.ReadElementExtent(attributes, "height", -1);
  const Core::C2DPoint size = Widgets::SizeTextDrawer(drawer, width, height);
  // Both open flags are false because the drawer has produced a size for each side. With
  // applySizeAlways false, a height given without a width does not get the size declared.
  return handler.AddWidget(widget, attributes, mouseSensitive, size, false, false, applySizeAlways || width != -1);
}

// The native edit boxes' colours, border, font and commit rule, then the
// common native attributes and the placement (100 x 20 unless given).
bool AddEditBox(H& handler, GUI::Widgets::CTextEditBoxBase* box, const IConstNamedAttributes& attributes) {
  // The box takes the handler's current colour and font, so the caller must have pushed this
  // element's own before calling.
  box->SetTextColor(CurrentTextColor(handler));
  box->SetBackgroundColor(
      CNamedAttributes::GetColorAttribute(attributes, "background_color", box->GetBackgroundColor()));
  // The editing colour follows background_edit_color, else background_color.
  box->SetEditBackgroundColor(
      CNamedAttributes::GetColorAttribute(attributes, "background_color", box->GetEditBackgroundColor()));
  // The second call reads back what the first one set, which gives the fallback order. With only
  // background_color given, both states use it; with only background_edit_color given, the idle
  // background keeps the box's own colour; with neither, both keep their own.
  box->SetEditBackgroundColor(
      CNamedAttributes::GetColorAttribute(attributes, "background_edit_color", box->GetEditBackgroundColor()));
  // The two switches have opposite defaults: edges are shown unless show_edges is "false", while
  // committing on each keystroke needs change_on_type to be "true".
  box->SetBordered(!CNamedAttributes::IsAttributeEqual(attributes, "show_edges", "false"));
  Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), handler.GetCurrentFont());
  box->SetFont(font);
  box->SetChangeOnType(CNamedAttributes::IsAttributeEqual(attributes, "change_on_type", "true"));
  bool result = handler.ReadWidgetAttributes(*box, attributes);
  const Core::C2DPoint size(handler.ReadElementExtent(attributes, "width", 100),
                            handler.ReadElementExtent(attributes, "height", 20));
  // The placement stands on the left of && so that it runs even when reading the attributes has
  // failed; the failure still reaches the caller through the result.
  result = handler.AddNativeWidget(box, attributes, size, false, false, true) && result;
  return result;
}

}  // namespace

// Places a widget that has no natural size of its own, so a missing side is declared open and the
// layout decides it.
bool CSkinUIElementsHandler::AddOpenSizedWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes,
                                                bool mouseSensitive) {
  const int width = ReadElementExtent(attributes, "width", -1);
  const int height = ReadElementExtent(attributes, "height", -1);
  // Negative extents become 0, but only -1 marks a side as open. No width and height="30" gives a
  // size of 0 x 30 with an open width; width="-5" gives 0 and a closed width.
  const Core::C2DPoint size(width < 0 ? 0 : width, height < 0 ? 0 : height);
  return AddWidget(widget, attributes, mouseSensitive, size, width == -1, height == -1, true);
}

// ---- texts ----

bool CSkinUIElementsHandler::OnTextStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  GUI::ILightWidget* widget = nullptr;
  Graphics::CTextDrawer* drawer = nullptr;
  // An empty string_id still asks for a string (which the link phase will not find).
  if (attributes.GetAttribute("string_id")) {
    // The viewer starts on the model's not-found string, so it has a string to show until the
    // queued connection supplies the real one.
    auto* viewer = new Widgets::CGUIStringViewer(m_skinUI->GetModel().GetNotFoundString(), true);
    ConnectString(viewer->GetStringViewer(), attributes, nullptr);
    widget = viewer;
    drawer = &viewer->GetTextDrawer();
  } else {
    auto* text = new GUI::LightWidgets::CTextLightWidget(true);
    const char* value = attributes.GetAttribute("value");
    // The light text widget holds a fixed text with no model object behind it, so nothing is
    // connected in this branch. A missing value attribute becomes an empty text.
    text->GetText().SetValue(value ? value : "");
    widget = text;
    drawer = &text->GetDrawer();
  }
  // The drawer belongs to whichever widget was created above, so from here on both kinds of text
  // share one path. Its attributes come before AddTextWidget because the measurement uses them.
  const bool result = ReadTextDrawerAttributes(*drawer, attributes);
  return AddTextWidget(*this, widget, *drawer, attributes, false, true) && result;
}

// Unlike a plain text, the field writes to its string, so it is connected as writable and accepts
// the mouse unless the skin says otherwise.
bool CSkinUIElementsHandler::OnTextFieldStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIStringEditableViewer(m_skinUI->GetModel().GetNotFoundString(), true);
  ConnectWritableString(widget->GetStringControl(), attributes, nullptr);
  bool result = ReadTextDrawerAttributes(widget->GetTextDrawer(), attributes);
  result = AddTextWidget(*this, widget, widget->GetTextDrawer(), attributes, true, true) && result;
  // Registers the string control with the skin as a capture object, since this element does not
  // pass through ReadParamControlAttributes, which does so for parameter controls.
  m_skinUI->AddCaptureObject(&widget->GetStringControl());
  return result;
}

// Shows a parameter's value as read-only text. The last argument to AddTextWidget is false, so the
// size is declared only when a width is given; otherwise the extents are those measured from the
// current text.
bool CSkinUIElementsHandler::OnParamTextStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIParamTextWidget(m_skinUI->GetModel().GetNotFoundParam());
  ConnectParam(widget->GetTextViewer(), attributes);
  bool result = ReadTextDrawerAttributes(widget->GetTextDrawer(), attributes);
  result = m_modelFactory.ReadValueFormatAttributes(widget->GetTextViewer().GetFormatter(), attributes) && result;
  // Measured in the format just read.
  widget->GetTextViewer().Update();
  return AddTextWidget(*this, widget, widget->GetTextDrawer(), attributes, false, false) && result;
}

// A text that shows a parameter and changes it by dragging. It follows the measuring steps of the
// plain parameter text, then adds state colours, drag settings and the control's attributes.
bool CSkinUIElementsHandler::OnParamTextControlStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIParamTextControl(m_skinUI->GetModel().GetNotFoundParam(), true);
  // The widget holds two objects on the same parameter: the control that writes it and the viewer
  // that formats it. Both need connecting, or one of them would stay on the not-found parameter.
  ConnectWritableParam(widget->GetParamControl(), attributes, nullptr);
  ConnectParam(widget->GetTextViewer(), attributes);
  Graphics::CTextDrawer& drawer = widget->GetTextControlGraphics().GetTextDrawer();
  bool result = ReadTextDrawerAttributes(drawer, attributes);
  result = m_modelFactory.ReadValueFormatAttributes(widget->GetTextViewer().GetFormatter(), attributes) && result;
  // The viewer has to rebuild its text in the format just read before SizeTextDrawer measures it
  // below; otherwise the size would fit the text in the earlier format.
  widget->GetTextViewer().Update();
  const int width = ReadElementExtent(attributes, "width", -1);
  const int height = ReadElementExtent(attributes, "height", -1);
  const Core::C2DPoint size = Widgets::SizeTextDrawer(drawer, width, height);

  // Each state's colour defaults to the one before it in this chain.
  namespace P = Widgets::PushableWidget;
  // Hover falls back on normal, not on disabled, so disabled stands apart from the chain. With
  // only text_color_hover given, hover, focus and pushed share that colour while normal and
  // disabled keep the current text colour.
  const Graphics::CRGBColor normal = CurrentTextColor(*this);
  const Graphics::CRGBColor disabled = CNamedAttributes::GetColorAttribute(attributes, "text_color_disabled", normal);
  const Graphics::CRGBColor hover = CNamedAttributes::GetColorAttribute(attributes, "text_color_hover", normal);
  const Graphics::CRGBColor focus = CNamedAttributes::GetColorAttribute(attributes, "text_color_focus", hover);
  const Graphics::CRGBColor pushed = CNamedAttributes::GetColorAttribute(attributes, "text_color_pushed", focus);
  widget->SetStateTextColor(P::eStateNormal, normal);
  widget->SetStateTextColor(P::eStateDisabled, disabled);
  widget->SetStateTextColor(P::eStateHover, hover);
  widget->SetStateTextColor(P::eStateFocus, focus);
  widget->SetStateTextColor(P::eStatePushed, pushed);

  const int pixelRange = ReadPixelRange(attributes, "pixel_range");
  // -1 means that no usable range was given, and the widget then keeps its own. A range of 0 is
  // passed on.
  if (pixelRange != -1) widget->SetPixelRange(pixelRange);
  widget->SetHorizontalDrag(CNamedAttributes::IsAttributeEqual(attributes, "orientation", "horizontal"));
  // This call also registers the control as a capture object, so the method does not do it itself.
  result = ReadParamControlAttributes(widget->GetParamControl(), attributes, nullptr) && result;
  return AddWidget(widget, attributes, true, size, false, false, width != -1) && result;
}

// Reads one side of an element in pixels as a decimal number. Text that does not parse gives the
// default without a message. Negative values that fit an int are returned unchanged, so callers
// must cope with them, as AddOpenSizedWidget does by turning them into 0.
int CSkinUIElementsHandler::ReadElementExtent(const IConstNamedAttributes& attributes, const char* name,
                                              int defaultValue, bool quiet) {
  long value = 0;
  // value is used only after ParseLong reports success, which also means the attribute has a text
  // to quote in the message below.
  if (Core::ParseLong(attributes.GetAttribute(name), &value, 10) == 0) return defaultValue;
  const int largest = Core::InputLimits::kMaxElementExtent;
  if (value >= INT_MIN && value <= largest) return static_cast<int>(value);
  // Every drawing buffer of the element follows its size: a side is at most
  // what one window can show.
  if (!quiet) {
    // The message quotes the attribute as written and names the value used instead. With quiet
    // set, the same replacement happens without a message.
    m_modelFactory.LogElementMessage(Core::IMessageLog::kWarning,
                                     (std::string(", '") + attributes.GetAttribute(name) + "' : Invalid " + name +
                                      ". Using " + std::to_string(value > largest ? largest : defaultValue) + ".")
                                         .c_str());
  }
  // Too large a value is cut to the limit, while one below the int range falls back on the
  // default, since there is no sensible nearest size for it.
  return value > largest ? largest : defaultValue;
}

// Returns the drag distance, or -1 for "use the widget's default". A missing attribute and an
// explicit -1 both give -1 silently; -5 gives -1 with a warning.
int CSkinUIElementsHandler::ReadPixelRange(const IConstNamedAttributes& attributes, const char* name) {
  const int range = CNamedAttributes::GetIntAttribute(attributes, name, -1);
  if (range >= -1) return range;
  // A negative distance would turn every drag around: ignore it.
  m_modelFactory.LogElementMessage(
      Core::IMessageLog::kWarning,
      (std::string(", '") + attributes.GetAttribute(name) + "' : Invalid " + name + ". Using default.").c_str());
  return -1;
}

// The native counterpart of the text field: the string is connected in the same way, but size and
// placement come from AddEditBox, with fixed defaults instead of a measured text.
bool CSkinUIElementsHandler::OnTextEditBoxStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* box = new Widgets::CGUISysStringEditBox(m_skinUI->GetModel().GetNotFoundString());
  ConnectWritableString(box->GetStringControl(), attributes, nullptr);
  const bool result = AddEditBox(*this, box, attributes);
  m_skinUI->AddCaptureObject(&box->GetStringControl());
  return result;
}

// A native edit box whose text is a formatted parameter value. The format is read first and Update
// rebuilds the text with it, before AddEditBox applies the appearance and places the box.
bool CSkinUIElementsHandler::OnParamTextEditBoxStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* box = new Widgets::CGUISysParamTextEditBox(m_skinUI->GetModel().GetNotFoundParam());
  ConnectWritableParam(box->GetTextControl(), attributes, nullptr);
  bool result = m_modelFactory.ReadValueFormatAttributes(box->GetTextControl().GetFormatter(), attributes);
  box->GetTextControl().Update();
  result = AddEditBox(*this, box, attributes) && result;
  m_skinUI->AddCaptureObject(&box->GetTextControl());
  return result;
}

// ---- images and actions ----

bool CSkinUIElementsHandler::OnImageStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new GUI::LightWidgets::CBitmapLightWidget();
  Graphics::CImageGraphics& image = widget->GetImageGraphics();
  // The callback receives the picture, an optional mask and whether it has alpha, and picks the
  // matching setter. It captures the graphics by reference, so it acts directly on the new widget.
  LoadStateImage(attributes, {"image"},
                 [&image](Graphics::ISharedImage& picture, Graphics::ISharedBitmap* mask, bool alpha) {
                   if (alpha) {
                     image.SetAlphaImage(picture, mask, 255);
                   } else {
                     image.SetImage(picture, mask);
                   }
                 });
  // Stretched wins over tiled when both are asked for.
  const bool repeat = CNamedAttributes::IsAttributeEqual(attributes, "repeat", "true");
  // The later call replaces the mode set by the earlier one, and this order lets stretch win.
  // repeat itself stays true, so the open sides below still follow it when both are asked for.
  if (repeat) image.SetDrawMode(1);
  if (CNamedAttributes::IsAttributeEqual(attributes, "stretch", "true")) image.SetDrawMode(2);
  // The size has to be refreshed once picture and mode are set, because GetSize below supplies the
  // sides that the skin leaves out.
  image.UpdateSize();
  const int width = ReadElementExtent(attributes, "width", -1);
  const int height = ReadElementExtent(attributes, "height", -1);
  const Core::C2DPoint imageSize = image.GetSize();
  // Each side is chosen on its own: with a 32 x 16 picture, width="50" alone gives 50 x 16, not a
  // proportional height.
  const Core::C2DPoint size(width == -1 ? imageSize.x : width, height == -1 ? imageSize.y : height);
  // A tiled image leaves the sides it was not given to the layout.
  return AddWidget(widget, attributes, false, size, width == -1 && repeat, height == -1 && repeat, true);
}

// Builds a frame from nine pictures: four corners, four edges and a centre. Each has its own
// attribute suffix and is loaded separately.
bool CSkinUIElementsHandler::OnImageGroupBoxStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIImageGroupBox();
  Widgets::CImageGroupBoxGraphics& box = widget->GetBoxGraphics();
  // Read row by row; the part indices put the corners first.
  static const struct {
    // Pairs the suffix used in the skin with the index used by the box graphics: corners are 0 to
    // 3, edges 4 to 7 and the centre 8. The order of the rows sets only the loading order, so rows
    // may move as long as each pair stays together.
    const char* suffix;
    int part;
  } kParts[] = {{"_top_left", 0}, {"_top", 4}, {"_top_right", 1},
                {"_left", 5}, {"_center", 8}, {"_right", 6},
                {"_bottom_left", 2}, {"_bottom", 7}, {"_bottom_right", 3}};
  for (const auto& entry : kParts) {
    const int part = entry.part;
    // The part index is captured by value and the box by reference, so each callback keeps the
    // index of its own row.
    LoadStateImage(attributes, {"image", entry.suffix},
                   [&box, part](Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask, bool alpha) {
                     if (alpha) {
                       box.SetPartAlphaImage(part, image, mask, 255);
                     } else {
                       box.SetPartImage(part, image, mask);
                     }
                   });
  }
  const bool result = AddOpenSizedWidget(widget, attributes, false);
  // AddOpenSizedWidget does not hand back the extents it read, so they are read again here. Both
  // must be given: width="200" alone leaves the laying out to the layout's size.
  const int width = ReadElementExtent(attributes, "width", -1);
  const int height = ReadElementExtent(attributes, "height", -1);
  // Lays the parts out; otherwise the layout's size will.
  if (width != -1 && height != -1) box.SetSize(Core::C2DPoint(width, height));
  return result;
}

// The button takes its size from its pictures, so LoadStateImages must run before GetSize. This
// method reads no width or height, and it declares both sides closed.
bool CSkinUIElementsHandler::OnImageActionButtonStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIImageActionButton(m_skinUI->GetModel().GetNotFoundAction());
  ConnectAction(widget->GetActionPointer(), attributes);
  LoadStateImages(widget->GetImageGraphics(), attributes);
  // Publishes the pushed state of the button as a property; a refusal makes the result false, but
  // the button is still placed.
  const bool result = PublishPushedProperty(widget->GetPushableState(), attributes);
  return AddWidget(widget, attributes, true, widget->GetImageGraphics().GetSize(), false, false, true) && result;
}

// With no picture to measure, the area comes from width and height, and a missing side is left to
// the layout. It accepts the mouse by default, since clicking is its only use.
bool CSkinUIElementsHandler::OnInvisibleActionButtonStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIInvisibleActionButton(m_skinUI->GetModel().GetNotFoundAction());
  ConnectAction(widget->GetActionPointer(), attributes);
  return AddOpenSizedWidget(widget, attributes, true);
}

// Maps element names to their handlers. Each row gives the name, the identifying attributes where
// the element has any, and the start and end methods; the ten elements share OnWidgetEnd.
CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::TextElementRows() {
  typedef CSkinUIElementsHandler H;
  // The table is static because the returned rows point into it and must stay valid after the
  // call.
  static const SElementRow kRows[] = {
      {"IMAGE_GROUP_BOX", {}, &H::OnImageGroupBoxStart, &H::OnWidgetEnd},
      {"TEXT", {"string_id"}, &H::OnTextStart, &H::OnWidgetEnd},
      {"TEXT_FIELD", {"string_id"}, &H::OnTextFieldStart, &H::OnWidgetEnd},
      {"TEXT_EDIT_BOX", {"string_id"}, &H::OnTextEditBoxStart, &H::OnWidgetEnd},
      {"IMAGE", {}, &H::OnImageStart, &H::OnWidgetEnd},
      {"PARAM_TEXT", {"param_id"}, &H::OnParamTextStart, &H::OnWidgetEnd},
      {"PARAM_TEXT_EDIT_BOX", {"param_id"}, &H::OnParamTextEditBoxStart, &H::OnWidgetEnd},
      {"PARAM_TEXT_CONTROL", {"param_id"}, &H::OnParamTextControlStart, &H::OnWidgetEnd},
      {"IMAGE_ACTION_BUTTON", {"action_id", "action"}, &H::OnImageActionButtonStart, &H::OnWidgetEnd},
      {"INVISIBLE_ACTION_BUTTON", {"action_id", "action"}, &H::OnInvisibleActionButtonStart, &H::OnWidgetEnd},
  };
  // The count is computed from the array, so a new row needs no other change here.
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
