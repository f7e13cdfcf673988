#pragma once
// Light widgets: window-less widgets drawn, hit-tested and fed with input by
// the one native widget that hosts their tree (the light widget adapter).
//
// Each light widget is a rectangle whose size is that of its drawable
// (GetGraphics), at a position in its parent's coordinates. Children are kept
// in z-order (first drawn first, last on top), each with an owned flag. The
// root takes its host widget and input manager through SetHost; every other
// widget answers with its root's. Invalidations climb to the root clipped to
// each ancestor and reduced by opaque siblings above, then reach the host's
// view. The recursive drawable draws a widget with its subtree, optionally
// through a cached off-screen bitmap. The routers apply the widget's own
// bookkeeping (mouse-over flag, state, focus) around its default targets.
//
// Everything here runs on the GUI thread ([main]); nothing locks.

#include <list>

#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace Graphics {
class IBitmap;
}
namespace GUI {

class ILightWidget;

// The capture widget (gets the mouse from a press to the release that leaves
// no button down) and the focus widget (gets the keys) of one tree. [main]
class IInputManager {
public:
  // Returns the previous focus widget.
  virtual ILightWidget* SetFocus(ILightWidget* widget) = 0;
  virtual ILightWidget* GetFocus() const = 0;
  // No notification; returns the previous capture widget.
  virtual ILightWidget* SetCapture(ILightWidget* widget) = 0;
  virtual ILightWidget* GetCapture() const = 0;
  virtual bool IsCapture(const ILightWidget* widget) const = 0;
  // Clears, without notifying anyone, every pointer the manager keeps into the
  // subtree: called before the subtree leaves the tree or is destroyed.
  virtual void ForgetSubtree(ILightWidget& subtree) = 0;
  virtual ~IInputManager() {}
};

class ILightWidget : public virtual IWidgetBase {
public:
  virtual IWidget* GetHostWidget() const = 0;
  virtual IInputManager* GetInputManager() const = 0;
  // Makes the widget a root (leaving its parent first).
  virtual void SetHost(IWidget* host, IInputManager* inputManager) = 0;
  virtual ILightWidget* GetParent() const = 0;
  virtual void SetParent(ILightWidget* parent, bool owned) = 0;
  virtual void AddChild(ILightWidget& child, bool owned) = 0;
  // True when the child was owned; the child is never deleted here.
  virtual bool RemoveChild(ILightWidget& child) = 0;
  virtual void RemoveAll() = 0;
  // A new iterator over the children in z-order; the caller deletes it.
  virtual Nimbal::Containers::I2WaysIterator<ILightWidget>* GetChildren() = 0;
  virtual Nimbal::Graphics::I2DGraphics& GetGraphics() = 0;
  virtual const Nimbal::Graphics::I2DGraphics& GetGraphics() const = 0;
  // Draws the widget with its whole subtree.
  virtual Nimbal::Graphics::I2DGraphics& GetRecursiveGraphics() = 0;
  virtual IKeyboardTarget& GetKeyboardTarget() = 0;
  virtual IMouseTarget& GetMouseTarget() = 0;
  virtual Nimbal::Core::TIValue<IWidgetBase::EWidgetState>& GetState() = 0;
  virtual void SetOffscreen(bool offscreen) = 0;
  virtual bool IsOffscreen() const = 0;
};

class CLightWidget : public virtual ILightWidget {
public:
  CLightWidget();
  CLightWidget(const CLightWidget&) = delete;
  CLightWidget& operator=(const CLightWidget&) = delete;
  // Leaves the tree (so no parent keeps a dangling child and no input manager
  // a dangling pointer), deletes the owned children, the cursor and the bitmap.
  ~CLightWidget() override;

  // IEnable, I2DSize
  bool IsEnabled() const override { return m_enabled; }
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChangedEvent; }
  void SetEnabled(bool enabled) override;
  void SetSize(const C2DPoint& size) override { GetGraphics().SetSize(size); }
  C2DPoint GetSize() const override { return GetGraphics().GetSize(); }
  Nimbal::Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }

  // IObject
  Platform::Native::CWindow* GetNativeWindow() const override;
  void Show(bool show) override;
  bool IsVisible() const override { return m_visible; }
  // The own flag with a shown host; the parents' flags are not consulted.
  bool IsShown() const override;
  Nimbal::Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
  void SetPosition(const C2DPoint& position) override;
  void Move(const C2DPoint& offset) override;
  C2DPoint GetPosition() override { return m_position; }
  void BringToFront() override;
  bool IsTransparent() override;
  void SetFocus(bool focus) override;
  bool HasFocus() const override;
  Nimbal::Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
  void SetOpacity(float opacity) override;
  float GetOpacity() const override { return m_opacity; }
  Nimbal::Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
  Nimbal::Core::TIArgEventProvider<IEvent&>& GetNativeEventsEvent() override { return m_nativeEventsEvent; }

  // IWidgetBase
  void SetFocusOnMouseOver(bool focus) override;
  bool GetFocusOnMouseOver() const override { return m_mouseRouter.m_focusOnMouseOver; }
  bool IsMouseOver() const override { return m_mouseRouter.m_mouseOver; }
  bool HitTest(const C2DPoint& point) override { return GetGraphics().HitTest(point); }
  Nimbal::Core::TIArgEventProvider<const C2DPoint&>& GetMousePositionEvent() override { return m_mousePositionEvent; }
  Nimbal::Core::IEventProvider& GetMouseOverChangedEvent() override { return m_mouseOverChangedEvent; }
  void SetAcceptsMouse(bool accepts) override { m_acceptsMouse = accepts; }
  bool AcceptsMouse() const override { return m_acceptsMouse; }
  void Invalidate(const C2DRectangle& rect) override;
  void Refresh() override;
  void SetCursor(ICursor* cursor) override;
  ICursor* GetCursor() const override { return m_cursor; }
  // The sum of the positions of the widget and its ancestors, the root's included.
  C2DPoint GetAbsolutePosition() override;

  // ILightWidget
  IWidget* GetHostWidget() const override;
  IInputManager* GetInputManager() const override;
  void SetHost(IWidget* host, IInputManager* inputManager) override;
  ILightWidget* GetParent() const override { return m_parent; }
  void SetParent(ILightWidget* parent, bool owned) override;
  void AddChild(ILightWidget& child, bool owned) override;
  bool RemoveChild(ILightWidget& child) override;
  void RemoveAll() override;
  Nimbal::Containers::I2WaysIterator<ILightWidget>* GetChildren() override;
  const Nimbal::Graphics::I2DGraphics& GetGraphics() const override {
    return const_cast<CLightWidget*>(this)->GetGraphics();
  }
  using ILightWidget::GetGraphics;
  Nimbal::Graphics::I2DGraphics& GetRecursiveGraphics() override { return m_recursiveGraphics; }
  IKeyboardTarget& GetKeyboardTarget() override { return m_keyboardRouter; }
  IMouseTarget& GetMouseTarget() override { return m_mouseRouter; }
  Nimbal::Core::TIValue<EWidgetState>& GetState() override { return m_state; }
  void SetOffscreen(bool offscreen) override;
  bool IsOffscreen() const override { return m_recursiveGraphics.m_offscreen; }

  virtual C2DPoint GetScreenPosition();
  virtual Nimbal::Core::IEventProvider& GetRefreshEvent() { return m_refreshEvent; }
  virtual Nimbal::Graphics::IRedrawEvent& GetRedrawAreaEvent() { return m_redrawAreaEvent; }
  virtual IKeyboardTarget& GetDefaultKeyboardTarget() { return m_defaultKeyboardTarget; }
  virtual IMouseTarget& GetDefaultMouseTarget() { return m_defaultMouseTarget; }

  Nimbal::Core::IEventProvider& GetPositionChangedEvent() { return m_positionChangedEvent; }
  // The cached bitmap of the off-screen mode or of a translucent draw; null before the first.
  // It covers the part of the widget its window shows, from GetOffscreenOrigin.
  const Nimbal::Graphics::IBitmap* GetOffscreenBitmap() const { return m_recursiveGraphics.m_bitmap; }
  C2DPoint GetOffscreenOrigin() const { return m_recursiveGraphics.m_bitmapOrigin; }

protected:
  // The drawable's redraw requests invalidate the widget; its size changes refresh it.
  void ConnectGraphics();
  void DisconnectGraphics();

private:
  class CLightMouseTarget : public IMouseTarget {
  public:
    explicit CLightMouseTarget(CLightWidget& widget) : m_widget(widget) {}
    void OnLeftButtonDown(IMouseEvent& e) override { Press(e, &IMouseTarget::OnLeftButtonDown); }
    void OnLeftButtonUp(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnLeftButtonUp); }
    void OnLeftClick(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnLeftClick); }
    void OnLeftDoubleClick(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnLeftDoubleClick); }
    void OnRightButtonDown(IMouseEvent& e) override { Press(e, &IMouseTarget::OnRightButtonDown); }
    void OnRightButtonUp(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnRightButtonUp); }
    void OnRightClick(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnRightClick); }
    void OnRightDoubleClick(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnRightDoubleClick); }
    void OnMouseEnter(IMouseEvent& e) override;
    void OnMouseMove(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnMouseMove); }
    void OnMouseHover(IMouseEvent& e) override;
    void OnMouseLeave(IEvent& e) override;
    void OnMouseDrag(IMouseEvent& e) override { Pass(e, &IMouseTarget::OnMouseDrag); }
    void OnMouseWheel(IMouseWheelEvent& e) override;

    bool m_mouseOver = false;
    bool m_focusOnMouseOver = false;

  private:
    using Handler = void (IMouseTarget::*)(IMouseEvent&);
    // The default target, then the native-events event; false when the widget went.
    bool Forward(IMouseEvent& e, Handler handler);
    void Pass(IMouseEvent& e, Handler handler) { Forward(e, handler); }
    void Press(IMouseEvent& e, Handler handler);
    void SetMouseOver(bool over);
    CLightWidget& m_widget;
  };

  class CLightKeyboardTarget : public IKeyboardTarget {
  public:
    explicit CLightKeyboardTarget(CLightWidget& widget) : m_widget(widget) {}
    void OnKeyDown(IKeyEvent& e) override { Pass(e, &IKeyboardTarget::OnKeyDown); }
    void OnKeyUp(IKeyEvent& e) override { Pass(e, &IKeyboardTarget::OnKeyUp); }
    void OnKeyOther(IKeyEvent& e) override { Pass(e, &IKeyboardTarget::OnKeyOther); }
    bool WantsKey(IKeyEvent& e) override { return m_widget.GetDefaultKeyboardTarget().WantsKey(e); }
    void OnFocusGained(IEvent& e) override { FocusChange(e, &IKeyboardTarget::OnFocusGained); }
    void OnFocusLost(IEvent& e) override { FocusChange(e, &IKeyboardTarget::OnFocusLost); }

  private:
    void Pass(IKeyEvent& e, void (IKeyboardTarget::*handler)(IKeyEvent&));
    void FocusChange(IEvent& e, void (IKeyboardTarget::*handler)(IEvent&));
    CLightWidget& m_widget;
  };

  class CRecursiveGraphics : public Nimbal::Graphics::I2DGraphics {
  public:
    explicit CRecursiveGraphics(CLightWidget& widget);
    CRecursiveGraphics(const CRecursiveGraphics&) = delete;
    CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;
    ~CRecursiveGraphics() override;

    void Draw(Nimbal::Graphics::IDrawSurface& surface, const Nimbal::Graphics::ISimple2DRegion* region) override;
    // The drawable's test, else any child's recursive test (no flags, no rectangles).
    bool HitTest(const C2DPoint& point) const override;
    Nimbal::Graphics::IRedrawEvent& GetRedrawEvent() override { return m_redrawEvent; }
    bool HasAlpha() const override;
    void SetSize(const C2DPoint& size) override;
    C2DPoint GetSize() const override;
    Nimbal::Core::IEventProvider& GetSizeChangedEvent() override;

    bool m_offscreen = false;
    Nimbal::Graphics::IBitmap* m_bitmap = nullptr;  // owned
    C2DPoint m_bitmapOrigin{0, 0};                    // of the bitmap in the widget
    bool m_dirty = true;

  private:
    // The part of the widget the cache covers: what its ancestors and its host's
    // window show (the whole widget without a host view), grown to take `needed`.
    C2DRectangle CachedPart(const C2DRectangle& needed);
    void DrawContent(Nimbal::Graphics::IDrawSurface& surface, const Nimbal::Graphics::ISimple2DRegion& region);
    void OnAreaChanged(const C2DRectangle& rect);

    CLightWidget& m_widget;
    Nimbal::Core::TArgEventProvider<const C2DRectangle&> m_redrawEvent;
    Nimbal::Core::TArgCommand<CRecursiveGraphics, const C2DRectangle&> m_areaCommand;
  };

  typedef std::list<Nimbal::Core::TOwnership<ILightWidget>> ChildList;

  void UpdateState();
  ChildList::iterator FindHolder(const ILightWidget& child);
  // The child's rectangle in this widget's coordinates.
  static C2DRectangle ChildRect(ILightWidget& child);
  // Refreshes, then notifies the widget's size-changed event.
  void OnGraphicsSizeChanged();
  // Clears the input manager's pointers into the subtree of child (or of this widget).
  void ForgetInput(ILightWidget& subtree);

  ChildList m_children;
  bool m_visible;
  bool m_enabled;
  bool m_acceptsMouse;
  C2DPoint m_position;
  float m_opacity;
  Nimbal::Core::TValue<EWidgetState> m_state;
  ICursor* m_cursor;  // owned, may be null
  ILightWidget* m_parent;
  IWidget* m_host;
  IInputManager* m_inputManager;
  Nimbal::Core::CEventProvider m_visibilityChangedEvent;
  Nimbal::Core::CEventProvider m_enableChangedEvent;
  Nimbal::Core::CEventProvider m_positionChangedEvent;
  Nimbal::Core::CEventProvider m_refreshEvent;
  Nimbal::Core::TArgEventProvider<const C2DRectangle&> m_redrawAreaEvent;
  Nimbal::Core::CEventProvider m_sizeChangedEvent;  // fired after the drawable's size changed
  Nimbal::Core::CEventProvider m_mouseOverChangedEvent;
  Nimbal::Core::CEventProvider m_focusChangedEvent;
  Nimbal::Core::CEventProvider m_opacityChangedEvent;
  Nimbal::Core::TArgEventProvider<const C2DPoint&> m_mousePositionEvent;
  Nimbal::Core::TArgEventProvider<IEvent&> m_nativeEventsEvent;
  CKeyboardTarget m_defaultKeyboardTarget;
  CMouseTarget m_defaultMouseTarget;
  CLightMouseTarget m_mouseRouter;
  CLightKeyboardTarget m_keyboardRouter;
  CRecursiveGraphics m_recursiveGraphics;
  Nimbal::Core::TArgCommand<IWidgetBase, const C2DRectangle&> m_invalidateCommand;
  Nimbal::Core::TCommand<CLightWidget> m_refreshCommand;
  bool* m_deletionFlag = nullptr;  // set by the destructor while a router runs handlers
};

}  // namespace GUI
}  // namespace Nimbal
