// The published 3D view texts: read-only strings that read the view's current
// driver texts on every access.

#include <string>

#include <gtest/gtest.h>

#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"
#include "skinui/SkinUITestSupport.h"
#include "support/EventRecorder.h"

namespace {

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
  CTestView view;
};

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
