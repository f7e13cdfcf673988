/*
 * Keeps a native text field and a text of the data model in step, in both directions. Methods
 * added to the field's run-time class find the box through the instance variable that DoCreate
 * sets, then lead to OnBeginEditing, OnTextChanged and OnEndEditing, which open a capture, write
 * the typed text and close the capture. The other way, the text's change event runs Refresh, which
 * sends a value to the field only when it differs. Text colour, background, font and border are
 * stored in the box, so they can be set before the field exists; DoCreate sends them.
 */
#include "Nimbal/GUI/Widgets/TextEditBoxBase.h"

#include <cstring>
#include <string>

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/TextField.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;
namespace Utils = OSXGUIUtils;

const char* const CTextEditBoxBase::kBoxIvar = "m_GUISysTextEditBoxBaseMember";

// The text methods of the field's run-time class: the platform's own handling
// first, then the box found through the back pointer (none: nothing).
struct CTextEditBoxNativeMethods {
  using Handler = void (CTextEditBoxBase::*)();
  static void Run(Native::CObject* self, Native::Selector selector, Native::CMessage& message, Handler handler) {
    CTextEditBoxBase* box = static_cast<CTextEditBoxBase*>(Native::GetIvar(self, CTextEditBoxBase::kBoxIvar));
    // The link is set in DoCreate and cleared in the destructor, so a field that outlives its box
    // can still send notifications here without reaching freed memory.
    if (box == nullptr) return;
    Private::COSXNativeNotificationEvent wrapped(self, selector, message.object);
    box->DefaultProc(wrapped);
    (box->*handler)();
  }
  static void Begin(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    Run(self, selector, message, &CTextEditBoxBase::OnBeginEditing);
  }
  static void Change(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    Run(self, selector, message, &CTextEditBoxBase::OnTextChanged);
  }
  static void End(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    Run(self, selector, message, &CTextEditBoxBase::OnEndEditing);
  }
};

// A null text is accepted: the box then shows nothing from the model, and each later use of m_text
// checks for it.
CTextEditBoxBase::CTextEditBoxBase(CText* text)
    : m_text(text),
      m_textChangedCommand(nullptr),
      m_refreshing(false),
      m_changeOnType(true),
      m_textColor(Utils::GetSystemColor(0)),
      m_backgroundColor(Utils::GetSystemColor(1)),
      m_editBackgroundColor(Utils::GetSystemColor(1)),
      m_font(nullptr),
      m_bordered(true) {
  m_textChangedCommand = new Nimbal::Core::TCommand<CTextEditBoxBase>(this, &CTextEditBoxBase::Refresh);
  if (m_text != nullptr) m_text->GetValueChangedEventProvider().Connect(m_textChangedCommand);
  ICursor* cursor = CCursor::CreateSystemCursor(kCursorIBeam);
  SetCursor(cursor);
  delete cursor;
  SetSize(C2DPoint(75, 23));
  SetCanBecomeKeyView(true);
}

CTextEditBoxBase::~CTextEditBoxBase() {
  // Cut first, so that no notification from the field reaches a half-destroyed box. The command is
  // deleted only after the text has let go of it, since the text must outlive the box and could
  // still notify.
  Native::SetIvar(m_nativeView, kBoxIvar, nullptr);
  Nimbal::Core::ICommand* command = m_textChangedCommand;
  if (m_text != nullptr) m_text->GetValueChangedEventProvider().Disconnect(command, false);
  delete m_textChangedCommand;
  m_textChangedCommand = nullptr;
  delete m_font;
  m_font = nullptr;
}

namespace {

void SendColor(Native::CTextField* field, const Nimbal::Graphics::CRGBColor& color, bool text) {
  // Without a field the colour stays in the box alone, and DoCreate sends it later.
  if (field == nullptr) return;
  Native::CColor* native = Utils::RGBToColor(color);
  if (text)
    Native::SetTextFieldTextColor(field, native);
  else
    Native::SetTextFieldBackgroundColor(field, native);
  Native::Release(native);
}

}  // namespace

void CTextEditBoxBase::SetTextColor(const Nimbal::Graphics::CRGBColor& color) {
  if (color == m_textColor) return;
  m_textColor = color;
  SendColor(Native::AsTextField(m_nativeView), color, true);
}

void CTextEditBoxBase::SetBackgroundColor(const Nimbal::Graphics::CRGBColor& color) {
  if (color == m_backgroundColor) return;
  m_backgroundColor = color;
  SendColor(Native::AsTextField(m_nativeView), color, false);
}

void CTextEditBoxBase::SetEditBackgroundColor(const Nimbal::Graphics::CRGBColor& color) { m_editBackgroundColor = color; }

void CTextEditBoxBase::SetBordered(bool bordered) {
  m_bordered = bordered;
  Native::SetBordered(Native::AsTextField(m_nativeView), bordered);
}

void CTextEditBoxBase::SetFont(Nimbal::Graphics::IFont& font) {
  Native::CTextField* field = Native::AsTextField(m_nativeView);
  // The field drops the old font before m_font is deleted, because the native font it shows came
  // from that object.
  Native::SetControlFont(field, nullptr);
  delete m_font;
  m_font = font.Clone();
  if (m_font != nullptr) Native::SetControlFont(field, m_font->GetNativeFont());
}

void CTextEditBoxBase::SelectAll() { Native::SelectText(Native::AsTextField(m_nativeView)); }

bool CTextEditBoxBase::DoCreate(IWidget& parent) {
  if (!CreateNativeView(parent.GetNativeView(), Native::TextFieldClass(), "CTextEditBoxBase")) return false;
  Native::CTextField* field = Native::AsTextField(m_nativeView);
  // From here on the notifications find this box; the settings and the first text follow.
  Native::SetIvar(field, kBoxIvar, this);
  if (m_font != nullptr) Native::SetControlFont(field, m_font->GetNativeFont());
  SendColor(field, m_textColor, true);
  SendColor(field, m_backgroundColor, false);
  Native::SetBordered(field, m_bordered);
  Native::SetScrollable(field, true);
  Native::SetStringValue(field, m_text != nullptr ? m_text->GetValue() : nullptr);
  return true;
}

Native::CClass* CTextEditBoxBase::BuildNativeClass(Native::CClass* superclass, const char* name) {
  Native::CClass* cls = CWidget::BuildNativeClass(superclass, name);
  // These are the notification methods AppKit calls on a text field. The instance variable added
  // below is what SetIvar fills and Run reads.
  Native::AddMethod(cls, "textDidBeginEditing:", &CTextEditBoxNativeMethods::Begin);
  Native::AddMethod(cls, "textDidChange:", &CTextEditBoxNativeMethods::Change);
  Native::AddMethod(cls, "textDidEndEditing:", &CTextEditBoxNativeMethods::End);
  Native::AddIvar(cls, kBoxIvar);
  return cls;
}

// Only a difference is sent to the field: a value the field wrote itself
// comes back equal, and the caret stays where it is.
void CTextEditBoxBase::Refresh() {
  CWidget::Refresh();
  // A change notified while the field is being updated must not start a second update inside the
  // first.
  if (m_refreshing) return;
  m_refreshing = true;
  Native::CTextField* field = Native::AsTextField(m_nativeView);
  const std::string shown = Native::StringValue(field);
  // No field and an empty field are kept apart: with a field showing "" and a null value exactly
  // one side is null, so they differ and null is sent; with "" on both sides nothing is sent.
  const char* fieldText = field != nullptr ? shown.c_str() : nullptr;
  const char* value = m_text != nullptr ? m_text->GetValue() : nullptr;
  const bool differ = (fieldText == nullptr) != (value == nullptr) ||
                      (fieldText != nullptr && value != nullptr && std::strcmp(fieldText, value) != 0);
  if (differ) Native::SetStringValue(field, value);
  m_refreshing = false;
}

void CTextEditBoxBase::WriteFieldToText() {
  Native::CTextField* field = Native::AsTextField(m_nativeView);
  if (field == nullptr || m_text == nullptr) return;
  const std::string value = Native::StringValue(field);
  // SetValue may run listeners that delete the box, so no member is used after it. OnEndEditing
  // holds a guard for the same reason.
  m_text->SetValue(value.c_str());
}

void CTextEditBoxBase::OnBeginEditing() {
  // Opens the capture that OnEndEditing closes, so the writes in between belong to one edit.
  if (m_text != nullptr) m_text->BeginCapture();
}

void CTextEditBoxBase::OnTextChanged() {
  // With change on type off, the value keeps its old text until editing ends.
  if (m_changeOnType) WriteFieldToText();
}

void CTextEditBoxBase::OnEndEditing() {
  CDeletionGuard guard(*this);
  // The flag is used up here, so a cancel skips one write and the next edit is written normally.
  // The capture is ended on both paths.
  if (m_cancelling)
    m_cancelling = false;
  else
    WriteFieldToText();
  if (!guard.deleted && m_text != nullptr) m_text->EndCapture();
}

void CTextEditBoxBase::CancelEditing() {
  Native::CTextField* field = Native::AsTextField(m_nativeView);
  if (field == nullptr || !Native::IsEditing(field)) return;
  CDeletionGuard guard(*this);
  m_cancelling = true;
  // Losing the focus makes the field send textDidEndEditing while this call runs, so OnEndEditing
  // sees m_cancelling and skips the write.
  Native::MakeFirstResponder(Native::WindowOf(Native::AsView(m_nativeView)), nullptr);  // editing ends with the focus
  if (guard.deleted) return;
  // Needed when no end of editing arrived to clear the flag; otherwise the next edit would be
  // lost.
  m_cancelling = false;
  Refresh();
}

void CTextEditBoxBase::OnNativeInput(Private::COSXNativeNSEvent& message) {
  CDeletionGuard guard(*this);
  CWidget::OnNativeInput(message);
  if (guard.deleted) return;
  Native::CEvent* event = message.GetNSEvent();
  // Return counts on release and Escape on press. After the Return event the box may be gone, but
  // the next test sees a key-up and touches no member.
  if (Native::EventType(event) == Native::kKeyUp && Utils::TranslateKeyCode(event) == kKeyReturn) m_returnKeyEvent.Notify();
  if (Native::EventType(event) == Native::kKeyDown && Utils::TranslateKeyCode(event) == kKeyEscape) {
    CancelEditing();
    if (!guard.deleted) m_escapeKeyEvent.Notify();
  }
}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
