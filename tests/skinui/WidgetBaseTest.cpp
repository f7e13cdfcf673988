// The widget element base: where a widget goes (light child or hosted by a
// native view of its own), the common widget attributes, the parameter mapping
// of viewers and controls, the widget and control properties a skin refers
// to, and the images of widget elements with their state variants and masks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/Graphics/2DEmptyGraphics.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "graphics/ImageFiles.h"
#include "skinui/SkinUITestSupport.h"

namespace {

using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureParam;
using Nimbal::GUI::ILightWidget;
using Nimbal::SkinEngine::CSkinUIElementsHandler;
using NimbalTest::Attributes;
using NimbalTest::CSkinUIFixture;

// Returns a raw pointer that the caller must place: the tests either wrap it in a unique_ptr or
// hand it to the handler or to an adapter.
ILightWidget* NewWidget() {
  return new Nimbal::GUI::LightWidgets::CGraphicsLightWidget(new Nimbal::Graphics::C2DEmptyGraphics(), true);
}

// ToText hands back an array through its out parameter, so it is copied into a string and then
// released with delete[]. A pointer left null gives an empty text.
std::string Text(const IConstCaptureParam& param, float value) {
  char* text = nullptr;
  param.GetInfo().GetValueToText()->ToText(value, &text);
  std::string result = text ? text : "";
  delete[] text;
  return result;
}

class WidgetBaseTest : public CSkinUIFixture {
protected:
  // The handler gets its layout group and light parent here, before any parse, so top-level
  // widgets of a skin land under rootWidget unless a test changes that.
  WidgetBaseTest() : root(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical), rootWidget(NewWidget()) {
    SetDefaultParent(rootWidget.get());
  }
  // The skin's objects refer to the root cell, the root widget and the controls held by this
  // fixture, so they are torn down before those members are destroyed.
  void TearDown() override { data.TearDown(); }

  // Starts from a fresh handler state and sets just the group and the light parent, so any other
  // part of the state returns to its default. Null means that no light parent exists.
  void SetDefaultParent(ILightWidget* parent) {
    CSkinUIElementsHandler::CHandlerState state;
    state.layoutGroup = &root;
    state.lightParent = parent;
    handler.SetState(state);
  }

  // (The first pass records the names a skin refers to only for the elements
  // it knows: the skins below name the parameters through IMAGE_PARAM_KNOB,
  // and the read-only ones through PARAM_TOOLTIP.)
  // W: a widget element (mouse sensitive, 10 by 10); V: a control over the
  // parameter its param_id names; N: a native widget element; B: a pushable
  // widget publishing its pushed flag.
  bool ParseWidgets(const std::string& text) {
    return Parse(text, [this] { RegisterTestElements(); });
  }

  // The lambdas append to the vectors below in document order, so index 0 is the first element of
  // that kind in the skin and nested elements follow the one that encloses them.
  void RegisterTestElements() {
    // The root level of the skin's model, as the SKIN element opens it.
    OnStart("SKIN", [this](const IConstNamedAttributes& a) { return handler.OnModelStart(a); });
    OnStart("W", [this](const IConstNamedAttributes& a) {
      // The widget is recorded before it is added, so a failing element still has its entry, and
      // results stays parallel to widgets.
      widgets.push_back(NewWidget());
      results.push_back(handler.AddWidget(widgets.back(), a, true, C2DPoint(10, 10), false, false, true));
      return results.back();
    });
    // Closes the level that the start of W opened. Without it, following siblings would be nested
    // in this widget.
    OnEnd("W", [this] { return handler.OnWidgetEnd(); });
    OnStart("V", [this](const IConstNamedAttributes& a) {
      // The control starts on the model's not-found parameter and is then connected to the one its
      // param_id names. Its attributes are read last, once the real parameter is in place.
      controls.emplace_back(new Nimbal::DataModel::Controls::CParamControl(data.GetModel().GetNotFoundParam()));
      handler.ConnectWritableParam(*controls.back(), a, nullptr);
      return handler.ReadParamControlAttributes(*controls.back(), a, nullptr);
    });
    OnStart("N", [this](const IConstNamedAttributes& a) {
      natives.push_back(new Nimbal::GUI::CCustomWidget());
      return handler.AddNativeWidget(natives.back(), a, C2DPoint(30, 20), false, false, true);
    });
    OnEnd("N", [this] { return handler.OnWidgetEnd(); });
    OnStart("B", [this](const IConstNamedAttributes& a) {
      // The state is built over the shared root widget, since this element exists just to publish
      // the flag. It opens no nesting level and so needs no end handler.
      states.emplace_back(new Nimbal::DataModel::GUIWidgets::CPushableWidgetState(*rootWidget));
      return handler.PublishPushedProperty(*states.back(), a);
    });
  }

  template <class T>
  T* Find(const char* name) {
    // The type decides what counts as found: asking for ICaptureParam fails on a read-only
    // property, while IConstCaptureParam also finds a writable one. The tests use this difference
    // to check access.
    return Nimbal::SkinEngine::FindObject<T>(&data.GetModel().GetAllObjects(), name, false);
  }

  Nimbal::Layout::CGroupLayoutCell root;
  std::unique_ptr<ILightWidget> rootWidget;
  std::vector<ILightWidget*> widgets;  // owned by the skin UI data
  std::vector<bool> results;
  std::vector<Nimbal::GUI::CCustomWidget*> natives;  // owned by the skin UI data
  // Held through unique_ptr so that the address of a control stays the same when the vector grows,
  // because the handler is given references to the controls.
  std::vector<std::unique_ptr<Nimbal::DataModel::Controls::CParamControl>> controls;
  std::vector<std::unique_ptr<Nimbal::DataModel::GUIWidgets::CPushableWidgetState>> states;
};

// The widget that asks for a system widget gets no light parent. Its host is an adapter instead,
// which is how the test tells the two placements apart.
TEST_F(WidgetBaseTest, NestedWidgetsAreLightChildrenUnlessTheyAskForANativeView) {
  ASSERT_TRUE(ParseWidgets("<SKIN><W><W/><W system_widget='true'/></W></SKIN>"));
  ASSERT_EQ(widgets.size(), 3u);
  EXPECT_EQ(widgets[0]->GetParent(), rootWidget.get());
  EXPECT_EQ(widgets[1]->GetParent(), widgets[0]);
  EXPECT_EQ(widgets[2]->GetParent(), nullptr);
  EXPECT_NE(dynamic_cast<Nimbal::GUI::CLightWidgetAdapter*>(widgets[2]->GetHostWidget()), nullptr);
}

TEST_F(WidgetBaseTest, WithoutAnyParentAWidgetGetsItsOwnNativeViewEvenInLightMode) {
  // Replaces the state set by the constructor, so it has to come before the parse.
  SetDefaultParent(nullptr);
  ASSERT_TRUE(ParseWidgets("<SKIN><W mouse_sensitive='false'><W/></W></SKIN>"));
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(widgets[0]->GetParent(), nullptr);
  EXPECT_NE(dynamic_cast<Nimbal::GUI::CLightWidgetAdapter*>(widgets[0]->GetHostWidget()), nullptr);
  // Inside the adapter the nested one is light again.
  EXPECT_EQ(widgets[1]->GetParent(), widgets[0]);
  // The attribute applies to the outer widget alone: the nested one does not inherit it and still
  // accepts the mouse.
  EXPECT_FALSE(widgets[0]->AcceptsMouse());
  EXPECT_TRUE(widgets[1]->AcceptsMouse());
}

// A percentage is divided by 100 before clamping, so "50%" gives 0.5 and "150%" gives 1.5, cut to
// 1. Without the sign "150" is taken as 150 and also ends at 1, while "-3" ends at 0.
TEST_F(WidgetBaseTest, OpacityTakesNumbersAndPercentagesClampedToOne) {
  const struct {
    const char* text;
    float opacity;
  } cases[] = {{"50%", 0.5f}, {"0.25", 0.25f}, {"150", 1.0f}, {"150%", 1.0f}, {"-3", 0.0f}, {"%", 1.0f}, {"", 0.7f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<ILightWidget> widget(NewWidget());
    // A starting value that no other case expects makes it visible when nothing was written: the
    // empty text leaves 0.7 in place, whereas a lone "%" sets 1.
    widget->SetOpacity(0.7f);
    EXPECT_TRUE(handler.ReadLightWidgetAttributes(*widget, Attributes({{"opacity", c.text}})));
    EXPECT_FLOAT_EQ(widget->GetOpacity(), c.opacity);
  }
}

// The flags switch off on the exact word "false": "no" and "0" leave the widget visible and
// enabled.
TEST_F(WidgetBaseTest, CommonAttributesSetVisibilityFocusEnablingAndBuffering) {
  const struct {
    std::vector<std::pair<const char*, const char*>> attributes;
    bool visible, autoFocus, enabled, offscreen;
  } cases[] = {
      {{}, true, true, true, false},
      {{{"visible", "false"}, {"auto_focus", "false"}, {"enabled", "false"}}, false, false, false, false},
      {{{"visible", "no"}, {"enabled", "0"}}, true, true, true, false},
      {{{"buffered", "true"}}, true, true, true, true},
      {{{"anti_flicker", "true"}}, true, true, true, true},
      // anti_flicker is read only without buffered.
      {{{"buffered", "false"}, {"anti_flicker", "true"}}, true, true, true, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ILightWidget> widget(NewWidget());
    // Turned on beforehand so that a missing auto_focus can be seen to keep the setting, and
    // "false" to clear it.
    widget->SetFocusOnMouseOver(true);
    EXPECT_TRUE(handler.ReadLightWidgetAttributes(*widget, Attributes(c.attributes)));
    EXPECT_EQ(widget->IsVisible(), c.visible);
    EXPECT_EQ(widget->GetFocusOnMouseOver(), c.autoFocus);
    EXPECT_EQ(widget->IsEnabled(), c.enabled);
    EXPECT_EQ(widget->IsOffscreen(), c.offscreen);
  }
}

// The offscreen type picks the mode, but a refused buffering overrides it: "card" alone gives 1,
// and with buffered='false' it gives 0. Here "no" counts as a refusal, unlike for the visible
// attribute above.
TEST_F(WidgetBaseTest, NativeCacheModeFollowsOffscreenTypeAndBufferingRefusals) {
  const struct {
    std::vector<std::pair<const char*, const char*>> attributes;
    int mode;
  } cases[] = {
      {{}, 2},
      {{{"offscreen_type", "card"}}, 1},
      {{{"offscreen_type", "none"}}, 0},
      {{{"offscreen_type", "card"}, {"buffered", "false"}}, 0},
      {{{"anti_flicker", "no"}}, 0},
      {{{"anti_flicker", "true"}, {"buffered", "true"}}, 2},
  };
  for (const auto& c : cases) {
    // A new adapter for each case, so that no mode carries over from the one before.
    Nimbal::GUI::CLightWidgetAdapter adapter(NewWidget(), true);
    EXPECT_TRUE(handler.ReadWidgetAttributes(adapter, Attributes(c.attributes)));
    EXPECT_EQ(adapter.GetCacheMode(), c.mode);
  }
}

// The three widgets cover an id with references, an id with a single reference and no id at all.
// Properties of the first two that nobody names, such as knob1.focus and w2.opacity, must stay
// absent.
TEST_F(WidgetBaseTest, WidgetPropertiesArePublishedOnlyWhenReferredTo) {
  ASSERT_TRUE(
      ParseWidgets("<SKIN><W id='knob1' opacity='40%'/><W id='w2'/><W/>"
                   "<PARAM_TOOLTIP param_id='knob1.mouse_over.max'/><IMAGE_PARAM_KNOB param_id='knob1.opacity'/>"
                   "<PARAM_TOOLTIP param_id='w2.mouse_over'/></SKIN>"));
  // Named by one of its information forms only: that form is published.
  IConstCaptureParam* max = Find<IConstCaptureParam>("knob1.mouse_over.max");
  ASSERT_NE(max, nullptr);
  // The form holds a piece of the property's information, here its upper limit of 1, and not the
  // current state of the widget.
  EXPECT_FLOAT_EQ(max->GetValue(), 1.0f);
  EXPECT_EQ(Find<IConstCaptureParam>("knob1.focus"), nullptr);
  EXPECT_EQ(Find<IConstCaptureParam>("w2.opacity"), nullptr);

  IConstCaptureParam* mouseOver = Find<IConstCaptureParam>("w2.mouse_over");
  ASSERT_NE(mouseOver, nullptr);
  // Whether the pointer is over a widget can be read but not set, so the writable interface is not
  // offered.
  EXPECT_EQ(Find<ICaptureParam>("w2.mouse_over"), nullptr);
  EXPECT_EQ(mouseOver->GetInfo().GetType(), 0);
  EXPECT_FLOAT_EQ(mouseOver->GetValue(), 0.0f);

  ICaptureParam* opacity = Find<ICaptureParam>("knob1.opacity");
  ASSERT_NE(opacity, nullptr);
  EXPECT_EQ(opacity->GetInfo().GetType(), 2);
  // The default is the opacity the element itself asked for, 40% read as 0.4, so the attributes
  // must have been applied before the property was published.
  EXPECT_FLOAT_EQ(opacity->GetInfo().GetDefault(), 0.4f);
  opacity->SetValue(0.5f);
  EXPECT_FLOAT_EQ(widgets[0]->GetOpacity(), 0.5f);
}

// Widget and control properties named only through one information form are
// published themselves too, and read the live widget or control.
class WidgetPropertyFormTest : public WidgetBaseTest, public testing::WithParamInterface<const char*> {};

// Runs once for each suffix. The skin names four properties in that form alone, and the test then
// looks each of them up by its plain name.
TEST_P(WidgetPropertyFormTest, APropertyNamedInAnyFormIsPublishedAndFollowsItsWidget) {
  const std::string s = GetParam();
  // An information record is read by a ruler, the other forms by a tooltip.
  auto refer = [&s](const char* name) {
    // The parentheses matter: name + s yields a std::string, which lets the literals on both sides
    // be joined to it.
    return s == ".info" ? "<RULER param_info_id='" + (name + s) + "' positions_count='3' width='10'/>"
                        : "<PARAM_TOOLTIP param_id='" + (name + s) + "'/>";
  };
  ASSERT_TRUE(ParseWidgets("<SKIN><MODEL><PARAM id='gain' min='0' max='10'/></MODEL>"
                           "<IMAGE_PARAM_KNOB param_id='gain'/><W id='k'/><V id='v' param_id='gain'/>" +
                           refer("k.mouse_over") + refer("k.opacity") + refer("v.zoom") + refer("v.value") + "</SKIN>"))
      << Messages(Nimbal::Core::IMessageLog::kError).size();
  IConstCaptureParam* mouseOver = Find<IConstCaptureParam>("k.mouse_over");
  IConstCaptureParam* opacity = Find<IConstCaptureParam>("k.opacity");
  IConstCaptureParam* zoom = Find<IConstCaptureParam>("v.zoom");
  IConstCaptureParam* value = Find<IConstCaptureParam>("v.value");
  ASSERT_NE(mouseOver, nullptr);
  ASSERT_NE(opacity, nullptr);
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(Find<ICaptureParam>("k.mouse_over"), nullptr);  // still read-only
  EXPECT_FLOAT_EQ(mouseOver->GetValue(), 0.0f);
  // With the empty suffix the form is the property itself, which has been found already, so there
  // is no separate object to look for.
  if (!s.empty()) {
    EXPECT_NE(data.GetModel().GetAllObjects().Find(("k.opacity" + s).c_str()), nullptr);
  }
  // Nothing else of the element comes with it.
  EXPECT_EQ(Find<IConstCaptureParam>("k.focus"), nullptr);
  EXPECT_EQ(Find<IConstCaptureParam>("v.offset"), nullptr);

  // From here the widget and the control are changed directly and not through their properties, so
  // matching values show that the properties read the live objects.
  widgets[0]->SetOpacity(0.25f);
  EXPECT_FLOAT_EQ(opacity->GetValue(), 0.25f);
  controls[0]->SetZoom(3.0f);
  EXPECT_FLOAT_EQ(zoom->GetValue(), 3.0f);
  // The value follows the control's position on a scale of 0 to 1, so it reads 0.75 and not the
  // corresponding amount in gain's range of 0 to 10.
  controls[0]->SetPosition(0.75f);
  EXPECT_FLOAT_EQ(value->GetValue(), 0.75f);
}

// The empty suffix is the plain name and the others are the information forms a skin can refer to.
INSTANTIATE_TEST_SUITE_P(Forms, WidgetPropertyFormTest, testing::Values("", ".info", ".default", ".min", ".max"));

// Both elements try to publish "a.focus". The second fails on the taken name and with it the whole
// parse, yet its widget has already been attached to the parent.
TEST_F(WidgetBaseTest, ATakenPropertyNameFailsTheSecondElementButKeepsItsWidget) {
  EXPECT_FALSE(ParseWidgets("<SKIN><W id='a'/><W id='a'/><IMAGE_PARAM_KNOB param_id='a.focus'/></SKIN>"));
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(widgets[1]->GetParent(), rootWidget.get());
}

// The published defaults are the values in effect after all attributes of the control have been
// read, not the raw texts of the skin.
TEST_F(WidgetBaseTest, ViewerConfigurationPublishesTheEffectivePositionsCountAndZoomRange) {
  ASSERT_TRUE(
      ParseWidgets("<SKIN><MODEL><PARAM id='gain' min='0' max='10'/></MODEL><IMAGE_PARAM_KNOB param_id='gain'/>"
                   "<V id='k' param_id='gain' positions_count='11' zoom='2' zoom_positions='false' max_zoom='4'/>"
                   "<IMAGE_PARAM_KNOB param_id='k.positions_count'/><IMAGE_PARAM_KNOB param_id='k.zoom'/>"
                   "<IMAGE_PARAM_KNOB param_id='k.value'/></SKIN>"));
  ICaptureParam* count = Find<ICaptureParam>("k.positions_count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetInfo().GetType(), 1);
  // The skin asks for 11 positions at zoom 2 with zoom_positions off, and the count in effect is
  // 21: the 10 steps between positions double to 20, plus the end position.
  EXPECT_FLOAT_EQ(count->GetInfo().GetDefault(), 21.0f);
  EXPECT_FLOAT_EQ(count->GetInfo().GetMax(), 2147483648.0f);
  // The fraction is dropped, so 2.9 sets 2 positions.
  count->SetValue(2.9f);
  EXPECT_EQ(controls[0]->GetPositionsCount(), 2);

  ICaptureParam* zoom = Find<ICaptureParam>("k.zoom");
  ASSERT_NE(zoom, nullptr);
  EXPECT_FLOAT_EQ(zoom->GetInfo().GetMin(), 1.0f);
  // The upper limit comes from max_zoom and the default from the zoom attribute, while the lower
  // limit is 1, meaning no magnification.
  EXPECT_FLOAT_EQ(zoom->GetInfo().GetMax(), 4.0f);
  EXPECT_FLOAT_EQ(zoom->GetInfo().GetDefault(), 2.0f);
  EXPECT_EQ(Find<ICaptureParam>("k.offset"), nullptr);
}

// Writes travel from the published value to the control and on to the parameter, and so does the
// capture. The steps build on each other, as gain keeps its value from one to the next.
TEST_F(WidgetBaseTest, PublishedControlValueMovesTheControlInsideItsOwnGesture) {
  ASSERT_TRUE(
      ParseWidgets("<SKIN><MODEL><PARAM id='gain' min='0' max='10'/></MODEL><IMAGE_PARAM_KNOB param_id='gain'/>"
                   "<V id='k' param_id='gain'/><IMAGE_PARAM_KNOB param_id='k.value'/></SKIN>"));
  ICaptureParam* value = Find<ICaptureParam>("k.value");
  ICaptureParam* gain = Find<ICaptureParam>("gain");
  ASSERT_NE(value, nullptr);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(value->GetInfo().GetType(), 2);
  EXPECT_FLOAT_EQ(value->GetInfo().GetMax(), 1.0f);

  // One call on the published value captures the control and the parameter behind it as well, and
  // EndCapture below releases them together.
  value->BeginCapture();
  EXPECT_TRUE(controls[0]->IsCaptured());
  EXPECT_TRUE(value->IsCaptured());
  EXPECT_TRUE(gain->IsCaptured());
  // 1.5 lies above the maximum of 1 and is limited to it, which puts gain at the top of its range,
  // 10.
  value->SetValue(1.5f);
  EXPECT_FLOAT_EQ(gain->GetValue(), 10.0f);
  value->EndCapture();
  EXPECT_FALSE(value->IsCaptured());
  EXPECT_FALSE(gain->IsCaptured());

  // A disabled control ignores the write: 0 would have moved gain to its minimum, but it stays at
  // 10.
  controls[0]->SetEnabled(false);
  value->SetValue(0.0f);
  EXPECT_FLOAT_EQ(gain->GetValue(), 10.0f);
}

TEST_F(WidgetBaseTest, PushedFlagIsReadOnlyAndPublishedOnlyWhenReferredTo) {
  ASSERT_TRUE(ParseWidgets("<SKIN><B id='b'/><B id='quiet'/><PARAM_TOOLTIP param_id='b.pushed'/></SKIN>"));
  EXPECT_EQ(Find<IConstCaptureParam>("quiet.pushed"), nullptr);
  IConstCaptureParam* pushed = Find<IConstCaptureParam>("b.pushed");
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(Find<ICaptureParam>("b.pushed"), nullptr);
  // The record carries a fixed display name, not the "b.pushed" by which the skin finds it. The
  // visible property, in contrast, reports its full id.
  EXPECT_STREQ(pushed->GetInfo().GetName(), "Pushed");
  EXPECT_EQ(Text(*pushed, 0.0f), "up");
  EXPECT_EQ(Text(*pushed, 1.0f), "down");
  // Changed on the state itself, since the property offers no way to write it.
  states[0]->SetPushed(true);
  EXPECT_FLOAT_EQ(pushed->GetValue(), 1.0f);
}

TEST_F(WidgetBaseTest, TheVisiblePropertyShowsAndHidesTheWidgetThroughItsCell) {
  ASSERT_TRUE(ParseWidgets("<SKIN><W id='v' visible='false'/><IMAGE_PARAM_KNOB param_id='v.visible'/></SKIN>"));
  ICaptureParam* visible = Find<ICaptureParam>("v.visible");
  ASSERT_NE(visible, nullptr);
  EXPECT_STREQ(visible->GetInfo().GetName(), "v.visible");
  EXPECT_EQ(visible->GetInfo().GetType(), 0);
  // The default of 0 comes from visible='false' on the element, so a widget that starts hidden
  // also has hidden as its default.
  EXPECT_FLOAT_EQ(visible->GetInfo().GetDefault(), 0.0f);
  EXPECT_EQ(Text(*visible, 1.0f), "Show");
  EXPECT_FALSE(widgets[0]->IsVisible());
  visible->SetValue(1.0f);
  EXPECT_TRUE(widgets[0]->IsVisible());
}

// P records the handler's current parents at two points, inside the native element and after it,
// to show both the switch and the return.
TEST_F(WidgetBaseTest, ANativeWidgetIsTheNativeParentOfWhatIsNestedInIt) {
  std::vector<std::pair<Nimbal::GUI::IWidget*, ILightWidget*>> parents;
  // Calls Parse directly and not ParseWidgets, because P has to be registered along with the
  // common elements.
  ASSERT_TRUE(Parse("<SKIN><N><P/><W/></N><P/></SKIN>", [&] {
    RegisterTestElements();
    OnStart("P", [&](const IConstNamedAttributes&) {
      parents.push_back(handler.GetCurrentParents());
      return true;
    });
  }));
  ASSERT_EQ(natives.size(), 1u);
  ASSERT_EQ(parents.size(), 2u);
  EXPECT_EQ(parents[0].first, natives[0]);
  EXPECT_EQ(parents[0].second, nullptr);
  // Closing N restores the state from before it, so the second P sees the light root widget again.
  EXPECT_EQ(parents[1].second, rootWidget.get());
  // Without a light parent the nested widget is hosted by a native view of its own.
  ASSERT_EQ(widgets.size(), 1u);
  EXPECT_EQ(widgets[0]->GetParent(), nullptr);
  EXPECT_NE(dynamic_cast<Nimbal::GUI::CLightWidgetAdapter*>(widgets[0]->GetHostWidget()), nullptr);
}

// ---- images ----

class WidgetImagesTest : public CSkinUIFixture {
protected:
  // Writes a PNG with the same byte in all channels. When alpha is asked for, the alpha channel is
  // therefore half transparent too.
  void WritePng(const std::string& name, int width, int height, bool alpha) {
    GraphicsTest::SPngLayout layout;
    layout.width = width;
    layout.height = height;
    // In the PNG format colour type 6 is RGB with alpha and 2 is plain RGB. The row length below
    // has to agree with it, with 4 or 3 bytes per pixel.
    layout.colorType = alpha ? 6 : 2;
    layout.rows.assign(height, std::vector<uint8_t>(width * (alpha ? 4 : 3), 0x80));
    GraphicsTest::WriteFile(folder.Join(name), GraphicsTest::MakePng(layout));
  }

  // PROBE runs `probe` on its attributes during the parse.
  void ParseProbe(const std::string& attributes, std::function<void(const IConstNamedAttributes&)> probe) {
    // A fatal assertion leaves just this helper, so after a failed parse the calling test goes on
    // and its own checks run without the probe's results.
    ASSERT_TRUE(Parse("<SKIN><PROBE " + attributes + "/></SKIN>", [&] {
      OnStart("PROBE", [&](const IConstNamedAttributes& a) {
        probe(a);
        return true;
      });
    }));
  }

  void TearDown() override {
    // The skin data goes first, while the images it may use are still there. The resources manager
    // is a singleton that outlives the fixture, so it is emptied for the next test.
    data.TearDown();
    Nimbal::GUI::CResourcesManager::GetInstance().ReleaseAll(true);
  }
};

// The files have different sizes, 4 by 4 and 6 by 3, so that the size and the hit area tell which
// image is in use.
TEST_F(WidgetImagesTest, StateImagesFallBackOnSuffixedFilesThenOnTheNormalImage) {
  WritePng("knob.png", 4, 4, false);
  WritePng("knob_hover.png", 6, 3, false);
  std::unique_ptr<ILightWidget> widget(NewWidget());
  Nimbal::DataModel::GUIWidgets::CPushableWidgetState state(*widget);
  Nimbal::DataModel::GUIWidgets::CPushableImageWidgetGraphics graphics(state);
  std::vector<bool> found;
  ParseProbe("image='knob.png'", [&](const IConstNamedAttributes& a) {
    for (const char* suffix : {"_hover", "_pushed"}) {
      // The callback does nothing because just the return value matters here: true when a file
      // exists for the suffix, false when the state has none.
      found.push_back(handler.LoadStateImage(
          a, {"image", suffix}, [](Nimbal::Graphics::ISharedImage&, Nimbal::Graphics::ISharedBitmap*, bool) {}));
    }
    handler.LoadStateImages(graphics, a);
  });
  EXPECT_EQ(found, (std::vector<bool>{true, false}));
  // Sized to the largest state image.
  EXPECT_EQ(graphics.GetSize(), C2DPoint(6, 4));
  // Pushed, without a file of its own, the widget still shows the normal
  // image and takes the pointer.
  state.SetPushed(true);
  // The index stays that of the pushed state although its picture is borrowed, so the fallback
  // changes what is shown and not which state is reported.
  EXPECT_EQ(graphics.GetImageIndex(), int(Nimbal::DataModel::GUIWidgets::PushableWidget::eStatePushed));
  EXPECT_TRUE(graphics.HitTest(C2DPoint(1, 1)));
  // The hit test follows the image in use and not the overall size: x = 5 is inside the 6 by 4
  // area but beyond the 4 pixels of the normal image.
  EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 1)));  // only the hover image is that wide
}

// The plain file has no alpha and no companion, so it gets no mask. The clear one uses its own
// alpha channel. The masked one has no alpha in the file, but masked_mask.png supplies it, so it
// reports alpha and a mask as well.
TEST_F(WidgetImagesTest, MouseMaskIsTheMouseFileElseTheAlphaChannel) {
  WritePng("plain.png", 4, 4, false);
  WritePng("clear.png", 4, 4, true);
  WritePng("masked.png", 4, 4, false);
  WritePng("masked_mask.png", 4, 4, false);
  const struct {
    const char* file;
    bool image, hasAlpha, mouseMask;
  } cases[] = {{"plain.png", true, false, false},
               {"clear.png", true, true, true},
               {"masked.png", true, true, true},
               {"missing.png", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ParseProbe(std::string("image='") + c.file + "'", [&](const IConstNamedAttributes& a) {
      // A missing file is reported through a null image with both other results unset, and the
      // probe can go on to check them without a special case.
      CSkinUIElementsHandler::SLoadedImage loaded = handler.LoadImageAttributeAt(a, "image");
      EXPECT_EQ(loaded.image != nullptr, c.image);
      EXPECT_EQ(loaded.hasAlpha, c.hasAlpha);
      EXPECT_EQ(loaded.mouseMask != nullptr, c.mouseMask);
    });
  }
}

}  // namespace
