/*
 * Shows a plug-in process's editor inside an X11 window owned by someone else, by way of a
 * borderless native window embedded in it. Open takes the shared loop, builds and embeds the
 * window, then has the process open its view in the window's content. From then on Idle turns the
 * loop, and the view's callbacks bring size changes and keys back here. Close undoes this in
 * reverse order and also serves the destructor, a reopening and a failed view. The window exists
 * only while the loop is held, so a null loop means closed.
 */
#include "NimbalExt/RTASPlugin/RTASForeignEditor.h"

#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Platform/Native/HostedLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Presenter.h"
#include "Platform/PluginHost/EffectProcess.h"

namespace NimbalExt {
namespace RTASPlugin {

namespace Native = Platform::Native;

namespace {

// Both extents must lie from 1 up to the limit; the same test covers the sizes asked for in Open
// and those the editor reports later.
bool IsEditorSize(int32_t width, int32_t height) {
  const int32_t most = Nimbal::Core::InputLimits::kMaxElementExtent;
  return width > 0 && height > 0 && width <= most && height <= most;
}

// The window's content takes the size; what it holds stays at its top-left
// corner, where the editor placed itself (frames count from the bottom).
void FitWindow(Native::CWindow* window, int32_t width, int32_t height) {
  Native::CView* content = Native::ContentView(window);
  const double before = Native::Bounds(content).size.height;
  Native::SetContentSize(window, Native::MakeSize(width, height));
  // Growing from 300 to 400 gives 100, and each subview moves up by 100 to keep its distance from
  // the top; shrinking gives a negative shift. Flipped content already counts from the top, so
  // nothing moves.
  const double grown = Native::Bounds(content).size.height - before;
  if (grown == 0 || Native::IsFlipped(content)) return;
  for (Native::CView* view : Native::Subviews(content)) {
    const Native::NRect frame = Native::Frame(view);
    Native::SetFrameOrigin(view, Native::MakePoint(frame.origin.x, frame.origin.y + grown));
  }
}

void AnswerYes(Native::CObject*, Native::Selector, Native::CMessage& message) { message.boolResult = true; }

// Borderless, and still the window the keys go to, as the host's window
// around it is the active one.
Native::CClass* BuildWindowClass(Native::CClass* superclass, const char* name, void*) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  Native::AddMethod(cls, Native::Sel("canBecomeKeyWindow"), &AnswerYes);
  return cls;
}

}  // namespace

CRTASForeignEditor::CRTASForeignEditor(PluginHost::CProcess& process) : m_process(process) {}

CRTASForeignEditor::~CRTASForeignEditor() { Close(); }

bool CRTASForeignEditor::Open(unsigned long parent, const char* displayName, SizeChanged sizeChanged, void* user) {
  Close();
  if (parent == 0) return false;
  m_loop = Native::CHostedLoop::Acquire(displayName);
  if (m_loop == nullptr) return false;
  PluginHost::SRect size;
  m_process.GetViewSize(&size);
  const int32_t width = size.right - size.left, height = size.bottom - size.top;
  if (!IsEditorSize(width, height)) {
    // No window exists yet, so the loop is all there is to give back.
    m_loop->Release();
    m_loop = nullptr;
    return false;
  }
  Native::CClass* cls = Nimbal::GUI::GetWrappingClass(Native::WindowClass(), "RTASForeignWindow", &BuildWindowClass, nullptr);
  m_window = Native::CreateWindow(cls, Native::MakeRect(0, 0, width, height), Native::kBorderlessWindowMask);
  // Close releases the window itself after closing it; a window that also released itself on
  // closing would be released twice.
  Native::SetReleasedWhenClosed(m_window, false);
  m_loop->Presenter().EmbedIn(m_window, parent);
  PH_ViewCallbacks callbacks{};
  callbacks.user = this;
  callbacks.size_changed = &CRTASForeignEditor::OnSizeChanged;
  callbacks.key_down = &CRTASForeignEditor::OnKeyDown;
  if (m_process.OpenView(Native::ContentView(m_window), &callbacks) != PH_OK) {
    Close();
    return false;
  }
  // The editor may have taken another size while it opened.
  m_process.GetViewSize(&size);
  if (IsEditorSize(size.right - size.left, size.bottom - size.top))
    FitWindow(m_window, size.right - size.left, size.bottom - size.top);
  Native::MakeKeyAndOrderFront(m_window);
  Native::Display(m_window);
  // Kept only once opening has succeeded, so a failed Open leaves no callback of the caller
  // behind.
  m_sizeChanged = sizeChanged;
  m_user = user;
  return true;
}

unsigned long CRTASForeignEditor::GetXWindow() const {
  // A window implies a held loop, so the loop needs no test of its own.
  return m_window != nullptr ? m_loop->Presenter().XWindowOf(m_window) : 0;
}

void CRTASForeignEditor::GetSize(int32_t* width, int32_t* height) const {
  *width = 0;
  *height = 0;
  if (m_window == nullptr) return;
  const Native::NRect content = Native::ContentRect(m_window);
  *width = int32_t(content.size.width);
  *height = int32_t(content.size.height);
}

void CRTASForeignEditor::Idle() {
  if (m_loop != nullptr) m_loop->Turn();
}

void CRTASForeignEditor::Close() {
  if (m_loop == nullptr) return;
  // A menu or dialog of the editor must not outlive it.
  m_loop->EndModals();
  if (m_window != nullptr) {
    // The view goes before the window whose content it was opened in, and the loop last, since its
    // presenter serves that window.
    m_process.CloseView();
    Native::Close(m_window);
    Native::Release(m_window);
    m_window = nullptr;
  }
  m_sizeChanged = nullptr;
  m_user = nullptr;
  m_loop->Release();
  m_loop = nullptr;
}

void CRTASForeignEditor::OnSizeChanged(void* user, int32_t width, int32_t height) {
  auto* self = static_cast<CRTASForeignEditor*>(user);
  // A report without a window or with an unusable size is dropped whole: the window keeps its size
  // and the caller hears nothing.
  if (self->m_window == nullptr || !IsEditorSize(width, height)) return;
  FitWindow(self->m_window, width, height);
  // The window is fitted first, so a caller that asks for the size from its callback finds the
  // window already resized.
  if (self->m_sizeChanged != nullptr) self->m_sizeChanged(self->m_user, width, height);
}

void CRTASForeignEditor::OnKeyDown(void* user, const char*, uint32_t, uint32_t) {
  auto* self = static_cast<CRTASForeignEditor*>(user);
  if (self->m_loop != nullptr) self->m_loop->Presenter().ForwardKeyToParent();
}

}  // namespace RTASPlugin
}  // namespace NimbalExt
