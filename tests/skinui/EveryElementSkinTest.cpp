// One skin holding every GUI element of the skin language, loaded into a
// headless window: it loads without a warning or an error and draws.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/ResourcesManager.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Window.h"
#include "graphics/ImageFiles.h"
#include "skinui/SkinUITestSupport.h"
#include "support/PixelProbe.h"
#include "support/TempFolder.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;

// Loads a single skin through the complete window path, from a file on disk to pixels. The MODEL
// comes first and supplies the parameters, string, curve and surface that the elements in the
// three columns name by identifier, with a.info naming the information of parameter a. Elements
// that need an enclosing one are nested, such as the tooltips in their texts and the 3D grid in
// its surface inside the viewer. The test writes the skin and its image to a temporary folder,
// creates the skin in a host widget, checks the collected reports and then samples the window.
const char kSkin[] =
    "<SKIN><MODEL><PARAM id='a' min='0' max='10'/><PARAM id='b' min='0' max='1' max_positions='2'/>"
    "<PARAM id='c' min='0' max='10'/><STRING id='title' default='t'/>"
    "<FORMULA_CURVE id='k' formula='x'/><FORMULA_SURFACE id='s' formula='x*y'/></MODEL>"
    "<ROW v_align='top'><COLUMN h_align='left'>"
    "<IMAGE image='red.png' width='20' height='20'/>"
    "<TEXT value='text'/><TEXT_FIELD string_id='title'/><TEXT_EDIT_BOX string_id='title'/>"
    "<PARAM_TEXT param_id='a'><PARAM_TOOLTIP param_id='a'/></PARAM_TEXT>"
    "<PARAM_TEXT_EDIT_BOX param_id='a'/>"
    "<PARAM_TEXT_CONTROL param_id='a'><TOOLTIP text='tip'/></PARAM_TEXT_CONTROL>"
    "<IMAGE_GROUP_BOX image='red.png' width='30' height='10'/>"
    "<IMAGE_ACTION_BUTTON image='red.png'/><INVISIBLE_ACTION_BUTTON width='5' height='5'/>"
    "<LAYER_STACK><CELL/></LAYER_STACK><TABLE><TABLE_ROW><CELL/></TABLE_ROW></TABLE>"
    "</COLUMN><COLUMN>"
    "<IMAGE_PARAM_BUTTON param_id='b' image='red.png'/>"
    "<IMAGE_PARAM_TOGGLE_SWITCH param_id='b' image='red.png'/>"
    "<INVISIBLE_PARAM_TOGGLE_SWITCH param_id='b' width='5' height='5'/>"
    "<IMAGE_PARAM_MENU_BUTTON param_id='b' image='red.png'/>"
    "<INVISIBLE_PARAM_MENU_BUTTON param_id='b' width='5' height='5'/>"
    "<INVISIBLE_PARAM_BUTTON param_id='b' width='5' height='5'/>"
    "<IMAGE_PARAM_KNOB param_id='a' image='red.png'/><IMAGE_PARAM_METER param_id='c' image='red.png'/>"
    "<IMAGE_PARAM_SLIDER param_id='c' image='red.png' thumb_image='red.png'/>"
    "<IMAGE_PARAM_LINEAR_METER param_id='c' image='red.png' thumb_image='red.png'/>"
    "<XY_PARAM_PAD x_param_id='a' y_param_id='c' width='10' height='10'/>"
    "<XY_ZOOM_SELECT_PAD x_zoom_param_id='c' width='10' height='10'/>"
    "<XYZ_IMAGE_PARAM_JOYSTICK x_param_id='a' y_param_id='c' thumb_image='red.png' width='20' height='20'/>"
    "<XYZ_PARAM_SCRATCH_PAD x_param_id='a' width='10' height='10'/>"
    "</COLUMN><COLUMN>"
    "<COLOR_SCALE param_info_id='a.info' width='20' height='10'/>"
    "<CURVE_GRAPH curve_id='k' width='40' height='20'/><XY_CURVES_GRAPH x_curve_id='k' y_curve_id='k'/>"
    "<CURVE_GRID curve_id='k' width='40' height='20'/><GRID x_param_info_id='a.info' x_positions_count='5'/>"
    "<CURVE_XSCALE curve_id='k' width='40' height='12'/><CURVE_YSCALE curve_id='k' width='20' height='40'/>"
    "<SURFACE_COLORMAP_2DPLOT surface_id='s' width='20' height='20'/>"
    "<RULER param_info_id='a.info' positions_count='3' width='60'/>"
    "<VIEW_3D width='40' height='40'><COLOR_SURFACE_3D surface_id='s'>"
    "<GRID_3D x_param_info_id='a.info' y_param_info_id='a.info' z_param_info_id='a.info'/>"
    "</COLOR_SURFACE_3D><XY_CURVES_3D x_curve_id='k' y_curve_id='k'/></VIEW_3D>"
    "</COLUMN></ROW></SKIN>";

TEST(EveryElementSkinTest, ASkinOfEveryElementLoadsQuietlyAndDraws) {
  NimbalTest::CTempFolder folder;
  // Written to the same folder as skin.xml, because the skin names the image by its bare file
  // name.
  GraphicsTest::WriteFile(folder.Join("red.png"), GraphicsTest::MakeRgbaPng(10, 10, 255, 0, 0, 255));
  const std::string path = folder.Join("skin.xml");
  NimbalTest::WriteTextFile(path, kSkin);
  Native::CWindow* window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 400, 600), Native::kTitledWindowMask);
  Nimbal::GUI::CCustomWidget host;
  host.SetSize(C2DPoint(400, 600));
  ASSERT_TRUE(host.CreateInParentView(Native::ContentView(window)));
  {
    // The inner block destroys the skin while its host and the window still exist.
    std::unique_ptr<Nimbal::SkinEngine::CGUISkinWindow> skin(new Nimbal::SkinEngine::CGUISkinWindow());
    // Has to be set before Create, so that a warning raised during loading is reported and fails
    // the check below.
    skin->SetShowWarnings(true);
    // Discards reports left by earlier tests, so the next call returns only what this load
    // produced.
    NimbalTest::TakeShownReports();
    EXPECT_TRUE(skin->Create(host, path.c_str(), true));
    EXPECT_EQ(NimbalTest::TakeShownReports(), std::vector<std::string>());
    Native::Display(window);
    // The red images (plain, group box, buttons, knob, meter, slider, thumbs) show.
    int red = 0;
    // Every second pixel in both directions is sampled, 200 by 300 points. A 20 by 20 image covers
    // 10 by 10 of them, exactly 100, so a count above 100 cannot come from the plain IMAGE alone;
    // other elements must have drawn their red too.
    for (int y = 0; y < 600; y += 2) {
      for (int x = 0; x < 400; x += 2) red += NimbalTest::PixelAt(window, x, y) == 0xFF0000u ? 1 : 0;
    }
    EXPECT_GT(red, 100);
  }
  // The host goes first, then objects whose destruction was put off, then the window. The shared
  // resources are released last, when no widget can be using them.
  host.Destroy();
  Nimbal::GUI::GetPendingObjectsList().DestroyAll();
  Native::Release(window);
  Nimbal::GUI::CResourcesManager::GetInstance().ReleaseAll(true);
}

}  // namespace
