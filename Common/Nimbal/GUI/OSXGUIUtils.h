#pragma once
// The thin layer between the toolkit and the native view system: coordinate
// conversions, kind checks, colours, message boxes, cursors, keys and the native
// side of the widget operations.
//
// Toolkit coordinates are integer pixels, y down, from the top-left corner of a
// reference (the main screen for screen and window positions, the superview for
// a view's frame, the view itself for points inside it). Native frames are
// bottom-up doubles. With reference height H, toolkit row y is native row
// H - 1 - y; a flipped reference view converts by identity (but for rounding).
//
// Every operation accepts null or wrongly typed native objects: setters then do
// nothing and getters answer false, null, (0, 0) or black. GUI thread only ([main]).

#include <cstdint>

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/2DRectangle.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Platform/Native/Color.h"
#include "Platform/Native/Cursor.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace GUI {

using Nimbal::Graphics::CRGBColor;

// Toolkit key codes.
enum EKeyCode {
  kKeyOther = 0, kKeyReturn = 1, kKeySpace = 2, kKeyEscape = 4, kKeyShift = 5, kKeyOption = 6,
  kKeyUp = 7, kKeyDown = 8, kKeyLeft = 9, kKeyRight = 10, kKeyPageUp = 11, kKeyPageDown = 12, kKeyNone = 15
};
// Modifier codes.
enum EModifierCode { kModifierOption = 0, kModifierShift = 1, kModifierControl = 2 };

namespace OSXGUIUtils {

void* CreateAutoreleasePool();
void ReleaseAutoreleasePool(void* pool);

Platform::Native::CView* AsNSView(Platform::Native::CObject* object);
Platform::Native::CWindow* AsNSWindow(Platform::Native::CObject* object);
Platform::Native::CEvent* AsNSEvent(Platform::Native::CObject* object);
Platform::Native::CCursor* AsNSCursor(Platform::Native::CObject* object);
Platform::Native::NRect GetMainScreenFrame();

// Conversions against a reference height.
Platform::Native::NPoint PointToNative(const Nimbal::Core::C2DPoint& p, double height);
Nimbal::Core::C2DPoint PointFromNative(const Platform::Native::NPoint& p, double height);
Platform::Native::NRect RectToNative(const Nimbal::Core::C2DRectangle& r, double height);
Nimbal::Core::C2DRectangle RectFromNative(const Platform::Native::NRect& r, double height);
// Against a view (identity when it is flipped; nothing to convert for null) and the main screen.
Platform::Native::NPoint PointToNative(const Nimbal::Core::C2DPoint& p, Platform::Native::CView* reference);
Nimbal::Core::C2DPoint PointFromNative(const Platform::Native::NPoint& p, Platform::Native::CView* reference);
Platform::Native::NRect RectToNative(const Nimbal::Core::C2DRectangle& r, Platform::Native::CView* reference);
Nimbal::Core::C2DRectangle RectFromNative(const Platform::Native::NRect& r, Platform::Native::CView* reference);
Platform::Native::NPoint ScreenPointToNative(const Nimbal::Core::C2DPoint& p);
Nimbal::Core::C2DPoint ScreenPointFromNative(const Platform::Native::NPoint& p);

// Colours: 0 the text colour, 1 and 2 the text background; other codes black.
CRGBColor GetSystemColor(int code);
CRGBColor ColorToRGB(Platform::Native::CColor* color);
Platform::Native::CColor* RGBToColor(const CRGBColor& color);  // one reference for the caller

// Modal alerts: informative text = text, message text = caption; nothing returned.
void ShowErrorMessage(Platform::Native::CWindow* parent, const char* text, const char* caption);
void ShowWarningMessage(Platform::Native::CWindow* parent, const char* text, const char* caption);
void ShowInformationMessage(Platform::Native::CWindow* parent, const char* text, const char* caption);

// Cursors: the native cursor of a toolkit cursor type (ECursorType; unknown: the
// arrow), retained for the caller.
Platform::Native::CCursor* GetSystemCursor(int type);
Platform::Native::CCursor* CreateNativeCursor(const void* imageDescription);  // always null
void SetNativeCursor(Platform::Native::CObject* cursor);  // only when it is not already current
Platform::Native::CCursor* GetCurrentNativeCursor();
Nimbal::Core::C2DPoint GetMousePosition();  // on the main screen, top-down

// Keys.
int TranslateKeyCode(Platform::Native::CObject* event);
bool IsNativeModifierDown(int modifier, Platform::Native::CObject* event);

// The native side of the widget operations (views given as objects, checked).
// The helpers that need the widget itself (GetWidgetScreenPosition, AddChildView,
// IsInKeyWindow) are declared with it, in Widget.h.
bool ViewHasFocus(Platform::Native::CObject* view);
Platform::Native::CWindow* GetViewWindow(Platform::Native::CObject* view);
Platform::Native::CView* GetParentView(Platform::Native::CObject* view);  // null for a content view
bool IsViewOpaque(Platform::Native::CObject* view);
bool IsViewShown(Platform::Native::CObject* view);
void FocusView(Platform::Native::CObject* view);
void BringViewToFront(Platform::Native::CObject* view);
void PlaceViewAbove(Platform::Native::CObject* view, Platform::Native::CObject* sibling);
void RemoveView(Platform::Native::CObject* view);
void EnableView(Platform::Native::CObject* view, bool enable);
void ShowView(Platform::Native::CObject* view, bool show);
void MoveView(Platform::Native::CObject* view, const Nimbal::Core::C2DPoint& delta);
void RedrawView(Platform::Native::CObject* view);
void RedrawViewRect(Platform::Native::CObject* view, const Nimbal::Core::C2DRectangle& rect);
bool HitTestView(Platform::Native::CObject* view, const Nimbal::Core::C2DPoint& point);
Nimbal::Core::C2DPoint GetViewScreenPosition(Platform::Native::CObject* view, const Nimbal::Core::C2DPoint& point);
bool ScreenToClient(Platform::Native::CObject* view, Nimbal::Core::C2DPoint& point);  // false without a window
Nimbal::Core::C2DPoint GetViewPosition(Platform::Native::CObject* view);  // in the superview; (0, 0) for a content view
Nimbal::Core::C2DPoint GetViewSize(Platform::Native::CObject* view);
Nimbal::Core::C2DRectangle GetViewBounds(Platform::Native::CObject* view);
void SetViewPosition(Platform::Native::CObject* view, const Nimbal::Core::C2DPoint& position);
void SetViewSize(Platform::Native::CObject* view, const Nimbal::Core::C2DPoint& size);
void ReparentView(Platform::Native::CObject* view, Platform::Native::CObject* newParent);
bool IsContentView(Platform::Native::CView* view);

// The subclass of `cls` whose "isFlipped" answers YES, made once per class.
Platform::Native::CClass* GetFlippedClass(Platform::Native::CClass* cls);

}  // namespace OSXGUIUtils
}  // namespace GUI
}  // namespace Nimbal
