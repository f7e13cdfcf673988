/*
 * Ties an OpenGL context to a native view and makes it current around setup and drawing. OnCreate
 * makes the context, but it is attached to the view only in OnLockFocus, which the native
 * lockFocus method reaches through an instance variable holding the widget. Frame, window and
 * visibility changes lead to InitCurrent and the subclass's InitGL; OnDraw runs its RenderGL.
 */
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"

#include "Platform/Native/GLLibrary.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

namespace Native = Platform::Native;

const char* const COpenGLWidgetBase::kWidgetIvar = "m_COpenGLWidgetBaseMember";

namespace {

// The formats tried in turn: multisampled by 4, by 2, then without.
const unsigned kFormats[3][12] = {
    {Native::kPFAAccelerated, Native::kPFADoubleBuffer, Native::kPFANoRecovery, Native::kPFADepthSize, 32,
     Native::kPFASampleBuffers, 1, Native::kPFASamples, 4, 0},
    {Native::kPFAAccelerated, Native::kPFADoubleBuffer, Native::kPFANoRecovery, Native::kPFADepthSize, 32,
     Native::kPFASampleBuffers, 1, Native::kPFASamples, 2, 0},
    {Native::kPFAAccelerated, Native::kPFADoubleBuffer, Native::kPFADepthSize, 32, 0},
};

// With a context current, so the renderer is loaded.
const char* GLText(GLenum name) {
  const GLubyte* text = Native::GLFunctions()->glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

struct COpenGLNativeMethods {
  static void LockFocus(Native::CObject* self, Native::Selector selector, Native::CMessage&) {
    COpenGLWidgetBase* widget = static_cast<COpenGLWidgetBase*>(Native::GetIvar(self, COpenGLWidgetBase::kWidgetIvar));
    Private::COSXNativeEvent wrapped(self, selector);
    // Null before DoCreate has stored the widget and after the destructor has cleared it; the
    // superclass then handles the message alone.
    if (widget == nullptr) {
      wrapped.CallDefault(Native::Superclass(Native::ClassOf(self)));
      return;
    }
    widget->OnLockFocus(wrapped);
  }
};

COpenGLWidgetBase::COpenGLWidgetBase() : m_context(nullptr) {}

COpenGLWidgetBase::~COpenGLWidgetBase() {
  // Cleared first, so a lockFocus that arrives from here on no longer reaches this object.
  Native::SetIvar(m_nativeView, kWidgetIvar, nullptr);
  Native::ClearDrawable(m_context);
  Native::Release(m_context);
  m_context = nullptr;
}

Native::CClass* COpenGLWidgetBase::BuildNativeClass(Native::CClass* superclass, const char* name) {
  Native::CClass* cls = CWidget::BuildNativeClass(superclass, name);
  Native::AddMethod(cls, "lockFocus", &COpenGLNativeMethods::LockFocus);
  Native::AddIvar(cls, kWidgetIvar);
  return cls;
}

bool COpenGLWidgetBase::DoCreate(IWidget& parent) {
  const bool created = CreateNativeView(parent.GetNativeView(), Native::ViewClass(), "COpenGLWidgetBase");
  if (created) Native::SetIvar(m_nativeView, kWidgetIvar, this);
  return created;
}

bool COpenGLWidgetBase::OnCreate(IWindowCreateEvent& event) {
  Native::CPixelFormat* format = nullptr;
  for (const unsigned* attributes : kFormats) {
    format = Native::CreatePixelFormat(attributes);
    // The first format granted wins, so the order of kFormats is the order of preference.
    if (format != nullptr) break;
  }
  // Asked for even without a format: the widget then exists without a renderer.
  Native::ClearDrawable(m_context);
  // A repeated creation replaces the earlier context instead of leaking it.
  Native::Release(m_context);
  m_context = Native::CreateOpenGLContext(format);
  Native::Release(format);
  Native::ClearDrawable(m_context);
  // Without a current context the three texts keep their values, and creation still goes on.
  if (Native::MakeCurrentContext(m_context)) {
    m_vendor = GLText(GL_VENDOR);
    m_renderer = GLText(GL_RENDERER);
    m_version = GLText(GL_VERSION);
    Native::ClearCurrentContext();
  }
  return CWidget::OnCreate(event);
}

void COpenGLWidgetBase::InitCurrent() {
  if (!Native::MakeCurrentContext(m_context)) return;
  InitGL();
  Native::ClearCurrentContext();
}

void COpenGLWidgetBase::OnDraw(Private::COSXNativeDrawEvent&) {
  if (!Native::MakeCurrentContext(m_context)) return;
  RenderGL();
  // Flushed while the context is still current, after the whole frame is drawn.
  Native::FlushBuffer(m_context);
  Native::ClearCurrentContext();
}

void COpenGLWidgetBase::OnFrameChanged() {
  CDeletionGuard guard(*this);
  CWidget::OnFrameChanged();
  // The base class's handling may delete this widget, so the guard is asked before any member is
  // touched.
  if (guard.deleted || m_context == nullptr) return;
  Native::UpdateContext(m_context);
  // Run whatever UpdateContext returned, since the viewport and aspect ratio depend on the new
  // size.
  InitCurrent();
}

void COpenGLWidgetBase::OnMovedToWindow(INativeEvent& message) {
  CDeletionGuard guard(*this);
  CWidget::OnMovedToWindow(message);
  if (!guard.deleted && Native::UpdateContext(m_context)) InitCurrent();
}

void COpenGLWidgetBase::OnLockFocus(INativeEvent& message) {
  DefaultProc(message);
  if (m_context == nullptr) return;
  // True at the first focus, as OnCreate leaves the context without a view. The state is set up at
  // once, before anything is drawn into the new view.
  if (Native::ContextView(m_context) != m_nativeView) {
    Native::SetContextView(m_context, m_nativeView);
    InitCurrent();
  }
  // The visible part moves with the window too, not only with the widget's frame.
  if (Native::UpdateContext(m_context)) InitCurrent();
}

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
