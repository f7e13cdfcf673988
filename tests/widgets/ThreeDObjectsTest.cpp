/*
 * Tests the 3D plot objects (a coloured surface, a grid and a curve with its band) by recording
 * the OpenGL calls their rendering makes and checking call order, vertices and colours. The
 * objects are never handed the recorder; it collects whatever Render issues while the fixture is
 * alive. Further tests nest objects to check that placement and visibility pass down to children
 * and that change events climb to the root. The last fixture puts a viewer in a real window and
 * reads pixels back, joining data, object tree and viewer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Nimbal/DataModel/GUIWidgets/3DGrid.h"
#include "Nimbal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Nimbal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Platform/Native/OpenGL.h"
#include "Platform/Native/Window.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"
#include "support/widgets/RecordingGL.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::GUI::OpenGL::C3DCompositeObject;
using Nimbal::GUI::OpenGL::CGUI3DObjectViewer;
using Nimbal::Graphics::CRGBColor;
using NimbalTest::CRecordingGL;
namespace Native = Platform::Native;

namespace {

// The x of each vertex, in order.
std::vector<float> Xs(const std::vector<CRecordingGL::CVertex>& vertices) {
  std::vector<float> xs;
  for (const auto& v : vertices) xs.push_back(v.x);
  return xs;
}

// Compares with a small tolerance because coordinates such as 1/3 come from float arithmetic.
void ExpectVertex(const CRecordingGL::CVertex& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6);
  EXPECT_NEAR(v.y, y, 1e-6);
  EXPECT_NEAR(v.z, z, 1e-6);
}

// The surface rises from -0.5 to 1.5 along x: its heights leave the unit cube.
class ColorSurface3DTest : public ::testing::Test {
protected:
  // Declared before the surface, which is built on it and so must not outlive it.
  NimbalTest::CTestSurface data{[](float x, float) { return 2.0f * x - 0.5f; }};
  C3DColorSurface surface{data};
  CRecordingGL gl;
};

TEST_F(ColorSurface3DTest, QuadsFollowThePositionsCountsWithHeightsUnclampedAndColoursClamped) {
  surface.SetLowColor(CRGBColor(255, 0, 0));
  surface.SetHighColor(CRGBColor(0, 0, 255));
  surface.SetOpacity(0.5f);
  surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(3);
  surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(4);
  surface.Render();
  EXPECT_EQ(gl.Count("Begin(QUADS)"), 1);
  // The first 40 characters end inside "Begin(QUADS)", enough to fix the order of the set-up calls
  // before the vertices.
  EXPECT_EQ(gl.Log().substr(0, 40), "PushMatrix Translate PolygonMode Begin(Q");
  EXPECT_EQ(gl.calls[gl.calls.size() - 2], "End");
  // 3 by 4 positions enclose 2 by 3 cells, each a quad of 4 vertices: 24 in all.
  ASSERT_EQ(gl.vertices.size(), 2u * 3u * 4u);
  // The first quad: (x, y, old) (x', y, new) (x', y', new) (x, y', old).
  ExpectVertex(gl.vertices[0], 0.0f, 0.0f, -0.5f);
  // At x = 0.5 the height is 2 * 0.5 - 0.5 = 0.5.
  ExpectVertex(gl.vertices[1], 0.5f, 0.0f, 0.5f);
  ExpectVertex(gl.vertices[2], 0.5f, 1.0f / 3, 0.5f);
  ExpectVertex(gl.vertices[3], 0.0f, 1.0f / 3, -0.5f);
  // The first column stands at -0.5 in the ramp's bottom colour, the last at
  // 1.5 in its top colour.
  const auto& low = gl.vertices[0];
  // The height -0.5 lies below the ramp, so the colour stops at pure red while the vertex keeps
  // its height.
  EXPECT_FLOAT_EQ(low.rgba[0], 1.0f);
  EXPECT_FLOAT_EQ(low.rgba[2], 0.0f);
  EXPECT_FLOAT_EQ(low.rgba[3], 0.5f);
  // The second to last vertex is the third corner of the last quad, (x', y', new), which is on the
  // last column: x = 1, height 2 * 1 - 0.5 = 1.5.
  const auto& high = gl.vertices[gl.vertices.size() - 2];
  EXPECT_FLOAT_EQ(high.z, 1.5f);
  EXPECT_NEAR(high.rgba[0], 0.0f, 1e-6);
  EXPECT_NEAR(high.rgba[2], 1.0f, 1e-6);
}

TEST_F(ColorSurface3DTest, SampleCountsDefaultCapAndGiveUp) {
  // Quads are samples minus one in each direction: 128 by 128 samples give 127 * 127, and 1023 by
  // 1 means that five million was cut to 1024 samples.
  const struct {
    const char* name;
    int xCount, yCount;
    size_t quads;
  } cases[] = {
      {"continuous axes take 128 samples", -1, -1, 127u * 127u},
      {"a huge count is capped over the same span", 5000000, 2, 1023u},
      {"one sample draws nothing", 1, 4, 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(c.xCount);
    surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(c.yCount);
    // The recorder accumulates, so it is emptied to count this case's vertices alone.
    gl.Clear();
    surface.Render();
    EXPECT_EQ(gl.vertices.size(), 4 * c.quads);
    if (c.quads == 0) {
      // With no quads the matrix push and pop still pair up, and neither the polygon mode nor a
      // Begin is issued.
      EXPECT_EQ(gl.Log(), "PushMatrix Translate PopMatrix");
    }
    if (!gl.vertices.empty()) {
      const std::vector<float> xs = Xs(gl.vertices);
      EXPECT_NEAR(xs[xs.size() - 2], 1.0f, 1e-5);  // the last column reaches the end of the axis
    }
  }
}

TEST_F(ColorSurface3DTest, TheDrawStyleChoosesThePolygonModeAndRedrawsOnlyOnChange) {
  NimbalTest::CEventRecorder recorder;
  surface.GetChangedEvent().Connect(recorder.Listener("changed"));
  // Two positions per axis give a single quad, which keeps each render small.
  surface.GetSurfaceViewer().GetXConfig().SetPositionsCount(2);
  surface.GetSurfaceViewer().GetYConfig().SetPositionsCount(2);
  // Drops whatever the connection and the new counts recorded, so the log below starts with the
  // styles.
  recorder.Clear();
  // The unknown style 7 falls back to filled polygons.
  const struct {
    int style;
    GLenum mode;
  } cases[] = {{k3DPoints, GL_POINT}, {k3DWireframe, GL_LINE}, {k3DSolid, GL_FILL}, {7, GL_FILL}};
  for (const auto& c : cases) {
    surface.SetDrawStyle(c.style);
    gl.Clear();
    surface.Render();
    ASSERT_EQ(gl.polygonModes.size(), 1u);
    EXPECT_EQ(gl.polygonModes[0], c.mode) << c.style;
  }
  surface.SetDrawStyle(7);
  surface.SetHighColor(CRGBColor(255, 255, 255));  // the default
  surface.SetLowColor(CRGBColor(1, 2, 3));
  // Four style changes and one low colour. Going from solid to 7 counts although both fill;
  // repeating 7 and setting the high colour it already has do not.
  EXPECT_EQ(recorder.Log(), "changed changed changed changed changed");
}

class Grid3DTest : public ::testing::Test {
protected:
  // The grid takes pointers to these three, so they are declared before it and outlive it.
  CParamInfo x{Nimbal::DataModel::Objects::eParamTypeFloat, 0.0f, 1.0f, 0.0f};
  CParamInfo y{Nimbal::DataModel::Objects::eParamTypeFloat, 0.0f, 1.0f, 0.0f};
  CParamInfo z{Nimbal::DataModel::Objects::eParamTypeFloat, 0.0f, 1.0f, 0.0f};
  C3DGrid grid{&x, &y, &z};
  CRecordingGL gl;
};

TEST_F(Grid3DTest, ContinuousAxesDrawElevenLinesEachFromTheDefaultPoint) {
  x.SetDefault(0.5f);
  grid.SetOpacity(0.25f);
  grid.Render();
  EXPECT_EQ(gl.Log(), "PushMatrix Translate Color Begin(LINES) Vertex End PopMatrix");
  // Three directions of 11 lines, each line drawn as two segments of two vertices: 132.
  ASSERT_EQ(gl.vertices.size(), 3u * 11u * 4u);
  EXPECT_FLOAT_EQ(gl.color[0], 225.0f / 255.0f);
  EXPECT_FLOAT_EQ(gl.color[3], 0.25f);
  // The x graduations, from the default up, then down: two segments each.
  const float expected[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const auto* v = &gl.vertices[4 * i];
    // The first segment runs along y at z = 0, the second along z at y = 0, since both of those
    // defaults are 0.
    ExpectVertex(v[0], expected[i], 0.0f, 0.0f);
    ExpectVertex(v[1], expected[i], 1.0f, 0.0f);
    ExpectVertex(v[2], expected[i], 0.0f, 0.0f);
    ExpectVertex(v[3], expected[i], 0.0f, 1.0f);
  }
  // Then the y lines along x, through x's default.
  ExpectVertex(gl.vertices[44], 0.0f, 0.0f, 0.0f);
  ExpectVertex(gl.vertices[45], 1.0f, 0.0f, 0.0f);
  ExpectVertex(gl.vertices[46], 0.5f, 0.0f, 0.0f);
  ExpectVertex(gl.vertices[47], 0.5f, 0.0f, 1.0f);
}

TEST_F(Grid3DTest, AHugeCountIsCappedAndASinglePositionDrawsNothing) {
  for (auto* config : {&grid.GetXConfig(), &grid.GetYConfig(), &grid.GetZConfig()}) config->SetPositionsCount(10000000);
  grid.Render();
  // The cap applies to each direction separately, and each line still takes 4 vertices.
  EXPECT_EQ(gl.vertices.size(), 3u * C3DGrid::kMaxLinesPerDirection * 4u);
  gl.Clear();
  // One position on z alone empties the whole grid, although x and y still have huge counts.
  grid.GetZConfig().SetPositionsCount(1);
  grid.Render();
  EXPECT_EQ(gl.Log(), "PushMatrix Translate PopMatrix");
}

class XYZCurves3DTest : public ::testing::Test {
protected:
  // A point of the drawn line is (xCurve(t), yCurve(t), t), so these two curves run from (0, 1, 0)
  // to (1, 0, 1).
  NimbalTest::CTestCurve xCurve{[](float t) { return t; }};
  NimbalTest::CTestCurve yCurve{[](float t) { return 1.0f - t; }};
  C3DXYZCurves curves{xCurve, yCurve};
  CRecordingGL gl;
};

TEST_F(XYZCurves3DTest, TwoPositionsDrawOneSegmentAndOneBandQuad) {
  curves.SetColor(CRGBColor(255, 0, 0));
  curves.SetOpacity(0.8f);
  curves.SetPositionsCount(2);
  curves.Render();
  EXPECT_EQ(gl.Log(), "PushMatrix Translate Begin(LINES) Color Vertex End Begin(QUADS) Color Vertex End PopMatrix");
  // Two vertices for the line, then four for the band.
  ASSERT_EQ(gl.vertices.size(), 6u);
  ExpectVertex(gl.vertices[0], 0.0f, 1.0f, 0.0f);
  ExpectVertex(gl.vertices[1], 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(gl.vertices[0].rgba[3], 0.8f);
  // The band reaches down to the line through both curves' defaults (0, 0).
  ExpectVertex(gl.vertices[2], 0.0f, 0.0f, 0.0f);
  ExpectVertex(gl.vertices[3], 0.0f, 1.0f, 0.0f);
  ExpectVertex(gl.vertices[4], 1.0f, 0.0f, 1.0f);
  ExpectVertex(gl.vertices[5], 0.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(gl.vertices[2].rgba[0], 1.0f);
  // The band takes the line's colour at half its opacity: 0.8 becomes 0.4.
  EXPECT_FLOAT_EQ(gl.vertices[2].rgba[3], 0.4f);
}

TEST_F(XYZCurves3DTest, CountsOfOneOrLessDrawNothingAndHugeCountsAreCapped) {
  for (const int count : {1, 0, -5}) {
    gl.Clear();
    curves.SetPositionsCount(count);
    curves.Render();
    EXPECT_EQ(gl.Log(), "PushMatrix Translate PopMatrix") << count;
  }
  gl.Clear();
  // The largest 32-bit int, so any addition to the raw count before capping would overflow.
  curves.SetPositionsCount(0x7FFFFFFF);
  curves.Render();
  const size_t segments = C3DXYZCurves::kMaxPositionsCount - 1;
  // Each segment costs 2 line vertices and 4 band vertices; all line vertices come first, which
  // the index below relies on.
  EXPECT_EQ(gl.vertices.size(), 2 * segments + 4 * segments);
  EXPECT_FLOAT_EQ(gl.vertices[2 * segments - 1].z, 1.0f);  // the line still ends at the end of the axes
}

// A tree of a composite holding a grid that holds a curve object.
class ObjectTree3DTest : public ::testing::Test {
protected:
  // The body runs after all members are initialised, so grid and curves exist although they are
  // declared further down. The listener is connected last, which keeps this set-up out of the log.
  ObjectTree3DTest() {
    root.AddChild(grid);
    grid->AddChild(curves);
    grid->SetPosition(0.5f, 0.0f, -1.0f);
    root.GetChangedEvent().Connect(recorder.Listener("root"));
  }
  // Shared by all three grid axes, so one change to it reaches the grid three times.
  CParamInfo info{Nimbal::DataModel::Objects::eParamTypeFloat, 0.0f, 1.0f, 0.0f};
  NimbalTest::CTestCurve curve{[](float t) { return t; }};
  C3DCompositeObject root;
  // Never deleted by the fixture: the grid is handed to the root, and the curve object to the
  // grid, through AddChild.
  C3DGrid* grid = new C3DGrid(&info, &info, &info);
  C3DXYZCurves* curves = new C3DXYZCurves(curve, curve);
  NimbalTest::CEventRecorder recorder;
  CRecordingGL gl;
};

TEST_F(ObjectTree3DTest, ChildrenDrawInsideTheirParentsPlacementAndHideWithIt) {
  curves->SetPositionsCount(2);
  root.Render();
  // Each child's push and pop nest inside its parent's, so the curves inherit the grid's
  // translation.
  EXPECT_EQ(gl.Log(), "PushMatrix Translate PushMatrix Translate Color Begin(LINES) Vertex End PushMatrix Translate "
                      "Begin(LINES) Color Vertex End Begin(QUADS) Color Vertex End PopMatrix PopMatrix PopMatrix");
  // Translations are recorded in drawing order: index 0 is the root's, index 1 the grid's.
  EXPECT_FLOAT_EQ(gl.translations[1].x, 0.5f);
  EXPECT_FLOAT_EQ(gl.translations[1].z, -1.0f);
  gl.Clear();
  grid->SetVisible(false);
  root.Render();
  // Hiding the grid also removes the curves below it, though they are still visible themselves.
  EXPECT_EQ(gl.Log(), "PushMatrix Translate PopMatrix");
}

TEST_F(ObjectTree3DTest, ChangesClimbToTheRootUnlessAnObjectOnTheWayIsHidden) {
  recorder.Clear();
  info.SetMax(2.0f);  // each of the grid's three axes tells
  curves->SetColor(CRGBColor(1, 1, 1));
  // Repeating the colour is not a change, so the two calls add only one event to the three from
  // the axes.
  curves->SetColor(CRGBColor(1, 1, 1));
  EXPECT_EQ(recorder.Count("root"), 3 + 1);
  recorder.Clear();
  grid->SetVisible(false);  // hiding is itself a change
  EXPECT_EQ(recorder.Log(), "root");
  recorder.Clear();
  // With the grid hidden, neither a change in its child nor one to its own opacity or axes may
  // reach the root.
  curves->SetColor(CRGBColor(2, 2, 2));
  grid->SetOpacity(0.5f);
  info.SetMax(3.0f);
  EXPECT_EQ(recorder.Size(), 0);
  grid->SetPosition(0.0f, 0.0f, 0.0f);  // placement always tells
  EXPECT_EQ(recorder.Log(), "root");
}

// The viewer in a window, drawn through OpenGL: a surface at height 1 in green.
class Viewer3DTest : public ::testing::Test {
protected:
  // Builds the scene before the viewer joins the window, so the first paint already has the
  // surface, the view and the size in place.
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 100, 100), Native::kTitledWindowMask);
    surface = new C3DColorSurface(data);
    // The data is 1 everywhere, the top of the ramp, so the whole quad takes the high colour.
    surface->SetHighColor(CRGBColor(0, 255, 0));
    surface->GetSurfaceViewer().GetXConfig().SetPositionsCount(2);
    surface->GetSurfaceViewer().GetYConfig().SetPositionsCount(2);
    viewer = new CGUI3DObjectViewer(new C3DCompositeObject);
    viewer->GetRoot().AddChild(surface);
    // Moves the scene 2 back; the surface at z = 1 then stands at -2 + 1 = -1, one unit before the
    // eye. ResetView below brings the default into force.
    viewer->SetDefaultTranslationZ(-2.0f);
    viewer->ResetView();
    viewer->SetSize(C2DPoint(40, 40));
    ASSERT_TRUE(viewer->CreateInWidget(*Nimbal::GUI::GetWidgetForView(Native::ContentView(window))));
  }
  void TearDown() override {
    // The viewer goes first, then the objects queued for later destruction, and the window last,
    // since the viewer lives in its content view. The fixture's data outlives them all.
    delete viewer;
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Native::Release(window);
  }
  unsigned Pixel(int x, int row) {
    // Paints the window first, so that the pixel read reflects changes made just before the call.
    Native::Display(window);
    return Native::ContextPixel(viewer->GetContext(), x, row);
  }

  NimbalTest::CTestSurface data{[](float, float) { return 1.0f; }};
  Native::CWindow* window = nullptr;
  C3DColorSurface* surface = nullptr;
  CGUI3DObjectViewer* viewer = nullptr;
};

TEST_F(Viewer3DTest, TheSceneRendersThroughTheViewTransformAndHidesWithTheRoot) {
  // One unit in front of the eye the quad from the origin covers the upper right quarter.
  EXPECT_EQ(Pixel(30, 10), 0x00FF00u);
  EXPECT_EQ(Pixel(10, 30), 0x000000u);
  EXPECT_EQ(Pixel(30, 30), 0x000000u);
  // The quad's x range goes from 0..1 to -0.5..0.5, so column 15, left of the centre at 20, is now
  // green.
  viewer->SetTranslationX(-0.5f);  // the scene moves left: the quad now covers the centre
  EXPECT_EQ(Pixel(15, 10), 0x00FF00u);
  viewer->GetRoot().SetVisible(false);
  EXPECT_EQ(Pixel(30, 10), 0x000000u);
}

TEST_F(Viewer3DTest, AChangeInTheTreeRedrawsTheViewer) {
  // Painting clears the pending redraw; without it the final check could pass before the data
  // changes.
  Native::Display(window);
  EXPECT_FALSE(Native::NeedsDisplay(viewer->GetNativeView()));
  // Nothing touches the viewer directly: the change must travel from the data through the surface
  // and the root to reach it.
  data.SetValue(NimbalTest::CBinaryFunctionOf([](float, float) { return 0.0f; }));
  EXPECT_TRUE(Native::NeedsDisplay(viewer->GetNativeView()));
}

}  // namespace
