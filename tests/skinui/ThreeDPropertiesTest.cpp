// The published 3D properties: objects' opacity, visibility and draw style,
// the view's ratios and transforms (with their events, captures and the saved
// viewpoint), and the driver texts, read afresh on every access.

#include <string>

#include <gtest/gtest.h>

#include "Nimbal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Nimbal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"
#include "skinui/SkinUITestSupport.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"

namespace {

using Nimbal::DataModel::GUIWidgets::C3DColorSurface;
using Nimbal::DataModel::GUIWidgets::C3DXYZCurves;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::ICaptureString;
using Nimbal::DataModel::Objects::IConstCaptureString;
namespace SE = Nimbal::SkinEngine;

// A view whose context "appears" when the test says so.
class CTestView : public Nimbal::GUI::OpenGL::COpenGLWidgetBase {
public:
  void MakeContext() {
    m_vendor = "Vendor A";
    m_renderer = "Renderer B";
    m_version = "2.1";
  }

protected:
  void InitGL() override {}
  void RenderGL() override {}
};

class ThreeDPropertiesTest : public NimbalTest::CSkinUIFixture {
protected:
  void TearDown() override { data.TearDown(); }
  void Refer(const char* name) { handler.GetModelFactory().GetExposure()->AddReference(name); }
  IConstCaptureString* Find(const char* name) {
    return SE::FindObject<IConstCaptureString>(&data.GetModel().GetAllObjects(), name, false);
  }
  bool Publish(const char* id) {
    Nimbal::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("id", id);
    return SE::PublishOpenGLStrings(handler.GetModelFactory(), attributes, view);
  }
  static Nimbal::Containers::CNamedAttributes Id(const char* id) {
    Nimbal::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("id", id);
    return attributes;
  }
  ICaptureParam* Param(const std::string& name) {
    return SE::FindObject<ICaptureParam>(&data.GetModel().GetAllObjects(), name.c_str(), false);
  }
  std::string Text(ICaptureParam& param, float value) {
    char* text = nullptr;
    param.GetInfo().GetValueToText()->ToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
  }
  CTestView view;
};

TEST_F(ThreeDPropertiesTest, ObjectPropertiesKeepOutOfRangeDefaultsAndAnnounceEveryWrite) {
  NimbalTest::CTestSurface values{[](float x, float) { return x; }};
  C3DColorSurface surface(values);
  surface.SetDrawStyle(0);  // points, below the published range
  NimbalTest::CTestCurve curve([](float x) { return x; });
  C3DXYZCurves curves(curve, curve);
  for (const char* name : {"s.opacity", "s.visible", "s.draw_style", "c.positions_count"}) Refer(name);
  SE::CSkinModelFactory& factory = handler.GetModelFactory();
  ASSERT_TRUE(SE::Publish3DObjectProperties(factory, Id("s"), surface));
  ASSERT_TRUE(SE::PublishColorSurface3DProperties(factory, Id("s"), surface));
  ASSERT_TRUE(SE::PublishXYZCurves3DProperties(factory, Id("c"), curves));

  const struct {
    const char* name;
    int type;
    float min, max, defaultValue;
    const char* defaultText;
  } cases[] = {
      {"s.opacity", 2, 0, 1, 1, "1.00"},
      {"s.visible", 0, 0, 1, 1, "true"},
      {"s.draw_style", 1, 1, 2, 0, "Out Of Bounds"},
      {"c.positions_count", 1, 0, 2147483648.0f, 1024, "1024.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ICaptureParam* param = Param(c.name);
    ASSERT_NE(param, nullptr);
    EXPECT_STREQ(param->GetInfo().GetName(), c.name);
    EXPECT_EQ(param->GetInfo().GetType(), c.type);
    EXPECT_EQ(param->GetInfo().GetMin(), c.min);
    EXPECT_EQ(param->GetInfo().GetMax(), c.max);
    EXPECT_EQ(param->GetInfo().GetDefault(), c.defaultValue);
    EXPECT_EQ(Text(*param, c.defaultValue), c.defaultText);
  }
  EXPECT_EQ(Text(*Param("s.draw_style"), 1.0f), "wireframe");
  EXPECT_EQ(Text(*Param("s.draw_style"), 2.0f), "solid");

  Param("c.positions_count")->SetValue(99.9f);
  EXPECT_EQ(curves.GetPositionsCount(), 99);
  Param("s.draw_style")->SetValue(1.7f);
  EXPECT_EQ(surface.GetDrawStyle(), 1);

  // A hidden object stores its opacity without a change of its own; the
  // wrapper still announces the write.
  NimbalTest::CEventRecorder recorder;
  surface.GetChangedEvent().Connect(recorder.Listener("object"));
  Param("s.opacity")->GetValueChangedEventProvider().Connect(recorder.Listener("opacity"));
  Param("s.visible")->SetValue(0.0f);
  recorder.Clear();
  Param("s.opacity")->SetValue(0.25f);
  EXPECT_EQ(surface.GetOpacity(), 0.25f);
  EXPECT_EQ(recorder.Log(), "opacity");
  data.TearDown();
}

class CBlankObject : public Nimbal::GUI::OpenGL::C3DCompositeObject {};

TEST_F(ThreeDPropertiesTest, ViewRatiosAndTransformsWithTheirEventsCapturesAndSavedViewpoint) {
  Nimbal::GUI::OpenGL::CGUI3DObjectViewer viewer(new CBlankObject);
  viewer.SetXRatio(2.0f);
  viewer.SetTranslationZ(-2.0f);
  for (const char* name : {"v.x_ratio", "v.transform.tx", "v.transform.tz", "v.transform.rx", "v.transform.ry"}) {
    Refer(name);
  }
  Nimbal::Containers::CNamedAttributes attributes = Id("v");
  attributes.SetAttribute("persistent_viewpoint", "true");
  ASSERT_TRUE(SE::PublishView3DProperties(handler.GetModelFactory(), attributes, viewer));
  EXPECT_STREQ(handler.GetModelFactory().GetPersistentIds(),
               "v.transform.tx;v.transform.tz;v.transform.rx;v.transform.ry");

  const struct {
    const char* name;
    float min, max, defaultValue;
  } cases[] = {{"v.x_ratio", 0, 1, 2}, {"v.transform.tx", -10, 10, 0}, {"v.transform.tz", -20, 0, -2},
               {"v.transform.rx", -180, 180, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ICaptureParam* param = Param(c.name);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetInfo().GetType(), 2);
    EXPECT_EQ(param->GetInfo().GetMin(), c.min);
    EXPECT_EQ(param->GetInfo().GetMax(), c.max);
    EXPECT_EQ(param->GetInfo().GetDefault(), c.defaultValue);
  }

  NimbalTest::CEventRecorder recorder;
  ICaptureParam& ratio = *Param("v.x_ratio");
  ICaptureParam& rx = *Param("v.transform.rx");
  ratio.GetValueChangedEventProvider().Connect(recorder.Listener("ratio"));
  rx.GetValueChangedEventProvider().Connect(recorder.Listener("rx"));
  rx.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  rx.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  ratio.SetValue(0.5f);
  ratio.SetValue(0.5f);  // unchanged for the view, announced by the wrapper
  rx.SetValue(0.0f);     // unchanged: the view fires nothing
  rx.SetValue(90.0f);
  EXPECT_NEAR(rx.GetValue(), 90.0f, 1e-4f);
  EXPECT_EQ(viewer.GetXRatio(), 0.5f);
  // A gesture on the view is the transforms' capture.
  viewer.GetCapture().BeginCapture();
  EXPECT_TRUE(rx.IsCaptured());
  viewer.GetCapture().EndCapture();
  EXPECT_EQ(recorder.Log(), "ratio ratio rx begin end");
  data.TearDown();
}

TEST_F(ThreeDPropertiesTest, TransformsAreSavedOnlyWithAPersistentViewpointOfExactlyTrue) {
  Nimbal::GUI::OpenGL::CGUI3DObjectViewer viewer(new CBlankObject);
  Refer("v.transform.ty");
  for (const char* value : {"", "True", "yes"}) {
    Nimbal::Containers::CNamedAttributes attributes = Id("v");
    if (*value) attributes.SetAttribute("persistent_viewpoint", value);
    ASSERT_TRUE(SE::PublishView3DProperties(handler.GetModelFactory(), attributes, viewer)) << value;
    EXPECT_NE(Param("v.transform.ty"), nullptr);
    EXPECT_STREQ(handler.GetModelFactory().GetPersistentIds(), "") << value;
    data.TearDown();
  }
}

TEST_F(ThreeDPropertiesTest, DriverTextsReadEmptyUntilTheContextExistsAndAnnounceNothing) {
  Refer("v.vendor");
  Refer("v.renderer");
  Refer("v.version.info");  // only the name itself publishes a text
  ASSERT_TRUE(Publish("v"));
  ASSERT_EQ(Find("v.version"), nullptr);
  IConstCaptureString* vendor = Find("v.vendor");
  IConstCaptureString* renderer = Find("v.renderer");
  ASSERT_NE(vendor, nullptr);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(SE::FindObject<ICaptureString>(&data.GetModel().GetAllObjects(), "v.vendor", false), nullptr);
  EXPECT_STREQ(vendor->GetInfo().GetName(), "v.vendor");
  EXPECT_STREQ(vendor->GetInfo().GetDefault(), "");
  EXPECT_STREQ(vendor->GetValue(), "");

  NimbalTest::CEventRecorder recorder;
  vendor->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  view.MakeContext();
  EXPECT_STREQ(vendor->GetValue(), "Vendor A");
  EXPECT_STREQ(renderer->GetValue(), "Renderer B");
  EXPECT_EQ(recorder.Log(), "");
}

TEST_F(ThreeDPropertiesTest, NoIdPublishesNothingAndATakenNameFails) {
  Refer(".vendor");
  Refer("v.vendor");
  EXPECT_TRUE(Publish(""));
  EXPECT_EQ(Find(".vendor"), nullptr);
  EXPECT_TRUE(Publish("v"));
  EXPECT_FALSE(Publish("v"));
}

}  // namespace
