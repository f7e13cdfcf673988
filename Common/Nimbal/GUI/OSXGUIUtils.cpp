/*
 * Translates between toolkit and native coordinates and wraps the native view, colour, cursor,
 * alert and key calls. Toolkit points count whole pixels down from the top left; native ones count
 * up from the bottom left unless the view is flipped. The functions taking a height do the
 * arithmetic, and those taking a view get the height from ReferenceHeight. A point inside a view
 * uses that view as reference, while a view's frame uses its superview. The position, size,
 * hit-test and screen functions build on these conversions, so a change in their rounding shifts
 * views too.
 */
#include "Nimbal/GUI/OSXGUIUtils.h"

#include <algorithm>
#include <cmath>

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Platform/Native/Alert.h"
#include "Platform/Native/Screen.h"

namespace Nimbal {
namespace GUI {
namespace OSXGUIUtils {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;

namespace {

// Cuts toward zero, so 10.6 gives 10 and -0.4 gives 0. Callers that want rounding of a size add
// 0.5 first.
int Trunc(double v) { return static_cast<int>(v); }
// The native y of the topmost pixel row: 99 for a height of 100. An empty view gives 0 instead of
// -1.
double Top(double height) { return std::max(height - 1.0, 0.0); }

// The reference height of a view, or a negative value for "identity".
double ReferenceHeight(Native::CView* view) {
  // A flipped view already counts y down from its top, so its coordinates need no turning.
  if (view == nullptr || Native::IsFlipped(view)) return -1.0;
  return Native::Bounds(view).size.height;
}

// The caption becomes the alert's headline and the text the smaller print below it; null for
// either shows as empty.
void ShowAlert(int style, const char* text, const char* caption) {
  void* pool = CreateAutoreleasePool();
  Native::CAlert* alert = Native::CreateAlert();
  Native::SetInformativeText(alert, text != nullptr ? text : "");
  Native::SetMessageText(alert, caption != nullptr ? caption : "");
  Native::SetAlertStyle(alert, style);
  Native::AddButton(alert, "OK");
  Native::RunAlert(alert);
  Native::Release(alert);
  ReleaseAutoreleasePool(pool);
}

void AnswerYes(Native::CObject*, Native::Selector, Native::CMessage& message) { message.boolResult = true; }

Native::CClass* BuildFlipped(Native::CClass* superclass, const char* name, void*) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  Native::AddMethod(cls, "isFlipped", &AnswerYes);
  return cls;
}

// SetViewSize uses this to leave the subviews of such a view where they are.
bool HasToolkitWidget(Native::CView* view) { return Native::GetIvar(view, "m_GUIWidgetBaseMember") != nullptr; }

}  // namespace

// Pools nest like a stack: each one must go back to ReleaseAutoreleasePool in the reverse order of
// creation. The application is loaded first so that AppKit can be used even if the host program
// has not started it.
void* CreateAutoreleasePool() {
  Native::ApplicationLoad();
  return Native::PushAutoreleasePool();
}

void ReleaseAutoreleasePool(void* pool) {
  if (pool != nullptr) Native::PopAutoreleasePool(pool);
}

Native::CView* AsNSView(Native::CObject* object) { return Native::AsView(object); }
Native::CWindow* AsNSWindow(Native::CObject* object) { return Native::AsWindow(object); }
Native::CEvent* AsNSEvent(Native::CObject* object) { return Native::AsEvent(object); }
Native::CCursor* AsNSCursor(Native::CObject* object) { return Native::AsCursor(object); }
Native::NRect GetMainScreenFrame() { return Native::MainScreenFrame(); }

// A negative height means no turning. Otherwise row 0 of a view 100 high becomes 99 and row 99
// becomes 0.
Native::NPoint PointToNative(const C2DPoint& p, double height) {
  if (height < 0) return Native::MakePoint(p.x, p.y);
  return Native::MakePoint(p.x, Trunc(Top(height) - p.y));
}

C2DPoint PointFromNative(const Native::NPoint& p, double height) {
  if (height < 0) return C2DPoint(Trunc(p.x), Trunc(p.y));
  // Truncation comes after the turn: with height 100, a native y of 89.5 leaves 9.5 and gives row
  // 9.
  return C2DPoint(Trunc(p.x), Trunc(Top(height) - p.y));
}

Native::NRect RectToNative(const C2DRectangle& r, double height) {
  if (height < 0) return Native::MakeRect(r.x, r.y, r.width, r.height);
  // A native origin is the bottom edge, so the rectangle's height comes off too. With height 100,
  // y 10 and a rectangle 20 high: 99 - 10 - 19 = 70. A rectangle of height 0 takes nothing off.
  return Native::MakeRect(r.x, Trunc(Top(height) - r.y) - std::max(r.height - 1, 0), r.width, r.height);
}

C2DRectangle RectFromNative(const Native::NRect& r, double height) {
  // Sizes are rounded but origins are cut, so a width of 19.6 becomes 20 while an x of 19.6
  // becomes 19.
  const int w = Trunc(r.size.width + 0.5);
  const int h = Trunc(r.size.height + 0.5);
  if (height < 0) return C2DRectangle(Trunc(r.origin.x), Trunc(r.origin.y), w, h);
  // Undoes RectToNative: an origin of 70 with height 20 in a view 100 high gives 99 - 70 - 19 =
  // 10.
  return C2DRectangle(Trunc(r.origin.x), Trunc(Top(height) - r.origin.y - std::max(r.size.height - 1.0, 0.0)), w, h);
}

Native::NPoint PointToNative(const C2DPoint& p, Native::CView* reference) {
  return PointToNative(p, ReferenceHeight(reference));
}
C2DPoint PointFromNative(const Native::NPoint& p, Native::CView* reference) {
  return PointFromNative(p, ReferenceHeight(reference));
}
Native::NRect RectToNative(const C2DRectangle& r, Native::CView* reference) {
  return RectToNative(r, ReferenceHeight(reference));
}
C2DRectangle RectFromNative(const Native::NRect& r, Native::CView* reference) {
  return RectFromNative(r, ReferenceHeight(reference));
}
// Screen points are turned about the main screen's height, whichever screen they lie on. On a main
// screen 900 high, a native y of 950 on a display above it becomes 899 - 950 = -51.
Native::NPoint ScreenPointToNative(const C2DPoint& p) { return PointToNative(p, GetMainScreenFrame().size.height); }
C2DPoint ScreenPointFromNative(const Native::NPoint& p) { return PointFromNative(p, GetMainScreenFrame().size.height); }

CRGBColor ColorToRGB(Native::CColor* color) {
  double r = 0, g = 0, b = 0;
  CRGBColor out;
  // Tries the calibrated space first, then the device space. A colour that converts to neither,
  // such as a pattern, gives the default CRGBColor. Alpha is not asked for.
  if (!Native::ColorComponents(color, Native::kCalibratedRGBSpace, &r, &g, &b, nullptr) &&
      !Native::ColorComponents(color, Native::kDeviceRGBSpace, &r, &g, &b, nullptr))
    return out;
  // The fraction is cut, not rounded: 0.5 gives 127.
  out.r = static_cast<unsigned char>(r * 255);
  out.g = static_cast<unsigned char>(g * 255);
  out.b = static_cast<unsigned char>(b * 255);
  return out;
}

CRGBColor GetSystemColor(int code) {
  switch (code) {
    case 0: return ColorToRGB(Native::TextColor());
    // Codes 1 and 2 share the text background; codes not listed give the default colour.
    case 1:
    case 2: return ColorToRGB(Native::TextBackgroundColor());
    default: return CRGBColor();
  }
}

Native::CColor* RGBToColor(const CRGBColor& color) {
  // Slightly more than 1/255, so that the cut in ColorToRGB lands on the same byte: 200 becomes
  // 0.7843138, and times 255 that is just above 200. A factor slightly below would give 199.
  const double scale = 0.003921569;
  return Native::CreateCalibratedColor(color.r * scale, color.g * scale, color.b * scale, 1.0);
}

// The window is not used in this function or the two after it, so the alert is not tied to a
// window.
void ShowErrorMessage(Native::CWindow*, const char* text, const char* caption) {
  ShowAlert(Native::kCriticalAlertStyle, text, caption);
}
void ShowWarningMessage(Native::CWindow*, const char* text, const char* caption) {
  ShowAlert(Native::kWarningAlertStyle, text, caption);
}
void ShowInformationMessage(Native::CWindow*, const char* text, const char* caption) {
  ShowAlert(Native::kInformationalAlertStyle, text, caption);
}

Native::CCursor* GetSystemCursor(int type) {
  // The toolkit's cursor type is the position in this table, so entries must keep their order: 12
  // is the I-beam and 13 the open hand. Types outside the table get the arrow.
  static const Native::ESystemCursor kTable[] = {
      Native::kArrowCursor,           Native::kPointingHandCursor,  Native::kCrosshairCursor,
      Native::kArrowCursor,           Native::kResizeUpCursor,      Native::kResizeLeftRightCursor,
      Native::kResizeLeftRightCursor, Native::kResizeUpDownCursor,  Native::kArrowCursor,
      Native::kArrowCursor,           Native::kOperationNotAllowedCursor, Native::kArrowCursor,
      Native::kIBeamCursor,           Native::kOpenHandCursor};
  const int count = static_cast<int>(sizeof(kTable) / sizeof(kTable[0]));
  const Native::ESystemCursor which = type >= 0 && type < count ? kTable[type] : Native::kArrowCursor;
  Native::CCursor* cursor = Native::SystemCursor(which);
  // The caller receives a reference of its own and has to release it.
  Native::Retain(cursor);
  return cursor;
}

Native::CCursor* CreateNativeCursor(const void*) { return nullptr; }

void SetNativeCursor(Native::CObject* object) {
  Native::CCursor* cursor = AsNSCursor(object);
  // Setting is skipped when the cursor is already current; a null object leaves the current cursor
  // in place.
  if (cursor != nullptr && cursor != Native::CurrentCursor()) Native::SetCursor(cursor);
}

Native::CCursor* GetCurrentNativeCursor() { return Native::CurrentCursor(); }
// Reads where the mouse is now, which may differ from the position stored in an event being
// handled.
C2DPoint GetMousePosition() { return ScreenPointFromNative(Native::MouseLocation()); }

int TranslateKeyCode(Native::CObject* object) {
  Native::CEvent* event = AsNSEvent(object);
  const int type = Native::EventType(event);
  // The Native names are event types, while the unqualified kKeyUp and kKeyDown returned below are
  // arrow keys.
  if (type == Native::kKeyDown || type == Native::kKeyUp) {
    // Ignoring modifiers keeps a key the same when Option or Control would change its character.
    // Dead keys and other input that does not give exactly one character count as no key.
    const std::u32string chars = Native::CharactersIgnoringModifiers(event);
    if (chars.size() != 1) return kKeyNone;
    const char32_t c = chars[0];
    switch (c) {
      case 13: return kKeyReturn;
      case 27: return kKeyEscape;
      case 32: return kKeySpace;
      // AppKit reports arrows and other function keys as characters in a private range from
      // 0xF700.
      case 0xF700: return kKeyUp;
      case 0xF701: return kKeyDown;
      case 0xF702: return kKeyLeft;
      case 0xF703: return kKeyRight;
      case 0xF72C: return kKeyPageUp;
      case 0xF72D: return kKeyPageDown;
      case 0xF735: return kKeyOption;
      default: break;
    }
    // Characters in these two ranges count as no key, while the gap from 0xF73C to 0xF73E falls
    // through to kKeyOther, as ordinary letters do.
    if ((c >= 0xF736 && c <= 0xF73B) || (c >= 0xF73F && c <= 0xF747)) return kKeyNone;
    return kKeyOther;
  }
  if (type == Native::kFlagsChanged) {
    const unsigned flags = Native::ModifierFlags(event);
    // Option wins when both keys are held, so pressing Shift with Option down reports Option
    // again. Letting go of the last of the two leaves no flag and gives kKeyNone.
    if (flags & Native::kAlternateKeyMask) return kKeyOption;
    if (flags & Native::kShiftKeyMask) return kKeyShift;
  }
  return kKeyNone;
}

bool IsNativeModifierDown(int modifier, Native::CObject* object) {
  Native::CEvent* event = AsNSEvent(object);
  if (event == nullptr) return false;
  const unsigned flags = Native::ModifierFlags(event);
  switch (modifier) {
    case kModifierOption: return (flags & Native::kAlternateKeyMask) != 0;
    case kModifierShift: return (flags & Native::kShiftKeyMask) != 0;
    case kModifierControl: return (flags & Native::kControlKeyMask) != 0;
    default: return false;
  }
}

bool IsContentView(Native::CView* view) {
  return view != nullptr && Native::ContentView(Native::WindowOf(view)) == view;
}

bool ViewHasFocus(Native::CObject* object) {
  Native::CView* view = AsNSView(object);
  Native::CWindow* window = Native::WindowOf(view);
  // Being first responder is not enough: each window has one, and keystrokes go to that of the key
  // window.
  return view != nullptr && Native::FirstResponder(window) == view && Native::IsKeyWindow(window);
}

Native::CWindow* GetViewWindow(Native::CObject* object) { return Native::WindowOf(AsNSView(object)); }

Native::CView* GetParentView(Native::CObject* object) {
  Native::CView* view = AsNSView(object);
  // A content view does have a superview, AppKit's private frame view. Answering null keeps a walk
  // up the parents inside the window's content.
  return IsContentView(view) ? nullptr : Native::Superview(view);
}

bool IsViewOpaque(Native::CObject* object) { return Native::IsOpaque(AsNSView(object)); }

bool IsViewShown(Native::CObject* object) {
  Native::CView* view = AsNSView(object);
  // A hidden ancestor counts, but the window's own visibility does not.
  return view != nullptr && !Native::IsHiddenOrHasHiddenAncestor(view);
}

void FocusView(Native::CObject* object) {
  Native::CView* view = AsNSView(object);
  Native::CWindow* window = Native::WindowOf(view);
  // A view outside a window cannot take the focus, so nothing happens.
  if (window == nullptr) return;
  Native::MakeFirstResponder(window, view);
  Native::MakeKeyWindow(window);
}

void PlaceViewAbove(Native::CObject* object, Native::CObject* siblingObject) {
  Native::CView* view = AsNSView(object);
  Native::CView* parent = Native::Superview(view);
  if (parent == nullptr) return;
  // The superview may hold the last reference, and removal drops it; without this retain the view
  // could be freed before it is added again.
  Native::Retain(view);
  Native::RemoveFromSuperview(view);
  // With a null sibling AppKit puts the view above all the others, which is what BringViewToFront
  // relies on.
  Native::AddSubviewPositioned(parent, view, 1, AsNSView(siblingObject));
  Native::Release(view);
}

void BringViewToFront(Native::CObject* object) { PlaceViewAbove(object, nullptr); }

void RemoveView(Native::CObject* object) {
  // The pool lets go of objects autoreleased during the removal at once, rather than at the end of
  // the event loop's turn.
  void* pool = CreateAutoreleasePool();
  Native::RemoveFromSuperview(AsNSView(object));
  ReleaseAutoreleasePool(pool);
}

void EnableView(Native::CObject* object, bool enable) {
  Native::CView* view = AsNSView(object);
  // Plain views do not implement setEnabled:, and sending it to them would raise an exception.
  if (Native::RespondsTo(view, "setEnabled:")) Native::SetEnabled(view, enable);
}

void ShowView(Native::CObject* object, bool show) { Native::SetHidden(AsNSView(object), !show); }

void MoveView(Native::CObject* object, const C2DPoint& delta) {
  Native::CView* view = AsNSView(object);
  if (view == nullptr || (delta.x == 0 && delta.y == 0)) return;
  const Native::NRect frame = Native::Frame(view);
  // A positive y delta means down, so it is subtracted: a native y of 50 with a delta of 10
  // becomes 40.
  Native::SetFrameOrigin(view, Native::MakePoint(frame.origin.x + delta.x, frame.origin.y - delta.y));
  Native::SetNeedsDisplay(view, true);
}

void RedrawView(Native::CObject* object) { Native::SetNeedsDisplay(AsNSView(object), true); }

void RedrawViewRect(Native::CObject* object, const C2DRectangle& rect) {
  Native::CView* view = AsNSView(object);
  // The rectangle is in the view's own coordinates, so the view itself is the reference.
  Native::SetNeedsDisplayInRect(view, RectToNative(rect, view));
}

bool HitTestView(Native::CObject* object, const C2DPoint& point) {
  Native::CView* view = AsNSView(object);
  if (view == nullptr) return false;
  // hitTest: takes the point in the superview's coordinates.
  const Native::NPoint local = PointToNative(point, view);
  const Native::NPoint inSuper = Native::ConvertPoint(view, local, Native::Superview(view));
  const Native::NPoint p = Native::Superview(view) != nullptr ? inSuper : Native::ConvertPoint(view, local, nullptr);
  // A descendant that takes the point counts as a hit as well as the view itself.
  return Native::HitTest(view, p) != nullptr;
}

C2DPoint GetViewScreenPosition(Native::CObject* object, const C2DPoint& point) {
  Native::CView* view = AsNSView(object);
  Native::CWindow* window = Native::WindowOf(view);
  if (view == nullptr || window == nullptr) return C2DPoint();
  // Goes from toolkit to view coordinates, then to the window's, then to the screen's, and is
  // turned back into toolkit form at the end.
  const Native::NPoint base = Native::ConvertPoint(view, PointToNative(point, view), nullptr);
  return ScreenPointFromNative(Native::ConvertBaseToScreen(window, base));
}

// The reverse of GetViewScreenPosition, converting the point in place. When it returns false the
// point still holds screen coordinates.
bool ScreenToClient(Native::CObject* object, C2DPoint& point) {
  Native::CView* view = AsNSView(object);
  Native::CWindow* window = Native::WindowOf(view);
  if (view == nullptr || window == nullptr) return false;
  const Native::NPoint base = Native::ConvertScreenToBase(window, ScreenPointToNative(point));
  point = PointFromNative(Native::ConvertPoint(nullptr, base, view), view);
  return true;
}

C2DPoint GetViewPosition(Native::CObject* object) {
  Native::CView* view = AsNSView(object);
  if (view == nullptr || IsContentView(view)) return C2DPoint();
  // A frame is expressed in the superview's coordinates, so the superview's height does the
  // turning.
  return RectFromNative(Native::Frame(view), Native::Superview(view)).GetPosition();
}

C2DPoint GetViewSize(Native::CObject* object) {
  const Native::NRect frame = Native::Frame(AsNSView(object));
  return C2DPoint(Trunc(frame.size.width + 0.5), Trunc(frame.size.height + 0.5));
}

C2DRectangle GetViewBounds(Native::CObject* object) { return C2DRectangle(C2DPoint(0, 0), GetViewSize(object)); }

void SetViewPosition(Native::CObject* object, const C2DPoint& position) {
  Native::CView* view = AsNSView(object);
  // The window decides where its content view sits, so a position set on it is ignored.
  if (view == nullptr || IsContentView(view)) return;
  const C2DRectangle rect(position, GetViewSize(view));
  Native::SetFrame(view, RectToNative(rect, Native::Superview(view)));
  Native::SetNeedsDisplay(view, true);
}

void SetViewSize(Native::CObject* object, const C2DPoint& size) {
  Native::CView* view = AsNSView(object);
  if (view == nullptr) return;
  const Native::NRect oldFrame = Native::Frame(view);
  if (IsContentView(view)) {
    // The content view follows its window: resize the window, keeping its top edge.
    Native::CWindow* window = Native::WindowOf(view);
    const Native::NRect frame = Native::Frame(window);
    // Adds the change in content size to the window's size, which keeps the title bar's share. A
    // window 322 high with content 300 high, asked for 350, becomes 372.
    const double width = Trunc(frame.size.width + 0.5) + size.x - oldFrame.size.width;
    const double height = Trunc(frame.size.height + 0.5) + size.y - oldFrame.size.height;
    // The origin is the bottom edge, so it drops by the growth: 100 + 322 - 372 = 50, and the top
    // stays at 422.
    Native::SetFrame(window, Native::MakeRect(frame.origin.x, frame.origin.y + frame.size.height - height, width, height));
    return;
  }
  // The position has to be read before the frame changes, since it is worked out from the old
  // height.
  const C2DRectangle rect(GetViewPosition(view), size);
  // A view that answers this question with no gets a whole new frame, which keeps its toolkit
  // position. For the rest only the size changes and the native origin stays, so in an unflipped
  // superview the bottom edge holds still and the top edge moves.
  if (Native::RespondsTo(view, "vhaExtShouldNotMoveWhileResize") && !Native::SendBool(view, "vhaExtShouldNotMoveWhileResize"))
    Native::SetFrame(view, RectToNative(rect, Native::Superview(view)));
  else
    Native::SetFrameSize(view, Native::MakeSize(size.x, size.y));
  const std::vector<Native::CView*> subviews = Native::Subviews(view);
  if (!Native::IsFlipped(view) && !HasToolkitWidget(view) && !subviews.empty()) {
    // Subview origins count from the bottom, so they shift by the growth to keep their distance
    // from the top. Growing from 100 to 130 gives 129 - 99 = 30, and a subview at 70 goes to 100.
    const int dy = Trunc(std::max(size.y - 1.0, 0.0) - std::max(oldFrame.size.height - 1.0, 0.0));
    for (Native::CView* sub : subviews) {
      const Native::NRect f = Native::Frame(sub);
      Native::SetFrameOrigin(sub, Native::MakePoint(f.origin.x, f.origin.y + dy));
      Native::SetNeedsDisplay(sub, true);
    }
  }
  Native::SetNeedsDisplay(view, true);
}

void ReparentView(Native::CObject* object, Native::CObject* parentObject) {
  Native::CView* view = AsNSView(object);
  Native::CView* parent = AsNSView(parentObject);
  if (view == nullptr || parent == nullptr || Native::Superview(view) == parent) return;
  // Taken while the old superview is still there to measure against. SetViewPosition applies it
  // again below, so the view has the same toolkit position in its new parent even if the heights
  // differ.
  const C2DPoint position = GetViewPosition(view);
  // Keeps the view alive between leaving one parent and joining the other.
  Native::Retain(view);
  Native::RemoveFromSuperview(view);
  Native::AddSubview(parent, view);
  Native::Release(view);
  SetViewPosition(view, position);
  Native::SetNeedsDisplay(view, true);
  Native::SetNeedsDisplay(parent, true);
}

// Gives a class over cls whose isFlipped answers yes, so that AppKit counts y in its instances
// from the top, as the toolkit does.
Native::CClass* GetFlippedClass(Native::CClass* cls) {
  return GetWrappingClass(cls, "OSXGUIUtils_Flipped", &BuildFlipped, nullptr);
}

}  // namespace OSXGUIUtils
}  // namespace GUI
}  // namespace Nimbal
