#pragma once
// Native widgets: toolkit objects that own one native view.
//
// CWidgetRoot keeps the widget's state while no view exists (enabled, visible,
// position, size, opacity, cursor, flags) and answers from it; setters act on
// the view once it exists, compare with the stored value and fire their event
// only on a change. CWidgetBase adds the native side: the run-time view class,
// the timer provider and thread invoker, the tracking area, the deferred redraw
// and the handlers of native messages, which by default replay the message on
// the native superclass. CWidget adds creation inside a parent, the default
// events target, drawing of an attached graphics object (optionally through a
// cache bitmap) and hit testing.
//
// Positions and sizes are integer pixels, top-left origin, y down, relative to
// the parent view. Everything here runs on the thread that created the view
// ([main]).

#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/DeletionGuard.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/NativeEvent.h"
#include "Nimbal/GUI/OSXThreadInvoker.h"
#include "Nimbal/GUI/OSXTimerProvider.h"
#include "Nimbal/GUI/WidgetEventsTarget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace Graphics {
class IBitmap;
}
namespace GUI {

class ILightWidget;
class IWindow;
class IWidget;

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;

class IObject : public virtual Nimbal::Core::IEnable, public virtual Nimbal::Graphics::I2DSize {
public:
  virtual Platform::Native::CWindow* GetNativeWindow() const = 0;
  virtual void Show(bool show) = 0;
  virtual bool IsVisible() const = 0;  // the stored flag
  virtual bool IsShown() const = 0;    // really visible
  virtual Nimbal::Core::IEventProvider& GetVisibilityChangedEvent() = 0;
  virtual void SetPosition(const C2DPoint& position) = 0;
  virtual void Move(const C2DPoint& offset) = 0;
  virtual C2DPoint GetPosition() = 0;
  virtual void BringToFront() = 0;
  virtual bool IsTransparent() = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual bool HasFocus() const = 0;
  virtual Nimbal::Core::IEventProvider& GetFocusChangedEvent() = 0;
  virtual void SetOpacity(float opacity) = 0;
  virtual float GetOpacity() const = 0;
  virtual Nimbal::Core::IEventProvider& GetOpacityChangedEvent() = 0;
  virtual Nimbal::Core::TIArgEventProvider<IEvent&>& GetNativeEventsEvent() = 0;
};

class IWidgetBase : public virtual IObject {
public:
  // The visual state; skin widgets index their state images with it.
  enum EWidgetState : int32_t { kStateDisabled = 0, kStateNormal = 1, kStateFocused = 2, kStateMouseOver = 3 };

  virtual void SetFocusOnMouseOver(bool focus) = 0;
  virtual bool GetFocusOnMouseOver() const = 0;
  virtual bool IsMouseOver() const = 0;
  virtual bool HitTest(const C2DPoint& point) = 0;
  virtual Nimbal::Core::TIArgEventProvider<const C2DPoint&>& GetMousePositionEvent() = 0;
  virtual Nimbal::Core::IEventProvider& GetMouseOverChangedEvent() = 0;
  virtual void SetAcceptsMouse(bool accepts) = 0;
  virtual bool AcceptsMouse() const = 0;
  virtual void Invalidate(const C2DRectangle& rect) = 0;
  virtual void Refresh() = 0;
  virtual void SetCursor(ICursor* cursor) = 0;  // stores a clone (null: none)
  virtual ICursor* GetCursor() const = 0;
  virtual C2DPoint GetAbsolutePosition() = 0;
};

class ISystemObject {
public:
  virtual void Destroy() = 0;
  virtual Nimbal::Core::IEventProvider& GetDestroyedEvent() = 0;
  virtual bool IsCreated() const = 0;
  virtual C2DPoint GetClientSize() = 0;
  virtual C2DRectangle GetBounds() = 0;
  virtual Nimbal::System::ITimerProvider& GetTimerProvider() = 0;
  virtual Nimbal::System::IThreadInvoker& GetThreadInvoker() = 0;
  virtual ~ISystemObject() {}
};

class IWidget : public virtual IWidgetBase, public virtual ISystemObject {
public:
  virtual Platform::Native::CView* GetNativeView() const = 0;
  virtual void UpdateRect(const C2DRectangle& rect, bool now) = 0;
  virtual IWidget* GetParent() = 0;
  virtual void AddChild(IWidget& child) = 0;
  // A new iterator over the child widgets; the caller deletes it.
  virtual Nimbal::Containers::IIterator<IWidget*>* GetChildren() = 0;
  virtual void PlaceAbove(IWidget& sibling) = 0;
  virtual bool CanBecomeKeyView() = 0;
  virtual void SetCanBecomeKeyView(bool can) = 0;
  virtual C2DPoint GetPositionInParentView() = 0;
  virtual C2DPoint GetScreenPosition() = 0;
  virtual void Flush() = 0;
  virtual void SetCacheMode(int mode) = 0;
  virtual void SetAutoRedraw(bool autoRedraw) = 0;
};

class IChildCreate {
public:
  virtual bool CreateInLightWidget(ILightWidget& parent) = 0;
  virtual bool CreateInWidget(IWidget& parent) = 0;
  virtual bool CreateInWindow(IWindow& parent) = 0;
  virtual ~IChildCreate() {}
};

class ICreatableWidget : public virtual IWidget, public virtual IChildCreate {};

class CWidgetRoot : public virtual IWidget, protected virtual IWindowProc {
public:
  CWidgetRoot();
  CWidgetRoot(const CWidgetRoot&) = delete;
  CWidgetRoot& operator=(const CWidgetRoot&) = delete;
  ~CWidgetRoot() override;  // fires the deleted event

  bool IsEnabled() const override { return m_enabled; }
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChangedEvent; }
  void SetEnabled(bool enabled) override;
  Platform::Native::CWindow* GetNativeWindow() const override;
  void Show(bool show) override;
  bool IsVisible() const override { return m_visible; }
  bool IsShown() const override;
  Nimbal::Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
  void SetPosition(const C2DPoint& position) override;
  void Move(const C2DPoint& offset) override;
  C2DPoint GetPosition() override;
  void BringToFront() override;
  void SetFocus(bool focus) override;
  bool HasFocus() const override { return false; }
  Nimbal::Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
  void SetOpacity(float opacity) override;
  float GetOpacity() const override { return m_opacity; }
  Nimbal::Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
  Nimbal::Core::TIArgEventProvider<IEvent&>& GetNativeEventsEvent() override { return m_nativeEventsEvent; }

  C2DPoint GetSize() const override;
  Nimbal::Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
  void SetSize(const C2DPoint& size) override;

  void SetFocusOnMouseOver(bool focus) override { m_focusOnMouseOver = focus; }
  bool GetFocusOnMouseOver() const override { return m_focusOnMouseOver; }
  bool IsMouseOver() const override { return m_mouseOver; }
  bool HitTest(const C2DPoint& point) override;
  Nimbal::Core::TIArgEventProvider<const C2DPoint&>& GetMousePositionEvent() override { return m_mousePositionEvent; }
  Nimbal::Core::IEventProvider& GetMouseOverChangedEvent() override { return m_mouseOverChangedEvent; }
  void SetAcceptsMouse(bool accepts) override { m_acceptsMouse = accepts; }
  bool AcceptsMouse() const override { return m_acceptsMouse; }
  void SetCursor(ICursor* cursor) override;
  ICursor* GetCursor() const override { return m_cursor; }
  C2DPoint GetAbsolutePosition() override { return GetPositionInParentView(); }

  void Destroy() override {}
  Nimbal::Core::IEventProvider& GetDestroyedEvent() override { return m_destroyedEvent; }
  bool IsCreated() const override { return m_nativeView != nullptr; }
  C2DPoint GetClientSize() override;
  C2DRectangle GetBounds() override;
  virtual Nimbal::Core::IEventProvider& GetDeletedEvent() { return m_deletedEvent; }

  Platform::Native::CView* GetNativeView() const override { return m_nativeView; }
  void UpdateRect(const C2DRectangle&, bool) override {}
  IWidget* GetParent() override;
  void AddChild(IWidget& child) override;
  Nimbal::Containers::IIterator<IWidget*>* GetChildren() override;
  void PlaceAbove(IWidget& sibling) override;
  bool CanBecomeKeyView() override;
  C2DPoint GetPositionInParentView() override;
  C2DPoint GetScreenPosition() override;
  void Flush() override {}

protected:
  Platform::Native::CView* m_nativeView;
  ICursor* m_cursor;
  Nimbal::Core::CEventProvider m_mouseOverChangedEvent;
  bool m_mouseOver;
  Nimbal::Core::CEventProvider m_deletedEvent;
  Nimbal::Core::CEventProvider m_destroyedEvent;
  Nimbal::Core::CEventProvider m_sizeChangedEvent;
  Nimbal::Core::CEventProvider m_focusChangedEvent;
  Nimbal::Core::TArgEventProvider<const C2DPoint&> m_mousePositionEvent;
  Nimbal::Core::TArgEventProvider<IEvent&> m_nativeEventsEvent;
  Nimbal::Core::CEventProvider m_opacityChangedEvent;
  Nimbal::Core::CEventProvider m_enableChangedEvent;
  Nimbal::Core::CEventProvider m_visibilityChangedEvent;
  bool m_enabled;
  C2DPoint m_size;
  bool m_visible;
  C2DPoint m_position;
  float m_opacity;
  bool m_acceptsMouse;
  bool m_focusOnMouseOver;
};

class CWidgetBase : public CWidgetRoot {
public:
  CWidgetBase();
  ~CWidgetBase() override;

  bool HasFocus() const override { return m_hasFocus; }
  void Invalidate(const C2DRectangle& rect) override;
  void Refresh() override;
  void SetCanBecomeKeyView(bool can) override { m_canBecomeKeyView = can; }
  void SetAutoRedraw(bool autoRedraw) override { m_autoRedraw = autoRedraw; }
  void SetCacheMode(int) override {}
  Nimbal::System::ITimerProvider& GetTimerProvider() override { return m_timerProvider; }
  Nimbal::System::IThreadInvoker& GetThreadInvoker() override { return m_threadInvoker; }
  COSXThreadInvoker& GetOSXThreadInvoker() { return m_threadInvoker; }
  bool IsRedrawPending() const { return m_redrawPending; }
  bool ShouldNotMoveWhileResize() const { return m_shouldNotMoveWhileResize; }

  // The widget of a view: the view's own (its instance variable), else none.
  static CWidgetBase* GetWidgetFromView(Platform::Native::CObject* view);
  // Instance variable names of the view classes.
  static const char* const kWidgetBaseIvar;
  static const char* const kWidgetIvar;

protected:
  friend struct CWidgetNativeMethods;

  void DefaultProc(INativeEvent& message) override;
  // The run-time class for the superclass: found by name or built (BuildNativeClass) and registered.
  Platform::Native::CClass* GetNativeClass(Platform::Native::CClass* superclass, const char* baseName);
  virtual Platform::Native::CClass* BuildNativeClass(Platform::Native::CClass* superclass, const char* name);
  virtual void AttachNative();
  virtual void DetachNative();
  virtual void OnNativeDealloc(INativeEvent& message);
  virtual void OnNativeInput(Private::COSXNativeNSEvent& message);
  virtual void OnNativeTracking(Private::COSXNativeNSEvent& message);
  virtual void OnNativeDestroy(INativeEvent& message);
  virtual void OnFrameChanged();
  virtual void OnHitTest(Private::COSXNativeHitTestEvent& message);
  virtual void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& message);
  virtual void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& message);
  virtual void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& message);
  virtual void OnNativeEnable(Private::COSXNativeBoolEvent& message);

  // The deletion guard on this widget's slot.
  class CDeletionGuard : public GUI::CDeletionGuard {
  public:
    explicit CDeletionGuard(CWidgetBase& widget) : GUI::CDeletionGuard(widget.m_deletionFlag) {}
  };

  void HandleFrameChange();
  void HandleTracking(Private::COSXNativeNSEvent& message);
  void DisplayNow();
  void PostDisplay();
  void ForgetView();

  Platform::Native::CClass* m_nativeSuperclass;
  COSXTimerProvider m_timerProvider;
  COSXThreadInvoker m_threadInvoker;
  Platform::Native::CTrackingArea* m_trackingArea;
  Platform::Native::CObject* m_tracker;
  bool m_hasFocus;
  bool m_nativeAttached;
  C2DPoint m_lastSize;
  bool m_canBecomeKeyView;
  bool m_shouldNotMoveWhileResize;
  bool m_redrawPending;
  bool m_autoRedraw;
  bool m_trackingCovered = false;
  bool* m_deletionFlag = nullptr;  // a move handled while another view is hit
  Nimbal::Core::TCommand<CWidgetBase> m_displayCommand;
};

class CWidget : public CWidgetBase, public virtual ICreatableWidget {
public:
  CWidget();
  ~CWidget() override;

  void Destroy() override;
  void SetSize(const C2DPoint& size) override;
  bool IsTransparent() override;
  void SetCacheMode(int mode) override;
  int GetCacheMode() const { return m_cacheMode; }
  Nimbal::Graphics::IBitmap* GetCacheBitmap() const { return m_cacheBitmap; }
  // Where the cache bitmap's top-left pixel lies in the widget: the cache
  // covers only the part of the widget its window can show.
  C2DPoint GetCacheOrigin() const { return m_cacheOrigin; }

  bool CreateInLightWidget(ILightWidget& parent) override { return DoCreateInLightWidget(parent); }
  bool CreateInWidget(IWidget& parent) override { return DoCreate(parent); }
  bool CreateInWindow(IWindow& parent) override { return DoCreateInWindow(parent); }

  // Creates the view inside the parent view; false (no view) when the parent is
  // not a view or OnCreate refuses.
  bool CreateNativeView(Platform::Native::CObject* parentView, Platform::Native::CClass* superclass, const char* baseName);
  bool CreateInParentView(Platform::Native::CObject* parentView);
  bool CreateInParentWidget(IWidget& parent);

protected:
  friend struct CWidgetNativeMethods;

  Platform::Native::CClass* BuildNativeClass(Platform::Native::CClass* superclass, const char* name) override;
  void OnNativeDestroy(INativeEvent& message) override;
  void OnFrameChanged() override;
  void OnHitTest(Private::COSXNativeHitTestEvent& message) override;
  void OnNativeEnable(Private::COSXNativeBoolEvent& message) override;

  // Light widgets bring their own parents; without them nothing is made. In a
  // window the view goes into the content view and becomes the window's content.
  virtual bool DoCreateInLightWidget(ILightWidget& parent);
  virtual bool DoCreateInWindow(IWindow& parent);
  virtual bool DoCreate(IWidget& parent) = 0;
  virtual bool IsPointInside(const C2DPoint& point);
  virtual bool OnCreate(IWindowCreateEvent& event);
  virtual void OnDraw(Private::COSXNativeDrawEvent& message);
  virtual void OnMovedToWindow(INativeEvent& message);
  virtual Nimbal::Graphics::I2DGraphics* GetGraphics() { return nullptr; }
  virtual IWidgetEventsTarget& GetWidgetEventsTarget() { return m_eventsHandler; }
  virtual IMouseTarget& GetMouseTarget() { return m_mouseTarget; }
  virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }

  void OnNativeInput(Private::COSXNativeNSEvent& message) override;
  void OnNativeTracking(Private::COSXNativeNSEvent& message) override;
  void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& message) override;
  void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& message) override;
  void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& message) override;
  bool HasCustomTargets();
  using MouseHandler = void (IMouseTarget::*)(IMouseEvent&);
  void HandleButton(Private::COSXNativeNSEvent& message, bool& buttonFlag, bool down, int clicks, MouseHandler onDown,
                    MouseHandler onUp, MouseHandler onClick, MouseHandler onDoubleClick);

  // The cache for the widget's visible part (its window's content bounds, and
  // its superviews'), remade when that part moves or changes size; null when
  // nothing of the widget shows.
  Nimbal::Graphics::IBitmap* GetCacheBitmapForDrawing();


  CNativeWidgetEventsHandler m_eventsHandler;
  CNativeMouseTarget m_mouseTarget;
  CNativeKeyboardTarget m_keyboardTarget;
  bool m_rightButtonDown;
  bool m_leftButtonDown;
  bool m_otherButtonDown;
  uint32_t m_modifierFlags;
  Nimbal::Graphics::IBitmap* m_cacheBitmap;
  C2DPoint m_cacheOrigin;
  int m_cacheMode;
};

// Converts a point in the widget's view to screen coordinates in place; leaves
// it unchanged without a view.
void ClientToScreen(IWidget& widget, C2DPoint& point);

namespace OSXGUIUtils {
// Widgets found from views: a toolkit widget's own answer, else the native one.
C2DPoint GetWidgetScreenPosition(Platform::Native::CObject* view);
void AddChildView(Platform::Native::CObject* parent, Platform::Native::CObject* child);
bool IsInKeyWindow(IObject* object);
}  // namespace OSXGUIUtils

}  // namespace GUI
}  // namespace Nimbal
