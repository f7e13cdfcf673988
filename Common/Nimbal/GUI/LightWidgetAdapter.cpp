/*
 * Routes native mouse and keyboard events of one hosting widget to the light widgets inside it. A
 * mouse event goes to the capture widget or to the result of a hit search, with its position moved
 * into that widget's coordinates; key events go to the focus widget. The capture, focus and hover
 * pointers are shared by the input manager and the event targets. Handlers may change these
 * pointers or destroy the adapter, so code that continues after a handler tests its deletion guard
 * before touching a member.
 */
#include "Nimbal/GUI/LightWidgetAdapter.h"

#include <memory>

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace GUI {

using Private::CTranslatedMouseEvent;

namespace {

C2DPoint Negated(const C2DPoint& p) { return C2DPoint(-p.x, -p.y); }

// Inside the rectangle's pixels: its left column and top row belong to it, the
// column and row just past its right and bottom edges do not.
bool Inside(const C2DPoint& p, const C2DRectangle& r) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Whether the pointer, in the widget's coordinates, is over the widget: inside
// its rectangle and accepted by its drawable. The rectangle counts too, so that
// a drawable accepting every point (a text) still loses a pointer dragged away.
bool IsOver(ILightWidget& w, const C2DPoint& p) {
  return Inside(p, C2DRectangle(C2DPoint(0, 0), w.GetGraphics().GetSize())) && w.HitTest(p);
}

}  // namespace

// With offset (-30, -10), an event at (50, 25) reads as (20, 15).
C2DPoint Private::CTranslatedMouseEvent::GetPosition() const {
  const C2DPoint p = m_event.GetPosition();
  return C2DPoint(p.x + m_offset.x, p.y + m_offset.y);
}

CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, bool owned)
    : m_root(root, owned),
      m_inputManager(*this),
      m_mouse(*this),
      m_keys(*this),
      m_events(*this, m_eventsHandler),
      m_resizeCommand(this, &CLightWidgetAdapter::OnRootResized),
      m_enableCommand(this, &CLightWidgetAdapter::OnRootEnabled) {
  SetCacheMode(2);
  root->SetHost(this, &m_inputManager);
  root->GetEnableChangedEventProvider().Connect(m_enableCommand);
  root->GetGraphics().GetSizeChangedEvent().Connect(m_resizeCommand);
  // Copies the root's present state; the two commands connected above report only later changes.
  SetSize(root->GetGraphics().GetSize());
  SetEnabled(root->IsEnabled());
}

// The root is detached before it may be deleted, so its teardown reaches
// neither the adapter nor its input manager.
CLightWidgetAdapter::~CLightWidgetAdapter() {
  ILightWidget* root = m_root.Get();
  root->GetGraphics().GetSizeChangedEvent().Disconnect(&m_resizeCommand);
  root->GetEnableChangedEventProvider().Disconnect(&m_enableCommand);
  m_inputManager.m_focus = nullptr;
  m_inputManager.m_capture = nullptr;
  m_mouse.m_hover = nullptr;
  root->SetHost(nullptr, nullptr);
}

void CLightWidgetAdapter::OnRootResized() { SetSize(m_root.Get()->GetGraphics().GetSize()); }
void CLightWidgetAdapter::OnRootEnabled() { SetEnabled(m_root.Get()->IsEnabled()); }

// The opposite direction of OnRootResized: the root takes the native size before the base class
// handles the event.
void CLightWidgetAdapter::CEventsTarget::OnResized(ISizeEvent& event) {
  m_adapter.m_root.Get()->GetGraphics().SetSize(event.GetSize());
  CWidgetEventsTarget::OnResized(event);
}

void CLightWidgetAdapter::CEventsTarget::OnEnabled(IEnableEvent& event) {
  m_adapter.m_root.Get()->SetEnabled(event.IsEnabled());
  CWidgetEventsTarget::OnEnabled(event);
}

// Both flags count: IsPointInside needs the adapter's, while the hit search reads the root's own
// and can still find children when it is false.
void CLightWidgetAdapter::SetAcceptsMouse(bool accepts) {
  m_root.Get()->SetAcceptsMouse(accepts);
  CWidget::SetAcceptsMouse(accepts);
}

void CLightWidgetAdapter::SetCursor(ICursor* cursor) { m_root.Get()->SetCursor(cursor); }

ICursor* CLightWidgetAdapter::GetCursor() const {
  return m_mouse.m_hover != nullptr ? m_mouse.m_hover->GetCursor() : nullptr;
}

// A point inside the adapter's rectangle but over no light widget that takes the mouse is reported
// as outside.
bool CLightWidgetAdapter::IsPointInside(const C2DPoint& point) {
  return AcceptsMouse() && FindWidgetAt(*m_root.Get(), point) != nullptr;
}

// The base shows the cursor before the hover moves; show the new hover's after.
void CLightWidgetAdapter::OnNativeTracking(Private::COSXNativeNSEvent& message) {
  CDeletionGuard guard(*this);
  CWidget::OnNativeTracking(message);
  if (guard.deleted || m_mouse.m_hover == nullptr) return;
  ICursor* cursor = m_mouse.m_hover->GetCursor();
  // A hover widget without a cursor, or whose cursor has no native object, shows the arrow.
  Platform::Native::CObject* native = cursor != nullptr ? cursor->GetNativeCursor() : nullptr;
  OSXGUIUtils::SetNativeCursor(native != nullptr ? native
                                                 : Platform::Native::SystemCursor(Platform::Native::kArrowCursor));
}

// Depth-first search with p in w's coordinates. For a child at (10, 20), p = (15, 25) is searched
// as (5, 5) inside that child.
ILightWidget* CLightWidgetAdapter::FindWidgetAt(ILightWidget& w, const C2DPoint& p) {
  if (!w.IsShown()) return nullptr;
  std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(w.GetChildren());
  // Runs from the last child to the first, because later children lie on top.
  for (it->Last(); !it->IsEnd(); it->Previous()) {
    ILightWidget& child = it->Get();
    if (!child.IsShown()) continue;
    const C2DPoint position = child.GetPosition();
    // A child's rectangle also bounds its descendants: one that sticks out of it cannot be hit
    // there.
    if (!Inside(p, C2DRectangle(position, child.GetGraphics().GetSize()))) continue;
    // When nothing in this child accepts the point, the search goes on with the siblings below it.
    if (ILightWidget* found = FindWidgetAt(child, C2DPoint(p.x - position.x, p.y - position.y))) return found;
  }
  // No rectangle test for w here: the caller has made it for a child, and for the root the
  // drawable's HitTest alone decides.
  return w.IsEnabled() && w.AcceptsMouse() && w.HitTest(p) ? &w : nullptr;
}

// --- input manager ---------------------------------------------------------

ILightWidget* CLightWidgetAdapter::CInputManager::SetFocus(ILightWidget* widget) {
  ILightWidget* previous = m_focus;
  // Stored before any notification, so a handler that asks for the focus widget already gets the
  // new one.
  m_focus = widget;
  CDeletionGuard guard(m_adapter);
  if (previous != widget && previous != nullptr) {
    Private::CDummyEvent empty;
    Private::CEvent event(empty);
    previous->GetKeyboardTarget().OnFocusLost(event);
    // The handler may have removed or destroyed the new focus widget, or the adapter.
    if (guard.deleted || m_focus != widget) return previous;
  }
  const bool viewHasFocus = m_adapter.HasFocus();
  // When the view's focus state has to change, the view is asked, and its focus events reach
  // m_focus through CKeyboardTarget. With a null widget m_focus is already null by then, so
  // LoseFocus sends no second OnFocusLost.
  if (viewHasFocus != (widget != nullptr)) {
    m_adapter.SetFocus(widget != nullptr);
  } else if (viewHasFocus) {
    // The view keeps the focus and so has no change to report; the widget is told directly.
    Private::CDummyEvent empty;
    Private::CEvent event(empty);
    widget->GetKeyboardTarget().OnFocusGained(event);
  }
  return previous;
}

void CLightWidgetAdapter::CInputManager::LoseFocus() {
  ILightWidget* previous = m_focus;
  // Cleared before the handler runs, which may set a new focus; nothing here touches a member
  // afterwards.
  m_focus = nullptr;
  if (previous == nullptr) return;
  Private::CDummyEvent empty;
  Private::CEvent event(empty);
  previous->GetKeyboardTarget().OnFocusLost(event);
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetCapture(ILightWidget* widget) {
  ILightWidget* previous = m_capture;
  m_capture = widget;
  return previous;
}

void CLightWidgetAdapter::CInputManager::ForgetSubtree(ILightWidget& subtree) {
  // The walk stops at the subtree's root, which may be half destroyed already.
  auto inside = [&subtree](ILightWidget* w) {
    for (; w != nullptr; w = w->GetParent())
      if (w == &subtree) return true;
    return false;
  };
  // The pointers are dropped without OnFocusLost or OnMouseLeave, since the widgets may be partly
  // destroyed.
  if (inside(m_focus)) m_focus = nullptr;
  if (inside(m_capture)) m_capture = nullptr;
  if (inside(m_adapter.m_mouse.m_hover)) m_adapter.m_mouse.m_hover = nullptr;
}

// --- mouse -----------------------------------------------------------------
// A widget a handler removes or destroys disappears from the capture, hover and
// focus pointers at once, so every step re-reads them instead of keeping its own.

ILightWidget* CLightWidgetAdapter::CMouseTarget::Find(IMouseEvent& e) {
  return FindWidgetAt(*m_adapter.m_root.Get(), e.GetPosition());
}

void CLightWidgetAdapter::CMouseTarget::Press(IMouseEvent& e, Handler handler) {
  ILightWidget* target = m_adapter.m_inputManager.m_capture;
  // The first press captures the widget under the pointer, so a second button pressed meanwhile
  // goes to the same widget. The capture is set before the handler, which can therefore replace
  // it.
  if (target == nullptr) {
    target = Find(e);
    m_adapter.m_inputManager.m_capture = target;
  }
  if (target == nullptr) return;
  CTranslatedMouseEvent translated(e, Negated(target->GetAbsolutePosition()));
  (target->GetMouseTarget().*handler)(translated);
}

void CLightWidgetAdapter::CMouseTarget::Release(IMouseEvent& e, Handler up, Handler click) {
  CDeletionGuard guard(m_adapter);
  ILightWidget* capture = m_adapter.m_inputManager.m_capture;
  ILightWidget* target = capture != nullptr ? capture : Find(e);
  if (target != nullptr) {
    CTranslatedMouseEvent translated(e, Negated(target->GetAbsolutePosition()));
    (target->GetMouseTarget().*up)(translated);
    if (guard.deleted) return;
    // A click needs a capture from before the release that the up handler left in place. A release
    // without capture gives only the up call.
    if (capture != nullptr && m_adapter.m_inputManager.m_capture == capture) {
      (capture->GetMouseTarget().*click)(translated);
      if (guard.deleted) return;
    }
  }
  // With left and right both held, releasing one keeps the capture; releasing the last ends it,
  // even when no widget was found.
  if (!e.IsAnyButtonDown()) m_adapter.m_inputManager.m_capture = nullptr;
}

void CLightWidgetAdapter::CMouseTarget::DoubleClick(IMouseEvent& e, Handler handler) {
  // Unlike Press this sets no capture, so the release that follows sends no click unless something
  // else captured.
  ILightWidget* capture = m_adapter.m_inputManager.m_capture;
  ILightWidget* target = capture != nullptr ? capture : Find(e);
  if (target == nullptr) return;
  CTranslatedMouseEvent translated(e, Negated(target->GetAbsolutePosition()));
  (target->GetMouseTarget().*handler)(translated);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseEnter(IMouseEvent& e) {
  m_hover = Find(e);
  if (m_hover == nullptr) return;
  CTranslatedMouseEvent translated(e, Negated(m_hover->GetAbsolutePosition()));
  m_hover->GetMouseTarget().OnMouseEnter(translated);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseMove(IMouseEvent& e) {
  CDeletionGuard guard(m_adapter);
  // A reference, not a copy: input.m_capture below shows what the handlers have just changed.
  const CInputManager& input = m_adapter.m_inputManager;
  ILightWidget* w = input.m_capture != nullptr ? input.m_capture : Find(e);
  // The pointer has left the capture widget. It gets OnMouseLeave, and if it still holds the
  // capture it also gets this move further down.
  if (w != nullptr && w == input.m_capture && w->IsMouseOver()) {
    CTranslatedMouseEvent translated(e, Negated(w->GetAbsolutePosition()));
    if (!IsOver(*w, translated.GetPosition())) {
      m_hover = nullptr;
      w->GetMouseTarget().OnMouseLeave(translated);
      if (guard.deleted) return;
      if (input.m_capture != w) w = Find(e);
    }
  }
  if (m_hover != nullptr) {
    // Moving from A to B sends A OnMouseLeave and B OnMouseEnter; B's first OnMouseMove comes with
    // the next event.
    if (m_hover == w) {
      CTranslatedMouseEvent translated(e, Negated(w->GetAbsolutePosition()));
      w->GetMouseTarget().OnMouseMove(translated);
      return;
    }
    ILightWidget* h = m_hover;
    m_hover = nullptr;
    Private::CEvent plain(e.GetNativeEvent());
    h->GetMouseTarget().OnMouseLeave(plain);
    if (guard.deleted) return;
    // The leave may have removed w from the tree: look again.
    w = input.m_capture != nullptr ? input.m_capture : Find(e);
  }
  if (w == nullptr) return;
  CTranslatedMouseEvent translated(e, Negated(w->GetAbsolutePosition()));
  // A capture widget outside its area still follows the pointer but does not become the hover.
  if (w == input.m_capture && !IsOver(*w, translated.GetPosition())) {
    w->GetMouseTarget().OnMouseMove(translated);
    return;
  }
  m_hover = w;
  w->GetMouseTarget().OnMouseEnter(translated);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseHover(IMouseEvent& e) {
  // Uses the hit search alone; neither capture nor m_hover is consulted.
  ILightWidget* target = Find(e);
  if (target == nullptr) return;
  CTranslatedMouseEvent translated(e, Negated(target->GetAbsolutePosition()));
  target->GetMouseTarget().OnMouseHover(translated);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseLeave(IEvent& e) {
  ILightWidget* h = m_hover;
  if (h == nullptr) return;
  // Cleared first, so the handler no longer finds itself as the hover widget.
  m_hover = nullptr;
  h->GetMouseTarget().OnMouseLeave(e);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseDrag(IMouseEvent& e) {
  CDeletionGuard guard(m_adapter);
  const CInputManager& input = m_adapter.m_inputManager;
  ILightWidget* c = input.m_capture;
  if (c == nullptr) return;
  CTranslatedMouseEvent translated(e, Negated(c->GetAbsolutePosition()));
  // The pointer came back during the drag: enter is sent before the drag call.
  if (m_hover == nullptr && IsOver(*c, translated.GetPosition())) {
    m_hover = c;
    c->GetMouseTarget().OnMouseEnter(translated);
    // The guard is tested first because input refers into the adapter.
    if (guard.deleted || input.m_capture != c) return;
  }
  c->GetMouseTarget().OnMouseDrag(translated);
  if (guard.deleted || input.m_capture != c) return;
  // Leave follows the drag call, so the widget sees the outside position first. In a widget 20
  // high, y = 19 is still over it and y = 20 is not.
  if (m_hover != nullptr && c->IsMouseOver() && !IsOver(*c, translated.GetPosition())) {
    m_hover = nullptr;
    c->GetMouseTarget().OnMouseLeave(translated);
  }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseWheel(IMouseWheelEvent& e) {
  // The wheel follows the focus, not the pointer, and the event is passed on untranslated.
  if (ILightWidget* focus = m_adapter.m_inputManager.m_focus) focus->GetMouseTarget().OnMouseWheel(e);
}

// --- keyboard --------------------------------------------------------------

IKeyboardTarget* CLightWidgetAdapter::CKeyboardTarget::Focus() {
  // Looked up anew for each event; without a focus widget keys are dropped and WantsKey answers
  // false.
  ILightWidget* focus = m_adapter.m_inputManager.m_focus;
  return focus != nullptr ? &focus->GetKeyboardTarget() : nullptr;
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyDown(IKeyEvent& e) {
  if (IKeyboardTarget* target = Focus()) target->OnKeyDown(e);
}
void CLightWidgetAdapter::CKeyboardTarget::OnKeyUp(IKeyEvent& e) {
  if (IKeyboardTarget* target = Focus()) target->OnKeyUp(e);
}
void CLightWidgetAdapter::CKeyboardTarget::OnKeyOther(IKeyEvent& e) {
  if (IKeyboardTarget* target = Focus()) target->OnKeyOther(e);
}
bool CLightWidgetAdapter::CKeyboardTarget::WantsKey(IKeyEvent& e) {
  IKeyboardTarget* target = Focus();
  return target != nullptr && target->WantsKey(e);
}
void CLightWidgetAdapter::CKeyboardTarget::OnFocusGained(IEvent& e) {
  if (IKeyboardTarget* target = Focus()) target->OnFocusGained(e);
}
// Not SetFocus(null): that would ask the view to resign again while it resigns.
void CLightWidgetAdapter::CKeyboardTarget::OnFocusLost(IEvent&) { m_adapter.m_inputManager.LoseFocus(); }

}  // namespace GUI
}  // namespace Nimbal
