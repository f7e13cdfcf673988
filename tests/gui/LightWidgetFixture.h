#pragma once
// Light widget test helpers: a box widget filled with one colour whose default
// targets log what reaches them ("name:Event"), an adapter that records what
// its light tree invalidates, and pixel reads of the window's surface.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Simple2DRegion.h"
#include "Platform/Native/Window.h"
#include "support/PixelProbe.h"

namespace NimbalTest {

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;

// Fills its whole rectangle with one colour (translucent pixels when alpha is
// set); the hit test accepts points inside the rectangle.
class CFillDrawer : public Nimbal::Graphics::C2DGraphicsBase {
public:
  explicit CFillDrawer(uint32_t rgb = 0xFF0000) : color(rgb) {}
  void Draw(Nimbal::Graphics::IDrawSurface& surface, const Nimbal::Graphics::ISimple2DRegion*) override {
    ++draws;
    if (alpha) return;  // leaves its pixels untouched
    surface.SetFillColor(Nimbal::Graphics::CRGBColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    surface.FillRectangle(C2DRectangle(C2DPoint(0, 0), GetSize()));
  }
  bool HitTest(const C2DPoint& p) const override {
    return hitAll || (p.x >= 0 && p.y >= 0 && p.x < GetSize().x && p.y < GetSize().y);
  }
  bool HasAlpha() const override { return alpha; }
  using C2DGraphicsBase::NotifyRedraw;

  uint32_t color;
  bool alpha = false;
  bool hitAll = false;
  int draws = 0;
};

// What reaches a box's default targets, as "name:Event" entries; Leave entries
// say whether the event carried a position ("Leave@x,y" or "Leave").
class CBoxLog {
public:
  void Add(const std::string& entry) { entries.push_back(entry); }
  std::string Text() const {
    std::string text;
    for (const std::string& e : entries) text += (text.empty() ? "" : " ") + e;
    return text;
  }
  void Clear() { entries.clear(); }
  std::vector<std::string> entries;
};

class CBox : public Nimbal::GUI::CLightWidget {
public:
  CBox(const std::string& boxName, const C2DRectangle& rect, CBoxLog* boxLog = nullptr, uint32_t rgb = 0xFF0000)
      : drawer(rgb), name(boxName), log(boxLog), m_mouse(*this), m_keys(*this) {
    drawer.SetSize(rect.GetSize());
    SetPosition(rect.GetPosition());
    ConnectGraphics();
  }
  ~CBox() override {
    if (destroyed != nullptr) ++*destroyed;
    DisconnectGraphics();
  }
  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return drawer; }
  using Nimbal::GUI::CLightWidget::GetGraphics;
  Nimbal::GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }
  Nimbal::GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_keys; }

  CFillDrawer drawer;
  std::string name;
  CBoxLog* log;
  int* destroyed = nullptr;
  // Runs after an event was logged, with the event's name.
  std::function<void(const std::string&)> onEvent;

private:
  void Record(const std::string& event) {
    if (log != nullptr) log->Add(name + ":" + event);
    if (onEvent) onEvent(event);  // may delete this box: nothing after it
  }
  class CMouse : public Nimbal::GUI::IMouseTarget {
  public:
    explicit CMouse(CBox& box) : m_box(box) {}
    void OnLeftButtonDown(Nimbal::GUI::IMouseEvent& e) override { m_box.Record("LD" + At(e)); }
    void OnLeftButtonUp(Nimbal::GUI::IMouseEvent& e) override { m_box.Record("LU" + At(e)); }
    void OnLeftClick(Nimbal::GUI::IMouseEvent& e) override { m_box.Record("LC" + At(e)); }
    void OnLeftDoubleClick(Nimbal::GUI::IMouseEvent&) override { m_box.Record("LDC"); }
    void OnRightButtonDown(Nimbal::GUI::IMouseEvent&) override { m_box.Record("RD"); }
    void OnRightButtonUp(Nimbal::GUI::IMouseEvent&) override { m_box.Record("RU"); }
    void OnRightClick(Nimbal::GUI::IMouseEvent&) override { m_box.Record("RC"); }
    void OnRightDoubleClick(Nimbal::GUI::IMouseEvent&) override { m_box.Record("RDC"); }
    void OnMouseEnter(Nimbal::GUI::IMouseEvent& e) override { m_box.Record("Enter" + At(e)); }
    void OnMouseMove(Nimbal::GUI::IMouseEvent& e) override { m_box.Record("Move" + At(e)); }
    void OnMouseHover(Nimbal::GUI::IMouseEvent&) override { m_box.Record("Hover"); }
    void OnMouseLeave(Nimbal::GUI::IEvent& e) override {
      auto* mouse = dynamic_cast<Nimbal::GUI::IMouseEvent*>(&e);
      m_box.Record(mouse != nullptr ? "Leave" + At(*mouse) : std::string("Leave"));
    }
    void OnMouseDrag(Nimbal::GUI::IMouseEvent& e) override { m_box.Record("Drag" + At(e)); }
    void OnMouseWheel(Nimbal::GUI::IMouseWheelEvent&) override { m_box.Record("Wheel"); }

  private:
    static std::string At(Nimbal::GUI::IMouseEvent& e) {
      const C2DPoint p = e.GetPosition();
      return "@" + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    CBox& m_box;
  };
  class CKeys : public Nimbal::GUI::IKeyboardTarget {
  public:
    explicit CKeys(CBox& box) : m_box(box) {}
    void OnKeyDown(Nimbal::GUI::IKeyEvent&) override { m_box.Record("KeyDown"); }
    void OnKeyUp(Nimbal::GUI::IKeyEvent&) override { m_box.Record("KeyUp"); }
    void OnKeyOther(Nimbal::GUI::IKeyEvent&) override {}
    bool WantsKey(Nimbal::GUI::IKeyEvent&) override { return true; }
    void OnFocusGained(Nimbal::GUI::IEvent&) override { m_box.Record("Gained"); }
    void OnFocusLost(Nimbal::GUI::IEvent&) override { m_box.Record("Lost"); }

  private:
    CBox& m_box;
  };
  CMouse m_mouse;
  CKeys m_keys;
};

// An adapter that records the rectangles its light tree invalidates; its
// mouse target is open to tests that feed it events directly.
class CRecordingAdapter : public Nimbal::GUI::CLightWidgetAdapter {
public:
  CRecordingAdapter(Nimbal::GUI::ILightWidget* root, bool owned) : CLightWidgetAdapter(root, owned) {}
  using CLightWidgetAdapter::GetMouseTarget;
  void Invalidate(const C2DRectangle& rect) override {
    invalidated.push_back(rect);
    CLightWidgetAdapter::Invalidate(rect);
  }
  std::vector<C2DRectangle> invalidated;
};

// A mouse event at a position in the adapter's view, with no native message.
class CFakeMouseEvent : public Nimbal::GUI::IMouseEvent {
public:
  CFakeMouseEvent(int x, int y, bool anyButton = false) : m_position(x, y), m_anyButton(anyButton) {}
  Nimbal::GUI::INativeEvent& GetNativeEvent() override { return m_empty; }
  C2DPoint GetPosition() const override { return m_position; }
  bool IsModifierDown(int32_t) const override { return false; }
  bool IsButtonDown(int32_t) const override { return m_anyButton; }
  bool IsAnyButtonDown() const override { return m_anyButton; }

private:
  C2DPoint m_position;
  bool m_anyButton;
  Nimbal::GUI::Private::CDummyEvent m_empty;
};

// Records the rectangles of a redraw-area event.
class CRectRecorder : public Nimbal::Core::TIArgCommand<const C2DRectangle&> {
public:
  void Execute(const C2DRectangle& r) override { rects.push_back(r); }
  std::vector<C2DRectangle> rects;
};

// A 200 x 100 key window on black with an adapter over the root box R; R
// draws nothing (the black shows through) unless a test paints it.
class LightTreeWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = Platform::Native::CreateWindow(nullptr, Platform::Native::MakeRect(0, 0, 200, 100),
                                            Platform::Native::kTitledWindowMask);
    Platform::Native::SetBackgroundColor(window, 0, 0, 0);
    Platform::Native::MakeKeyAndOrderFront(window);
    root.drawer.alpha = true;
    adapter.reset(new CRecordingAdapter(&root, false));
    ASSERT_TRUE(adapter->CreateInParentView(Platform::Native::ContentView(window)));
  }
  void TearDown() override {
    adapter.reset();
    root.RemoveAll();
    Platform::Native::Release(window);
  }
  Platform::Native::CWindow* window = nullptr;
  CBox root{"R", C2DRectangle(0, 0, 200, 100)};
  std::unique_ptr<CRecordingAdapter> adapter;
};

// "x,y wxh" for rectangles, so that lists of them compare and print readably.
inline std::string Text(const C2DRectangle& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}
inline std::string Text(const std::vector<C2DRectangle>& rects) {
  std::string text;
  for (const C2DRectangle& r : rects) text += (text.empty() ? "" : " | ") + Text(r);
  return text;
}

}  // namespace NimbalTest
