// The knob, slider, meter and pad elements: the widget each builds, what it
// binds, the attributes it reads into the widget, its images and sizes, the
// warnings about counts, ranges and unbound pads, and the properties it
// publishes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"
#include "Nimbal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Nimbal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Window.h"
#include "graphics/ImageFiles.h"
#include "skinui/ElementTestSupport.h"
#include "support/PixelProbe.h"

namespace {

using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Controls::CParamControl;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureParam;
using Nimbal::GUI::ILightWidget;
namespace W = Nimbal::DataModel::GUIWidgets;

// The tests put element snippets behind this one model, parse them, walk the root widget's
// children and compare each widget's controls, graphics and published properties with the
// attributes given. Parameters a to f run from 0 to 10, so a value of 5 is position 0.5; hz spans
// 20 to 20000 for the logarithmic case. Tests that parse several times call TearDown before each
// parse, which ends the life of the widgets fetched earlier. The last test takes another path: it
// writes a complete skin file, loads it into a real window and compares pixels.
const char* const kModel =
    "<MODEL><PARAM id='a' min='0' max='10'/><PARAM id='b' min='0' max='10'/><PARAM id='c' min='0' max='10'/>"
    "<PARAM id='d' min='0' max='10'/><PARAM id='e' min='0' max='10'/><PARAM id='f' min='0' max='10'/>"
    "<PARAM id='hz' min='20' max='20000'/></MODEL>";

// The shared element fixture; the elements parse with the model above.
class ParamControlElementsTest : public NimbalTest::CElementFixture {
public:
  // The elements inside a SKIN with the model above; true when the parse,
  // the bindings and every publication succeeded.
  bool ParseElements(const std::string& elements) {
    // The model handler is started from the SKIN tag. The elements are pasted in as they are, so
    // one string may hold several siblings, and their order becomes the order of Widgets().
    return Parse(std::string("<SKIN>") + kModel + elements + "</SKIN>", [this] {
      OnStart("SKIN", [this](const IConstNamedAttributes& a) { return handler.OnModelStart(a); });
    });
  }

  // The widgets the elements made, in skin order.
  std::vector<ILightWidget*> Widgets() {
    // The pointers are borrowed from the root widget and hold only until the next TearDown.
    std::vector<ILightWidget*> widgets;
    // GetChildren hands over an iterator that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<Nimbal::Containers::I2WaysIterator<ILightWidget>> it(rootWidget->GetChildren());
    for (it->First(); !it->IsEnd(); it->Next()) widgets.push_back(&it->Get());
    return widgets;
  }

  // The single widget as a T, or null when there is none or it has another type, so callers check
  // the result before using it. The count check is non-fatal because a fatal one cannot be used in
  // a function that returns a value; with several widgets the test fails but the first is still
  // returned.
  template <class T>
  T* Only() {
    const std::vector<ILightWidget*> widgets = Widgets();
    EXPECT_EQ(widgets.size(), 1u);
    return widgets.empty() ? nullptr : dynamic_cast<T*>(widgets[0]);
  }

  // Writes a uniformly grey image into the test's folder. The tests that use it look at sizes and
  // frame indexes, so the content does not matter.
  void WritePng(const std::string& name, int width, int height) {
    GraphicsTest::SPngLayout layout;
    layout.width = width;
    layout.height = height;
    // Colour type 2 is plain RGB without alpha, which is why each row below has three bytes per
    // pixel: 120 bytes for a width of 40.
    layout.colorType = 2;
    layout.rows.assign(height, std::vector<uint8_t>(width * 3, 0x80));
    GraphicsTest::WriteFile(folder.Join(name), GraphicsTest::MakePng(layout));
  }
};

// One row per element: the widget made and the values its attributes set.
TEST_F(ParamControlElementsTest, EachElementBuildsItsWidgetBindsItAndReadsItsAttributes) {
  // The checks capture nothing, so the fixture is passed in for its Find. They cast to references:
  // a widget of the wrong type throws and fails the row, where a pointer cast would give null.
  const struct {
    const char* element;
    std::function<void(ParamControlElementsTest&, ILightWidget&)> check;
  } rows[] = {
      {"<IMAGE_PARAM_KNOB param_id='a' images_count='5' orientation='horizontal' pixel_range='100' fine_ratio='4'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // images_count alone sets two things, the number of frames and the number of positions
         // the control can take, both 5 here.
         auto& knob = dynamic_cast<W::CGUIImageParamKnob&>(w);
         EXPECT_EQ(knob.GetParamControl().GetParam(), t.Find<ICaptureParam>("a"));
         EXPECT_EQ(knob.GetKnobGraphics().GetImagesCount(), 5);
         EXPECT_EQ(knob.GetParamControl().GetPositionsCount(), 5);
         EXPECT_EQ(knob.GetParamControl().GetFineRatio(), 4);
         EXPECT_TRUE(knob.GetMouseControl().IsHorizontalDrag());
         EXPECT_FLOAT_EQ(knob.GetMouseControl().GetPixelRange(), 100.0f);
         EXPECT_TRUE(knob.AcceptsMouse());
       }},
      // A positions_count given wins over the frames.
      {"<IMAGE_PARAM_KNOB param_id='a' images_count='5' positions_count='3'/>",
       [](ParamControlElementsTest&, ILightWidget& w) {
         // Five frames remain in the strip but the control stops at three positions. Without an
         // orientation the drag is vertical.
         auto& knob = dynamic_cast<W::CGUIImageParamKnob&>(w);
         EXPECT_EQ(knob.GetParamControl().GetPositionsCount(), 3);
         EXPECT_FALSE(knob.GetMouseControl().IsHorizontalDrag());
       }},
      // A log scale: the same ratio for the same travel, 20 Hz to 20 kHz in
      // three decades.
      {"<IMAGE_PARAM_KNOB param_id='hz' images_count='5' positions_count='1201' scale='log'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // 200 is ten times 20, one decade of three, hence position 1/3; position 2/3 is two
         // decades, 20 x 100 = 2000. With 1201 positions there are 1200 steps, so both thirds fall
         // on a step (400 and 800) and rounding to positions does not disturb the result.
         auto& knob = dynamic_cast<W::CGUIImageParamKnob&>(w);
         t.Find<ICaptureParam>("hz")->SetValue(200.0f);
         EXPECT_NEAR(knob.GetParamControl().GetPosition(), 1.0f / 3.0f, 1e-4f);
         knob.GetParamControl().SetPosition(2.0f / 3.0f);
         EXPECT_NEAR(t.Find<ICaptureParam>("hz")->GetValue(), 2000.0f, 0.5f);
       }},
      {"<IMAGE_PARAM_METER param_id='a' images_count='11' reverse='true'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // 10 is the parameter's maximum and would be position 1; reverse turns it into 0.
         auto& meter = dynamic_cast<W::CGUIImageParamMeter&>(w);
         t.Find<ICaptureParam>("a")->SetValue(10.0f);
         EXPECT_FLOAT_EQ(meter.GetViewer().GetPosition(), 0.0f);
         EXPECT_EQ(meter.GetMeterGraphics().GetImagesCount(), 11);
         EXPECT_FALSE(meter.AcceptsMouse());
       }},
      {"<IMAGE_PARAM_SLIDER param_id='a' orientation='horizontal' margin_before='3' margin_after='4' "
       "h_center='5' v_center='6' thumb_h_center='7' thumb_v_center='8'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // The one orientation attribute has to reach both the track that is drawn and the mouse
         // control that drags, or the thumb would move along one axis while the mouse is read
         // along the other.
         auto& slider = dynamic_cast<W::CSkinLinearParamSlider&>(w);
         EXPECT_EQ(slider.GetParamControl().GetParam(), t.Find<ICaptureParam>("a"));
         const W::CMultiBitmapLinearDrawer& track = slider.GetSliderGraphics().GetTrack();
         EXPECT_TRUE(track.IsHorizontal());
         EXPECT_TRUE(slider.GetMouseControl().IsHorizontalDrag());
         EXPECT_EQ(track.GetMarginBefore(), 3);
         EXPECT_EQ(track.GetMarginAfter(), 4);
         EXPECT_EQ(slider.GetSliderGraphics().GetTrackCenter(), C2DPoint(5, 6));
         EXPECT_EQ(slider.GetSliderGraphics().GetThumbCenter(), C2DPoint(7, 8));
         EXPECT_TRUE(slider.AcceptsMouse());
       }},
      {"<IMAGE_PARAM_LINEAR_METER param_id='a' orientation='horizontal' margin_before='2' h_center='5'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // A value of 5 in the range 0 to 10 is position 0.5. The h_center='5' in the element is
         // there to show that it has no effect.
         auto& meter = dynamic_cast<W::CGUIImageParamLinearMeter&>(w);
         t.Find<ICaptureParam>("a")->SetValue(5.0f);
         EXPECT_FLOAT_EQ(meter.GetViewer().GetPosition(), 0.5f);
         EXPECT_TRUE(meter.GetMeterGraphics().GetTrack().IsHorizontal());
         EXPECT_EQ(meter.GetMeterGraphics().GetTrack().GetMarginBefore(), 2);
         // The meter reads no centres.
         EXPECT_EQ(meter.GetMeterGraphics().GetTrackCenter(), C2DPoint(-1, -1));
         EXPECT_FALSE(meter.AcceptsMouse());
       }},
      {"<XY_PARAM_PAD x_param_id='a' y_param_id='b' y_positions_count='3' width='100'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // The y_ prefix directs positions_count to one axis. Only the width is given, so the
         // height stays 0.
         auto& pad = dynamic_cast<W::CGUIParamMouseCoordinates&>(w);
         EXPECT_EQ(pad.GetXControl().GetParam(), t.Find<ICaptureParam>("a"));
         EXPECT_EQ(pad.GetYControl().GetParam(), t.Find<ICaptureParam>("b"));
         EXPECT_EQ(pad.GetYControl().GetPositionsCount(), 3);
         EXPECT_EQ(pad.GetGraphics().GetSize(), C2DPoint(100, 0));
       }},
      {"<XY_ZOOM_SELECT_PAD x_param_id='a' y_param_id='b' x_zoom_param_id='c' y_zoom_param_id='d' "
       "x_offset_param_id='e' y_offset_param_id='f' y_offset_fine_ratio='3' color='#102030'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         auto& pad = dynamic_cast<W::CGUIXYZoomSelector&>(w);
         // The table holds references to the pad's own controls, paired with the id each must be
         // bound to. Six different parameters are used so that two swapped axes cannot pass
         // unnoticed.
         const struct {
           CParamControl& control;
           const char* id;
         } axes[] = {{pad.GetXControl(), "a"},     {pad.GetYControl(), "b"},       {pad.GetXZoomControl(), "c"},
                     {pad.GetYZoomControl(), "d"}, {pad.GetXOffsetControl(), "e"}, {pad.GetYOffsetControl(), "f"}};
         for (const auto& axis : axes) EXPECT_EQ(axis.control.GetParam(), t.Find<ICaptureParam>(axis.id)) << axis.id;
         EXPECT_EQ(pad.GetYOffsetControl().GetFineRatio(), 3);
         // The three colour parts differ, so a wrong byte order would show: '#102030' has red
         // first.
         const Nimbal::Graphics::CRGBColor& color = pad.GetSelectionGraphics().GetRectangle().GetColor();
         EXPECT_EQ(color.r, 0x10);
         EXPECT_EQ(color.g, 0x20);
         EXPECT_EQ(color.b, 0x30);
       }},
      {"<XY_ZOOM_SELECT_PAD/>",
       [](ParamControlElementsTest&, ILightWidget& w) {
         // Without a color attribute the selection rectangle is white.
         const Nimbal::Graphics::CRGBColor& color =
             dynamic_cast<W::CGUIXYZoomSelector&>(w).GetSelectionGraphics().GetRectangle().GetColor();
         EXPECT_EQ(color.r, 255);
         EXPECT_EQ(color.g, 255);
         EXPECT_EQ(color.b, 255);
       }},
      {"<XYZ_IMAGE_PARAM_JOYSTICK x_param_id='a' y_param_id='b' z_param_id='c' y_enabled='false' h_margin='10' "
       "width='100' height='80'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // Y is bound to b and still off, because y_enabled='false' wins over the binding.
         auto& joystick = dynamic_cast<W::CGUIImageParamJoystick&>(w);
         EXPECT_EQ(joystick.GetZControl().GetParam(), t.Find<ICaptureParam>("c"));
         EXPECT_TRUE(joystick.GetXControl().IsEnabled());
         EXPECT_FALSE(joystick.GetYControl().IsEnabled());
         // Fine editing goes with the z parameter: it is on here with c bound, and off in the
         // missing axes test below, where z has none.
         EXPECT_TRUE(joystick.GetMouseControl().IsFineEditEnabled());
         EXPECT_EQ(joystick.GetJoystickGraphics().GetHMargin(), 10);
         EXPECT_EQ(joystick.GetJoystickGraphics().GetVMargin(), 0);
         EXPECT_EQ(joystick.GetGraphics().GetSize(), C2DPoint(100, 80));
         // The drag follows the thumb's travel inside the margins.
         EXPECT_FLOAT_EQ(joystick.GetMouseControl().GetXPixelRange(), 80.0f);
       }},
      {"<XYZ_PARAM_SCRATCH_PAD x_param_id='a' z_param_id='c' x_pixel_range='25' z_pixel_range='0' height='30'/>",
       [](ParamControlElementsTest& t, ILightWidget& w) {
         // Each axis shows another case: 25 is given, y has no attribute and gets the default of
         // 40, and z keeps its explicit 0 instead of falling back to the default.
         auto& pad = dynamic_cast<W::CParamScratchPad&>(w);
         EXPECT_EQ(pad.GetXControl().GetParam(), t.Find<ICaptureParam>("a"));
         EXPECT_EQ(pad.GetXPixelRange(), 25);
         EXPECT_EQ(pad.GetYPixelRange(), 40);
         EXPECT_EQ(pad.GetZPixelRange(), 0);
         EXPECT_TRUE(pad.GetMouseControl().IsFineEditEnabled());
         EXPECT_EQ(pad.GetGraphics().GetSize(), C2DPoint(0, 30));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.element);
    // Runs before the first row as well, and the framework calls it once more at the end, so
    // TearDown has to stand repeated calls and leave the fixture ready for another parse.
    TearDown();
    ASSERT_TRUE(ParseElements(row.element));
    EXPECT_TRUE(Messages(0).empty());
    // Asks only for the base type; each row's check does the cast to the concrete widget.
    ILightWidget* widget = Only<ILightWidget>();
    ASSERT_NE(widget, nullptr);
    row.check(*this, *widget);
  }
}

TEST_F(ParamControlElementsTest, KnobOfSixtyFourFramesIsOneFrameHighAndShowsTheNearestFrame) {
  // 3200 / 64 = 50, the height of one frame.
  WritePng("knob.png", 40, 3200);
  ASSERT_TRUE(ParseElements("<IMAGE_PARAM_KNOB param_id='a' images_count='64' image='knob.png'/>"));
  auto* knob = Only<W::CGUIImageParamKnob>();
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->GetGraphics().GetSize(), C2DPoint(40, 50));
  Find<ICaptureParam>("a")->SetValue(5.0f);
  // 0.5 x 63 + 0.5, truncated.
  EXPECT_EQ(knob->GetKnobGraphics().GetDrawer().GetFrameIndex(), 32);
  // The upper end gives 1.0 x 63 + 0.5 = 63.5, truncated to 63, so the index stops at the last
  // frame and does not run on to 64.
  Find<ICaptureParam>("a")->SetValue(10.0f);
  EXPECT_EQ(knob->GetKnobGraphics().GetDrawer().GetFrameIndex(), 63);
}

TEST_F(ParamControlElementsTest, HorizontalStripsAreCutSideBySide) {
  // 110 / 11 = 10 pixels per frame along the width; the height of 20 is left whole.
  WritePng("meter.png", 110, 20);
  ASSERT_TRUE(
      ParseElements("<IMAGE_PARAM_METER param_id='a' images_count='11' image_orientation='horizontal' "
                    "image='meter.png'/>"));
  auto* meter = Only<W::CGUIImageParamMeter>();
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->GetGraphics().GetSize(), C2DPoint(10, 20));
}

TEST_F(ParamControlElementsTest, ImagesCountBelowOneCountsAsOneWithAWarning) {
  // As for the buttons, text that is no number gives the default of two frames without a warning,
  // while a number below one gives one frame with a warning.
  const struct {
    const char* count;
    int frames;
    bool warned;
  } cases[] = {{"0", 1, true}, {"-3", 1, true}, {"1", 1, false}, {"x", 2, false}};
  for (const char* element : {"IMAGE_PARAM_KNOB", "IMAGE_PARAM_METER"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(element) + " " + c.count);
      TearDown();
      // The messages are compared as a whole list below, so the log has to start empty for each
      // row.
      log.Clear();
      WritePng("strip.png", 10, 40);
      ASSERT_TRUE(ParseElements(std::string("<") + element + " param_id='a' image='strip.png' images_count='" +
                                c.count + "'/>"));
      const std::vector<ILightWidget*> widgets = Widgets();
      ASSERT_EQ(widgets.size(), 1u);
      // One of the two casts yields null, depending on the element of this round.
      auto* knob = dynamic_cast<W::CGUIImageParamKnob*>(widgets[0]);
      auto* meter = dynamic_cast<W::CGUIImageParamMeter*>(widgets[0]);
      // Knob and meter graphics share this base, so one set of checks serves both. The casts give
      // the two branches of the conditional the same type.
      const W::CParamFilmStripGraphics& graphics =
          knob ? static_cast<W::CParamFilmStripGraphics&>(knob->GetKnobGraphics())
               : static_cast<W::CParamFilmStripGraphics&>(meter->GetMeterGraphics());
      EXPECT_EQ(graphics.GetImagesCount(), c.frames);
      // The 40 pixels are shared among the frames: one frame is 40 high, two are 20 each.
      EXPECT_EQ(graphics.GetSize(), C2DPoint(10, 40 / c.frames));
      Find<ICaptureParam>("a")->SetValue(10.0f);
      // At the parameter's maximum the last frame shows: index 0 for one frame, 1 for two.
      EXPECT_EQ(graphics.GetDrawer().GetFrameIndex(), c.frames - 1);
      // The message quotes the attribute as written and not the corrected number, for example:
      // IMAGE_PARAM_KNOB, '-3' : Invalid images_count. Using 1.
      const std::vector<std::string> expected{std::string(element) + ", '" + c.count +
                                              "' : Invalid images_count. Using 1."};
      EXPECT_EQ(Messages(1), c.warned ? expected : std::vector<std::string>{});
    }
  }
}

TEST_F(ParamControlElementsTest, PixelRangeBelowMinusOneIsIgnoredWithAWarningAndZeroFreezes) {
  // The default range is 60 for the knob and the slider and 40 for the scratch pad. -1 gives the
  // default without a warning, anything lower gives it with one, and 0 is taken as it stands.
  const struct {
    const char* element;
    const char* attribute;
    const char* value;
    float range;
    bool warned;
  } cases[] = {
      {"IMAGE_PARAM_KNOB", "pixel_range", "-5", 60.0f, true},
      {"IMAGE_PARAM_KNOB", "pixel_range", "-1", 60.0f, false},
      {"IMAGE_PARAM_KNOB", "pixel_range", "0", 0.0f, false},
      {"XYZ_PARAM_SCRATCH_PAD", "y_pixel_range", "-2", 40.0f, true},
      {"XYZ_PARAM_SCRATCH_PAD", "y_pixel_range", "0", 0.0f, false},
      {"IMAGE_PARAM_SLIDER", "pixel_range", "-7", 60.0f, true},
      {"IMAGE_PARAM_SLIDER", "pixel_range", "33", 33.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.value);
    TearDown();
    log.Clear();
    // Both binding attributes are written for every element so that one string serves them all.
    // The scratch pad needs x_param_id, or its warning about missing parameters would join the
    // messages compared below.
    ASSERT_TRUE(ParseElements(std::string("<") + c.element + " x_param_id='a' param_id='a' " + c.attribute + "='" +
                              c.value + "'/>"));
    const std::vector<ILightWidget*> widgets = Widgets();
    ASSERT_EQ(widgets.size(), 1u);
    // A start value that no row expects, so the comparison fails if none of the casts below
    // matches.
    float range = -100.0f;
    if (auto* knob = dynamic_cast<W::CGUIImageParamKnob*>(widgets[0])) range = knob->GetMouseControl().GetPixelRange();
    if (auto* pad = dynamic_cast<W::CParamScratchPad*>(widgets[0])) range = pad->GetMouseControl().GetYPixelRange();
    // The slider is asked for its range directly, while the other two are read through their mouse
    // control.
    if (auto* slider = dynamic_cast<W::CSkinLinearParamSlider*>(widgets[0])) range = slider->GetPixelRange();
    EXPECT_FLOAT_EQ(range, c.range);
    const std::vector<std::string> expected{std::string(c.element) + ", '" + c.value + "' : Invalid " + c.attribute +
                                            ". Using default."};
    EXPECT_EQ(Messages(1), c.warned ? expected : std::vector<std::string>{});
  }
}

TEST_F(ParamControlElementsTest, SliderTakesItsImagesNaturalSizeUnlessASideIsGiven) {
  // The width is that of the wider image, the thumb's 20. Along the track the thumb's centre can
  // stand on 100 pixels, which are 99 steps apart from end to end, and the thumb itself adds 10:
  // 99 + 10 = 109.
  WritePng("track.png", 10, 100);
  WritePng("thumb.png", 20, 10);
  // The thumb's centre travels the track's length: half the thumb overhangs each end.
  const struct {
    // A given side replaces that side alone; the other keeps its natural length, as in 30 x 109
    // for width='30'.
    const char* size;
    C2DPoint natural;
  } cases[] = {{"", C2DPoint(20, 109)}, {"height='150'", C2DPoint(20, 150)}, {"width='30'", C2DPoint(30, 109)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // The images were written once before the loop, so TearDown must leave the files in the
    // folder.
    TearDown();
    ASSERT_TRUE(ParseElements(std::string("<IMAGE_PARAM_SLIDER param_id='a' image='track.png' "
                                          "thumb_image='thumb.png' ") +
                              c.size + "/>"));
    auto* slider = Only<W::CSkinLinearParamSlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetGraphics().GetSize(), c.natural);
  }
}

TEST_F(ParamControlElementsTest, TrackImagesFillEveryStateTheWidgetHas) {
  // The track has a file for every state except the selected hover; the thumb has only its normal
  // and hover files. The gaps are deliberate and appear as zeros below.
  for (const char* name : {"t.png", "t_disabled.png", "t_hover.png", "t_focus.png", "t_selected.png",
                           "t_selected_disabled.png", "t_selected_focus.png", "b.png", "b_hover.png"}) {
    WritePng(name, 10, 10);
  }
  // The skin names only the base files. The variants are found by the suffix in their file names.
  ASSERT_TRUE(
      ParseElements("<IMAGE_PARAM_SLIDER param_id='a' image='t.png' thumb_image='b.png'/>"
                    "<IMAGE_PARAM_LINEAR_METER param_id='a' image='t.png' thumb_image='b.png'/>"));
  const std::vector<ILightWidget*> widgets = Widgets();
  ASSERT_EQ(widgets.size(), 2u);
  auto& slider = dynamic_cast<W::CSkinLinearParamSlider&>(*widgets[0]).GetSliderGraphics();
  auto& meter = dynamic_cast<W::CGUIImageParamLinearMeter&>(*widgets[1]).GetMeterGraphics();
  // Indexed by widget state: disabled, normal, focus, hover.
  const auto has = [](Nimbal::Graphics::CDynamicImageCatalog& catalog, int count) {
    // One digit per state, 1 where a 10 x 10 image was loaded, so a failure shows at once which
    // state is missing.
    std::string found;
    for (int i = 0; i < count; ++i) found += catalog.GetImageSize(i) == C2DPoint(10, 10) ? '1' : '0';
    return found;
  };
  EXPECT_EQ(has(slider.GetTrack().GetPlainImages(), 4), "1111");
  // The last digit is hover, for which there is no selected file.
  EXPECT_EQ(has(slider.GetTrack().GetSelectedImages(), 4), "1110");
  // The thumb has no disabled and no focus file, so only normal and hover are filled.
  EXPECT_EQ(has(slider.GetThumb().GetCatalog(), 4), "0101");
  // The meter has just the first two states, disabled and normal; the hover and focus files do not
  // concern it.
  EXPECT_EQ(has(meter.GetTrack().GetPlainImages(), 2), "11");
  EXPECT_EQ(has(meter.GetTrack().GetSelectedImages(), 2), "11");
  EXPECT_EQ(has(meter.GetThumb().GetCatalog(), 2), "01");
}

TEST_F(ParamControlElementsTest, JoystickSwitchesOffMissingAxesWhereTheScratchPadKeepsThem) {
  // Both elements get the same single binding, y, so every difference below comes from the element
  // itself.
  ASSERT_TRUE(
      ParseElements("<XYZ_IMAGE_PARAM_JOYSTICK y_param_id='b'/><XYZ_PARAM_SCRATCH_PAD y_param_id='b'/>"));
  const std::vector<ILightWidget*> widgets = Widgets();
  ASSERT_EQ(widgets.size(), 2u);
  auto& joystick = dynamic_cast<W::CGUIImageParamJoystick&>(*widgets[0]);
  auto& pad = dynamic_cast<W::CParamScratchPad&>(*widgets[1]);
  EXPECT_FALSE(joystick.GetXControl().IsEnabled());
  EXPECT_TRUE(joystick.GetYControl().IsEnabled());
  EXPECT_FALSE(joystick.GetZControl().IsEnabled());
  EXPECT_FALSE(joystick.GetMouseControl().IsFineEditEnabled());
  // Unlike the joystick, the scratch pad leaves x and z switched on although nothing is bound to
  // them.
  EXPECT_TRUE(pad.GetXControl().IsEnabled());
  EXPECT_TRUE(pad.GetZControl().IsEnabled());
  EXPECT_FALSE(pad.GetMouseControl().IsFineEditEnabled());
  // One bound axis is enough to keep the warning about unconnected pads away.
  EXPECT_TRUE(Messages(1).empty());
}

TEST_F(ParamControlElementsTest, PadsWithoutAnyParameterAreBuiltAndWarnedAbout) {
  // The first four have no parameter at all. The last two have one each, on y and on z, to show
  // that a binding on any of these axes silences the warning.
  ASSERT_TRUE(
      ParseElements("<XY_PARAM_PAD/><XYZ_IMAGE_PARAM_JOYSTICK/><XYZ_PARAM_SCRATCH_PAD/><XY_ZOOM_SELECT_PAD/>"
                    "<XY_PARAM_PAD y_param_id='b'/><XYZ_PARAM_SCRATCH_PAD z_param_id='c'/>"));
  EXPECT_EQ(Widgets().size(), 6u);
  // In skin order. The zoom pad is missing from the list because it gives no such warning even
  // when nothing is bound.
  EXPECT_EQ(Messages(1), (std::vector<std::string>{"XY_PARAM_PAD, not connected to any parameter (x or y)",
                                                   "XYZ_IMAGE_PARAM_JOYSTICK, not connected to any parameter (x, y or z)",
                                                   "XYZ_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)"}));
}

TEST_F(ParamControlElementsTest, PublishedPropertiesFollowTheirWidgets) {
  // The tooltips matter only for the names they refer to: a property is published when something
  // in the skin uses it. They make no widgets, so the children are m, quiet, p, j and k at indexes
  // 0 to 4.
  ASSERT_TRUE(ParseElements(
      "<IMAGE_PARAM_METER id='m' param_id='a' images_count='11'/><IMAGE_PARAM_METER id='quiet' param_id='a'/>"
      "<XYZ_PARAM_SCRATCH_PAD id='p' x_param_id='a' x_pixel_range='25'/>"
      "<XYZ_IMAGE_PARAM_JOYSTICK id='j' x_param_id='a'/><IMAGE_PARAM_KNOB id='k' param_id='a'/>"
      "<PARAM_TOOLTIP param_id='m.value'/><PARAM_TOOLTIP param_id='p.x_pixel_range'/>"
      "<PARAM_TOOLTIP param_id='j.x_enabled'/><PARAM_TOOLTIP param_id='k.pushed'/>"
      "<PARAM_TOOLTIP param_id='k.value'/>"));
  // This meter could offer a value just as m does, but nothing refers to it, so it is not
  // published. The same holds for p.y_pixel_range below.
  EXPECT_EQ(Find<IConstCaptureParam>("quiet.value"), nullptr);
  EXPECT_EQ(Find<IConstCaptureParam>("p.y_pixel_range"), nullptr);

  // The meter's value is read-only, with its position at creation as default.
  IConstCaptureParam* value = Find<IConstCaptureParam>("m.value");
  ASSERT_NE(value, nullptr);
  // The same name looked up as a writable parameter gives null, which is what makes the value
  // read-only.
  EXPECT_EQ(Find<ICaptureParam>("m.value"), nullptr);
  EXPECT_EQ(value->GetInfo().GetType(), 2);
  EXPECT_FLOAT_EQ(value->GetInfo().GetDefault(), 0.0f);
  // The meter is bound to a, so 2 in the range 0 to 10 must come out as 0.2: the property carries
  // the position, not the parameter's value.
  Find<ICaptureParam>("a")->SetValue(2.0f);
  EXPECT_FLOAT_EQ(value->GetValue(), 0.2f);

  ICaptureParam* range = Find<ICaptureParam>("p.x_pixel_range");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->GetInfo().GetType(), 1);
  EXPECT_FLOAT_EQ(range->GetInfo().GetMin(), 0.0f);
  // The largest int, 2147483647, has no exact float and rounds up to this number.
  EXPECT_FLOAT_EQ(range->GetInfo().GetMax(), 2147483648.0f);
  // The default is the value from the skin's attribute, not the 40 the pad would use without it.
  EXPECT_FLOAT_EQ(range->GetInfo().GetDefault(), 25.0f);
  // The pad keeps whole pixels: 70.9 is truncated to 70, and reading the property gives back the
  // stored 70, not the number that was written.
  range->SetValue(70.9f);
  const std::vector<ILightWidget*> widgets = Widgets();
  ASSERT_EQ(widgets.size(), 5u);
  EXPECT_EQ(dynamic_cast<W::CParamScratchPad&>(*widgets[2]).GetXPixelRange(), 70);
  EXPECT_FLOAT_EQ(range->GetValue(), 70.0f);

  ICaptureParam* enabled = Find<ICaptureParam>("j.x_enabled");
  ASSERT_NE(enabled, nullptr);
  // Written through the property and checked on the widget: 0 switches the axis off although a
  // stays bound to it.
  enabled->SetValue(0.0f);
  EXPECT_FALSE(dynamic_cast<W::CGUIImageParamJoystick&>(*widgets[3]).GetXControl().IsEnabled());

  auto& knob = dynamic_cast<W::CGUIImageParamKnob&>(*widgets[4]);
  ASSERT_NE(Find<IConstCaptureParam>("k.pushed"), nullptr);
  ICaptureParam* knobValue = Find<ICaptureParam>("k.value");
  ASSERT_NE(knobValue, nullptr);
  // The knob's value is writable and is a position from 0 to 1. Setting 1 moves the control to its
  // end, and through the binding a reaches its maximum of 10.
  knobValue->SetValue(1.0f);
  EXPECT_FLOAT_EQ(knob.GetParamControl().GetPosition(), 1.0f);
  EXPECT_FLOAT_EQ(Find<ICaptureParam>("a")->GetValue(), 10.0f);
}

// ---- in a window ----

class ParamControlElementsWindowTest : public ::testing::Test {
protected:
  // The window comes first because the host is created inside its content view. The fatal check
  // keeps the test body from running without a host.
  void SetUp() override {
    window = Platform::Native::CreateWindow(nullptr, Platform::Native::MakeRect(0, 0, 200, 300),
                                            Platform::Native::kTitledWindowMask);
    host.SetSize(C2DPoint(200, 300));
    ASSERT_TRUE(host.CreateInParentView(Platform::Native::ContentView(window)));
  }
  // Takes things down from the inside out: the skin was created in the host, and the host sits in
  // the window's view, so the window is released after both. Pending objects are destroyed while
  // the window still exists, and the shared resources go last, when the skin no longer uses them.
  void TearDown() override {
    skin.reset();
    host.Destroy();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Platform::Native::Release(window);
    Nimbal::GUI::CResourcesManager::GetInstance().ReleaseAll(true);
  }

  // Declared first and so destroyed last, after the skin that reads its images from this folder.
  NimbalTest::CTempFolder folder;
  Platform::Native::CWindow* window = nullptr;
  Nimbal::GUI::CCustomWidget host;
  // Held by pointer so that TearDown can destroy it before the host, earlier than the member's own
  // destruction.
  std::unique_ptr<Nimbal::SkinEngine::CGUISkinWindow> skin{new Nimbal::SkinEngine::CGUISkinWindow()};
};

TEST_F(ParamControlElementsWindowTest, EveryElementLoadsQuietlyAndTheKnobDrawsTheFrameOfItsValue) {
  // Two frames of 10 by 10: red, then green.
  GraphicsTest::SPngLayout strip;
  strip.width = 10;
  strip.height = 20;
  strip.colorType = 2;
  for (int y = 0; y < 20; ++y) {
    std::vector<uint8_t> row;
    // Three bytes per pixel: rows 0 to 9 are FF 00 00, rows 10 to 19 are 00 FF 00.
    for (int x = 0; x < 10; ++x) row.insert(row.end(), {uint8_t(y < 10 ? 0xFF : 0), uint8_t(y < 10 ? 0 : 0xFF), 0});
    strip.rows.push_back(row);
  }
  GraphicsTest::WriteFile(folder.Join("strip.png"), GraphicsTest::MakePng(strip));
  GraphicsTest::WriteFile(folder.Join("thumb.png"), GraphicsTest::MakeRgbaPng(6, 6, 0, 0, 255, 255));
  const std::string path = folder.Join("skin.xml");
  // Every element of this group appears once, so that a warning from any of them shows up. The
  // knob stands first because the pixel read below has to fall on it.
  NimbalTest::WriteTextFile(
      path, std::string("<SKIN>") + kModel +
                "<IMAGE_PARAM_KNOB param_id='a' image='strip.png'/>"
                "<IMAGE_PARAM_METER param_id='b' image='strip.png'/>"
                "<IMAGE_PARAM_SLIDER param_id='c' image='strip.png' thumb_image='thumb.png'/>"
                "<IMAGE_PARAM_LINEAR_METER param_id='c' image='strip.png' thumb_image='thumb.png'/>"
                "<XY_PARAM_PAD x_param_id='a' y_param_id='b' width='10' height='10'/>"
                "<XY_ZOOM_SELECT_PAD x_zoom_param_id='c' width='10' height='10'/>"
                "<XYZ_IMAGE_PARAM_JOYSTICK x_param_id='a' y_param_id='b' thumb_image='thumb.png' width='20' "
                "height='20'/>"
                "<XYZ_PARAM_SCRATCH_PAD x_param_id='d' width='10' height='10'/></SKIN>");
  // Has to be set before Create, since the warnings of interest arise while the skin loads.
  skin->SetShowWarnings(true);
  // Discards reports left from before, so that the comparison after Create sees only those of this
  // load.
  NimbalTest::TakeShownReports();
  ASSERT_TRUE(skin->Create(host, path.c_str(), true));
  EXPECT_EQ(NimbalTest::TakeShownReports(), std::vector<std::string>());
  Platform::Native::Display(window);
  // Parameter a is still at 0, so the first frame shows and the point in its middle is red.
  EXPECT_EQ(NimbalTest::PixelAt(window, 5, 5), 0xFF0000u);
  // The parameter is looked up in the loaded skin's own model. Its maximum of 10 is position 1,
  // and with two frames 1.0 x 1 + 0.5 truncates to frame 1, the green one.
  Nimbal::SkinEngine::FindObject<ICaptureParam>(&skin->GetSkinData().GetModel().GetAllObjects(), "a", false)
      ->SetValue(10.0f);
  // The window has to be drawn again before the new frame can be read from it.
  Platform::Native::Display(window);
  EXPECT_EQ(NimbalTest::PixelAt(window, 5, 5), 0x00FF00u);
}

}  // namespace
