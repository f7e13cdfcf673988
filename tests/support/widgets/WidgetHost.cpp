/*
 * Opens a native window, shows a root widget in it through an adapter, and turns test calls into
 * injected native events and pixel reads. Mouse points pass through one flip from the root's
 * downward y to the window's upward y. Gestures such as Click, Drag and Type are sequences of the
 * single-event methods. Both pixel readers draw the window first, so they see the widgets' present
 * state.
 */
#include "support/widgets/WidgetHost.h"

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Platform/Native/Event.h"
#include "support/PixelProbe.h"

namespace NimbalTest {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;

namespace {

// Paints the whole root in one colour; takes no hits, so clicks beside the
// widgets reach nothing.
class CBackground : public Nimbal::Graphics::C2DGraphicsBase {
public:
  explicit CBackground(uint32_t rgb) : m_rgb(rgb) {}
  // The region argument is ignored and the full area painted each time. The colour is split by
  // bytes: 0x102030 becomes 16, 32, 48.
  void Draw(Nimbal::Graphics::IDrawSurface& surface, const Nimbal::Graphics::ISimple2DRegion*) override {
    surface.SetFillColor(Nimbal::Graphics::CRGBColor((m_rgb >> 16) & 0xFF, (m_rgb >> 8) & 0xFF, m_rgb & 0xFF));
    surface.FillRectangle(C2DRectangle(C2DPoint(0, 0), GetSize()));
  }
  bool HitTest(const C2DPoint&) const override { return false; }
  bool HasAlpha() const override { return false; }

private:
  uint32_t m_rgb;
};

}  // namespace

class CWidgetHost::CRoot : public Nimbal::GUI::CLightWidget {
public:
  // The background gets its size before it is connected. The destructor disconnects it while
  // m_background still exists, since members die only after the destructor body.
  CRoot(C2DPoint size, uint32_t rgb) : m_background(rgb) {
    m_background.SetSize(size);
    ConnectGraphics();
  }
  ~CRoot() override { DisconnectGraphics(); }
  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return m_background; }
  using Nimbal::GUI::CLightWidget::GetGraphics;

private:
  CBackground m_background;
};

CWidgetHost::CWidgetHost(CPoint size, uint32_t background)
    : m_window(nullptr), m_size(size), m_background(background) {
  // The order follows the dependencies: the adapter takes a plain pointer to the root, and its
  // view is created inside the window's content view.
  m_window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, size.x, size.y), Native::kTitledWindowMask);
  Native::SetBackgroundColor(m_window, 0, 0, 0);
  Native::MakeKeyAndOrderFront(m_window);
  m_root.reset(new CRoot(size, background));
  m_adapter.reset(new Nimbal::GUI::CLightWidgetAdapter(m_root.get(), false));
  m_adapter->SetSize(size);
  m_adapter->CreateInParentView(Native::ContentView(m_window));
}

CWidgetHost::~CWidgetHost() {
  // Teardown runs in reverse. The added widgets are detached first, so they must still be alive
  // here or have been removed earlier. The adapter goes before the root it points to, then the
  // pending objects are destroyed, and the window that held the view is released last.
  m_root->RemoveAll();
  m_adapter.reset();
  m_root.reset();
  Nimbal::GUI::GetPendingObjectsList().DestroyAll();
  Native::Release(m_window);
}

Nimbal::GUI::ILightWidget& CWidgetHost::Root() { return *m_root; }

void CWidgetHost::Add(Nimbal::GUI::ILightWidget& widget, CPoint position) {
  widget.SetPosition(position);
  m_root->AddChild(widget, false);
}

void CWidgetHost::Remove(Nimbal::GUI::ILightWidget& widget) { m_root->RemoveChild(widget); }

uint32_t CWidgetHost::PixelAt(int x, int y) {
  Native::Display(m_window);
  return NimbalTest::PixelAt(m_window, x, y);
}

int CWidgetHost::InkIn(int x, int y, int width, int height) {
  Native::Display(m_window);
  // The window is drawn once for the whole rectangle. The comparison is on the full word, so the
  // background must be given as plain 0xRRGGBB. A zero or negative width or height counts 0.
  int ink = 0;
  for (int row = y; row < y + height; ++row)
    for (int column = x; column < x + width; ++column) ink += NimbalTest::PixelAt(m_window, column, row) != m_background;
  return ink;
}

namespace {
// Turns a y counted from the top into one counted from the bottom: with height 100, row 0 becomes
// 99 and row 99 becomes 0.
Native::NPoint At(C2DPoint p, int height) { return Native::MakePoint(p.x, height - 1 - p.y); }
}  // namespace

// Shift and Alt may be combined; other bits are dropped.
unsigned CWidgetHost::NativeModifiers(unsigned modifiers) {
  unsigned flags = 0;
  if (modifiers & kShift) flags |= Native::kShiftKeyMask;
  if (modifiers & kAlt) flags |= Native::kAlternateKeyMask;
  return flags;
}

void CWidgetHost::Move(CPoint at, unsigned modifiers) {
  Native::InjectMouseMoved(m_window, At(at, m_size.y), NativeModifiers(modifiers));
}

void CWidgetHost::LeftDown(CPoint at, unsigned modifiers, int clicks) {
  Native::InjectMouseDown(m_window, 0, At(at, m_size.y), clicks, NativeModifiers(modifiers));
}

void CWidgetHost::LeftUp(CPoint at, unsigned modifiers, int clicks) {
  Native::InjectMouseUp(m_window, 0, At(at, m_size.y), clicks, NativeModifiers(modifiers));
}

void CWidgetHost::Click(CPoint at, unsigned modifiers) {
  LeftDown(at, modifiers);
  LeftUp(at, modifiers);
}

void CWidgetHost::DoubleClick(CPoint at) {
  // Sends four events: the first press and release carry click count 1, the second pair count 2.
  Click(at);
  LeftDown(at, kNone, 2);
  LeftUp(at, kNone, 2);
}

void CWidgetHost::RightDown(CPoint at) { Native::InjectMouseDown(m_window, 1, At(at, m_size.y)); }

void CWidgetHost::RightUp(CPoint at) { Native::InjectMouseUp(m_window, 1, At(at, m_size.y)); }

void CWidgetHost::Drag(CPoint from, CPoint to, unsigned modifiers) {
  LeftDown(from, modifiers);
  DragTo(to, modifiers);
  LeftUp(to, modifiers);
}

void CWidgetHost::DragTo(CPoint at, unsigned modifiers) {
  Native::InjectMouseDragged(m_window, 0, At(at, m_size.y), NativeModifiers(modifiers));
}

void CWidgetHost::Wheel(CPoint at, double delta, unsigned modifiers) {
  Native::InjectScrollWheel(m_window, At(at, m_size.y), delta, NativeModifiers(modifiers));
}

void CWidgetHost::KeyDown(const char* characters, unsigned modifiers) {
  Native::InjectKeyDown(m_window, characters, NativeModifiers(modifiers));
}

void CWidgetHost::KeyUp(const char* characters, unsigned modifiers) {
  Native::InjectKeyUp(m_window, characters, NativeModifiers(modifiers));
}

void CWidgetHost::Key(const char* characters, unsigned modifiers) {
  KeyDown(characters, modifiers);
  KeyUp(characters, modifiers);
}

// Arrow and page keys are private-use code points written as three UTF-8 bytes. A code not listed
// here gives an empty string, which KeyCodeDown and KeyCodeUp still pass on.
const char* CWidgetHost::CharactersOf(int keyCode) {
  switch (keyCode) {
    case Nimbal::GUI::kKeyReturn: return "\r";
    case Nimbal::GUI::kKeyEscape: return "\x1b";
    case Nimbal::GUI::kKeySpace: return " ";
    case Nimbal::GUI::kKeyUp: return "\xEF\x9C\x80";        // U+F700
    case Nimbal::GUI::kKeyDown: return "\xEF\x9C\x81";      // U+F701
    case Nimbal::GUI::kKeyLeft: return "\xEF\x9C\x82";      // U+F702
    case Nimbal::GUI::kKeyRight: return "\xEF\x9C\x83";     // U+F703
    case Nimbal::GUI::kKeyPageUp: return "\xEF\x9C\xAC";    // U+F72C
    case Nimbal::GUI::kKeyPageDown: return "\xEF\x9C\xAD";  // U+F72D
    default: return "";
  }
}

void CWidgetHost::KeyCodeDown(int keyCode, unsigned modifiers) { KeyDown(CharactersOf(keyCode), modifiers); }

void CWidgetHost::KeyCodeUp(int keyCode, unsigned modifiers) { KeyUp(CharactersOf(keyCode), modifiers); }

void CWidgetHost::Type(const char* text) {
  for (const char* c = text; *c != 0; ++c) {
    // One byte and a terminator make each key string, so a character of several UTF-8 bytes would
    // be split into several presses; use ASCII text.
    const char key[2] = {*c, 0};
    Key(key);
  }
}

}  // namespace NimbalTest
