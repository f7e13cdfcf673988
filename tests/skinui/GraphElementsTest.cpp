// The graph, scale and 3D elements: the widget or 3D object each creates, its
// binding by identifier, the values its attributes give, the nesting rules of
// the 3D section with their errors, and what is published under an id.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Nimbal/DataModel/GUIWidgets/3DGrid.h"
#include "Nimbal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Nimbal/DataModel/GUIWidgets/GUIColorScaleViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIGrid.h"
#include "Nimbal/DataModel/GUIWidgets/GUIRuler.h"
#include "Nimbal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Nimbal/Graphics/2DEmptyGraphics.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Window.h"
#include "support/PixelProbe.h"
#include "skinui/SkinUITestSupport.h"

namespace {

using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::C2DPoint;
using Nimbal::GUI::ILightWidget;
using Nimbal::GUI::OpenGL::CGUI3DObjectViewer;
using Nimbal::GUI::OpenGL::C3DObjectBase;
using Nimbal::Graphics::CRGBColor;
using Nimbal::SkinEngine::CSkinUIElementsHandler;
using NimbalTest::CSkinUIFixture;
namespace W = Nimbal::DataModel::GUIWidgets;
namespace Objects = Nimbal::DataModel::Objects;

// Builds graph, scale and 3D elements from short skins and inspects the objects they leave behind.
// The fixture puts this model in front of a test's body, so p, c and s can be bound in all of
// them, and records the current parent whenever a graph element or viewer closes. Tests then
// address the results by closing order and compare bindings by pointer with the model's own
// objects. Published properties are requested before the parse and read after it. The last test
// leaves the fixture out and loads a skin file into a real window.
const char kModel[] =
    "<MODEL><PARAM id='p' min='-24' max='24' default='0'/><FORMULA_CURVE id='c' formula='x'/>"
    "<FORMULA_SURFACE id='s' formula='x*y'/></MODEL>";

// Elements that make a light widget and close through OnWidgetEnd. VIEW_3D is missing because it
// makes a native widget and has a close of its own. A new graph element has to be listed here, or
// its widget is not recorded.
const char* const kGraphElements[] = {"CURVE_GRAPH", "XY_CURVES_GRAPH", "CURVE_GRID",  "GRID", "CURVE_XSCALE",
                                      "CURVE_YSCALE", "SURFACE_COLORMAP_2DPLOT", "COLOR_SCALE", "RULER"};

// The root group and an empty light widget form the base state, so elements can be built without a
// window. TearDown clears the data while rootWidget and root are still alive, since the members
// are destroyed only afterwards.
class GraphElementsTest : public CSkinUIFixture {
protected:
  GraphElementsTest()
      : root(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical),
        rootWidget(new Nimbal::GUI::LightWidgets::CGraphicsLightWidget(new Nimbal::Graphics::C2DEmptyGraphics(), true)) {
    CSkinUIElementsHandler::CHandlerState state;
    state.layoutGroup = &root;
    state.lightParent = rootWidget.get();
    handler.SetState(state);
  }
  void TearDown() override { data.TearDown(); }

  // Each graph element's widget and each viewer are recorded as they close.
  bool ParseSkin(const std::string& body) {
    return Parse("<SKIN>" + std::string(kModel) + body + "</SKIN>", [this] {
      OnStart("SKIN", [this](const IConstNamedAttributes& a) { return handler.OnModelStart(a); });
      for (const char* element : kGraphElements) {
        OnEnd(element, [this] {
          // Recorded before OnWidgetEnd, which pops the widget; afterwards the current parent
          // would be the enclosing one.
          widgets.push_back(handler.GetCurrentParents().second);
          return handler.OnWidgetEnd();
        });
      }
      OnEnd("VIEW_3D", [this] {
        // The viewer is the native half of the parent pair. The entry is null if the current
        // native parent is no viewer at that moment.
        viewers.push_back(dynamic_cast<CGUI3DObjectViewer*>(handler.GetCurrentParents().first));
        return handler.OnView3DEnd();
      });
    });
  }

  // The index counts closings. The graph elements in these skins are not nested in each other, so
  // it equals their place in the document.
  template <class T>
  T& Widget(size_t i) {
    EXPECT_LT(i, widgets.size());
    T* widget = i < widgets.size() ? dynamic_cast<T*>(widgets[i]) : nullptr;
    EXPECT_NE(widget, nullptr) << "widget " << i;
    return *widget;
  }
  // Returns the model's own object, so comparing pointers proves that an element is bound to this
  // very object and not to an equal one.
  template <class T = Objects::IConstCaptureCurve>
  T* Object(const char* name) {
    return Nimbal::SkinEngine::FindObject<T>(&data.GetModel().GetAllObjects(), name, false);
  }

  // Whether an axis shows the model's parameter p (-24 to 24) rather than the placeholder.
  static float AxisMin(const Nimbal::DataModel::Controls::IParamViewerConfig& axis) {
    // An axis without parameter information gives 0, so a result of -24 can only mean that p.info
    // was bound.
    return axis.GetParamInfo() ? axis.GetParamInfo()->GetMin() : 0.0f;
  }

  Nimbal::Layout::CGroupLayoutCell root;
  std::unique_ptr<ILightWidget> rootWidget;
  std::vector<ILightWidget*> widgets;
  std::vector<CGUI3DObjectViewer*> viewers;
};

const CRGBColor kRed(255, 0, 0);
const CRGBColor kGreen(0, 255, 0);

// Pairs of the same element contrast a given attribute with its default, and the odd spellings
// show which values are matched exactly. The widgets are checked in the order of the skin, from
// index 0 to 12.
TEST_F(GraphElementsTest, EachGraphElementBuildsItsWidgetFromItsAttributes) {
  ASSERT_TRUE(ParseSkin(
      "<CURVE_GRAPH curve_id='c' x_zoom='2' orientation='vertical' color='#FF0000' pen_style='dot' "
      "graph_style='Bargraph' anti_alias='false' sample_rate='0.5' width='40' height='30'/>"
      "<CURVE_GRAPH text_color='#00FF00' graph_style='bargraph'/>"
      "<XY_CURVES_GRAPH x_curve_id='c' x_curve.y_zoom='3' orientation='vertical'/>"
      "<XY_CURVES_GRAPH graph_style='curve' positions_count='99'/>"
      "<CURVE_GRID curve_id='c' color='#FF0000' subdiv_pen_style='dash'/>"
      "<CURVE_GRID text_color='#00FF00' origin_color='#FF0000'/>"
      "<GRID y_param_info_id='p.info' y_positions_count='5'/>"
      "<CURVE_XSCALE curve_id='c' h_margin='3' v_margin='7' text_h_align='center'/>"
      "<CURVE_YSCALE v_margin='2' text_h_align='center'/>"
      "<SURFACE_COLORMAP_2DPLOT surface_id='s' z_zoom='2' width='20'/>"
      "<COLOR_SCALE param_info_id='p.info' orientation='vertical'/>"
      "<RULER param_info_id='p.info' margin='4' v_margin='9'/>"
      "<RULER orientation='vertical' margin='4' v_margin='9' text_v_align='center' width='50'/>"));
  ASSERT_EQ(widgets.size(), 13u);
  Objects::IConstCaptureCurve* curve = Object("c");
  ASSERT_NE(curve, nullptr);

  auto& graph = Widget<W::CGUICurveViewer>(0);
  EXPECT_EQ(graph.GetCurveViewer().GetCurve(), curve);
  EXPECT_EQ(graph.GetCurveViewer().GetXAxisConfig().GetZoom(), 2.0f);
  EXPECT_TRUE(graph.GetCurveViewer().IsVertical());
  EXPECT_EQ(graph.GetCurveGraphics().GetColor(), kRed);
  // The pen styles are numbers here: dot gives 2, and dash gives 1 further down.
  EXPECT_EQ(graph.GetCurveGraphics().GetPenStyle(), 2);
  EXPECT_EQ(graph.GetCurveGraphics().GetGraphStyle(), W::CCurveGraphics::kCurve);  // only "bargraph" draws bars
  EXPECT_FALSE(graph.GetCurveGraphics().GetAntiAlias());
  EXPECT_EQ(graph.GetCurveGraphics().GetSampleRate(), 0.5f);
  EXPECT_EQ(graph.GetCurveGraphics().GetSize(), C2DPoint(40, 30));
  EXPECT_FALSE(graph.AcceptsMouse());
  auto& bars = Widget<W::CGUICurveViewer>(1);
  EXPECT_EQ(bars.GetCurveGraphics().GetGraphStyle(), W::CCurveGraphics::kBarGraph);
  // No color attribute is given, so the graph falls back to the text colour.
  EXPECT_EQ(bars.GetCurveGraphics().GetColor(), kGreen);
  EXPECT_TRUE(bars.GetCurveGraphics().GetAntiAlias());
  // A size that is not given stays 0 in that direction; the graph does not invent one.
  EXPECT_EQ(bars.GetCurveGraphics().GetSize(), C2DPoint(0, 0));

  auto& xy = Widget<W::CXYCurvesViewer>(2);
  EXPECT_EQ(xy.GetXCurveViewer().GetCurve(), curve);
  // Only x_curve_id is given, so the y viewer must not end up on the same curve.
  EXPECT_NE(xy.GetYCurveViewer().GetCurve(), curve);
  // The prefix x_curve. directs the zoom to one viewer; the other keeps the default of 1.
  EXPECT_EQ(xy.GetXCurveViewer().GetYAxisConfig().GetZoom(), 3.0f);
  EXPECT_EQ(xy.GetYCurveViewer().GetYAxisConfig().GetZoom(), 1.0f);
  // One unprefixed orientation serves both curves.
  EXPECT_TRUE(xy.GetXCurveViewer().IsVertical());
  EXPECT_TRUE(xy.GetYCurveViewer().IsVertical());
  EXPECT_EQ(xy.GetXYGraphics().GetGraphStyle(), W::CXYCurvesGraphics::kDots);
  EXPECT_EQ(xy.GetXYGraphics().GetPositionsCount(), 1024);
  auto& joined = Widget<W::CXYCurvesViewer>(3);
  EXPECT_EQ(joined.GetXYGraphics().GetGraphStyle(), W::CXYCurvesGraphics::kCurve);
  EXPECT_EQ(joined.GetXYGraphics().GetPositionsCount(), 99);

  auto& curveGrid = Widget<W::CGUICurveGridViewer>(4);
  EXPECT_EQ(curveGrid.GetCurveViewer().GetCurve(), curve);
  EXPECT_EQ(curveGrid.GetGridGraphics().GetSubdivColor(), kRed);  // follows color
  // Unlike the subdivision colour, the origin colour does not follow color. It stays a default
  // colour until origin_color sets it, as the next grid shows.
  EXPECT_EQ(curveGrid.GetGridGraphics().GetOriginColor(), CRGBColor());
  EXPECT_EQ(curveGrid.GetGridGraphics().GetSubdivPenStyle(), 1);
  auto& textColored = Widget<W::CGUICurveGridViewer>(5);
  EXPECT_EQ(textColored.GetGridGraphics().GetColor(), kGreen);
  EXPECT_EQ(textColored.GetGridGraphics().GetSubdivColor(), kGreen);
  EXPECT_EQ(textColored.GetGridGraphics().GetOriginColor(), kRed);

  auto& grid = Widget<W::CGUIGrid>(6);
  // An axis is enabled by its parameter information. Only y_param_info_id is given, so x stays
  // off.
  EXPECT_FALSE(grid.GetGridGraphics().IsXAxisEnabled());
  EXPECT_TRUE(grid.GetGridGraphics().IsYAxisEnabled());
  EXPECT_EQ(AxisMin(grid.GetYAxisConfig()), -24.0f);
  EXPECT_EQ(grid.GetYAxisConfig().GetPositionsCount(), 5);

  auto& xScale = Widget<W::CGUIXCurveRuler>(7);
  EXPECT_EQ(xScale.GetCurveViewer().GetCurve(), curve);
  EXPECT_EQ(xScale.GetRulerGraphics().GetOrientation(), 0);
  // An x scale reads h_margin, here 3, and ignores the v_margin of 7. The y scale below reads
  // v_margin instead.
  EXPECT_EQ(xScale.GetRulerGraphics().GetMargin(), 3);
  EXPECT_TRUE(xScale.GetRulerGraphics().IsTextCentered());
  auto& yScale = Widget<W::CGUIYCurveRuler>(8);
  EXPECT_EQ(yScale.GetRulerGraphics().GetOrientation(), 1);
  EXPECT_EQ(yScale.GetRulerGraphics().GetMargin(), 2);
  // text_h_align centres the labels of a horizontal scale only. A vertical one looks at
  // text_v_align, which the last ruler sets.
  EXPECT_FALSE(yScale.GetRulerGraphics().IsTextCentered());

  auto& map = Widget<W::CGUISurfaceColorMap>(9);
  EXPECT_EQ(map.GetSurfaceViewer().GetSurface(), Object<Objects::IConstCaptureSurface>("s"));
  EXPECT_EQ(map.GetSurfaceViewer().GetZConfig().GetZoom(), 2.0f);
  EXPECT_TRUE(map.GetDrawer().GetAntiAlias());
  EXPECT_EQ(map.GetDrawer().GetSampleRate(), 1.0f);
  EXPECT_EQ(map.GetDrawer().GetSize(), C2DPoint(20, 0));

  auto& scale = Widget<W::CGUIColorScaleViewer>(10);
  EXPECT_EQ(scale.GetColorScaleGraphics().GetOrientation(), 1);
  EXPECT_EQ(AxisMin(scale.GetAxisConfig()), -24.0f);

  // A horizontal ruler takes margin, not v_margin; a vertical one its v_margin.
  auto& ruler = Widget<W::CGUIRuler>(11);
  EXPECT_EQ(ruler.GetRulerGraphics().GetOrientation(), 0);
  EXPECT_EQ(ruler.GetRulerGraphics().GetMargin(), 4);
  EXPECT_FALSE(ruler.GetRulerGraphics().IsTextCentered());
  // No height was given, yet the ruler reports a positive one, so it supplies its own thickness.
  // The value is kept because the vertical ruler, given only a width, must report the same height.
  const int line = ruler.GetRulerGraphics().GetSize().y;
  EXPECT_GT(line, 0);
  EXPECT_EQ(ruler.GetRulerGraphics().GetSize().x, 0);
  auto& vertical = Widget<W::CGUIRuler>(12);
  EXPECT_EQ(vertical.GetRulerGraphics().GetOrientation(), 1);
  EXPECT_EQ(vertical.GetRulerGraphics().GetMargin(), 9);
  EXPECT_TRUE(vertical.GetRulerGraphics().IsTextCentered());
  EXPECT_EQ(vertical.GetRulerGraphics().GetSize(), C2DPoint(50, line));
  // Also guards the skin itself: an attribute that gets rejected would otherwise go unnoticed when
  // its default happens to match.
  EXPECT_TRUE(Messages(1).empty());
}

// The parse succeeds because a grid without parameters is only worth a warning. The widget is
// still made, with both axes off.
TEST_F(GraphElementsTest, AGridWithoutAnyParameterWarnsAndDrawsNoLines) {
  EXPECT_TRUE(ParseSkin("<GRID/>"));
  ASSERT_EQ(widgets.size(), 1u);
  EXPECT_FALSE(Widget<W::CGUIGrid>(0).GetGridGraphics().IsXAxisEnabled());
  EXPECT_FALSE(Widget<W::CGUIGrid>(0).GetGridGraphics().IsYAxisEnabled());
  EXPECT_EQ(Messages(1), std::vector<std::string>{"GRID, not connected to any parameter information (x or y)"});
}

// Only the format is replaced by the default. The ruler still opens and closes as usual, so
// exactly one widget is recorded.
TEST_F(GraphElementsTest, ARefusedLabelFormatWarnsAndKeepsTheElement) {
  EXPECT_TRUE(ParseSkin("<RULER value_format='x1'/>"));
  EXPECT_EQ(Messages(1), std::vector<std::string>{"RULER, 'x1' : Invalid value format. Using default."});
  EXPECT_EQ(widgets.size(), 1u);
}

TEST_F(GraphElementsTest, PublishedGraphPropertiesCarryTheirPrefixes) {
  for (const char* name : {"g.anti_alias", "g.orientation", "g.x_zoom", "xy.orientation", "xy.x_curve.orientation",
                           "xy.y_curve.orientation", "xy.x_curve.x_zoom"}) {
    // Properties are published on demand, so the names have to be announced before the parse.
    ReferTo(name);
  }
  ASSERT_TRUE(ParseSkin("<CURVE_GRAPH id='g'/><XY_CURVES_GRAPH id='xy'/>"));
  Objects::ICaptureParam* antiAlias = Published("g.anti_alias");
  ASSERT_NE(antiAlias, nullptr);
  // The switch is published as a parameter with a maximum of 1.
  EXPECT_EQ(antiAlias->GetInfo().GetMax(), 1.0f);
  EXPECT_NE(Published("g.orientation"), nullptr);
  EXPECT_NE(Published("g.x_zoom"), nullptr);
  // The name was asked for and still gives null. As an attribute, one orientation serves both
  // curves, but as a published property it exists only under the curve prefixes.
  EXPECT_EQ(Published("xy.orientation"), nullptr);
  EXPECT_NE(Published("xy.x_curve.orientation"), nullptr);
  EXPECT_NE(Published("xy.y_curve.orientation"), nullptr);
  EXPECT_NE(Published("xy.x_curve.x_zoom"), nullptr);
}

// ---- 3D ----

TEST_F(GraphElementsTest, MisplacedThreeDElementsAreRefusedWhileTheEnclosingViewerKeepsItsContext) {
  // The surface and the last grid stand outside any viewer and give the first and third error; the
  // inner VIEW_3D gives the second. The parse carries on after each of them, which is why all
  // three messages arrive in document order.
  EXPECT_FALSE(ParseSkin(
      "<COLOR_SURFACE_3D/>"
      "<VIEW_3D><VIEW_3D><XY_CURVES_3D/></VIEW_3D><GRID_3D/></VIEW_3D>"
      "<GRID_3D/>"));
  EXPECT_EQ(Messages(0), (std::vector<std::string>{"Cannot create 3D Object outside of a 3D Viewer",
                                                   "Cannot instantiate a 3D viewer within another",
                                                   "Cannot create 3D Object outside of a 3D Viewer"}));
  ASSERT_EQ(viewers.size(), 2u);
  ASSERT_NE(viewers[1], nullptr);
  EXPECT_EQ(viewers[0], viewers[1]);  // the refused one's close found the outer viewer still open
  // Both objects inside went to the outer viewer, the second after the refused viewer closed.
  const auto& children = viewers[1]->GetRoot().GetChildren();
  // The grid comes after the refused viewer's end tag. It can reach the outer viewer only if that
  // close removed no more than the refused viewer's own level.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_NE(dynamic_cast<W::C3DXYZCurves*>(children[0]), nullptr);
  EXPECT_NE(dynamic_cast<W::C3DGrid*>(children[1]), nullptr);
  // On its own this would prove little, since surplus pops on empty stacks do nothing. Together
  // with the grid above it shows that opens and closes balance.
  EXPECT_EQ(handler.GetStackDepth(), 0);
}

TEST_F(GraphElementsTest, AViewerStartsAtItsInitialTransformAndHoldsNestedObjects) {
  ASSERT_TRUE(ParseSkin(
      "<VIEW_3D x_ratio='2' transform.rx='30' width='64' height='48'>"
      "<COLOR_SURFACE_3D surface_id='s' draw_style='Solid' opacity='1.5' visible='false' x_position='0.25'>"
      "<GRID_3D x_param_info_id='p.info' z_positions_count='3'/></COLOR_SURFACE_3D>"
      "<COLOR_SURFACE_3D draw_style='points'/><COLOR_SURFACE_3D draw_style='wireframe'/>"
      "<XY_CURVES_3D y_curve_id='c' y_curve.x_zoom='2' text_color='#00FF00'/>"
      "</VIEW_3D>"));
  ASSERT_EQ(viewers.size(), 1u);
  CGUI3DObjectViewer& viewer = *viewers[0];
  EXPECT_EQ(viewer.GetXRatio(), 2.0f);
  EXPECT_EQ(viewer.GetYRatio(), 1.0f);
  EXPECT_EQ(viewer.GetTranslationX(), 0.0f);
  // Set by no attribute: the viewer starts with z at -2 and with x at 0.
  EXPECT_EQ(viewer.GetTranslationZ(), -2.0f);
  EXPECT_NEAR(viewer.GetRotationX(), 30.0f, 1e-4f);
  EXPECT_EQ(viewer.GetRotationY(), 0.0f);
  EXPECT_EQ(viewer.GetSize(), C2DPoint(64, 48));

  const auto& children = viewer.GetRoot().GetChildren();
  // Five objects are declared but only four are direct children, because the first grid is nested
  // in a surface and belongs to that surface's children.
  ASSERT_EQ(children.size(), 4u);
  auto* surface = dynamic_cast<W::C3DColorSurface*>(children[0]);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetSurfaceViewer().GetSurface(), Object<Objects::IConstCaptureSurface>("s"));
  EXPECT_EQ(surface->GetDrawStyle(), W::k3DSolid);
  EXPECT_EQ(surface->GetOpacity(), 1.5f);  // a 3D object's opacity is not clamped
  EXPECT_FALSE(surface->IsVisible());
  EXPECT_EQ(surface->GetX(), 0.25f);
  ASSERT_EQ(surface->GetChildren().size(), 1u);
  auto* grid = dynamic_cast<W::C3DGrid*>(surface->GetChildren()[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(AxisMin(grid->GetXConfig()), -24.0f);
  // A positions count is stored even for an axis that has no parameter information.
  EXPECT_EQ(grid->GetZConfig().GetPositionsCount(), 3);
  EXPECT_EQ(dynamic_cast<W::C3DColorSurface&>(*children[1]).GetDrawStyle(), W::k3DPoints);
  EXPECT_EQ(dynamic_cast<W::C3DColorSurface&>(*children[2]).GetDrawStyle(), W::k3DWireframe);
  auto* curves = dynamic_cast<W::C3DXYZCurves*>(children[3]);
  ASSERT_NE(curves, nullptr);
  EXPECT_EQ(curves->GetYCurveViewer().GetCurve(), Object("c"));
  EXPECT_EQ(curves->GetYCurveViewer().GetXAxisConfig().GetZoom(), 2.0f);
  // With no color attribute the curves take the text colour, just as the 2D graphs do.
  EXPECT_EQ(curves->GetColor(), kGreen);
  EXPECT_EQ(curves->GetPositionsCount(), 1024);
}

// A capture on the viewer without an id does not reach the data, while one on the viewer with an
// id does. The same rule covers the viewpoint: the first viewer asks for it to be persistent, but
// without an id there is no name to save it under, so the list of persistent ids stays empty.
TEST_F(GraphElementsTest, OnlyAViewerWithAnIdTakesPartInTheSkinsGestures) {
  ASSERT_TRUE(ParseSkin("<VIEW_3D persistent_viewpoint='true'/><VIEW_3D id='v'/>"));
  ASSERT_EQ(viewers.size(), 2u);
  viewers[0]->GetCapture().BeginCapture();
  EXPECT_FALSE(data.IsCaptured());
  viewers[0]->GetCapture().EndCapture();
  EXPECT_TRUE(std::string(handler.GetModelFactory().GetPersistentIds()).empty());
  viewers[1]->GetCapture().BeginCapture();
  EXPECT_TRUE(data.IsCaptured());
  viewers[1]->GetCapture().EndCapture();
  // The end must be passed on as well, or the data would remain captured after the gesture.
  EXPECT_FALSE(data.IsCaptured());
}

TEST_F(GraphElementsTest, APersistentViewpointIsSavedAndRestoredWithTheModelState) {
  // Only the transform of w has to be requested. Those of v are published because its viewpoint is
  // persistent.
  ReferTo("w.transform.ry");
  ASSERT_TRUE(ParseSkin("<VIEW_3D id='v' persistent_viewpoint='true' transform.tz='-5'/><VIEW_3D id='w'/>"));
  ASSERT_EQ(viewers.size(), 2u);
  // The first pass referred to all six transforms of the persistent view.
  for (const char* word : {"tx", "ty", "tz", "rx", "ry", "rz"}) {
    EXPECT_NE(Published(std::string("v.transform.") + word), nullptr) << word;
  }
  EXPECT_EQ(Published("v.transform.tz")->GetValue(), -5.0f);
  EXPECT_EQ(Published("v.x_ratio"), nullptr);  // the ratios only when referred to
  // Makes the last check meaningful: the rotation of w is published, so its absence from the saved
  // state comes from not being persistent.
  ASSERT_NE(Published("w.transform.ry"), nullptr);

  for (CGUI3DObjectViewer* viewer : viewers) viewer->SetRotationY(45.0f);
  // Differs from both the initial -5 and the viewer's default, so the final value can only come
  // from the saved state.
  viewers[0]->SetTranslationZ(-7.0f);
  Nimbal::SkinEngine::CSkinModel::CState state;
  data.GetModel().GetState(state);
  // Without this reset the viewers would still hold the changed values, and a SetState that did
  // nothing would pass. After the restore v is back at 45 and -7, while w stays at its reset angle
  // of 0.
  for (CGUI3DObjectViewer* viewer : viewers) viewer->ResetView();
  data.GetModel().SetState(state);
  EXPECT_NEAR(viewers[0]->GetRotationY(), 45.0f, 1e-3f);
  EXPECT_EQ(viewers[0]->GetTranslationZ(), -7.0f);
  EXPECT_EQ(viewers[1]->GetRotationY(), 0.0f);  // published, but not persistent
}

// ---- in a window ----

TEST(GraphElementsWindowTest, ASkinOfEveryGraphAnd3DElementLoadsQuietlyAndDraws) {
  Platform::Native::CWindow* window = Platform::Native::CreateWindow(
      nullptr, Platform::Native::MakeRect(0, 0, 200, 300), Platform::Native::kTitledWindowMask);
  Nimbal::GUI::CCustomWidget host;
  host.SetSize(C2DPoint(200, 300));
  ASSERT_TRUE(host.CreateInParentView(Platform::Native::ContentView(window)));
  NimbalTest::CTempFolder folder;
  std::unique_ptr<Nimbal::SkinEngine::CGUISkinWindow> skin(new Nimbal::SkinEngine::CGUISkinWindow());
  const std::string path = folder.Join("skin.xml");
  // The colour scale at the top left is red from end to end.
  NimbalTest::WriteTextFile(
      path, std::string("<SKIN>") + kModel +
                "<COLOR_SCALE param_info_id='p.info' low_color='#FF0000' high_color='#FF0000' width='20' "
                "height='10' h_align='left'/>"
                "<CURVE_GRAPH curve_id='c' width='40' height='20'/><XY_CURVES_GRAPH x_curve_id='c' y_curve_id='c'/>"
                "<CURVE_GRID curve_id='c' width='40' height='20'/><GRID x_param_info_id='p.info' x_positions_count='5'/>"
                "<CURVE_XSCALE curve_id='c' width='40' height='12'/><CURVE_YSCALE curve_id='c' width='20' "
                "height='40'/><SURFACE_COLORMAP_2DPLOT surface_id='s' width='20' height='20'/>"
                "<RULER param_info_id='p.info' positions_count='3' width='60'/>"
                "<VIEW_3D id='v' width='40' height='40'><COLOR_SURFACE_3D surface_id='s'>"
                "<GRID_3D x_param_info_id='p.info' y_param_info_id='p.info' z_param_info_id='p.info'/>"
                "</COLOR_SURFACE_3D><XY_CURVES_3D x_curve_id='c' y_curve_id='c'/></VIEW_3D></SKIN>");
  // Warnings are switched on and old reports dropped before Create, so the empty list below covers
  // everything this load reports.
  skin->SetShowWarnings(true);
  NimbalTest::TakeShownReports();
  ASSERT_TRUE(skin->Create(host, path.c_str(), true));
  EXPECT_EQ(NimbalTest::TakeShownReports(), std::vector<std::string>());
  Platform::Native::Display(window);
  // The point lies inside the 20 by 10 scale in the corner. Both ends of its colour range are red,
  // so the result does not depend on where along the scale the point falls.
  EXPECT_EQ(NimbalTest::PixelAt(window, 5, 5), 0xFF0000u);
  // The skin is destroyed before the host it was created in, and the window and shared resources
  // follow once nothing uses them.
  skin.reset();
  host.Destroy();
  Nimbal::GUI::GetPendingObjectsList().DestroyAll();
  Platform::Native::Release(window);
  Nimbal::GUI::CResourcesManager::GetInstance().ReleaseAll(true);
}

}  // namespace
