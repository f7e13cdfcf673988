// The parameter buttons, switches and menu buttons: the widget each makes and
// how it is placed, the film strips of the image button, looping, bindings,
// the menu's value format and the pushed property.

#include <gtest/gtest.h>

#include <string>

#include "Nimbal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"
#include "skinui/ElementTestSupport.h"

namespace {

namespace W = Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::ICaptureParam;
using NimbalTest::CElementFixture;

// The tests parse short skin snippets through the shared element fixture and then query the
// widgets that were built. A PROBE child records the widget it sits in together with its layout
// cell, and Widget<T>(i) looks up the i-th record as type T. Values then travel either from the
// model's parameter to the widget's frame, or from the widget to a published property. Loops reuse
// one fixture for many parses, so each round clears the probes, and the log where messages are
// counted, and tears the skin data down at its end.
class ParamButtonElementsTest : public CElementFixture {};

// Gives the type check a plain function address, so that the case table can store one pointer per
// row. It relies on Widget<T>() returning null when the recorded widget is of another type.
template <class T>
bool Is(CElementFixture& f) {
  return f.Widget<T>() != nullptr;
}

TEST_F(ParamButtonElementsTest, EachElementMakesItsWidgetAndPlacesIt) {
  // One row per parse. The invisible forms fit a side that has no attribute, while a given side is
  // fixed even when it is negative: height='-4' turns fitting off and declares 0.
  struct SCase {
    const char* element;
    const char* attributes;
    bool (*isWidget)(CElementFixture&);
    bool fitWidth, fitHeight;
    // The size the cell declares. Buttons declare one frame, so images_count='4' on the 10 x 40
    // strip gives 10 x 10, while switches and menu buttons declare the whole 10 x 40 image.
    C2DPoint declared;
  };
  // The strip is 10 x 40: two frames of 10 x 20 unless images_count says otherwise.
  const SCase cases[] = {
      {"IMAGE_PARAM_BUTTON", "image='strip.png'", &Is<W::CGUIImageParamButton>, false, false, C2DPoint(10, 20)},
      {"IMAGE_PARAM_BUTTON", "image='strip.png' images_count='4'", &Is<W::CGUIImageParamButton>, false, false,
       C2DPoint(10, 10)},
      {"INVISIBLE_PARAM_BUTTON", "", &Is<W::CGUIInvisibleParamButton>, true, true, C2DPoint(0, 0)},
      {"INVISIBLE_PARAM_BUTTON", "width='30' height='-4'", &Is<W::CGUIInvisibleParamButton>, false, false,
       C2DPoint(30, 0)},
      {"IMAGE_PARAM_TOGGLE_SWITCH", "image='strip.png'", &Is<W::CGUIImageParamToggleSwitch>, false, false,
       C2DPoint(10, 40)},
      {"INVISIBLE_PARAM_TOGGLE_SWITCH", "", &Is<W::CGUIInvisibleParamToggleSwitch>, true, true, C2DPoint(0, 0)},
      {"IMAGE_PARAM_MENU_BUTTON", "image='strip.png'", &Is<W::CGUIImageParamDropDownList>, false, false,
       C2DPoint(10, 40)},
      {"INVISIBLE_PARAM_MENU_BUTTON", "height='12'", &Is<W::CGUIInvisibleParamDropDownList>, true, false,
       C2DPoint(0, 12)},
      // Without images an image form is 0 x 0.
      {"IMAGE_PARAM_TOGGLE_SWITCH", "", &Is<W::CGUIImageParamToggleSwitch>, false, false, C2DPoint(0, 0)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attributes);
    // The count check below expects this row's probe alone, so the records of the previous row
    // have to go first.
    probes.clear();
    WriteImage("strip.png", 10, 40);
    ASSERT_TRUE(ParseElement(c.element, c.attributes));
    // Fatal, because the lines below index probes[0].
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(c.isWidget(*this));
    EXPECT_TRUE(probes[0].light->AcceptsMouse());
    ASSERT_NE(probes[0].cell, nullptr);
    EXPECT_EQ(probes[0].cell->FitsWidth(), c.fitWidth);
    EXPECT_EQ(probes[0].cell->FitsHeight(), c.fitHeight);
    EXPECT_EQ(probes[0].cell->GetDeclaredSize(), c.declared);
    // The next row parses into the same data object, so it has to be emptied here.
    data.TearDown();
  }
}

TEST_F(ParamButtonElementsTest, ButtonFramesFollowThePositionInTheirCount) {
  WriteImage("strip.png", 30, 10);
  // Button a gives no images_count and gets the default of two frames; b asks for three. The same
  // 30 x 10 file is cut along its height for a and along its width for b.
  ASSERT_TRUE(ParseSkin("<MODEL><PARAM id='a' max='1'/><PARAM id='b' max='1'/></MODEL>"
                        "<IMAGE_PARAM_BUTTON param_id='a' image='strip.png' image_orientation='vertical'>"
                        "<PROBE/></IMAGE_PARAM_BUTTON>"
                        "<IMAGE_PARAM_BUTTON param_id='b' image='strip.png' images_count='3' "
                        "image_orientation='horizontal'><PROBE/></IMAGE_PARAM_BUTTON>"));
  auto* two = Widget<W::CGUIImageParamButton>(0);
  auto* three = Widget<W::CGUIImageParamButton>(1);
  ASSERT_TRUE(two && three);
  // Two frames stacked: 30 x 5 each; three side by side: 10 x 10 each.
  EXPECT_EQ(two->GetSize(), C2DPoint(30, 5));
  EXPECT_EQ(three->GetSize(), C2DPoint(10, 10));
  ICaptureParam* a = Find<ICaptureParam>("a");
  ICaptureParam* b = Find<ICaptureParam>("b");
  // With max='1' the values double as positions. For three frames the middle value gives 0.5 x 2 +
  // 0.5 = 1.5, truncated to frame 1.
  const struct {
    ICaptureParam* param;
    W::CGUIImageParamButton* button;
    float value;
    int frame;
  } cases[] = {{a, two, 0.0f, 0}, {a, two, 1.0f, 1}, {b, three, 0.0f, 0}, {b, three, 0.5f, 1}, {b, three, 1.0f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The value is set on the model's parameter and not on the button, so the frame changes only
    // if the binding carries it through.
    c.param->SetValue(c.value);
    EXPECT_EQ(c.button->GetKnobGraphics().GetDrawer().GetFrameIndex(), c.frame);
  }
}

TEST_F(ParamButtonElementsTest, AnImagesCountBelowOneCountsAsOneWithAWarning) {
  // A number below one is raised to one frame and warned about once. Text that is no number, such
  // as 'many', quietly falls back to the default of two frames.
  const struct {
    const char* count;
    int frames;
    size_t warnings;
  } cases[] = {{"0", 1, 1}, {"-3", 1, 1}, {"1", 1, 0}, {"many", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    probes.clear();
    // Warnings are counted per row, so those of the previous row must not remain in the log.
    log.Clear();
    // No image is given: the frame count is taken from the attribute alone and needs no loaded
    // strip.
    ASSERT_TRUE(ParseElement("IMAGE_PARAM_BUTTON", std::string("images_count='") + c.count + "'"));
    auto* button = Widget<W::CGUIImageParamButton>();
    EXPECT_EQ(button->GetKnobGraphics().GetImagesCount(), c.frames);
    EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kWarning).size(), c.warnings);
    // The frame of any position stays within the strip.
    button->GetParamControl().SetPosition(1.0f);
    // Position 1.0 is the edge case: with one frame the index must stay 0, with two it may reach 1
    // but not 2.
    EXPECT_LT(button->GetKnobGraphics().GetDrawer().GetFrameIndex(), c.frames);
    data.TearDown();
  }
}

TEST_F(ParamButtonElementsTest, OnlyLoopFalseKeepsAButtonFromWrapping) {
  for (const char* element : {"IMAGE_PARAM_BUTTON", "INVISIBLE_PARAM_BUTTON"}) {
    // Looping is the default and only the exact text 'false' ends it; 'no' still loops.
    const struct {
      const char* attributes;
      bool loop;
    } cases[] = {{"", true}, {"loop='true'", true}, {"loop='no'", true}, {"loop='false'", false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(element) + " " + c.attributes);
      probes.clear();
      ASSERT_TRUE(ParseElement(element, c.attributes));
      // Both button forms are reached through their common base. at() throws when no probe was
      // recorded, which fails the test instead of reading past the end.
      auto* button = dynamic_cast<W::CParamButtonWidget*>(probes.at(0).light);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->GetUserControl().GetLoop(), c.loop);
      data.TearDown();
    }
  }
}

TEST_F(ParamButtonElementsTest, ControlsBindTheirParameterAndReadTheControlSettings) {
  // Six controls share one parameter. Each carries at most one further setting, so every value
  // checked below can be traced to a single attribute.
  ASSERT_TRUE(ParseSkin("<MODEL><PARAM id='gain' max='1'/></MODEL>"
                        "<IMAGE_PARAM_BUTTON param_id='gain' positions_count='5'><PROBE/></IMAGE_PARAM_BUTTON>"
                        "<INVISIBLE_PARAM_BUTTON param_id='gain' reverse='true'><PROBE/></INVISIBLE_PARAM_BUTTON>"
                        "<IMAGE_PARAM_TOGGLE_SWITCH param_id='gain' fine_ratio='4'><PROBE/></IMAGE_PARAM_TOGGLE_SWITCH>"
                        "<INVISIBLE_PARAM_TOGGLE_SWITCH param_id='gain'><PROBE/></INVISIBLE_PARAM_TOGGLE_SWITCH>"
                        "<IMAGE_PARAM_MENU_BUTTON param_id='gain' positions_count='3'>"
                        "<PROBE/></IMAGE_PARAM_MENU_BUTTON>"
                        "<INVISIBLE_PARAM_MENU_BUTTON param_id='gain' value_format='.3'>"
                        "<PROBE/></INVISIBLE_PARAM_MENU_BUTTON>"));
  ICaptureParam* gain = Find<ICaptureParam>("gain");
  ASSERT_NE(gain, nullptr);
  // The index counts the probes in skin order, so the type named on each line has to match the
  // element at that place in the snippet above.
  Nimbal::DataModel::Controls::CParamControl* controls[] = {
      &Widget<W::CGUIImageParamButton>(0)->GetParamControl(),
      &Widget<W::CGUIInvisibleParamButton>(1)->GetParamControl(),
      &Widget<W::CGUIImageParamToggleSwitch>(2)->GetParamControl(),
      &Widget<W::CGUIInvisibleParamToggleSwitch>(3)->GetParamControl(),
      &Widget<W::CGUIImageParamDropDownList>(4)->GetParamControl(),
      &Widget<W::CGUIInvisibleParamDropDownList>(5)->GetParamControl(),
  };
  // Compares addresses: each control must hold the model's own parameter object, not merely one
  // with the same id.
  for (auto* control : controls) EXPECT_EQ(control->GetParam(), gain);
  // A positions_count given to the image button wins over its images count.
  EXPECT_EQ(controls[0]->GetPositionsCount(), 5);
  EXPECT_TRUE(controls[1]->IsReversed());
  EXPECT_EQ(controls[2]->GetFineRatio(), 4);
  EXPECT_EQ(controls[4]->GetPositionsCount(), 3);
  // The skin gives only the precision part, '.3', and the element completes it to a full printf
  // format.
  EXPECT_STREQ(
      Widget<W::CGUIInvisibleParamDropDownList>(5)->GetDropDownAction().GetTextViewer().GetFormatter().GetFormat(),
      "%.3f");
}

TEST_F(ParamButtonElementsTest, OnlyTheImageFormsPublishTheirPushedFlag) {
  // The names never published fail the link, one error each.
  EXPECT_FALSE(ParseSkin("<IMAGE_PARAM_BUTTON id='a'/><INVISIBLE_PARAM_BUTTON id='b'/>"
                        "<IMAGE_PARAM_TOGGLE_SWITCH id='c'/><INVISIBLE_PARAM_TOGGLE_SWITCH id='d'/>"
                        "<IMAGE_PARAM_MENU_BUTTON id='e'><PROBE/></IMAGE_PARAM_MENU_BUTTON>"
                        "<INVISIBLE_PARAM_MENU_BUTTON id='f'/>"
                        "<PARAM_TEXT param_id='a.pushed'/><PARAM_TEXT param_id='b.pushed'/>"
                        "<PARAM_TEXT param_id='c.pushed'/><PARAM_TEXT param_id='d.pushed'/>"
                        "<PARAM_TEXT param_id='e.pushed'/><PARAM_TEXT param_id='f.pushed'/>"));
  // The three errors belong to b, d and f, the invisible forms.
  EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kError).size(), 3u);
  using Nimbal::DataModel::Objects::IConstCaptureParam;
  // Every name looked up here is also used by a PARAM_TEXT above, so a null result means the
  // element does not offer the property, not that nobody asked for it.
  EXPECT_NE(Find<IConstCaptureParam>("a.pushed"), nullptr);
  EXPECT_EQ(Find<IConstCaptureParam>("b.pushed"), nullptr);
  EXPECT_NE(Find<IConstCaptureParam>("c.pushed"), nullptr);
  EXPECT_EQ(Find<IConstCaptureParam>("d.pushed"), nullptr);
  EXPECT_EQ(Find<IConstCaptureParam>("f.pushed"), nullptr);
  // The menu button's flag is its button's.
  auto* pushed = Find<IConstCaptureParam>("e.pushed");
  ASSERT_NE(pushed, nullptr);
  // Only the menu button has a PROBE, so the default index finds it. The flag is set on the widget
  // and read back through the published parameter, where true reads as 1.
  Widget<W::CGUIImageParamDropDownList>()->GetPushableState().SetPushed(true);
  EXPECT_FLOAT_EQ(pushed->GetValue(), 1.0f);
}

}  // namespace
