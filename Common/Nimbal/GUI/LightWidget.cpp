/*
 * Implements the tree of window-less widgets: its links, its invalidation, its input bookkeeping
 * and its drawing. A change in a drawable arrives through the commands joined in ConnectGraphics,
 * becomes an Invalidate that climbs parent by parent to the host, and marks the recursive
 * drawables on its way as dirty. Drawing goes the other way, from a recursive drawable down
 * through its children. Handlers and listeners may delete the widget they are called for, so the
 * routers watch m_deletionFlag and touch no member once it is raised.
 */
#include "Nimbal/GUI/LightWidget.h"

#include <algorithm>
#include <memory>

#include "Nimbal/Containers/StdIterators.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Simple2DRegion.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace GUI {

using Nimbal::Graphics::IDrawSurface;
using Nimbal::Graphics::ISimple2DRegion;

// The default targets start with no next target, so they swallow input until a derived class
// answers GetDefaultMouseTarget or GetDefaultKeyboardTarget differently. The routers just store
// the reference to the widget, but m_recursiveGraphics connects to m_redrawAreaEvent at once, so
// that event must stay declared before it.
CLightWidget::CLightWidget()
    : m_visible(true),
      m_enabled(true),
      m_acceptsMouse(true),
      m_position(0, 0),
      m_opacity(1.0f),
      m_state(kStateNormal),
      m_cursor(CCursor::CreateSystemCursor(kCursorNormal)),
      m_parent(nullptr),
      m_host(nullptr),
      m_inputManager(nullptr),
      m_defaultKeyboardTarget(nullptr),
      m_defaultMouseTarget(nullptr),
      m_mouseRouter(*this),
      m_keyboardRouter(*this),
      m_recursiveGraphics(*this),
      m_invalidateCommand(this, &IWidgetBase::Invalidate),
      m_refreshCommand(this, &CLightWidget::OnGraphicsSizeChanged) {}

// Runs after the concrete widget has destroyed its drawable: nothing here may
// ask for GetGraphics, so the old parent refreshes its whole area instead of
// the child's rectangle.
CLightWidget::~CLightWidget() {
  // Tells a router or a size change still running further up the stack that the widget is gone.
  if (m_deletionFlag != nullptr) *m_deletionFlag = true;
  // Must run while m_parent is still set, because the input manager is found by climbing to the
  // root.
  ForgetInput(*this);
  if (m_parent != nullptr) {
    ILightWidget* parent = m_parent;
    m_parent = nullptr;
    if (CLightWidget* light = dynamic_cast<CLightWidget*>(parent)) {
      ChildList::iterator it = light->FindHolder(*this);
      if (it != light->m_children.end()) {
        // Clears the owned flag first, otherwise erasing the holder would delete this widget a
        // second time.
        it->Set(this, false);
        light->m_children.erase(it);
      }
      light->Refresh();
    }
  }
  // With no parent and no host IsShown is false, so the Invalidate calls inside RemoveAll return
  // before they do anything.
  m_host = nullptr;
  m_inputManager = nullptr;
  RemoveAll();
  delete m_cursor;
  m_cursor = nullptr;
}

void CLightWidget::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  // The state is brought up to date before the event, so listeners already read the new one.
  UpdateState();
  m_enableChangedEvent.Notify();
}

// The order of the tests is the priority: a disabled widget under the pointer is kStateDisabled,
// and a focused one under the pointer is kStateMouseOver.
void CLightWidget::UpdateState() {
  EWidgetState state = kStateNormal;
  if (!IsEnabled())
    state = kStateDisabled;
  else if (IsMouseOver())
    state = kStateMouseOver;
  else if (HasFocus())
    state = kStateFocused;
  m_state.SetValue(state);
}

Platform::Native::CWindow* CLightWidget::GetNativeWindow() const {
  IWidget* host = GetHostWidget();
  return host != nullptr ? host->GetNativeWindow() : nullptr;
}

void CLightWidget::Show(bool show) {
  if (show == m_visible) return;
  // Invalidate ignores a hidden widget, so hiding must refresh before the flag changes and showing
  // must refresh after it.
  if (m_visible) Refresh();
  m_visible = show;
  if (m_visible) Refresh();
  m_visibilityChangedEvent.Notify();
}

bool CLightWidget::IsShown() const {
  if (!m_visible) return false;
  IWidget* host = GetHostWidget();
  return host != nullptr && host->IsShown();
}

void CLightWidget::SetPosition(const C2DPoint& position) {
  if (position == m_position) return;
  if (IsShown()) {
    // Two refreshes, since both the area being left and the area being entered need a redraw.
    Refresh();
    m_position = position;
    Refresh();
  } else {
    m_position = position;
  }
  m_positionChangedEvent.Notify();
}

void CLightWidget::Move(const C2DPoint& offset) {
  if (offset == C2DPoint(0, 0)) return;
  SetPosition(C2DPoint(m_position.x + offset.x, m_position.y + offset.y));
}

// Moves the holder itself rather than removing and adding the child: a widget
// raised while it holds the capture or the focus keeps them.
void CLightWidget::BringToFront() {
  if (m_parent == nullptr) return;
  if (CLightWidget* light = dynamic_cast<CLightWidget*>(m_parent)) {
    ChildList::iterator it = light->FindHolder(*this);
    // The end of the list is the top of the z-order. Splicing relinks the node, so the holder and
    // its owned flag stay as they are.
    if (it != light->m_children.end()) light->m_children.splice(light->m_children.end(), light->m_children, it);
  } else {
    // RemoveChild detaches this widget, so the parent is remembered first. Its result carries the
    // owned flag over to AddChild.
    ILightWidget* parent = m_parent;
    const bool owned = parent->RemoveChild(*this);
    parent->AddChild(*this, owned);
  }
  if (IsShown()) Refresh();
}

// The negated comparison also counts a NaN opacity as transparent.
bool CLightWidget::IsTransparent() { return GetGraphics().HasAlpha() || !(m_opacity >= 1.0f); }

// Giving up the focus has an effect just when this widget holds it, so SetFocus(false) can't take
// it from another widget. Without an input manager nothing happens.
void CLightWidget::SetFocus(bool focus) {
  IInputManager* manager = GetInputManager();
  if (manager == nullptr) return;
  if (focus)
    manager->SetFocus(this);
  else if (manager->GetFocus() == this)
    manager->SetFocus(nullptr);
}

bool CLightWidget::HasFocus() const {
  IInputManager* manager = GetInputManager();
  return manager != nullptr && manager->GetFocus() == this;
}

void CLightWidget::SetOpacity(float opacity) {
  if (opacity == m_opacity) return;
  m_opacity = opacity;
  if (IsShown()) Refresh();
  m_opacityChangedEvent.Notify();
}

void CLightWidget::SetFocusOnMouseOver(bool focus) {
  if (focus == m_mouseRouter.m_focusOnMouseOver) return;
  m_mouseRouter.m_focusOnMouseOver = focus;
  // Turning the option on under a resting pointer takes the focus now, as no new enter event would
  // come.
  if (focus && IsMouseOver()) SetFocus(true);
}

// Works in the widget's coordinates and hands the parent the area in the parent's. For a widget at
// (10, 20) in a parent of 40 by 100, the area (0, 0, 50, 30) moves to (10, 20, 50, 30) and is
// clipped to (10, 20, 30, 30). Empty areas and widgets that aren't shown end here, without any
// event.
void CLightWidget::Invalidate(const C2DRectangle& rect) {
  if (rect.IsEmpty() || !IsShown()) return;
  if (m_parent != nullptr) {
    C2DRectangle r = rect;
    r.Offset(m_position);
    r = r.Intersect(C2DRectangle(C2DPoint(0, 0), m_parent->GetGraphics().GetSize()));
    // Opaque siblings drawn above cover whole edge strips of the area.
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(m_parent->GetChildren());
    // Children come bottom first, so the siblings after this widget are the ones above it. The
    // flag is set after the test, which keeps the widget from subtracting itself.
    bool above = false;
    for (it->First(); !it->IsEnd(); it->Next()) {
      ILightWidget& sibling = it->Get();
      if (above && sibling.IsVisible() && !sibling.IsTransparent()) r.Subtract(ChildRect(sibling));
      if (&sibling == this) above = true;
    }
    m_parent->Invalidate(r);
  } else if (m_host != nullptr) {
    m_host->Invalidate(rect);
  }
  // Listeners get the area as it was asked for, not the clipped one. The recursive drawable is one
  // of them and marks its cache dirty.
  m_redrawAreaEvent.Notify(rect);
  m_refreshEvent.Notify();
}

void CLightWidget::Refresh() { Invalidate(C2DRectangle(C2DPoint(0, 0), GetGraphics().GetSize())); }

void CLightWidget::SetCursor(ICursor* cursor) {
  delete m_cursor;
  m_cursor = cursor != nullptr ? cursor->Clone() : nullptr;
}

// A widget at (5, 5) in a parent at (10, 0) under a root at (0, 0) gives (15, 5).
C2DPoint CLightWidget::GetAbsolutePosition() {
  C2DPoint sum = m_position;
  for (ILightWidget* p = m_parent; p != nullptr; p = p->GetParent()) {
    const C2DPoint position = p->GetPosition();
    sum = C2DPoint(sum.x + position.x, sum.y + position.y);
  }
  return sum;
}

C2DPoint CLightWidget::GetScreenPosition() {
  IWidget* host = GetHostWidget();
  // Without a host there is no window to map through, so the position within the tree is the
  // answer.
  if (host == nullptr) return GetAbsolutePosition();
  C2DPoint point = GetAbsolutePosition();
  ClientToScreen(*host, point);
  return point;
}

// Climbs recursively to the root. m_host counts on a widget without a parent only, and
// m_inputManager follows the same rule.
IWidget* CLightWidget::GetHostWidget() const { return m_parent != nullptr ? m_parent->GetHostWidget() : m_host; }

IInputManager* CLightWidget::GetInputManager() const {
  return m_parent != nullptr ? m_parent->GetInputManager() : m_inputManager;
}

// A root that changes managers is forgotten by the old one, so no focus or capture pointer stays
// behind. With the same manager both are kept. Leaving a parent ends its ownership without
// deleting the widget.
void CLightWidget::SetHost(IWidget* host, IInputManager* inputManager) {
  if (m_parent != nullptr) {
    ILightWidget* parent = m_parent;
    parent->RemoveChild(*this);
    m_parent = nullptr;
  } else if (m_inputManager != nullptr && m_inputManager != inputManager) {
    m_inputManager->ForgetSubtree(*this);
  }
  m_host = host;
  m_inputManager = inputManager;
}

// SetParent and AddChild call each other, and either may be called first. With an unchanged parent
// the links and the owned flag stay, and just the root's fields are cleared.
void CLightWidget::SetParent(ILightWidget* parent, bool owned) {
  if (parent != m_parent) {
    if (m_parent != nullptr) m_parent->RemoveChild(*this);
    else if (m_inputManager != nullptr) m_inputManager->ForgetSubtree(*this);  // a root joining another tree
    // Set before AddChild, whose own call to SetParent then finds the parent unchanged and ends
    // the recursion.
    m_parent = parent;
    if (parent != nullptr) parent->AddChild(*this, owned);
  }
  m_host = nullptr;
  m_inputManager = nullptr;
}

void CLightWidget::AddChild(ILightWidget& child, bool owned) {
  child.SetParent(this, owned);
  // For a new child the nested AddChild has already inserted the holder, so it is found here and
  // not added twice. Adding a present child again changes its owned flag and keeps its place in
  // the z-order.
  ChildList::iterator it = FindHolder(child);
  if (it != m_children.end()) {
    it->Set(&child, owned);
    return;
  }
  m_children.emplace_back(&child, owned);
  Invalidate(ChildRect(child));
}

bool CLightWidget::RemoveChild(ILightWidget& child) {
  ChildList::iterator it = FindHolder(child);
  if (it == m_children.end()) return false;
  // The order matters: the input manager is told while the child is still linked, the owned flag
  // is read before it is cleared, and the clearing keeps erase from deleting the child. The holder
  // must be gone before SetParent, whose nested RemoveChild then finds nothing and returns false.
  ForgetInput(child);
  const bool owned = it->IsOwned();
  it->Set(&child, false);
  m_children.erase(it);
  child.SetParent(nullptr, true);
  Invalidate(ChildRect(child));
  return owned;
}

void CLightWidget::RemoveAll() {
  while (!m_children.empty()) {
    // Taking the holder off the list first makes the RemoveChild nested in SetParent a no-op and
    // lets the loop end even if a listener changes the list's front.
    Nimbal::Core::TOwnership<ILightWidget> holder(std::move(m_children.front()));
    m_children.pop_front();
    ILightWidget& child = *holder.Get();
    ForgetInput(child);
    Invalidate(ChildRect(child));
    child.SetParent(nullptr, true);
  }  // the holder deletes an owned child here
}

Containers::I2WaysIterator<ILightWidget>* CLightWidget::GetChildren() {
  return new Containers::TStd2WaysIterator<ILightWidget, ChildList, Containers::TOwnershipToRefConverter<ILightWidget>>(
      &m_children);
}

// Turning the mode on allocates nothing; Draw makes the bitmap when it first needs it.
void CLightWidget::SetOffscreen(bool offscreen) {
  if (offscreen == m_recursiveGraphics.m_offscreen) return;
  m_recursiveGraphics.m_offscreen = offscreen;
  if (!offscreen) {
    delete m_recursiveGraphics.m_bitmap;
    m_recursiveGraphics.m_bitmap = nullptr;
  }
}

// Both this and DisconnectGraphics ask for GetGraphics, so the concrete widget must call them
// while its drawable exists.
void CLightWidget::ConnectGraphics() {
  GetGraphics().GetRedrawEvent().Connect(m_invalidateCommand);
  GetGraphics().GetSizeChangedEvent().Connect(m_refreshCommand);
}

// The widget's size is its drawable's: listeners of the widget (a tooltip keeping
// its rectangle, a layout cell) hear of the change as the widget's own.
void CLightWidget::OnGraphicsSizeChanged() {
  // Refresh notifies listeners, and one of them may delete the widget before the size event is
  // due.
  CDeletionGuard guard(m_deletionFlag);
  Refresh();
  if (!guard.deleted) m_sizeChangedEvent.Notify();
}

void CLightWidget::DisconnectGraphics() {
  GetGraphics().GetRedrawEvent().Disconnect(&m_invalidateCommand);
  GetGraphics().GetSizeChangedEvent().Disconnect(&m_refreshCommand);
}

// Compares addresses, one holder after another; end() means that the widget is not a direct child.
CLightWidget::ChildList::iterator CLightWidget::FindHolder(const ILightWidget& child) {
  for (ChildList::iterator it = m_children.begin(); it != m_children.end(); ++it)
    if (it->Get() == &child) return it;
  return m_children.end();
}

C2DRectangle CLightWidget::ChildRect(ILightWidget& child) {
  return C2DRectangle(child.GetPosition(), child.GetGraphics().GetSize());
}

void CLightWidget::ForgetInput(ILightWidget& subtree) {
  if (IInputManager* manager = GetInputManager()) manager->ForgetSubtree(subtree);
}

// --- routers ---------------------------------------------------------------

bool CLightWidget::CLightMouseTarget::Forward(IMouseEvent& e, Handler handler) {
  // The guard is local because the router is a member of the widget and goes with it. False tells
  // the caller to return without touching any member.
  CDeletionGuard guard(m_widget.m_deletionFlag);
  (m_widget.GetDefaultMouseTarget().*handler)(e);
  if (guard.deleted) return false;
  m_widget.m_nativeEventsEvent.Notify(e);
  return !guard.deleted;
}

void CLightWidget::CLightMouseTarget::SetMouseOver(bool over) {
  m_mouseOver = over;
  m_widget.UpdateState();
}

// A press counts as proof that the pointer is over the widget, even without an enter event before
// it. The focus is taken after the handler, and not if the handler deleted the widget.
void CLightWidget::CLightMouseTarget::Press(IMouseEvent& e, Handler handler) {
  SetMouseOver(true);
  if (Forward(e, handler)) m_widget.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnMouseEnter(IMouseEvent& e) {
  SetMouseOver(true);
  if (!Forward(e, &IMouseTarget::OnMouseEnter)) return;
  // Forward's own guard ended with its return, so the notification needs a new one.
  CDeletionGuard guard(m_widget.m_deletionFlag);
  m_widget.m_mouseOverChangedEvent.Notify();
  if (guard.deleted || !m_focusOnMouseOver) return;
  Platform::Native::CWindow* window = m_widget.GetNativeWindow();
  // Pointing at a widget in a window that isn't the key window leaves the focus alone.
  if (window != nullptr && Platform::Native::IsKeyWindow(window)) m_widget.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnMouseHover(IMouseEvent& e) {
  SetMouseOver(true);
  if (Forward(e, &IMouseTarget::OnMouseHover)) m_widget.m_mousePositionEvent.Notify(e.GetPosition());
}

// The event is a plain IEvent, which Forward doesn't take, so its steps are repeated here. The
// flag falls first, so handlers and listeners read IsMouseOver as false.
void CLightWidget::CLightMouseTarget::OnMouseLeave(IEvent& e) {
  SetMouseOver(false);
  CDeletionGuard guard(m_widget.m_deletionFlag);
  m_widget.GetDefaultMouseTarget().OnMouseLeave(e);
  if (guard.deleted) return;
  m_widget.m_nativeEventsEvent.Notify(e);
  if (!guard.deleted) m_widget.m_mouseOverChangedEvent.Notify();
}

// Unlike a press or a hover, the wheel doesn't set the mouse-over flag.
void CLightWidget::CLightMouseTarget::OnMouseWheel(IMouseWheelEvent& e) {
  CDeletionGuard guard(m_widget.m_deletionFlag);
  m_widget.GetDefaultMouseTarget().OnMouseWheel(e);
  if (!guard.deleted) m_widget.m_nativeEventsEvent.Notify(e);
}

void CLightWidget::CLightKeyboardTarget::Pass(IKeyEvent& e, void (IKeyboardTarget::*handler)(IKeyEvent&)) {
  CDeletionGuard guard(m_widget.m_deletionFlag);
  (m_widget.GetDefaultKeyboardTarget().*handler)(e);
  if (!guard.deleted) m_widget.m_nativeEventsEvent.Notify(e);
}

// UpdateState asks the input manager who has the focus, so the manager must have switched its
// focus widget before it calls this.
void CLightWidget::CLightKeyboardTarget::FocusChange(IEvent& e, void (IKeyboardTarget::*handler)(IEvent&)) {
  m_widget.UpdateState();
  CDeletionGuard guard(m_widget.m_deletionFlag);
  (m_widget.GetDefaultKeyboardTarget().*handler)(e);
  if (guard.deleted) return;
  m_widget.m_nativeEventsEvent.Notify(e);
  if (!guard.deleted) m_widget.m_focusChangedEvent.Notify();
}

// --- recursive drawable ----------------------------------------------------

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& widget)
    : m_widget(widget), m_areaCommand(this, &CRecursiveGraphics::OnAreaChanged) {
  widget.m_redrawAreaEvent.Connect(m_areaCommand);
}

// Runs after the widget's destructor body but before m_redrawAreaEvent is destroyed, as members go
// in reverse order of declaration.
CLightWidget::CRecursiveGraphics::~CRecursiveGraphics() {
  m_widget.m_redrawAreaEvent.Disconnect(&m_areaCommand);
  delete m_bitmap;
}

void CLightWidget::CRecursiveGraphics::OnAreaChanged(const C2DRectangle& rect) {
  m_dirty = true;
  m_redrawEvent.Notify(rect);
}

bool CLightWidget::CRecursiveGraphics::HasAlpha() const { return m_widget.GetGraphics().HasAlpha(); }
void CLightWidget::CRecursiveGraphics::SetSize(const C2DPoint& size) { m_widget.GetGraphics().SetSize(size); }
C2DPoint CLightWidget::CRecursiveGraphics::GetSize() const { return m_widget.GetGraphics().GetSize(); }
Nimbal::Core::IEventProvider& CLightWidget::CRecursiveGraphics::GetSizeChangedEvent() {
  return m_widget.GetGraphics().GetSizeChangedEvent();
}

bool CLightWidget::CRecursiveGraphics::HitTest(const C2DPoint& point) const {
  if (m_widget.GetGraphics().HitTest(point)) return true;
  for (const auto& holder : m_widget.m_children) {
    ILightWidget& child = *holder.Get();
    const C2DPoint position = child.GetPosition();
    // The point is moved into the child's coordinates: (15, 8) over a child at (10, 5) becomes (5,
    // 3).
    if (child.GetRecursiveGraphics().HitTest(C2DPoint(point.x - position.x, point.y - position.y))) return true;
  }
  return false;
}

// Returns an area in the widget's coordinates. A widget of 300 by 100 at (-50, 0) in a root and
// view of 200 by 100 gets (50, 0, 200, 100), so the cache leaves out the hidden strips at both
// sides.
C2DRectangle CLightWidget::CRecursiveGraphics::CachedPart(const C2DRectangle& needed) {
  const C2DRectangle whole(C2DPoint(0, 0), GetSize());
  C2DRectangle part = whole;
  IWidget* host = m_widget.GetHostWidget();
  Platform::Native::CView* view = host != nullptr ? host->GetNativeView() : nullptr;
  if (view != nullptr) {
    // Up to the root, each ancestor clips; the root lies at its host's origin.
    C2DPoint offset(0, 0);
    ILightWidget* widget = &m_widget;
    for (ILightWidget* parent = widget->GetParent(); parent != nullptr; parent = parent->GetParent()) {
      // The offset is the widget's place in the current ancestor, so its negative is that
      // ancestor's origin seen from the widget.
      offset += widget->GetPosition();
      part = part.Intersect(C2DRectangle(C2DPoint(-offset.x, -offset.y), parent->GetSize()));
      widget = parent;
    }
    C2DRectangle shown = OSXGUIUtils::RectFromNative(Platform::Native::VisibleRect(view), view);
    shown.Offset(C2DPoint(-offset.x, -offset.y));
    part = part.Intersect(shown);
  }
  if (needed.IsEmpty() || (needed.x >= part.x && needed.y >= part.y && needed.x + needed.width <= part.x + part.width &&
                           needed.y + needed.height <= part.y + part.height))
    return part;
  // Drawn beyond what the window shows (into an image, say): the cache grows to take it.
  if (part.IsEmpty()) return needed;
  // The smallest rectangle around both: (0, 0, 100, 50) and (80, 20, 60, 60) give (0, 0, 140, 80).
  const int left = std::min(part.x, needed.x), top = std::min(part.y, needed.y);
  const int right = std::max(part.x + part.width, needed.x + needed.width);
  const int bottom = std::max(part.y + part.height, needed.y + needed.height);
  return C2DRectangle(left, top, right - left, bottom - top);
}

void CLightWidget::CRecursiveGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion* region) {
  if (!m_widget.m_visible) return;
  const C2DPoint size = GetSize();
  const C2DRectangle whole(C2DPoint(0, 0), size);
  std::unique_ptr<ISimple2DRegion> created;
  if (region == nullptr) created.reset(new Nimbal::Graphics::CSimple2DRegion(whole));
  const ISimple2DRegion& work = created ? *created : *region;
  surface.SaveState();
  surface.ClipToRect(work.GetBounds());
  // Rounds to the nearest step: 0.5 gives 128, and 0.999 gives 255, which counts as opaque below.
  const int alpha = static_cast<int>(static_cast<double>(m_widget.m_opacity * 255.0f) + 0.5);
  const C2DRectangle copy = work.GetIntersectionBounds(whole);
  // Direct drawing is enough when no cache is wanted and nothing has to be blended. A translucent
  // widget goes through a bitmap so that it and its children fade as one picture.
  if (!m_offscreen && alpha >= 255) {
    DrawContent(surface, work);
  } else if (!copy.IsEmpty()) {
    // The cache covers the part of the widget the window shows, not the whole.
    const C2DRectangle part = CachedPart(copy);
    // A cache of another size or origin no longer matches the visible part, so it is replaced and
    // drawn anew.
    if (m_bitmap != nullptr && (m_bitmap->GetSize() != part.GetSize() || m_bitmapOrigin != part.GetPosition())) {
      delete m_bitmap;
      m_bitmap = nullptr;
    }
    if (m_bitmap == nullptr) {
      m_dirty = true;
      m_bitmap = new Nimbal::Graphics::CDIBBitmap(part.GetSize(), 32);
      m_bitmapOrigin = part.GetPosition();
    }
    const bool transparent = m_widget.IsTransparent();
    // In the off-screen mode a clean cache is reused; for a merely translucent widget the bitmap
    // is scratch space and is redrawn each time.
    if (m_dirty || !m_offscreen) {
      // Old pixels would show through transparent content, while opaque content covers them.
      if (transparent) m_bitmap->Clear();
      std::unique_ptr<IDrawSurface> offscreen(m_bitmap->GetDrawSurface());
      if (offscreen) {
        // Every surface on the bitmap shares its context: the shift must not outlast this one.
        offscreen->SaveState();
        // With the origin at (50, 0), the widget's point (60, 10) lands on the bitmap's (10, 10).
        offscreen->TranslateOrigin(C2DPoint(-m_bitmapOrigin.x, -m_bitmapOrigin.y));
        if (m_offscreen) {
          // The cache is filled completely, because a later draw may copy a different region from
          // it without redrawing.
          DrawContent(*offscreen, Nimbal::Graphics::CSimple2DRegion(part));
        } else {
          DrawContent(*offscreen, work);
        }
        offscreen->RestoreState();
        offscreen.reset();
        // Reached only when there was a surface to draw on; otherwise the cache stays dirty and
        // the next draw tries again.
        m_dirty = false;
      }
    }
    // Where the copied area starts inside the bitmap. The alpha below is clamped before the cast,
    // so an opacity of 2.0, which gives 510, becomes 255 and doesn't wrap.
    const C2DPoint source(copy.x - m_bitmapOrigin.x, copy.y - m_bitmapOrigin.y);
    if (transparent)
      surface.DrawBitmap(*m_bitmap, source, copy.GetPosition(), copy.GetSize(),
                         static_cast<unsigned char>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    else
      surface.DrawBitmap(*m_bitmap, source, copy.GetPosition(), copy.GetSize());
  }
  surface.RestoreState();
}

// Draws the widget's own drawable first, then the children from bottom to top, each over the ones
// before.
void CLightWidget::CRecursiveGraphics::DrawContent(IDrawSurface& surface, const ISimple2DRegion& region) {
  m_widget.GetGraphics().Draw(surface, &region);
  for (const auto& holder : m_widget.m_children) {
    ILightWidget& child = *holder.Get();
    if (!child.IsVisible()) continue;
    const C2DPoint position = child.GetPosition();
    // Each child gets its own copy of the region in its own coordinates. The region (0, 0, 100,
    // 100) for a child of 50 by 50 at (30, 40) moves to (-30, -40, 100, 100) and is clipped to (0,
    // 0, 50, 50).
    std::unique_ptr<ISimple2DRegion> clone(region.Clone());
    clone->Offset(C2DPoint(-position.x, -position.y));
    clone->Intersect(C2DRectangle(C2DPoint(0, 0), child.GetGraphics().GetSize()));
    if (clone->IsEmpty()) continue;
    surface.TranslateOrigin(position);
    child.GetRecursiveGraphics().Draw(surface, clone.get());
    // Undoes the shift, so the next sibling starts from this widget's origin again.
    surface.TranslateOrigin(C2DPoint(-position.x, -position.y));
  }
}

}  // namespace GUI
}  // namespace Nimbal
