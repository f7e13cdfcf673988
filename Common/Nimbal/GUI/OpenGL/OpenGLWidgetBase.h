#pragma once
// A native widget that renders with OpenGL. Its context is made with the view
// and attached to it at the first drawing, when InitGL runs once; InitGL runs
// again after every size change, RenderGL draws each frame. The context is
// current only around those calls. The driver's vendor, renderer and version
// are read at creation. Without a usable context (no pixel format accepted)
// the widget exists but never calls InitGL or RenderGL. [main] throughout.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/GUI/Widget.h"
#include "Platform/Native/OpenGL.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

class COpenGLWidgetBase : public CWidget {
public:
  COpenGLWidgetBase();
  ~COpenGLWidgetBase() override;

  const char* GetVendor() const { return m_vendor.GetString(); }
  const char* GetVersion() const { return m_version.GetString(); }
  const char* GetRenderer() const { return m_renderer.GetString(); }
  Platform::Native::COpenGLContext* GetContext() const { return m_context; }

  static const char* const kWidgetIvar;

protected:
  friend struct COpenGLNativeMethods;

  Platform::Native::CClass* BuildNativeClass(Platform::Native::CClass* superclass, const char* name) override;
  void OnFrameChanged() override;
  bool DoCreate(IWidget& parent) override;
  bool OnCreate(IWindowCreateEvent& event) override;
  void OnDraw(Private::COSXNativeDrawEvent& message) override;
  void OnMovedToWindow(INativeEvent& message) override;
  void OnLockFocus(INativeEvent& message);

  // Set up the current context for the view's size: viewport, projection, state.
  virtual void InitGL() = 0;
  // Draw one frame into the current context.
  virtual void RenderGL() = 0;

  void InitCurrent();  // InitGL with the context current, when it can be made current

  Platform::Native::COpenGLContext* m_context;
  Nimbal::Core::CCharString m_vendor;
  Nimbal::Core::CCharString m_version;
  Nimbal::Core::CCharString m_renderer;
};

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
