/*
 * Runs a process's editor in a borderless window embedded in a foreign X window. Open takes a use
 * of the hosted loop, checks the editor's size, embeds the window and only then opens the view in
 * its content. From then on Idle turns the loop, and the editor's callbacks come back through the
 * static functions, which find the object in the user pointer. Close undoes these steps in
 * reverse, and Open also uses it to clear an earlier view or a failed opening.
 */
#include "Platform/PluginHost/LV2UI/ForeignView.h"

#include "Platform/Native/HostedLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Presenter.h"
#include "Platform/PluginHost/EffectProcess.h"

namespace PluginHost {
namespace LV2UI {

namespace Native = Platform::Native;

namespace {

// The view's rectangle has 16-bit sides; the layer's windows are at least a pixel.
bool IsEditorSize(int32_t width, int32_t height) { return width > 0 && height > 0; }

// The window's content takes the size; what it holds stays at its top-left
// corner, where the editor placed itself (frames count from the bottom).
void FitWindow(Native::CWindow* window, int32_t width, int32_t height) {
  // Growing from 300 to 400 pixels leaves a full-height view at y 0 with its top at 300; adding
  // the 100 gained puts the top at 400 again. Shrinking gives a negative difference and moves the
  // views down. A flipped content view counts from the top, so nothing has to move.
  Native::CView* content = Native::ContentView(window);
  const double before = Native::Bounds(content).size.height;
  Native::SetContentSize(window, Native::MakeSize(width, height));
  const double grown = Native::Bounds(content).size.height - before;
  if (grown == 0 || Native::IsFlipped(content)) return;
  for (Native::CView* view : Native::Subviews(content)) {
    const Native::NRect frame = Native::Frame(view);
    Native::SetFrameOrigin(view, Native::MakePoint(frame.origin.x, frame.origin.y + grown));
  }
}

}  // namespace

CForeignView::CForeignView(CProcess& process) : m_process(process) {}

CForeignView::~CForeignView() { Close(); }

bool CForeignView::Open(unsigned long parent, const char* displayName, SizeChanged sizeChanged, void* user) {
  Close();
  if (parent == 0) return false;
  m_loop = Native::CHostedLoop::Acquire(displayName);
  if (m_loop == nullptr) return false;
  SRect size;
  m_process.GetViewSize(&size);
  const int32_t width = size.right - size.left, height = size.bottom - size.top;
  if (!IsEditorSize(width, height)) {
    m_loop->Release();
    m_loop = nullptr;
    return false;
  }
  m_window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, width, height), Native::kBorderlessWindowMask);
  // Close both closes and releases the window, so closing alone must not release it.
  Native::SetReleasedWhenClosed(m_window, false);
  m_loop->Presenter().EmbedIn(m_window, parent);
  PH_ViewCallbacks callbacks{};
  callbacks.user = this;
  callbacks.size_changed = &CForeignView::OnSizeChanged;
  callbacks.key_down = &CForeignView::OnKeyDown;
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
  // Set only after the opening, so sizes the editor reports during OpenView fit the window but are
  // not passed to the host. The caller gets the resulting size from GetSize.
  m_sizeChanged = sizeChanged;
  m_user = user;
  return true;
}

unsigned long CForeignView::GetXWindow() const {
  return m_window != nullptr ? m_loop->Presenter().XWindowOf(m_window) : 0;
}

void CForeignView::GetSize(int32_t* width, int32_t* height) const {
  *width = 0;
  *height = 0;
  if (m_window == nullptr) return;
  const Native::NRect content = Native::ContentRect(m_window);
  *width = int32_t(content.size.width);
  *height = int32_t(content.size.height);
}

void CForeignView::Idle() {
  if (m_loop != nullptr) m_loop->Turn();
}

void CForeignView::Close() {
  // The loop pointer marks whether anything is held, so a second Close, or the destructor after
  // one, does nothing.
  if (m_loop == nullptr) return;
  // A menu or dialog of the editor must not outlive it.
  m_loop->EndModals();
  if (m_window != nullptr) {
    // The view goes before the window whose content it was opened in, and the loop is released
    // last because its presenter embedded that window.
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

void CForeignView::OnSizeChanged(void* user, int32_t width, int32_t height) {
  auto* self = static_cast<CForeignView*>(user);
  if (self->m_window == nullptr || !IsEditorSize(width, height)) return;
  FitWindow(self->m_window, width, height);
  if (self->m_sizeChanged != nullptr) self->m_sizeChanged(self->m_user, width, height);
}

void CForeignView::OnKeyDown(void* user, const char*, uint32_t, uint32_t) {
  auto* self = static_cast<CForeignView*>(user);
  // The presenter forwards the key press itself, so the characters and codes passed here are not
  // needed.
  if (self->m_loop != nullptr) self->m_loop->Presenter().ForwardKeyToParent();
}

}  // namespace LV2UI
}  // namespace PluginHost
