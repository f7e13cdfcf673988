#pragma once
// The native widget that hosts one tree of light widgets: its view draws the
// root's recursive drawable, and its mouse and keyboard targets find the light
// widget concerned (hit search from the top of the z-order), translate mouse
// positions into that widget's coordinates and call the widget's routers. It
// keeps the tree's capture and focus widgets and the widget under the mouse
// (hover), and keeps its size and enabled flag in step with the root's.
//
// The hover, capture and focus pointers are cleared whenever their widget
// leaves the tree or is destroyed, also from inside its own handlers. [main]

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

namespace Private {

// A mouse event seen from another origin: the wrapped event's position plus the offset.
class CTranslatedMouseEvent : public virtual IMouseEvent {
public:
  CTranslatedMouseEvent(IMouseEvent& event, const C2DPoint& offset) : m_offset(offset), m_event(event) {}
  INativeEvent& GetNativeEvent() override { return m_event.GetNativeEvent(); }
  C2DPoint GetPosition() const override;
  bool IsModifierDown(int32_t key) const override { return m_event.IsModifierDown(key); }
  bool IsButtonDown(int32_t button) const override { return m_event.IsButtonDown(button); }
  bool IsAnyButtonDown() const override { return m_event.IsAnyButtonDown(); }

private:
  C2DPoint m_offset;
  IMouseEvent& m_event;
};

}  // namespace Private

class CLightWidgetAdapter : public CWidget {
public:
  // The root becomes the tree's root at once; the adapter takes its size and enabled flag.
  CLightWidgetAdapter(ILightWidget* root, bool owned);
  ~CLightWidgetAdapter() override;

  void SetAcceptsMouse(bool accepts) override;
  // Goes to the root: the adapter shows the cursor of the light widget under the mouse.
  void SetCursor(ICursor* cursor) override;
  // The hover widget's cursor; null with no light widget under the mouse.
  ICursor* GetCursor() const override;
  virtual ILightWidget* GetLightWidget() { return m_root.Get(); }

  IInputManager& GetInputManager() { return m_inputManager; }
  ILightWidget* GetHoverWidget() const { return m_mouse.m_hover; }

  // The light widget under p (in w's coordinates): children from the top of
  // the z-order, each only where p lies strictly inside its rectangle (a point
  // on its left or top edge is outside), then w itself when it is enabled,
  // accepts the mouse and its drawable accepts p. Hidden widgets hide their
  // subtree; disabled ones do not.
  static ILightWidget* FindWidgetAt(ILightWidget& w, const C2DPoint& p);

protected:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
  bool IsPointInside(const C2DPoint& point) override;
  Nimbal::Graphics::I2DGraphics* GetGraphics() override { return &m_root.Get()->GetRecursiveGraphics(); }
  IWidgetEventsTarget& GetWidgetEventsTarget() override { return m_events; }
  IMouseTarget& GetMouseTarget() override { return m_mouse; }
  IKeyboardTarget& GetKeyboardTarget() override { return m_keys; }
  void OnNativeTracking(Private::COSXNativeNSEvent& message) override;

private:
  class CInputManager : public IInputManager {
  public:
    explicit CInputManager(CLightWidgetAdapter& adapter) : m_adapter(adapter) {}
    ILightWidget* SetFocus(ILightWidget* widget) override;
    ILightWidget* GetFocus() const override { return m_focus; }
    ILightWidget* SetCapture(ILightWidget* widget) override;
    ILightWidget* GetCapture() const override { return m_capture; }
    bool IsCapture(const ILightWidget* widget) const override { return widget == m_capture; }
    void ForgetSubtree(ILightWidget& subtree) override;
    // The view stopped being the first responder: the focus widget loses the focus.
    void LoseFocus();

  private:
    friend class CLightWidgetAdapter;
    ILightWidget* m_focus = nullptr;
    ILightWidget* m_capture = nullptr;
    CLightWidgetAdapter& m_adapter;
  };

  class CMouseTarget : public IMouseTarget {
  public:
    explicit CMouseTarget(CLightWidgetAdapter& adapter) : m_adapter(adapter) {}
    void OnLeftButtonDown(IMouseEvent& e) override { Press(e, &IMouseTarget::OnLeftButtonDown); }
    void OnLeftButtonUp(IMouseEvent& e) override { Release(e, &IMouseTarget::OnLeftButtonUp, &IMouseTarget::OnLeftClick); }
    void OnLeftClick(IMouseEvent&) override {}
    void OnLeftDoubleClick(IMouseEvent& e) override { DoubleClick(e, &IMouseTarget::OnLeftDoubleClick); }
    void OnRightButtonDown(IMouseEvent& e) override { Press(e, &IMouseTarget::OnRightButtonDown); }
    void OnRightButtonUp(IMouseEvent& e) override {
      Release(e, &IMouseTarget::OnRightButtonUp, &IMouseTarget::OnRightClick);
    }
    void OnRightClick(IMouseEvent&) override {}
    void OnRightDoubleClick(IMouseEvent& e) override { DoubleClick(e, &IMouseTarget::OnRightDoubleClick); }
    void OnMouseEnter(IMouseEvent& e) override;
    void OnMouseMove(IMouseEvent& e) override;
    void OnMouseHover(IMouseEvent& e) override;
    void OnMouseLeave(IEvent& e) override;
    void OnMouseDrag(IMouseEvent& e) override;
    void OnMouseWheel(IMouseWheelEvent& e) override;

    ILightWidget* m_hover = nullptr;

  private:
    using Handler = void (IMouseTarget::*)(IMouseEvent&);
    void Press(IMouseEvent& e, Handler handler);
    void Release(IMouseEvent& e, Handler up, Handler click);
    void DoubleClick(IMouseEvent& e, Handler handler);
    ILightWidget* Find(IMouseEvent& e);
    CLightWidgetAdapter& m_adapter;
  };

  class CKeyboardTarget : public IKeyboardTarget {
  public:
    explicit CKeyboardTarget(CLightWidgetAdapter& adapter) : m_adapter(adapter) {}
    void OnKeyDown(IKeyEvent& e) override;
    void OnKeyUp(IKeyEvent& e) override;
    void OnKeyOther(IKeyEvent& e) override;
    bool WantsKey(IKeyEvent& e) override;
    void OnFocusGained(IEvent& e) override;
    void OnFocusLost(IEvent& e) override;

  private:
    IKeyboardTarget* Focus();
    CLightWidgetAdapter& m_adapter;
  };

  class CEventsTarget : public CWidgetEventsTarget {
  public:
    CEventsTarget(CLightWidgetAdapter& adapter, IWidgetEventsTarget& next)
        : CWidgetEventsTarget(next), m_adapter(adapter) {}
    void OnResized(ISizeEvent& event) override;
    void OnEnabled(IEnableEvent& event) override;

  private:
    CLightWidgetAdapter& m_adapter;
  };

  void OnRootResized();
  void OnRootEnabled();

  Nimbal::Core::TOwnership<ILightWidget> m_root;
  CInputManager m_inputManager;
  CMouseTarget m_mouse;
  CKeyboardTarget m_keys;
  CEventsTarget m_events;
  Nimbal::Core::TCommand<CLightWidgetAdapter> m_resizeCommand;
  Nimbal::Core::TCommand<CLightWidgetAdapter> m_enableCommand;
};

}  // namespace GUI
}  // namespace Nimbal
