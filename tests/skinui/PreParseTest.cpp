// The first pass of a GUI skin: which attribute values become referenced names.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skinui/SkinUITestSupport.h"

namespace {

using NimbalTest::CSkinUIFixture;

// One row of the table: an element and those of its attributes whose values the first pass must
// record. The pointers refer to string literals, so the rows own nothing and stay valid for the
// whole run.
struct SRecorded {
  const char* element;
  std::vector<const char*> attributes;
};

// The table drives both the skin text and the checks, so an element is covered by adding one row.
// An element may have several recorded attributes, and each of them is checked by itself.
const SRecorded kRecorded[] = {
    {"TEXT", {"string_id"}},
    {"TEXT_FIELD", {"string_id"}},
    {"TEXT_EDIT_BOX", {"string_id"}},
    {"TOOLTIP", {"string_id"}},
    {"IMAGE_PARAM_BUTTON", {"param_id"}},
    {"IMAGE_PARAM_TOGGLE_SWITCH", {"param_id"}},
    {"INVISIBLE_PARAM_TOGGLE_SWITCH", {"param_id"}},
    {"IMAGE_PARAM_SLIDER", {"param_id"}},
    {"IMAGE_PARAM_METER", {"param_id"}},
    {"IMAGE_PARAM_LINEAR_METER", {"param_id"}},
    {"IMAGE_PARAM_KNOB", {"param_id"}},
    {"IMAGE_PARAM_MENU_BUTTON", {"param_id"}},
    {"INVISIBLE_PARAM_MENU_BUTTON", {"param_id"}},
    {"PARAM_TEXT", {"param_id"}},
    {"PARAM_TEXT_EDIT_BOX", {"param_id"}},
    {"INVISIBLE_PARAM_BUTTON", {"param_id"}},
    {"PARAM_TEXT_CONTROL", {"param_id"}},
    {"PARAM_TOOLTIP", {"param_id"}},
    {"XYZ_PARAM_SCRATCH_PAD", {"x_param_id", "y_param_id", "z_param_id"}},
    {"XYZ_IMAGE_PARAM_JOYSTICK", {"x_param_id", "y_param_id", "z_param_id"}},
    {"XY_PARAM_PAD", {"x_param_id", "y_param_id", "z_param_id"}},
    {"XY_ZOOM_SELECT_PAD",
     {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id", "y_offset_param_id"}},
    {"COLOR_SCALE", {"param_info_id"}},
    {"RULER", {"param_info_id"}},
    {"GRID", {"x_param_info_id", "y_param_info_id", "z_param_info_id"}},
    {"GRID_3D", {"x_param_info_id", "y_param_info_id", "z_param_info_id"}},
    {"CURVE_GRAPH", {"curve_id"}},
    {"XY_CURVES_GRAPH", {"curve_id", "x_curve_id", "y_curve_id"}},
    {"CURVE_GRID", {"curve_id"}},
    {"CURVE_XSCALE", {"curve_id"}},
    {"CURVE_YSCALE", {"curve_id"}},
    {"SURFACE_COLORMAP_2DPLOT", {"surface_id"}},
    {"COLOR_SURFACE_3D", {"surface_id"}},
    {"IMAGE_ACTION_BUTTON", {"action_id", "action"}},
    {"INVISIBLE_ACTION_BUTTON", {"action_id", "action"}},
    {"XY_CURVES_3D", {"x_curve_id", "y_curve_id"}},
};

// Value of attribute `a` on element `e`: a name no other attribute uses.
std::string Name(const char* element, const char* attribute) { return std::string(element) + "." + attribute; }

// Bit 0 of a name's parameter flags is read as the mark that the skin refers to it; the other bits
// are masked off and do not affect the answer.
bool Referenced(Nimbal::SkinEngine::CGUISkinData& data, const std::string& name) {
  return (data.GetModel().GetExposure().GetParamFlags(name.c_str()) & 1) != 0;
}

// One skin holds every row at once. Names carry their element, so a hit can come from that element
// alone and a failure points at its row.
TEST_F(CSkinUIFixture, PrePassRecordsTheListedAttributesOfEveryElement) {
  std::string skin = "<SKIN>";
  for (const SRecorded& row : kRecorded) {
    // The TEXT row, for example, becomes <TEXT string_id='TEXT.string_id' other_id='TEXT.other'/>.
    skin += std::string("<") + row.element;
    for (const char* attribute : row.attributes) skin += std::string(" ") + attribute + "='" + Name(row.element, attribute) + "'";
    // An attribute the element does not record.
    skin += std::string(" other_id='") + row.element + ".other'/>";
  }
  skin += "</SKIN>";
  ASSERT_TRUE(PreParse(skin));
  for (const SRecorded& row : kRecorded) {
    for (const char* attribute : row.attributes) {
      EXPECT_TRUE(Referenced(data, Name(row.element, attribute))) << row.element << " " << attribute;
    }
    // Without this check, a pass that recorded every attribute value it met would also succeed.
    EXPECT_FALSE(Referenced(data, std::string(row.element) + ".other")) << row.element;
  }
  // A parse with only unknown elements still succeeds.
  EXPECT_TRUE(Messages(0).empty());
}

TEST_F(CSkinUIFixture, PrePassRecordsTheViewpointOfAPersistentIdentifiedView) {
  // Five views, of which only v qualifies: the second has no id, the third an empty one, w lacks
  // persistent_viewpoint, and u spells its value with a capital, which does not count as true.
  ASSERT_TRUE(PreParse("<SKIN><VIEW_3D id='v' persistent_viewpoint='true'/>"
                    "<VIEW_3D persistent_viewpoint='true'/><VIEW_3D id='' persistent_viewpoint='true'/>"
                    "<VIEW_3D id='w'/><VIEW_3D id='u' persistent_viewpoint='True'/></SKIN>"));
  // A qualifying view refers to six names made from its id, from v.transform.tx to v.transform.rz.
  for (const char* word : {"tx", "ty", "tz", "rx", "ry", "rz"}) {
    EXPECT_TRUE(Referenced(data, std::string("v.transform.") + word)) << word;
    EXPECT_FALSE(Referenced(data, std::string("w.transform.") + word)) << word;
    EXPECT_FALSE(Referenced(data, std::string("u.transform.") + word)) << word;
    // An id that is absent or empty would produce a name starting with the dot, so this one lookup
    // covers both views.
    EXPECT_FALSE(Referenced(data, std::string(".transform.") + word)) << word;
  }
}

TEST_F(CSkinUIFixture, PrePassRecordsModelReferencesBesideTheWidgets) {
  // A property of a widget named by a link of the model is referred to; one
  // named nowhere is not.
  ASSERT_TRUE(PreParse("<SKIN><MODEL><PARAM_LINK from='knob.visible' to='p'/></MODEL>"
                    "<IMAGE_PARAM_KNOB id='knob' param_id='p'/></SKIN>"));
  // The name comes from the link's from attribute; the knob itself supplies only its id. That is
  // why knob.enabled, which belongs to the same widget, stays unrecorded.
  EXPECT_TRUE(Referenced(data, "knob.visible"));
  EXPECT_FALSE(Referenced(data, "knob.enabled"));
  EXPECT_TRUE(Referenced(data, "p"));
}

}  // namespace
