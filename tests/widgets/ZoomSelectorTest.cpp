/*
 * Checks that a rectangle dragged on a pad turns into zoom and offset values for two axes, and
 * that the pointer position drives a further pair of parameters. Mouse input arrives either
 * straight through the SPad helpers or through a widget host, and the recording parameters log
 * each begin, set, changed and end. A gesture runs down, optional drag, up; the tests read the
 * zoom results after the release.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "gui/LightWidgetFixture.h"
#include "support/widgets/GraphFixtures.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CRecordingParam;
using NimbalTest::CFakeMouseEvent;
using NimbalTest::CRectRecorder;
using NimbalTest::CWidgetHost;

namespace {

// The default size of 201 x 101 puts the last pixel at (200, 100), so pointer positions divide
// evenly by 200 and 100. The six parameters precede pad because its constructor takes them.
struct SPad {
  explicit SPad(C2DPoint size = C2DPoint(201, 101))
      : x(2, 0.0f, 1.0f, 0.0f, "X"),
        y(2, 0.0f, 1.0f, 0.0f, "Y"),
        xZoom(2, 1.0f, 10.0f, 1.0f, "XZoom"),
        xOffset(2, 0.0f, 1.0f, 0.0f, "XOffset"),
        yZoom(2, 1.0f, 10.0f, 1.0f, "YZoom"),
        yOffset(2, 0.0f, 1.0f, 0.0f, "YOffset"),
        pad(x, y, xZoom, xOffset, yZoom, yOffset) {
    pad.SetSize(size);
  }
  void ClearLogs() {
    for (CRecordingParam* p : {&x, &y, &xZoom, &xOffset, &yZoom, &yOffset}) p->Clear();
  }
  void Down(int px, int py) {
    CFakeMouseEvent e(px, py, true);
    pad.GetMouseControl().OnLeftButtonDown(e);
  }
  void DragTo(int px, int py) {
    CFakeMouseEvent e(px, py, true);
    pad.GetMouseControl().OnMouseDrag(e);
  }
  void Up(int px, int py) {
    CFakeMouseEvent e(px, py);
    pad.GetMouseControl().OnLeftButtonUp(e);
  }
  CRecordingParam x, y, xZoom, xOffset, yZoom, yOffset;
  CGUIXYZoomSelector pad;
};

TEST(XYZoomSelector, ADraggedRectangleBecomesZoomAndCentredOffset) {
  SPad p;
  CWidgetHost host(C2DPoint(260, 140));
  host.Add(p.pad, C2DPoint(0, 0));
  host.Drag(C2DPoint(50, 20), C2DPoint(149, 69));
  // Both end pixels count: 149 − 50 + 1 = 100 wide and 69 − 20 + 1 = 50 high, giving 201 / 100 and
  // 101 / 50.
  EXPECT_NEAR(p.xZoom.GetValue(), 2.01f, 1e-5);
  EXPECT_NEAR(p.yZoom.GetValue(), 2.02f, 1e-5);
  // The offset is (centre × zoom − 0.5) / (zoom − 1). Here the centre is (50 + 100 / 2) / 200 =
  // 0.5, so (1.005 − 0.5) / 1.01 = 0.5.
  EXPECT_NEAR(p.xOffset.GetValue(), 0.5f, 1e-5);
  EXPECT_NEAR(p.yOffset.GetValue(), (0.55 * 2.02 - 0.5) / 1.02, 1e-5);  // ≈ 0.599
  EXPECT_EQ(p.xZoom.Log(), "begin set(2.01) changed end");
  EXPECT_NEAR(p.x.GetValue(), 149.0f / 200.0f, 1e-6);  // the pointer, y counted from the bottom
  EXPECT_NEAR(p.y.GetValue(), 31.0f / 100.0f, 1e-6);
  EXPECT_EQ(p.pad.GetSelectionGraphics().GetSelection(), C2DRectangle(149, 69, 0, 0));
  host.Remove(p.pad);
}

TEST(XYZoomSelector, AnEndBeyondThePadIsClampedToIt) {
  SPad p;
  p.Down(150, 50);
  p.Up(400, 300);  // clamped to (200, 100): a 51 x 51 selection
  EXPECT_NEAR(p.xZoom.GetValue(), 201.0f / 51.0f, 1e-5);
  EXPECT_NEAR(p.yZoom.GetValue(), 101.0f / 51.0f, 1e-5);
}

TEST(XYZoomSelector, AClickWithoutMovementKeepsTheZoomAndTheOffsets) {
  SPad p;
  p.Down(60, 30);
  p.Up(60, 30);
  // The log has no "changed" because the zoom was 1 already. The offsets get no set at all, as
  // their formula divides by zoom − 1, which is 0 here.
  EXPECT_EQ(p.xZoom.Log(), "begin set(1) end");
  EXPECT_EQ(p.xOffset.Log(), "begin end");
  EXPECT_EQ(p.yOffset.Log(), "begin end");
}

TEST(XYZoomSelector, TheOutlineShowsWhileDraggingAndHidesOnRelease) {
  SPad p;
  CRectRecorder redraws;
  p.pad.GetSelectionGraphics().GetRedrawEvent().Connect(redraws);
  p.Down(50, 20);
  p.DragTo(80, 40);
  EXPECT_EQ(p.pad.GetSelectionGraphics().GetSelection(), C2DRectangle(50, 20, 31, 21));
  ASSERT_GE(redraws.rects.size(), 2u);
  EXPECT_EQ(redraws.rects.back(), C2DRectangle(50, 20, 31, 21));  // the old area, then the new one
  NimbalTest::CGraphSurface shown;
  p.pad.GetGraphics().Draw(shown, nullptr);
  ASSERT_EQ(shown.outlines.size(), 1u);
  // The outline starts at (0, 0) because the origin is first moved to the selection's corner.
  EXPECT_EQ(shown.outlines[0], C2DRectangle(0, 0, 31, 21));
  EXPECT_EQ(shown.calls[1], "TranslateOrigin");

  p.Up(80, 40);
  NimbalTest::CGraphSurface hidden;
  p.pad.GetGraphics().Draw(hidden, nullptr);
  EXPECT_TRUE(hidden.outlines.empty());
  // Release leaves an empty selection at the pointer, and its redraw comes last.
  EXPECT_EQ(redraws.rects.back(), C2DRectangle(80, 40, 0, 0));
}

TEST(XYZoomSelector, AltClickAndRightClickRestoreTheDefaultsInOneCapture) {
  SPad p;
  CWidgetHost host(C2DPoint(260, 140));
  host.Add(p.pad, C2DPoint(0, 0));
  for (int way = 0; way < 2; ++way) {
    p.xZoom.SetValue(4.0f);
    p.yOffset.SetValue(0.7f);
    // Drops the entries made by the setup and by the previous pass, so the logs below hold one
    // gesture only.
    p.ClearLogs();
    if (way == 0) {
      host.Click(C2DPoint(30, 30), CWidgetHost::kAlt);
    } else {
      host.RightDown(C2DPoint(30, 30));
      host.RightUp(C2DPoint(30, 30));
    }
    EXPECT_EQ(p.xZoom.Log(), "begin set(1) changed end");
    EXPECT_EQ(p.yOffset.Log(), "begin set(0) changed end");
    // yZoom was never moved from 1, so it is set again without a "changed".
    EXPECT_EQ(p.yZoom.Log(), "begin set(1) end");
  }
  host.Remove(p.pad);
}

TEST(XYZoomSelector, APadOnePixelWideSetsNoZoom) {
  SPad p(C2DPoint(1, 50));
  p.Down(0, 10);
  p.Up(0, 40);
  // One pixel of width leaves size − 1 = 0 to divide by. The height alone would allow a zoom, yet
  // neither axis is set, while begin and end still pair up.
  EXPECT_EQ(p.xZoom.Log(), "begin end");
  EXPECT_EQ(p.yZoom.Log(), "begin end");
}

}  // namespace
