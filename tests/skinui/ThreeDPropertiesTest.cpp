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
  // Fills the strings inherited from the base widget directly and raises no event, so a text
  // published earlier can show them just by reading the view again.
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
  // Members of a derived fixture are destroyed before those of its base, so the published texts
  // are torn down here, while the view they read still exists.
  void TearDown() override { data.TearDown(); }
  bool Publish(const char* id) { return SE::PublishOpenGLStrings(handler.GetModelFactory(), WithId(id), view); }
  CTestView view;
};

// Checks the published records against the objects' state at publishing time, then writes through
// the published parameters and reads the objects back.
TEST_F(ThreeDPropertiesTest, ObjectPropertiesKeepOutOfRangeDefaultsAndAnnounceEveryWrite) {
  NimbalTest::CTestSurface values{[](float x, float) { return x; }};
  C3DColorSurface surface(values);
  surface.SetDrawStyle(0);  // points, below the published range
  NimbalTest::CTestCurve curve([](float x) { return x; });
  C3DXYZCurves curves(curve, curve);
  // A property is published when a skin refers to its name, so the references have to be recorded
  // before the Publish calls below.
  for (const char* name : {"s.opacity", "s.visible", "s.draw_style", "c.positions_count"}) ReferTo(name);
  SE::CSkinModelFactory& factory = handler.GetModelFactory();
  ASSERT_TRUE(SE::Publish3DObjectProperties(factory, WithId("s"), surface));
  ASSERT_TRUE(SE::PublishColorSurface3DProperties(factory, WithId("s"), surface));
  ASSERT_TRUE(SE::PublishXYZCurves3DProperties(factory, WithId("c"), curves));

  // The default is the object's value at publishing and is not pulled into the range: draw_style
  // keeps 0 although its range is 1 to 2, and its text then reads "Out Of Bounds".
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
    ICaptureParam* param = Published(c.name);
    ASSERT_NE(param, nullptr);
    ExpectRecord(param->GetInfo(), c.name, c.type, c.min, c.max, c.defaultValue);
    EXPECT_EQ(ValueText(param->GetInfo(), c.defaultValue), c.defaultText);
  }
  EXPECT_EQ(ValueText(Published("s.draw_style")->GetInfo(), 1.0f), "wireframe");
  EXPECT_EQ(ValueText(Published("s.draw_style")->GetInfo(), 2.0f), "solid");

  // Integer properties drop the fraction and do not round: 99.9 becomes 99, and 1.7 below becomes
  // style 1 where rounding would give 2.
  Published("c.positions_count")->SetValue(99.9f);
  EXPECT_EQ(curves.GetPositionsCount(), 99);
  Published("s.draw_style")->SetValue(1.7f);
  EXPECT_EQ(surface.GetDrawStyle(), 1);

  // A hidden object stores its opacity without a change of its own; the
  // wrapper still announces the write.
  NimbalTest::CEventRecorder recorder;
  surface.GetChangedEvent().Connect(recorder.Listener("object"));
  Published("s.opacity")->GetValueChangedEventProvider().Connect(recorder.Listener("opacity"));
  // Hiding the surface comes first because the silent opacity change depends on it. Clearing the
  // recorder then drops whatever the hiding itself logged.
  Published("s.visible")->SetValue(0.0f);
  recorder.Clear();
  Published("s.opacity")->SetValue(0.25f);
  EXPECT_EQ(surface.GetOpacity(), 0.25f);
  // "object" is missing from the log, which shows that the event came from the published parameter
  // and not from the surface.
  EXPECT_EQ(recorder.Log(), "opacity");
  // The surface and the curves are locals and die when this body ends, before the fixture's
  // TearDown runs, so what was published over them must go now. The fixture's later call is then a
  // second one.
  data.TearDown();
}

class CBlankObject : public Nimbal::GUI::OpenGL::C3DCompositeObject {};

// Follows one viewer through publishing, the list of ids to save, the event order of writes and
// the capture shared with the view's own gesture.
TEST_F(ThreeDPropertiesTest, ViewRatiosAndTransformsWithTheirEventsCapturesAndSavedViewpoint) {
  Nimbal::GUI::OpenGL::CGUI3DObjectViewer viewer(new CBlankObject);
  // Both values are set before publishing so that they turn up as defaults below. The ratio of 2
  // lies above its published range of 0 to 1 and is still kept.
  viewer.SetXRatio(2.0f);
  viewer.SetTranslationZ(-2.0f);
  for (const char* name : {"v.x_ratio", "v.transform.tx", "v.transform.tz", "v.transform.rx", "v.transform.ry"}) {
    ReferTo(name);
  }
  Nimbal::Containers::CNamedAttributes attributes = WithId("v");
  attributes.SetAttribute("persistent_viewpoint", "true");
  ASSERT_TRUE(SE::PublishView3DProperties(handler.GetModelFactory(), attributes, viewer));
  // The ratio is published but not saved, and ty is missing because nothing referred to it. What
  // remains is the four referred transforms.
  EXPECT_STREQ(handler.GetModelFactory().GetPersistentIds(),
               "v.transform.tx;v.transform.tz;v.transform.rx;v.transform.ry");

  const struct {
    const char* name;
    float min, max, defaultValue;
  } cases[] = {{"v.x_ratio", 0, 1, 2}, {"v.transform.tx", -10, 10, 0}, {"v.transform.tz", -20, 0, -2},
               {"v.transform.rx", -180, 180, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ICaptureParam* param = Published(c.name);
    ASSERT_NE(param, nullptr);
    ExpectRecord(param->GetInfo(), c.name, 2, c.min, c.max, c.defaultValue);
  }

  // Expected log, step by step: the two ratio writes give "ratio ratio", writing 0 to rx gives
  // nothing as it already is 0, writing 90 gives "rx", and the gesture gives "begin end".
  NimbalTest::CEventRecorder recorder;
  ICaptureParam& ratio = *Published("v.x_ratio");
  ICaptureParam& rx = *Published("v.transform.rx");
  ratio.GetValueChangedEventProvider().Connect(recorder.Listener("ratio"));
  rx.GetValueChangedEventProvider().Connect(recorder.Listener("rx"));
  rx.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  rx.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  ratio.SetValue(0.5f);
  ratio.SetValue(0.5f);  // unchanged for the view, announced by the wrapper
  rx.SetValue(0.0f);     // unchanged: the view fires nothing
  rx.SetValue(90.0f);
  // Compared with a tolerance, unlike the ratio below, which must come back exactly.
  EXPECT_NEAR(rx.GetValue(), 90.0f, 1e-4f);
  EXPECT_EQ(viewer.GetXRatio(), 0.5f);
  // A gesture on the view is the transforms' capture.
  viewer.GetCapture().BeginCapture();
  EXPECT_TRUE(rx.IsCaptured());
  viewer.GetCapture().EndCapture();
  EXPECT_EQ(recorder.Log(), "ratio ratio rx begin end");
  // The viewer is a local of this body, so its published parameters are removed before it is
  // destroyed.
  data.TearDown();
}

TEST_F(ThreeDPropertiesTest, TransformsAreSavedOnlyWithAPersistentViewpointOfExactlyTrue) {
  Nimbal::GUI::OpenGL::CGUI3DObjectViewer viewer(new CBlankObject);
  ReferTo("v.transform.ty");
  // The empty entry stands for an absent attribute, since it is skipped when the attributes are
  // built. "True" and "yes" show that the comparison is case sensitive and accepts no synonyms.
  for (const char* value : {"", "True", "yes"}) {
    Nimbal::Containers::CNamedAttributes attributes = WithId("v");
    if (*value) attributes.SetAttribute("persistent_viewpoint", value);
    ASSERT_TRUE(SE::PublishView3DProperties(handler.GetModelFactory(), attributes, viewer)) << value;
    EXPECT_NE(Published("v.transform.ty"), nullptr);
    EXPECT_STREQ(handler.GetModelFactory().GetPersistentIds(), "") << value;
    // Frees the names for the next pass, as publishing a taken name fails. The reference made
    // before the loop survives this, because later passes still find ty published.
    data.TearDown();
  }
}

TEST_F(ThreeDPropertiesTest, DriverTextsReadEmptyUntilTheContextExistsAndAnnounceNothing) {
  ReferTo("v.vendor");
  ReferTo("v.renderer");
  ReferTo("v.version.info");  // only the name itself publishes a text
  ASSERT_TRUE(Publish("v"));
  ASSERT_EQ(Published<IConstCaptureString>("v.version"), nullptr);
  IConstCaptureString* vendor = Published<IConstCaptureString>("v.vendor");
  IConstCaptureString* renderer = Published<IConstCaptureString>("v.renderer");
  ASSERT_NE(vendor, nullptr);
  ASSERT_NE(renderer, nullptr);
  // The writable interface is not found under the same name, so a skin can read the driver text
  // but not set it.
  EXPECT_EQ(Published<ICaptureString>("v.vendor"), nullptr);
  EXPECT_STREQ(vendor->GetInfo().GetName(), "v.vendor");
  EXPECT_STREQ(vendor->GetInfo().GetDefault(), "");
  // Before the context exists the text is an empty string and not null, which a string comparison
  // with "" would reject.
  EXPECT_STREQ(vendor->GetValue(), "");

  NimbalTest::CEventRecorder recorder;
  vendor->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  view.MakeContext();
  // The pointers were obtained before the context appeared, so this proves that the value is
  // fetched on access and not copied at publishing.
  EXPECT_STREQ(vendor->GetValue(), "Vendor A");
  EXPECT_STREQ(renderer->GetValue(), "Renderer B");
  EXPECT_EQ(recorder.Log(), "");
}

// An element without an id has nothing to publish, which counts as success, whereas a name
// collision is reported as a failure.
TEST_F(ThreeDPropertiesTest, NoIdPublishesNothingAndATakenNameFails) {
  ReferTo(".vendor");
  ReferTo("v.vendor");
  EXPECT_TRUE(Publish(""));
  EXPECT_EQ(Published<IConstCaptureString>(".vendor"), nullptr);
  EXPECT_TRUE(Publish("v"));
  // The first call has already taken "v.vendor", so repeating it with the same id returns false.
  EXPECT_FALSE(Publish("v"));
}

}  // namespace
