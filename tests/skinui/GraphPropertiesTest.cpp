// The published graph properties: records, conversions of the writable ones,
// the read-only extra pixels that follow the drawing, and what an element
// without an id or with a taken name gets.

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"
#include "skinui/SkinUITestSupport.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"

namespace {

using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::GUIWidgets::CGUICurveViewer;
using Nimbal::DataModel::GUIWidgets::CXYCurvesViewer;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureParam;
using NimbalTest::CTestCurve;
namespace SE = Nimbal::SkinEngine;

// Keeps a graph and an XY graph that both draw the same identity curve, so the tests can publish
// either one and then compare a property with the object behind it.
class GraphPropertiesTest : public NimbalTest::CSkinUIFixture {
protected:
  GraphPropertiesTest()
      : curve([](float x) { return x; }), graph(curve), xy(curve, curve) {
    // The expected extra pixels come from these sizes: a 200 wide drawing at zoom 1.5 needs 300
    // pixels, which is 100 extra, and a 100 high one at zoom 2 also gives 100 extra.
    graph.SetSize(C2DPoint(200, 100));
    xy.SetSize(C2DPoint(200, 100));
  }
  // The graphs are members of this class, so they are destroyed before the base fixture's data.
  // Tearing the data down here removes the published properties while the graphs they refer to
  // still exist.
  void TearDown() override { data.TearDown(); }

  // Publishes the curve graph as g and the XY graph as xy, with the XY
  // element's two orientations.
  bool PublishBoth() {
    // Each call stands to the left of the && so that it runs even after an earlier one has failed.
    // With the operands swapped, the first failure would skip the remaining groups.
    SE::CSkinModelFactory& factory = handler.GetModelFactory();
    bool result = SE::PublishCurveGraphProperties(factory, WithId("g"), graph.GetCurveGraphics());
    // The prefix goes between the id and the property name: nullptr gives g.orientation, while
    // "x_curve." below gives xy.x_curve.orientation. Without different prefixes the two
    // orientations of the XY graph would claim the same name.
    result = SE::PublishCurveOrientationProperty(factory, WithId("g"), nullptr, graph.GetCurveViewer()) && result;
    result = SE::PublishXYCurvesGraphProperties(factory, WithId("xy"), xy.GetXYGraphics()) && result;
    result = SE::PublishCurveOrientationProperty(factory, WithId("xy"), "x_curve.", xy.GetXCurveViewer()) && result;
    return SE::PublishCurveOrientationProperty(factory, WithId("xy"), "y_curve.", xy.GetYCurveViewer()) && result;
  }

  // Must stay the first member: both graphs take the curve in the constructor's initialiser list,
  // and members are initialised in the order of declaration.
  CTestCurve curve;
  CGUICurveViewer graph;
  CXYCurvesViewer xy;
};

TEST_F(GraphPropertiesTest, EveryGraphPropertyIsPublishedWithItsRecord) {
  // Set before publishing because the record's default is the value the graph has at that moment.
  // That is why g.orientation expects 1 and "vertical", while the untouched XY curves expect 0.
  graph.GetCurveViewer().SetVertical(true);
  const struct {
    const char* name;
    bool writable;
    int type;
    // INT_MAX has no exact float form and rounds up to 2147483648, so that is the upper limit seen
    // in the records of the integer properties.
    float max, defaultValue;
    const char* defaultText;
  } cases[] = {
      {"g.x_extra_pixels", false, 1, 2147483648.0f, 0, "0.00"},
      {"g.y_extra_pixels", false, 1, 2147483648.0f, 0, "0.00"},
      {"g.anti_alias", true, 0, 1, 0, "Off"},
      {"g.orientation", true, 0, 1, 1, "vertical"},
      {"xy.x_extra_pixels", false, 1, 2147483648.0f, 0, "0.00"},
      {"xy.anti_alias", true, 0, 1, 0, "Off"},
      {"xy.graph_style", true, 1, 1, 0, "Dots"},
      {"xy.positions_count", true, 1, 2147483648.0f, 1024, "1024.00"},
      {"xy.x_curve.orientation", true, 0, 1, 0, "horizontal"},
      {"xy.y_curve.orientation", true, 0, 1, 0, "horizontal"},
  };
  // The names have to be referred to before PublishBoth runs, since a property that nothing refers
  // to is not published.
  for (const auto& c : cases) ReferTo(c.name);
  ASSERT_TRUE(PublishBoth());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IConstCaptureParam* param = Published<IConstCaptureParam>(c.name);
    ASSERT_NE(param, nullptr);
    // Without a template argument Published looks for the writable interface, so a read-only
    // property is found through IConstCaptureParam but gives null here.
    EXPECT_EQ(Published(c.name) != nullptr, c.writable);
    ExpectRecord(param->GetInfo(), c.name, c.type, 0.0f, c.max, c.defaultValue);
    EXPECT_EQ(ValueText(param->GetInfo(), c.defaultValue), c.defaultText);
  }
  EXPECT_EQ(ValueText(Published<IConstCaptureParam>("g.anti_alias")->GetInfo(), 1.0f), "On");
  EXPECT_EQ(ValueText(Published<IConstCaptureParam>("xy.graph_style")->GetInfo(), 1.0f), "Curve");
}

TEST_F(GraphPropertiesTest, WritesConvertAndAreAnnouncedEachTime) {
  for (const char* name : {"g.anti_alias", "xy.graph_style", "xy.positions_count", "xy.y_curve.orientation"}) {
    ReferTo(name);
  }
  ASSERT_TRUE(PublishBoth());
  // The two-state properties turn any of these non-zero values into 1, even 0.3 and -1. The
  // integer ones drop the fraction, so 1.7 reads back as 1 and 99.9 as 99.
  const struct {
    const char* name;
    float written, read;
  } writes[] = {
      {"g.anti_alias", 0.3f, 1},
      {"xy.graph_style", 1.7f, 1},
      {"xy.positions_count", 99.9f, 99},
      {"xy.positions_count", 2147483648.0f, 2147483648.0f},  // saturates at INT_MAX
      {"xy.y_curve.orientation", -1.0f, 1},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    ICaptureParam& param = *Published(w.name);
    NimbalTest::CEventRecorder recorder;
    Nimbal::Core::ICommand& listener = recorder.Listener("changed");
    param.GetValueChangedEventProvider().Connect(listener);
    // The second write changes nothing, yet a second "changed" is expected: the announcement
    // follows the write, not a difference in value.
    param.SetValue(w.written);
    param.SetValue(w.written);
    EXPECT_EQ(param.GetValue(), w.read);
    EXPECT_EQ(recorder.Log(), "changed changed");
    // The recorder lives for one pass of the loop while the parameter lives on. xy.positions_count
    // is used in two passes, so a listener left connected would be called after its recorder is
    // gone.
    param.GetValueChangedEventProvider().Disconnect(&listener);
  }
  // Looks at the graphs themselves, to show that the writes went through to them. The X curve must
  // stay horizontal, because only the Y curve's orientation was written.
  EXPECT_TRUE(graph.GetCurveGraphics().GetAntiAlias());
  EXPECT_EQ(xy.GetXYGraphics().GetPositionsCount(), INT_MAX);
  EXPECT_TRUE(xy.GetYCurveViewer().IsVertical());
  EXPECT_FALSE(xy.GetXCurveViewer().IsVertical());
}

TEST_F(GraphPropertiesTest, ExtraPixelsFollowTheDrawingsChanges) {
  ReferTo("g.x_extra_pixels");
  ASSERT_TRUE(PublishBoth());
  IConstCaptureParam& extra = *Published<IConstCaptureParam>("g.x_extra_pixels");
  NimbalTest::CEventRecorder recorder;
  extra.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  // The change is made on the drawing, not through the property. At zoom 1.5 the 200 pixel width
  // grows to 300, so the property reads 100 and its listeners hear of it once.
  graph.GetCurveViewer().GetXAxisConfig().SetZoom(1.5f);
  EXPECT_EQ(extra.GetValue(), 100.0f);
  EXPECT_EQ(recorder.Log(), "changed");
  // With the model torn down, the drawing's changes reach no wrapper.
  data.TearDown();
  // This zoom would add a second "changed" if the wrapper were still connected to the drawing, so
  // the log must keep its single entry.
  graph.GetCurveViewer().GetXAxisConfig().SetZoom(2.0f);
  EXPECT_EQ(recorder.Log(), "changed");
}

TEST_F(GraphPropertiesTest, NoIdPublishesNothingAndATakenNameFailsWithoutStoppingTheRest) {
  ReferTo("g.anti_alias");
  Nimbal::Containers::CNamedAttributes none;
  none.SetAttribute("id", "");
  EXPECT_TRUE(SE::PublishCurveGraphProperties(handler.GetModelFactory(), none, graph.GetCurveGraphics()));
  EXPECT_EQ(Published<IConstCaptureParam>(".anti_alias"), nullptr);

  // Only g.x_extra_pixels and g.anti_alias are referred to when the curve graph is published. Its
  // g.y_extra_pixels is therefore left out and the name stays free for the XY graph.
  ReferTo("g.x_extra_pixels");
  ASSERT_TRUE(SE::PublishCurveGraphProperties(handler.GetModelFactory(), WithId("g"), graph.GetCurveGraphics()));
  ReferTo("g.y_extra_pixels");
  ReferTo("g.positions_count");
  // g.x_extra_pixels and g.anti_alias are taken; the XY graph's other rows still go.
  EXPECT_FALSE(SE::PublishXYCurvesGraphProperties(handler.GetModelFactory(), WithId("g"), xy.GetXYGraphics()));
  ASSERT_NE(Published<IConstCaptureParam>("g.y_extra_pixels"), nullptr);
  ASSERT_NE(Published<IConstCaptureParam>("g.positions_count"), nullptr);
  // Zooming the XY graph's Y curve shows whose property g.y_extra_pixels is: 100 pixels of height
  // at zoom 2 need 200, so 100 are extra. The curve graph was never zoomed and could not give this
  // value.
  xy.GetYCurveViewer().GetYAxisConfig().SetZoom(2.0f);
  EXPECT_EQ(Published<IConstCaptureParam>("g.y_extra_pixels")->GetValue(), 100.0f);
}

}  // namespace
