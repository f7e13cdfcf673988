#pragma once
// A headless host for light widgets: a key window of the native layer whose
// content holds a light-widget adapter over a root that paints one background
// colour. Widgets are added to the root at a position; input is injected into
// the window at points given in the root's (top-left, y down) coordinates, so
// it reaches the widgets through the adapter's hit testing and routing, as a
// user's would. PixelAt draws the window and reads one of its pixels.
//
//   CWidgetHost host;
//   host.Add(widget, C2DPoint(10, 10));
//   host.Drag(C2DPoint(15, 15), C2DPoint(65, 15));
//   EXPECT_EQ(host.PixelAt(12, 12), 0xFFFFFFu);

#include <cstdint>
#include <memory>

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Platform/Native/Window.h"

namespace NimbalTest {

class CWidgetHost {
public:
  using CPoint = Nimbal::Core::C2DPoint;

  // Modifier keys held during injected input.
  enum EModifiers : unsigned { kNone = 0, kShift = 1, kAlt = 2 };

  // A window of size at the top-left of the screen, painted background (0xRRGGBB).
  explicit CWidgetHost(CPoint size = CPoint(200, 100), uint32_t background = 0x000000);
  CWidgetHost(const CWidgetHost&) = delete;
  CWidgetHost& operator=(const CWidgetHost&) = delete;
  // Removes the added widgets (never deletes them) and closes the window.
  ~CWidgetHost();

  // The widget becomes a child of the root (not owned) at position.
  void Add(Nimbal::GUI::ILightWidget& widget, CPoint position = CPoint(0, 0));
  void Remove(Nimbal::GUI::ILightWidget& widget);

  Platform::Native::CWindow* Window() const { return m_window; }
  Nimbal::GUI::CLightWidgetAdapter& Adapter() { return *m_adapter; }
  Nimbal::GUI::ILightWidget& Root();

  // Draws the window and reads a pixel of its content as 0xRRGGBB.
  uint32_t PixelAt(int x, int y);
  // How many pixels of the rectangle differ from the background.
  int InkIn(int x, int y, int width, int height);

  // Mouse input at points of the root.
  void Move(CPoint at, unsigned modifiers = kNone);
  void LeftDown(CPoint at, unsigned modifiers = kNone, int clicks = 1);
  void LeftUp(CPoint at, unsigned modifiers = kNone, int clicks = 1);
  void Click(CPoint at, unsigned modifiers = kNone);
  // Two clicks, the second with click count 2.
  void DoubleClick(CPoint at);
  void RightDown(CPoint at);
  void RightUp(CPoint at);
  // Press at from, drag to to (one drag event), release there.
  void Drag(CPoint from, CPoint to, unsigned modifiers = kNone);
  // One drag event to at, the left button held (between LeftDown and LeftUp).
  void DragTo(CPoint at, unsigned modifiers = kNone);
  void Wheel(CPoint at, double delta, unsigned modifiers = kNone);

  // Key input to the window's focus: a character ("a", "+") or, with a code
  // of OSXGUIUtils' key codes (Return, Escape, arrows, pages), that key.
  void KeyDown(const char* characters, unsigned modifiers = kNone);
  void KeyUp(const char* characters, unsigned modifiers = kNone);
  void Key(const char* characters, unsigned modifiers = kNone);
  void KeyCodeDown(int keyCode, unsigned modifiers = kNone);
  void KeyCodeUp(int keyCode, unsigned modifiers = kNone);
  // Each byte typed as its own key press.
  void Type(const char* text);

  // The characters the native layer sends for a key code ("" when it has none).
  static const char* CharactersOf(int keyCode);
  static unsigned NativeModifiers(unsigned modifiers);

private:
  class CRoot;
  Platform::Native::CWindow* m_window;
  std::unique_ptr<CRoot> m_root;
  std::unique_ptr<Nimbal::GUI::CLightWidgetAdapter> m_adapter;
  CPoint m_size;
  uint32_t m_background;
};

}  // namespace NimbalTest
