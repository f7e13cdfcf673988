// The layout elements and LOAD_FONT: the cells they make and where those go,
// the layout attributes, the layout properties a skin refers to, and the
// table rules.

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutMath.h"
#include "Nimbal/Layout/TableLayoutCell.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "skinui/SkinUITestSupport.h"

namespace {

using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::Layout::CGroupLayoutCell;
using Nimbal::Layout::IGroupLayoutCell;
using Nimbal::SkinEngine::CSkinUIElementsHandler;
using NimbalTest::CSkinUIFixture;

// Parses small skins into a root group owned by the fixture, so a test can lay the result out and
// measure it.
class LayoutElementsTest : public CSkinUIFixture {
protected:
  LayoutElementsTest() : root(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical) {
    // The handler starts with root as its current group, which is where the cells of top-level
    // elements go. SizeAfterLayout depends on this, since it lays out from root.
    CSkinUIElementsHandler::CHandlerState state;
    state.layoutGroup = &root;
    handler.SetState(state);
  }
  // root is destroyed before the base fixture's data, so the data is torn down first, while the
  // group its cells were put into still exists.
  void TearDown() override { data.TearDown(); }

  // PROBE records the group its cell would go into.
  bool ParseWithProbe(const std::string& text) {
    return Parse(text, [this] {
      OnStart("PROBE", [this](const IConstNamedAttributes&) {
        // The group is read when the element starts, so a PROBE directly inside an element records
        // that element's own group. The pointers are not owned.
        probes.push_back(handler.GetCurrentState().layoutGroup);
        return true;
      });
    });
  }

  // Lays out the whole tree from root, not just the given cell. After one call the sizes of all
  // other probed cells are up to date too and can be read directly.
  C2DPoint SizeAfterLayout(IGroupLayoutCell* cell) {
    root.EnableLayout(true);
    root.Layout(C2DPoint(0, 0));
    return cell->GetSize();
  }

  CGroupLayoutCell root;
  std::vector<IGroupLayoutCell*> probes;
};

TEST_F(LayoutElementsTest, GroupElementsLayOutTheirChildrenByTheirType) {
  struct SCase {
    const char* element;
    int type;
  };
  // A CELL without layout_type arranges its children like a COLUMN, and the attribute overrides
  // that.
  const SCase cases[] = {
      {"<ROW>", 0},
      {"<COLUMN>", 1},
      {"<LAYER_STACK>", 2},
      {"<CELL>", 1},
      {"<CELL layout_type='row'>", 0},
      {"<CELL layout_type='layer_stack'>", 2},
      {"<CELL layout_type='column'>", 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.element);
    // Pointers from the previous skin must go, or the check for exactly one probe would count them
    // as well.
    probes.clear();
    // Cuts the tag name out for the closing tag. In "<CELL layout_type='row'>" the first space is
    // at index 5, so 4 characters from index 1 give "CELL"; in "<ROW>" the bracket at index 4
    // gives "ROW".
    const std::string name = std::string(c.element).substr(1, std::string(c.element).find_first_of(" >") - 1);
    ASSERT_TRUE(ParseWithProbe(std::string("<SKIN>") + c.element + "<PROBE/></" + name + "></SKIN>"));
    ASSERT_EQ(probes.size(), 1u);
    auto* group = dynamic_cast<CGroupLayoutCell*>(probes[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLayoutType(), c.type);
    data.TearDown();
  }
}

TEST_F(LayoutElementsTest, DeclaredSizesFixAnAxisAndPercentagesAreRelativeToTheParent) {
  ASSERT_TRUE(ParseWithProbe("<SKIN><ROW width='200'><PROBE/><CELL width='40' height='20'/>"
                             "<CELL width='50%' height='10'><PROBE/></CELL></ROW></SKIN>"));
  ASSERT_EQ(probes.size(), 2u);
  // The declared width of 200 holds although the children need only 40 + 100. The height is not
  // declared, so it comes from the taller child, 20 against 10.
  EXPECT_EQ(SizeAfterLayout(probes[0]), C2DPoint(200, 20));
  // Half of the row's 200 is 100. The size can be read without another layout because the line
  // above laid out the whole tree.
  EXPECT_EQ(probes[1]->GetSize(), C2DPoint(100, 10));
}

TEST_F(LayoutElementsTest, OnlyTopLevelGroupsAreRegisteredWithTheSkinUI) {
  ASSERT_TRUE(Parse("<SKIN><ROW><COLUMN/><CELL/></ROW><TABLE/></SKIN>"));
  // The ROW and the TABLE count; the COLUMN and CELL inside the row do not.
  EXPECT_EQ(data.GetRootCellCount(), 2);
}

TEST_F(LayoutElementsTest, TablesSpaceColumnsAndRowsAndPutCellsIntoTheCurrentRow) {
  // The PROBE stands before the first TABLE_ROW, so it records the table itself. The height 'abc'
  // is not a number, and that row falls back to the height of its content, 5.
  ASSERT_TRUE(ParseWithProbe("<SKIN><TABLE spacing='4' v_spacing='10'><PROBE/>"
                             "<TABLE_ROW><CELL width='10' height='10'/><CELL width='10' height='10'/></TABLE_ROW>"
                             "<TABLE_ROW height='30'><CELL width='10' height='10'/></TABLE_ROW>"
                             "<TABLE_ROW height='abc'><CELL width='10' height='5'/></TABLE_ROW>"
                             "</TABLE></SKIN>"));
  ASSERT_EQ(probes.size(), 1u);
  auto* table = dynamic_cast<Nimbal::Layout::CTableLayoutCell*>(probes[0]);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRowCount(), 3);
  // The widest row decides: the first has two cells, the other two have one each.
  EXPECT_EQ(table->GetColumnCount(), 2);
  // Columns 10 + 4 + 10; rows 10, 30 (fixed) and 5, 10 apart.
  EXPECT_EQ(SizeAfterLayout(table), C2DPoint(24, 10 + 10 + 30 + 10 + 5));
}

TEST_F(LayoutElementsTest, ARowOutsideATableFailsTheSkinAndKeepsItsLevel) {
  // The refused TABLE_ROW still has a closing tag. If its start did not keep a level on the stack,
  // that tag would close the ROW instead and the depth would no longer end at 0.
  EXPECT_FALSE(Parse("<SKIN><ROW><TABLE_ROW/></ROW><CELL/></SKIN>"));
  EXPECT_EQ(Messages(0), std::vector<std::string>{"Cannot TABLE_ROW element outside a TABLE element."});
  EXPECT_EQ(handler.GetStackDepth(), 0);
  // The CELL after the row is still handled as a top-level element, so it counts along with the
  // ROW.
  EXPECT_EQ(data.GetRootCellCount(), 2);
}

TEST_F(LayoutElementsTest, LayoutPropertiesArePublishedOnlyWhenReferredTo) {
  // IMAGE_PARAM_KNOB's param_id is what refers to a name here.
  ASSERT_TRUE(Parse("<SKIN><ROW id='b1' spacing='3' min_spacing='0' max_spacing='20' h_align='Left'/>"
                    "<IMAGE_PARAM_KNOB param_id='b1.h_align'/><IMAGE_PARAM_KNOB param_id='b1.spacing'/>"
                    "<ROW id='b2'/><IMAGE_PARAM_KNOB param_id='b2.flex.max'/>"
                    "<IMAGE_PARAM_KNOB param_id='b1.internal_h_align'/><IMAGE_PARAM_KNOB param_id='b1.layout_type'/>"
                    "<IMAGE_PARAM_KNOB param_id='b1.display'/></SKIN>"));
  // Row b1 has these properties too, but no knob names them. The knobs come after the rows in the
  // skin, so a reference counts even when it follows the element.
  EXPECT_EQ(Published("b1.v_align"), nullptr);
  EXPECT_EQ(Published("b1.flex"), nullptr);
  // The name with ".max" is an object of its own in the model, and referring to it alone is enough
  // to have it made.
  EXPECT_NE(data.GetModel().GetAllObjects().Find("b2.flex.max"), nullptr);

  struct SCase {
    const char* name;
    const char* displayName;
    int type;
    float min, max, defaultValue;
    const char* firstText;
  };
  // The limits of b1.spacing come from min_spacing and max_spacing, and its default from the
  // spacing attribute. firstText is the text shown for the value 0, whatever the default is.
  const SCase cases[] = {
      {"b1.h_align", "H Align", 1, 0, 2, 1, "left"},  // "Left" is not a keyword: centre stays
      {"b1.spacing", "Spacing", 1, 0, 20, 3, "0"},
      {"b1.internal_h_align", "Internal H-Align", 1, 0, 2, 1, "left"},
      {"b1.layout_type", "Layout", 1, 0, 2, 0, "horizontal"},
      {"b1.display", "Display", 0, 0, 1, 1, "false"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ICaptureParam* param = Published(c.name);
    ASSERT_NE(param, nullptr);
    ExpectRecord(param->GetInfo(), c.displayName, c.type, c.min, c.max, c.defaultValue);
    EXPECT_EQ(param->GetValue(), c.defaultValue);
    EXPECT_EQ(ValueText(param->GetInfo(), 0.0f), c.firstText);
  }
}

TEST_F(LayoutElementsTest, PublishedLayoutPropertiesDriveTheCell) {
  ASSERT_TRUE(ParseWithProbe("<SKIN><ROW id='r' spacing='2'><PROBE/><CELL width='10' height='10'/>"
                             "<CELL width='10' height='10'/></ROW>"
                             "<IMAGE_PARAM_KNOB param_id='r.spacing'/><IMAGE_PARAM_KNOB param_id='r.layout_type'/>"
                             "</SKIN>"));
  ASSERT_EQ(probes.size(), 1u);
  // Two cells of 10 with a spacing of 2 side by side: 10 + 2 + 10 = 22 wide and 10 high.
  EXPECT_EQ(SizeAfterLayout(probes[0]), C2DPoint(22, 10));
  Published("r.spacing")->SetValue(6.0f);
  Published("r.layout_type")->SetValue(1.0f);
  // The new values count from the next layout on. As a column with a spacing of 6 the same cells
  // are 10 wide and 10 + 6 + 10 = 26 high.
  EXPECT_EQ(SizeAfterLayout(probes[0]), C2DPoint(10, 26));
  // Out of range and NaN: the cell keeps laying out.
  Published("r.layout_type")->SetValue(7.0f);
  Published("r.spacing")->SetValue(std::numeric_limits<float>::quiet_NaN());
  // 3e9 is beyond the range of a 32-bit int. The write does not wrap to a negative spacing but
  // ends at kMaxLayoutExtent.
  Published("r.spacing")->SetValue(3e9f);
  // The size is not compared; the call is here to run a layout with the extreme values.
  SizeAfterLayout(probes[0]);
  EXPECT_EQ(dynamic_cast<CGroupLayoutCell*>(probes[0])->GetSpacing(), Nimbal::Layout::kMaxLayoutExtent);
}

TEST_F(LayoutElementsTest, ATakenPropertyNameFailsTheElement) {
  // The row comes first and takes r.flex, so the column is refused. Parsing reports failure, but
  // both cells exist and the row's property stays published.
  EXPECT_FALSE(Parse("<SKIN><ROW id='r'/><COLUMN id='r'/><IMAGE_PARAM_KNOB param_id='r.flex'/></SKIN>"));
  ASSERT_NE(Published("r.flex"), nullptr);
  EXPECT_EQ(data.GetRootCellCount(), 2);
}

// ---- LOAD_FONT ----

TEST_F(LayoutElementsTest, LoadFontRegistersTheFileOrReportsWhyNot) {
  const std::string font = folder.Join("face.ttf");
  {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::ofstream out(font, std::ios::binary);
    out << in.rdbuf();
  }
  EXPECT_TRUE(Parse("<SKIN><LOAD_FONT file='face.ttf'/></SKIN>"));
  EXPECT_TRUE(Messages(0).empty());
  // Each of the three skins starts from empty data and an empty log, so Messages(0) holds only
  // what the latest one reported.
  data.TearDown();

  log.Clear();
  EXPECT_FALSE(Parse("<SKIN><LOAD_FONT/></SKIN>"));
  EXPECT_EQ(Messages(0), std::vector<std::string>{"Cannot load font. \"file\" attribute missing."});
  data.TearDown();

  log.Clear();
  // The skin gives a relative name, and the message shows it joined to the test's folder, which is
  // where the file was looked for.
  EXPECT_FALSE(Parse("<SKIN><LOAD_FONT file='missing.ttf'/></SKIN>"));
  EXPECT_EQ(Messages(0), std::vector<std::string>{"Could not load font " + folder.Join("missing.ttf")});
}

}  // namespace
