/*
 * Opens the editor in a container view inside the host's view and passes its size, opacity and
 * unused keys on to the effect process. While nothing is attached, a size request opens the editor
 * in an empty placeholder view instead; Attach then opens it in the container. m_attached gates
 * both editor events, and m_lastSize holds the size last taken over, so that repeated events are
 * dropped. The container points back to the helper through an instance variable, which the
 * destructor clears.
 */
#include "NimbalExt/RTASPlugin/RTASPluginView.h"

#include <string>

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Window.h"

namespace NimbalExt {
namespace RTASPlugin {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;

namespace {

const char kHelperIvar[] = "m_RTASPluginViewHelper";

void AnswerYes(Native::CObject*, Native::Selector, Native::CMessage& message) { message.boolResult = true; }

// Encodes each code point in one to four bytes, the first byte telling how many follow: U+00E9
// gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
std::string ToUTF8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

void CRTASPluginViewHelper::OnKeyDown(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  auto* helper = static_cast<CRTASPluginViewHelper*>(Native::GetIvar(self, kHelperIvar));
  Native::CEvent* event = Native::AsEvent(message.object);
  // The variable is null once the helper is gone; the key is then dropped.
  if (helper == nullptr || event == nullptr) return;
  helper->m_process.ReportUnusedKey(ToUTF8(Native::Characters(event)).c_str(), Native::ModifierFlags(event),
                                    Native::KeyCode(event));
}

namespace {

// A flipped container whose key presses, unused by the editor's widgets
// below it, go to the host instead of up the host's own view chain.
Native::CClass* BuildContainerClass(Native::CClass* superclass, const char* name, void* keyDown) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  // Flipped puts the origin at the top left; accepting first responder is what lets Attach give
  // the container the keyboard focus.
  Native::AddMethod(cls, Native::Sel("isFlipped"), &AnswerYes);
  Native::AddMethod(cls, Native::Sel("acceptsFirstResponder"), &AnswerYes);
  Native::AddMethod(cls, Native::Sel("keyDown:"), reinterpret_cast<Native::Method>(keyDown));
  Native::AddIvar(cls, kHelperIvar);
  return cls;
}

}  // namespace

CRTASPluginViewHelper::CRTASPluginViewHelper(Nimbal::Audio::Plugin::IPluginGUI& editor,
                                             PluginHost::CProcess& process)
    : m_sizeCommand(this, &CRTASPluginViewHelper::OnEditorSizeChanged),
      m_editor(editor),
      m_process(process),
      m_opacityCommand(this, &CRTASPluginViewHelper::OnEditorOpacityChanged) {
  m_placeholder = Native::CreateView(Native::ViewClass(), Native::MakeRect(0, 0, 0, 0));
  m_editor.GetSizeChangedEvent().Connect(m_sizeCommand);
  m_editor.GetOpacityChangedEvent().Connect(m_opacityCommand);
}

CRTASPluginViewHelper::~CRTASPluginViewHelper() {
  m_editor.Close();
  m_editor.GetSizeChangedEvent().Disconnect(&m_sizeCommand);
  m_editor.GetOpacityChangedEvent().Disconnect(&m_opacityCommand);
  if (m_container != nullptr) {
    // Another owner may keep the container alive past the release below, and a late key press must
    // not reach the destroyed helper.
    Native::SetIvar(m_container, kHelperIvar, nullptr);
    Native::RemoveFromSuperview(m_container);
    Native::Release(m_container);
  }
  Native::Release(m_placeholder);
}

void CRTASPluginViewHelper::GetViewSize(PluginHost::SRect* rect) {
  // An attached editor is already open in the container; opening it in the placeholder would take
  // it out of the host's view.
  if (!m_attached) m_editor.Open(m_placeholder);
  const C2DPoint size = m_editor.GetSize();
  rect->top = 0;
  rect->left = 0;
  rect->bottom = int16_t(size.y);
  rect->right = int16_t(size.x);
}

void CRTASPluginViewHelper::PlaceContainer(const C2DPoint& size) {
  Native::CView* host = Native::Superview(m_container);
  double y = 0;
  // In an unflipped host view y grows upwards from the bottom: with a host height of 600 and an
  // editor height of 400, y = 200 puts the top edges together. Without a superview y stays 0.
  if (host != nullptr && !Native::IsFlipped(host)) y = Native::Bounds(host).size.height - size.y;
  Native::SetFrame(m_container, Native::MakeRect(0, y, size.x, size.y));
}

void CRTASPluginViewHelper::Attach(void* hostView) {
  Native::CView* host = Native::AsView(static_cast<Native::CObject*>(hostView));
  if (host == nullptr) {
    m_editor.Close();
    if (m_container != nullptr) Native::RemoveFromSuperview(m_container);
    m_attached = false;
    return;
  }
  if (m_container == nullptr) {
    // OnKeyDown is private, so its address is taken here and passed through to BuildContainerClass
    // as a plain pointer.
    Native::CClass* cls = Nimbal::GUI::GetWrappingClass(Native::ViewClass(), "RTASPluginContainer", &BuildContainerClass,
                                                        reinterpret_cast<void*>(&CRTASPluginViewHelper::OnKeyDown));
    m_container = Native::CreateView(cls, Native::MakeRect(0, 0, 0, 0));
    Native::SetIvar(m_container, kHelperIvar, this);
  }
  if (Native::Superview(m_container) != host) {
    Native::Retain(m_container);
    Native::RemoveFromSuperview(m_container);
    Native::AddSubview(host, m_container);
    Native::Release(m_container);
  }
  m_editor.Open(m_container);
  // Keys reach the editor (and, unused, the host) without a click in it first.
  Native::CWindow* window = Native::WindowOf(host);
  if (window != nullptr && Native::FirstResponder(window) == nullptr) Native::MakeFirstResponder(window, m_container);
  // Set after Open and before Show: on a first attach, size events raised while opening are
  // ignored because the size is read just below, while those raised by Show are reported.
  m_attached = true;
  m_lastSize = m_editor.GetSize();
  PlaceContainer(m_lastSize);
  m_editor.Show(true);
  m_process.ReportViewOpacity(m_editor.GetOpacity());
}

void CRTASPluginViewHelper::OnEditorSizeChanged() {
  if (!m_attached) return;
  const C2DPoint size = m_editor.GetSize();
  if (size == m_lastSize) return;
  // Stored before the host is told, so that an event with the same size raised by the calls below
  // ends at the comparison above.
  m_lastSize = size;
  PluginHost::SRect bounds;
  bounds.bottom = int16_t(size.y);
  bounds.right = int16_t(size.x);
  if (PluginHost::CPlugInView* view = m_process.GetPlugInView()) view->SetBounds(bounds);
  PlaceContainer(size);
  m_process.ReportViewSize(size.x, size.y);
}

void CRTASPluginViewHelper::OnEditorOpacityChanged() {
  if (m_attached) m_process.ReportViewOpacity(m_editor.GetOpacity());
}

}  // namespace RTASPlugin
}  // namespace NimbalExt
