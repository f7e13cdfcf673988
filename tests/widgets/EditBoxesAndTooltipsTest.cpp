/*
 * Drives native edit boxes and tooltips with injected keys and hover queries, then checks what
 * reached the bound parameter or string. The edit box tests share one path: create the box in the
 * fixture's content view, focus it, type, and end editing with Return or by moving the first
 * responder. The tooltip test puts a light widget in a host window and asks which text a hover at
 * a point would show. Each parameter or string is declared before the box or tooltip bound to it,
 * so it outlives that widget.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTooltip.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/Tooltip.h"
#include "gui/GUITestWindow.h"
#include "support/CommaLocale.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::CCaptureString;
using Nimbal::GUI::GetWidgetForView;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;
namespace Native = Platform::Native;

namespace {

class EditBoxTest : public GUITestWindow {
protected:
  // Return ends editing, which is when a parameter box without change-on-type writes its value.
  void Return() {
    Native::InjectKeyDown(window, "\r");
    Native::InjectKeyUp(window, "\r");
  }
  static std::string FieldText(Nimbal::GUI::IWidget& box) {
    return Native::StringValue(Native::AsTextField(box.GetNativeView()));
  }
};

TEST_F(EditBoxTest, ParameterBoxParsesTheTypedNumberAndShowsTheParameterAgain) {
  // The range is 0 to 10 and the start value 5. So 99 is held at 10 and -7 at 0, text after a
  // number is ignored, and input without a finite number leaves 5.
  const struct {
    const char* typed;
    float value;
  } cases[] = {
      {"3.5 dB", 3.5f},     {"  2.25xyz", 2.25f}, {"99", 10.0f}, {"-7", 0.0f},
      {"letters", 5.0f},    {"nan", 5.0f},        {"inf", 5.0f}, {"-inf", 5.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
    CGUISysParamTextEditBox box(gain);
    ASSERT_TRUE(box.CreateInWidget(*GetWidgetForView(content)));
    box.SetFocus(true);
    // Without the selection the typed characters would join the shown text instead of replacing
    // it.
    box.SelectAll();
    Type(c.typed);
    EXPECT_EQ(gain.GetValue(), 5.0f);  // nothing written before editing ends
    Return();
    EXPECT_EQ(gain.GetValue(), c.value);
    EXPECT_EQ(FieldText(box), box.GetTextControl().GetValue());  // the parameter's text again
    // Rejected text such as "nan" also makes exactly one begin and one end.
    EXPECT_EQ(gain.Count("begin"), 1);
    EXPECT_EQ(gain.Count("end"), 1);
  }
}

TEST_F(EditBoxTest, ParameterBoxReadsAndWritesNumbersInTheCLocale) {
  NimbalTest::CCommaLocale locale;
  if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  CGUISysParamTextEditBox box(gain);
  ASSERT_TRUE(box.CreateInWidget(*GetWidgetForView(content)));
  box.SetFocus(true);
  box.SelectAll();
  Type("2.5");
  Return();
  // Parsing by a comma locale would stop at the point and give 2, and formatting by it would show
  // "2,50 dB".
  EXPECT_EQ(gain.GetValue(), 2.5f);
  EXPECT_EQ(FieldText(box), "2.50 dB");
}

TEST_F(EditBoxTest, ChangeOnTypeWritesEveryKeyAndStringBoxesDoSoByDefault) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  CGUISysParamTextEditBox paramBox(gain);
  ASSERT_TRUE(paramBox.CreateInWidget(*GetWidgetForView(content)));
  paramBox.SetChangeOnType(true);
  paramBox.SetFocus(true);
  paramBox.SelectAll();
  Type("7");
  EXPECT_EQ(gain.GetValue(), 7.0f);  // before editing ends

  CCaptureString name;
  CGUISysStringEditBox stringBox(name);
  ASSERT_TRUE(stringBox.CreateInWidget(*GetWidgetForView(content)));
  stringBox.SetFocus(true);
  Type("ab");
  EXPECT_STREQ(name.GetValue(), "ab");
  // Writing at each key does not end the gesture; the string stays captured until the field loses
  // the focus.
  EXPECT_TRUE(name.IsCaptured());
  Native::MakeFirstResponder(window, nullptr);  // editing ends with the focus
  EXPECT_FALSE(name.IsCaptured());
}

// A light widget whose left half alone answers the hit test.
class CHalfWidget : public Nimbal::GUI::CLightWidget {
public:
  CHalfWidget() {
    m_drawing.SetSize(C2DPoint(40, 20));
    ConnectGraphics();
  }
  // Members are destroyed after this body, so the graphics are disconnected while m_drawing still
  // exists.
  ~CHalfWidget() override { DisconnectGraphics(); }
  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return m_drawing; }
  using Nimbal::GUI::CLightWidget::GetGraphics;

private:
  class CDrawing : public Nimbal::Graphics::C2DGraphicsBase {
  public:
    void Draw(Nimbal::Graphics::IDrawSurface&, const Nimbal::Graphics::ISimple2DRegion*) override {}
    // With a width of 40, x from 0 to 19 is hit. At (10, 10) in the host, a hover at x 15 is local
    // 5 and hits; 45 is local 35 and misses.
    bool HitTest(const C2DPoint& p) const override { return p.x < GetSize().x / 2; }
    bool HasAlpha() const override { return true; }
  };
  CDrawing m_drawing;
};

// Host y runs down and native y runs up, so 15 becomes 84. The brackets tell a tooltip with empty
// text, "[]", from no tooltip at all.
std::string Hover(CWidgetHost& host, int x, int y) {
  const Native::CHover hover = Native::HoverAtPoint(host.Window(), Native::MakePoint(x, 99 - y));
  return hover.shown ? "[" + hover.text + "]" : "";
}

TEST(Tooltips, TheTextIsTheObjectsTextWhenAskedAndOnlyWhereTheWidgetIsHit) {
  CWidgetHost host;
  CHalfWidget widget;
  host.Add(widget, C2DPoint(10, 10));
  CRecordingParam gain(2, -24, 24, 0, "Gain", "dB");
  CGUISysParamTooltip tooltip(gain, true);
  ASSERT_TRUE(tooltip.CreateInLightWidget(widget));
  EXPECT_EQ(Hover(host, 15, 15), "[0.00 dB]");
  gain.SetValue(-3);
  EXPECT_EQ(Hover(host, 15, 15), "[-3.00 dB]");  // read when shown, not at creation
  EXPECT_EQ(Hover(host, 45, 15), "");              // the widget's hit test fails there

  CCaptureString placeholder, help;
  help.SetValue("Band gain");
  CGUISysStringTooltip stringTip(placeholder, false);
  stringTip.GetStringViewer().Connect(help);  // the skin's binding
  // The first tooltip is still attached to the widget here, and the hover must give the text of
  // the later one.
  ASSERT_TRUE(stringTip.CreateInLightWidget(widget));
  EXPECT_EQ(Hover(host, 15, 15), "[Band gain]");
  stringTip.Detach();
  tooltip.Detach();
}

}  // namespace
