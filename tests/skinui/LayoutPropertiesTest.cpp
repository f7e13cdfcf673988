// The published layout properties: the catalogue's records, which elements
// publish what, the stop at a refused name, and a widget cell's "visible"
// against the cells' display flags.

#include <string>

#include <gtest/gtest.h>

#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/LightWidgetLayoutCell.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/SkinUILayoutProperties.h"
#include "skinui/SkinUITestSupport.h"
#include "support/BlankLightWidget.h"
#include "support/EventRecorder.h"

namespace {

using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::Layout::CGroupLayoutCell;
using Nimbal::Layout::CLayoutOptions;
using Nimbal::Layout::CLightWidgetLayoutCell;
using Nimbal::SkinEngine::CSkinUIElementsHandler;
using NimbalTest::CBlankLight;
using NimbalTest::CSkinUIFixture;
namespace L = Nimbal::Layout;


// Parses skins into a root group of its own and inspects the properties they publish.
class LayoutPropertiesTest : public CSkinUIFixture {
protected:
  LayoutPropertiesTest() : root(0, 0, 0, 0, 0, L::kLayoutVertical) {
    CSkinUIElementsHandler::CHandlerState state;
    state.layoutGroup = &root;
    handler.SetState(state);
  }
  // Runs while root still exists, because root is destroyed before the base fixture's data that
  // works with its cells.
  void TearDown() override { data.TearDown(); }

  // Finds an object of any kind by its full name, while Published also asks for a parameter
  // interface. It therefore works for names such as knob1.visible.max as well.
  bool Has(const char* name) { return data.GetModel().GetAllObjects().Find(name) != nullptr; }

  // A knob's param_id is how a skin refers to a name here.
  static std::string Refer(const std::string& name) { return "<IMAGE_PARAM_KNOB param_id='" + name + "'/>"; }

  CGroupLayoutCell root;
};

TEST_F(LayoutPropertiesTest, EveryLayoutPropertyIsPublishedWithItsRecord) {
  // margin='3' sets both margins and h_margin='5' then overrides the horizontal one, so the
  // records expect 5 and 3. Only h_margin and spacing declare limits; v_margin keeps the range of
  // -100 to 100.
  std::string skin =
      "<SKIN><COLUMN><ROW id='r' h_align='right' v_align='top' flex='3' margin='3' h_margin='5' min_h_margin='0'"
      " max_h_margin='20' internal_h_align='left' internal_v_align='bottom' display='false' spacing='4'"
      " min_spacing='-5' max_spacing='50'/></COLUMN>";
  const char* words[] = {"h_align",          "v_align", "flex",        "h_margin", "v_margin", "internal_h_align",
                         "internal_v_align", "display", "layout_type", "spacing"};
  // Every property must be referred to, or it would be missing from the model and its case would
  // fail on the null check.
  for (const char* word : words) skin += Refer(std::string("r.") + word);
  ASSERT_TRUE(Parse(skin + "</SKIN>"));

  struct SCase {
    const char* name;
    const char* label;
    int type;
    float min, max, defaultValue;
    const char* defaultText;
    const char* textOfOne;
  };
  // Alignments count from left or top as 0, through center as 1, to right or bottom as 2. The
  // defaults are the attribute values of the row, and layout_type is 0 because the element is a
  // ROW.
  const SCase cases[] = {
      {"r.h_align", "H Align", 1, 0, 2, 2, "right", "center"},
      {"r.v_align", "V Align", 1, 0, 2, 0, "top", "center"},
      {"r.flex", "Flex", 2, 0, 100, 3, "3", "1"},
      {"r.h_margin", "H Margin", 1, 0, 20, 5, "5", "1"},
      {"r.v_margin", "V Margin", 1, -100, 100, 3, "3", "1"},
      {"r.internal_h_align", "Internal H-Align", 1, 0, 2, 0, "left", "center"},
      {"r.internal_v_align", "Internal V-Align", 1, 0, 2, 2, "bottom", "center"},
      {"r.display", "Display", 0, 0, 1, 0, "false", "true"},
      {"r.layout_type", "Layout", 1, 0, 2, 0, "horizontal", "vertical"},
      {"r.spacing", "Spacing", 1, -5, 50, 4, "4", "1"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ICaptureParam* param = Published(c.name);
    ASSERT_NE(param, nullptr);
    ExpectRecord(param->GetInfo(), c.label, c.type, c.min, c.max, c.defaultValue);
    EXPECT_EQ(param->GetValue(), c.defaultValue);
    EXPECT_EQ(ValueText(param->GetInfo(), c.defaultValue), c.defaultText);
    EXPECT_EQ(ValueText(param->GetInfo(), 1.0f), c.textOfOne);
  }

  // Writes truncate toward zero, pass out-of-range values on, and are
  // announced each time (the cells have no change events).
  ICaptureParam& hAlign = *Published("r.h_align");
  int changes = 0;
  NimbalTest::CEventRecorder recorder;
  hAlign.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  const struct {
    // After -0.5 the value is already 0, so writing 0.0 changes nothing and must still be
    // announced. The value 5 lies outside the record's range of 0 to 2 and is read back unclamped.
    float written, read;
  } writes[] = {{1.7f, 1}, {-0.5f, 0}, {0.0f, 0}, {5.0f, 5}};
  for (const auto& w : writes) {
    hAlign.SetValue(w.written);
    EXPECT_EQ(hAlign.GetValue(), w.read) << w.written;
    EXPECT_EQ(recorder.Size(), ++changes);
  }
  // A value that no alignment stands for still gets a text instead of failing, which matters
  // because such values can be written.
  EXPECT_EQ(ValueText(hAlign.GetInfo(), 5.0f), "Out Of Bounds");
  // Truncation gives 2, the last valid layout type; rounding would give 3.
  Published("r.layout_type")->SetValue(2.9f);
  EXPECT_EQ(Published("r.layout_type")->GetValue(), 2.0f);
}

TEST_F(LayoutPropertiesTest, WhatEachLayoutElementPublishes) {
  // Without layout attributes the values show each element's own defaults: centered alignment, no
  // margin, no flex, and displayed.
  std::string skin =
      "<SKIN><ROW><TABLE id='t'/><CELL id='c'/><COLUMN id='col'/><LAYER_STACK id='s'/></ROW><ROW id='top'/>";
  const char* names[] = {"t.h_margin", "t.display",   "t.h_align",  "t.flex",  "t.layout_type",
                         "t.spacing",  "c.layout_type", "col.layout_type", "s.layout_type", "top.h_align",
                         "top.spacing"};
  for (const char* name : names) skin += Refer(name);
  ASSERT_TRUE(Parse(skin + "</SKIN>"));
  // A TABLE has margins, display, alignment and flex, but publishes neither a layout type nor a
  // spacing. For those two rows the value column is not used.
  const struct {
    const char* name;
    bool published;
    float value;
  } cases[] = {{"t.h_margin", true, 0},      {"t.display", true, 1},       {"t.h_align", true, 1},
               {"t.flex", true, 0},          {"t.layout_type", false, 0},  {"t.spacing", false, 0},
               {"c.layout_type", true, 1},   {"col.layout_type", true, 1}, {"s.layout_type", true, 2},
               {"top.h_align", true, 1},     {"top.spacing", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ICaptureParam* param = Published(c.name);
    ASSERT_EQ(param != nullptr, c.published);
    if (param) {
      EXPECT_EQ(param->GetValue(), c.value);
    }
  }
}

TEST_F(LayoutPropertiesTest, ARefusedNameStopsTheStepAndFailsTheElement) {
  // The table takes a.h_margin first; the row's group step stops there, so
  // its layout type is never published.
  EXPECT_FALSE(Parse("<SKIN><TABLE id='a'/><ROW id='a'/>" + Refer("a.h_margin") + Refer("a.layout_type") +
                     "</SKIN>"));
  // Both names are referred to, so the missing layout type can only come from the row's step
  // having stopped. The a.h_margin found here is the table's.
  EXPECT_TRUE(Has("a.h_margin"));
  EXPECT_FALSE(Has("a.layout_type"));
  data.TearDown();

  // A refused name fails a TABLE too.
  EXPECT_FALSE(Parse("<SKIN><ROW id='b'/><TABLE id='b'/>" + Refer("b.display") + "</SKIN>"));
}

// A widget's cell inside a group, published directly as the widget elements do.
class WidgetCellPropertiesTest : public LayoutPropertiesTest {
protected:
  WidgetCellPropertiesTest() : outer(0, 0, 0, 0, 0, L::kLayoutVertical), cell(&widget, 0, 0, 0, L::kLayoutVertical) {
    attributes.SetAttribute("id", "knob1");
  }
  void TearDown() override {
    data.TearDown();
    // The cell is a member and is destroyed before outer, so it has to leave the group while both
    // still exist. This also runs after tests that never added it.
    outer.RemoveCell(&cell, false);
  }
  // The options are the ones outer returns when the cell is added; a cell outside any group passes
  // nullptr.
  bool Publish(L::ILayoutOptions* options) {
    return Nimbal::SkinEngine::PublishWidgetCellProperties(handler.GetModelFactory(), attributes, cell, options);
  }

  Nimbal::Containers::CNamedAttributes attributes;
  CBlankLight widget;
  CGroupLayoutCell outer;
  CLightWidgetLayoutCell cell;
};

TEST_F(WidgetCellPropertiesTest, VisibleShowsTheWidgetOnlyWhileEveryCellIsDisplayed) {
  // The group keeps the cell's alignment and flex in these options, so the cell must be added
  // before its properties are published.
  L::ILayoutOptions* options = outer.AddCell(&cell, CLayoutOptions(), 0);
  cell.SetWidgetVisible(true);
  ReferTo("knob1.visible");
  ReferTo("knob1.display");
  ASSERT_TRUE(Publish(options));
  ICaptureParam& visible = *Published("knob1.visible");
  ICaptureParam& display = *Published("knob1.display");
  EXPECT_STREQ(visible.GetInfo().GetName(), "knob1.visible");
  EXPECT_EQ(visible.GetInfo().GetType(), 0);
  EXPECT_EQ(visible.GetInfo().GetDefault(), 1.0f);
  EXPECT_EQ(ValueText(visible.GetInfo(), 0.0f), "Hide");
  EXPECT_EQ(ValueText(visible.GetInfo(), 1.0f), "Show");

  // Hiding the cell wins over the widget's own setting. The write of 1 below is remembered and
  // read back as 1, but the widget stays hidden.
  display.SetValue(0.0f);
  EXPECT_FALSE(cell.IsVisible());
  visible.SetValue(1.0f);
  EXPECT_EQ(visible.GetValue(), 1.0f);
  EXPECT_FALSE(widget.IsVisible());

  display.SetValue(1.0f);
  // The cell itself is displayed again, but its parent is not, and one hidden group on the way up
  // is enough to keep the widget hidden.
  outer.SetVisible(false);
  visible.SetValue(1.0f);
  EXPECT_FALSE(widget.IsVisible());
  outer.SetVisible(true);
  // The value is written again after each change of a display flag, because it is the write that
  // checks the cells and then shows or hides the widget.
  visible.SetValue(1.0f);
  EXPECT_TRUE(widget.IsVisible());
  visible.SetValue(0.0f);
  EXPECT_FALSE(widget.IsVisible());
}

TEST_F(WidgetCellPropertiesTest, VisibleNeedsTheEarlierStepsAndOnlyAReference) {
  // Referred to only through ".max": the wrapper is still made.
  ReferTo("knob1.visible.max");
  ReferTo("knob1.h_align");
  // Having no options is not an error: the alignment step is left out and the later steps,
  // including "visible", still run.
  ASSERT_TRUE(Publish(nullptr));  // outside any group: no options, no h_align
  EXPECT_FALSE(Has("knob1.h_align"));
  EXPECT_TRUE(Has("knob1.visible.max"));
  data.TearDown();

  // A refused option name leaves "visible" unpublished.
  L::ILayoutOptions* options = outer.AddCell(&cell, CLayoutOptions(), 0);
  ReferTo("taken.visible");
  ReferTo("taken.h_align");
  // Claims taken.h_align first. The widget cell below uses the same id and fails on that name,
  // before it gets to "visible", even though taken.visible is referred to as well.
  ASSERT_TRUE(
      Nimbal::SkinEngine::PublishLayoutOptionsProperties(handler.GetModelFactory(), WithId("taken"), options));
  attributes.SetAttribute("id", "taken");
  EXPECT_FALSE(Publish(options));
  EXPECT_FALSE(Has("taken.visible"));
}

// The nested cells of a native widget's cell are arranged by its content group.
TEST_F(WidgetCellPropertiesTest, ANativeWidgetCellPublishesWhatItsContentGroupArranges) {
  // The arguments come back as the defaults checked below: margins 4 and 6, spacing 3, and the
  // horizontal layout as 0.
  L::CWidgetLayoutCell native(nullptr, 4, 6, 3, L::kLayoutHorizontal);
  // Right and bottom are both 2 in the records.
  native.SetInternalAlign(C2DPoint(Nimbal::Core::Align::kHAlignRight, Nimbal::Core::Align::kVAlignBottom));
  const char* words[] = {"h_margin", "v_margin", "internal_h_align", "internal_v_align", "layout_type", "spacing",
                         "display"};
  for (const char* word : words) ReferTo(std::string("knob1.") + word);
  ASSERT_TRUE(Nimbal::SkinEngine::PublishWidgetCellProperties(handler.GetModelFactory(), attributes, native, nullptr));
  const struct {
    const char* name;
    float value;
  } cases[] = {{"knob1.h_margin", 4},    {"knob1.v_margin", 6},    {"knob1.internal_h_align", 2},
               {"knob1.internal_v_align", 2}, {"knob1.layout_type", 0}, {"knob1.spacing", 3},
               {"knob1.display", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Published(c.name), nullptr);
    EXPECT_EQ(Published(c.name)->GetInfo().GetDefault(), c.value);
  }
  // The margin and layout type are written through to the content group, which arranges the nested
  // cells.
  Published("knob1.h_margin")->SetValue(9.0f);
  Published("knob1.layout_type")->SetValue(1.0f);
  Published("knob1.display")->SetValue(0.0f);
  EXPECT_EQ(native.GetContentGroup().GetHMargin(), 9);
  EXPECT_EQ(native.GetContentGroup().GetLayoutType(), L::kLayoutVertical);
  // Display belongs to the outer cell. Writing 0 hides that cell and leaves the content group's
  // own flag alone.
  EXPECT_FALSE(native.IsVisible());
  EXPECT_TRUE(native.GetContentGroup().IsVisible());
  // The native cell is local to this test, so the properties that refer to it must go before it
  // does. The fixture's TearDown would run too late.
  data.TearDown();
}

}  // namespace
