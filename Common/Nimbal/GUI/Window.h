#pragma once
// Native top-level windows and utility panels.
//
// CWindowRoot keeps the window's state (enabled, visible, position, size,
// opacity, title, content widget) and applies it to the native window when
// there is one; CWindowBase adds the run-time window class, whose key, focus,
// close, resize and dealloc messages come back to the window object, and the
// timer provider and thread invoker of the constructing thread; CWindow adds
// creation inside a parent, the modal run, closing on Escape and the window's
// events handler and keyboard target. Concrete windows implement
// CreateNativeWindow, as a rule with Create or CreatePanel.
//
// Positions and sizes are integer pixels from the top-left corner of the main
// screen, y down; a window's position and size are those of its frame (title
// bar included), the client size that of its content area. [main] throughout.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/GUI/DefaultButtonManager.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

class IWindow : public virtual IObject, public virtual ISystemObject {
public:
  virtual Platform::Native::CWindow* GetNativeHandle() const = 0;  // null before creation
  virtual void ShowTopMost() = 0;
  virtual void SetTitle(const char* title) = 0;
  virtual const char* GetTitle() = 0;
  virtual IWidget* GetContentWidget() = 0;
  virtual void SetContentWidget(IWidget* widget, bool owned) = 0;
  virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
  virtual void SetWindowFlag(bool closeOnEscape) = 0;
};

class ICreatableWindow : public virtual IWindow, public virtual IChildCreate {};

class CWindowRoot : public virtual IWindow, protected virtual IWindowProc {
public:
  CWindowRoot();
  CWindowRoot(const CWindowRoot&) = delete;
  CWindowRoot& operator=(const CWindowRoot&) = delete;
  ~CWindowRoot() override;

  bool IsEnabled() const override { return m_enabled; }
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableEvent; }
  void SetEnabled(bool enabled) override;
  Platform::Native::CWindow* GetNativeWindow() const override;  // the parent window
  void Show(bool show) override;
  bool IsVisible() const override { return m_visible; }
  bool IsShown() const override;
  Nimbal::Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityEvent; }
  void SetPosition(const C2DPoint& position) override;
  void Move(const C2DPoint& offset) override;
  C2DPoint GetPosition() override;
  void BringToFront() override;
  bool IsTransparent() override;
  void SetFocus(bool focus) override;
  bool HasFocus() const override;
  Nimbal::Core::IEventProvider& GetFocusChangedEvent() override { return m_focusEvent; }
  void SetOpacity(float opacity) override;
  float GetOpacity() const override { return m_opacity; }
  Nimbal::Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityEvent; }
  Nimbal::Core::TIArgEventProvider<IEvent&>& GetNativeEventsEvent() override { return m_nativeEvents; }

  Platform::Native::CWindow* GetNativeHandle() const override { return m_nativeWindow; }
  void ShowTopMost() override;
  void SetTitle(const char* title) override;
  const char* GetTitle() override;
  CDefaultButtonManager& GetDefaultButtonManager() override { return m_defaultButtons; }
  void SetWindowFlag(bool closeOnEscape) override { m_closeOnEscape = closeOnEscape; }

  void SetSize(const C2DPoint& size) override;
  C2DPoint GetSize() const override;
  Nimbal::Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeEvent; }

  void Destroy() override;
  Nimbal::Core::IEventProvider& GetDestroyedEvent() override { return m_destroyedEvent; }
  bool IsCreated() const override { return m_nativeWindow != nullptr; }
  C2DPoint GetClientSize() override;
  C2DRectangle GetBounds() override;
  virtual Nimbal::Core::IEventProvider& GetDeletingEvent() { return m_deletingEvent; }

  // Centres the window over its parent (else the main screen), kept wholly on screen.
  void Center();

protected:
  void OnContentSizeChanged();
  void OnContentDeleted();
  void ForgetContent();  // stops listening to the content widget and lets go of it
  // Tells a caller that fired an event whether a listener deleted the window.
  class CDeletionGuard : public GUI::CDeletionGuard {
  public:
    explicit CDeletionGuard(CWindowRoot& window) : GUI::CDeletionGuard(window.m_deletionFlag) {}
  };

  Platform::Native::CWindow* m_nativeWindow;
  Nimbal::Core::CEventProvider m_deletingEvent;
  Nimbal::Core::CEventProvider m_destroyedEvent;
  Nimbal::Core::CEventProvider m_sizeEvent;
  Nimbal::Core::CEventProvider m_focusEvent;
  Nimbal::Core::CEventProvider m_opacityEvent;
  Nimbal::Core::CEventProvider m_enableEvent;
  Nimbal::Core::CEventProvider m_visibilityEvent;
  Nimbal::Core::TArgEventProvider<IEvent&> m_nativeEvents;
  Nimbal::Core::CCharString m_title;
  bool m_enabled;
  C2DPoint m_size;
  bool m_visible;
  C2DPoint m_position;
  float m_opacity;
  Nimbal::Core::TOwnership<IWidget> m_content;
  Nimbal::Core::TCommand<CWindowRoot> m_contentSizeCommand;
  // A content widget deleted by someone else is forgotten, never reached again.
  Nimbal::Core::TCommand<CWindowRoot> m_contentDeletedCommand;
  Nimbal::Core::IEventProvider* m_contentSizeEvent = nullptr;
  Nimbal::Core::IEventProvider* m_contentDeletedEvent = nullptr;
  CDefaultButtonManager m_defaultButtons;
  bool m_closeOnEscape;
  bool* m_deletionFlag = nullptr;
};

class CWindowBase : public CWindowRoot {
public:
  CWindowBase();
  ~CWindowBase() override;

  void Destroy() override;
  IWidget* GetContentWidget() override;
  void SetContentWidget(IWidget* widget, bool owned) override;
  Nimbal::System::ITimerProvider& GetTimerProvider() override { return m_timerProvider; }
  Nimbal::System::IThreadInvoker& GetThreadInvoker() override { return m_threadInvoker; }

  // The window object of a native window (through its instance variable), or null.
  static CWindowBase* GetWindowFromNative(Platform::Native::CObject* window);
  static const char* const kWindowIvar;

protected:
  friend struct CWindowNativeMethods;

  void DefaultProc(INativeEvent& message) override { DefaultNativeHandling(message); }
  virtual Platform::Native::CClass* BuildNativeClass(Platform::Native::CClass* superclass, const char* name);
  virtual void AttachNative();
  virtual void DetachNative();
  virtual void OnNativeDealloc(INativeEvent& message);
  virtual void OnNativeKeyDown(INativeEvent& message);
  virtual void DefaultNativeHandling(INativeEvent& message);
  virtual void OnNativeDestroyed(INativeEvent& message);
  virtual void OnNativeKeyEvent(INativeEvent& message);
  virtual void OnResized() {}
  virtual void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& message) { DefaultNativeHandling(message); }
  virtual void OnCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& message) { DefaultNativeHandling(message); }
  virtual void OnWillClose() {}
  void SetThread(Platform::Native::CThread* thread) { m_threadInvoker.SetThread(thread); }

  void OnNativeResized();
  void ForgetNative();

  Platform::Native::CClass* m_nativeSuperclass;
  COSXTimerProvider m_timerProvider;
  COSXThreadInvoker m_threadInvoker;
  bool m_deallocating = false;  // the native window is in its dealloc: never close it again
};

class CWindow : public CWindowBase, public virtual ICreatableWindow {
public:
  CWindow();
  ~CWindow() override;

  bool CreateInLightWidget(ILightWidget& parent) override { return DoCreateInLightWidget(parent); }
  bool CreateInWidget(IWidget& parent) override { return DoCreateInWidget(parent); }
  bool CreateInWindow(IWindow& parent) override { return DoCreateInWindow(parent); }
  bool CreateInNativeWindow(Platform::Native::CWindow* parent) { return CreateNativeWindow(parent); }

  // A titled, closable window.
  bool Create(Platform::Native::CWindow* parent);
  // A titled utility panel without zoom and miniaturise buttons, not a child of
  // the parent but at least at its level.
  bool CreatePanel(Platform::Native::CWindow* parent);
  bool CreateNative(Platform::Native::CWindow* parent, Platform::Native::CClass* superclass, const char* baseName,
                    unsigned styleMask);
  // The application-modal loop for the window; returns once the window closes.
  void RunModal();
  bool IsModal() const { return m_modal; }

protected:
  Platform::Native::CClass* BuildNativeClass(Platform::Native::CClass* superclass, const char* name) override;
  void OnNativeDestroyed(INativeEvent& message) override;
  void OnNativeKeyEvent(INativeEvent& message) override;
  void OnCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& message) override { message.SetResult(true); }
  void OnWillClose() override;

  virtual bool DoCreateInLightWidget(ILightWidget& parent);
  virtual bool DoCreateInWindow(IWindow& parent);
  virtual bool DoCreateInWidget(IWidget& parent);
  virtual bool CreateNativeWindow(Platform::Native::CWindow* parent) = 0;
  virtual IWidgetEventsTarget& GetEventsHandler() { return m_eventsHandler; }
  virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }

  CNativeWidgetEventsHandler m_eventsHandler;
  CNativeKeyboardTarget m_keyboardTarget;
  bool m_modal;
};

}  // namespace GUI
}  // namespace Nimbal
