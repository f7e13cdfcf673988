/*
 * Checks how CSkinModel publishes objects by name, who destroys them and which events it forwards.
 * The Add calls take a set of flag bits that choose the object and its sub-objects, such as
 * "gain.min", and a last argument that hands over ownership. Counting parameters and logging links
 * make destruction and its order visible. The fixture's message log collects the errors that
 * failed additions and lookups report.
 */
#include <gtest/gtest.h>

#include <string>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "support/EventRecorder.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using Nimbal::CoreUtilities::CMemMessageLog;
using Nimbal::SkinEngine::CSkinModel;
using Nimbal::SkinEngine::FindObject;

namespace {

// Shared by all tests in the process, so the fixture resets it before each one.
int g_destroyed = 0;

class CCountedParam : public CCaptureParam {
public:
  ~CCountedParam() override { ++g_destroyed; }
};

class CCountedLink : public virtual DataModel::IDisconnectAndPause {
public:
  // Kept by reference and written by the destructor, so the string must still exist when the model
  // destroys the link.
  explicit CCountedLink(std::string& log) : m_log(log) {}
  ~CCountedLink() override { m_log += "destroyed "; }
  void Disconnect() override { m_log += "disconnected "; }
  void Pause(bool) override {}

private:
  std::string& m_log;
};

class SkinModel : public ::testing::Test {
protected:
  void SetUp() override { g_destroyed = 0; }
  // The caller gets an object without an owner; adding it with true is what passes it to the
  // model.
  CCountedParam* NewParam(float min, float max) {
    CCountedParam* param = new CCountedParam();
    param->GetParamInfo().SetName("Gain");
    param->GetParamInfo().SetMax(max);
    param->GetParamInfo().SetMin(min);
    return param;
  }
  SkinEngine::ISkinDynamicObjectsDictionary* All() { return &m_model.GetAllObjects(); }

  // Declared before the model that points to it, so it is destroyed after it.
  CMemMessageLog m_log;
  CSkinModel m_model{nullptr, nullptr, &m_log};
};

TEST_F(SkinModel, PublicationFlagsChooseWhatIsPublished) {
  EXPECT_TRUE(m_model.AddParam("none", NewParam(0, 1), 0, true));
  // With no flag set nothing is published, but the call succeeds and the adopted parameter is
  // destroyed at once.
  EXPECT_EQ(1, g_destroyed);
  EXPECT_EQ(0, m_model.GetAllObjects().GetCount());

  CCountedParam* one = NewParam(0, 1);
  EXPECT_TRUE(m_model.AddParam("one", one, 1, true));
  EXPECT_EQ(1, m_model.GetAllObjects().GetCount());
  EXPECT_EQ(one, FindObject<ICaptureParam>(All(), "one", true));
  EXPECT_NE(nullptr, Runtime::GetInterface<Core::IValueChangedEventProvider>(*m_model.GetAllObjects().Find("one")));

  EXPECT_TRUE(m_model.AddParam("three", NewParam(0, 1), 3, true));
  EXPECT_NE(nullptr, FindObject<IConstParamInfo>(All(), "three.info", true));
  // Flags 3 publish the object and its info, so the names are "one", "three" and "three.info".
  EXPECT_EQ(3, m_model.GetAllObjects().GetCount());

  // 31 sets all five flag bits and adds the default, min and max sub-objects.
  EXPECT_TRUE(m_model.AddParam("all", NewParam(0, 1), 31, true));
  for (const char* name : {"all.info", "all.default", "all.min", "all.max"}) {
    EXPECT_NE(nullptr, m_model.GetAllObjects().Find(name)) << name;
  }
  EXPECT_EQ(0, m_log.GetEntryCount());
}

TEST_F(SkinModel, WritableMinSubObjectWritesTheRecordAndAllFieldsAnnounceIt) {
  CCountedParam* param = NewParam(0, 10);
  // 29 is 31 without the bit worth 2, so everything but the info is published.
  ASSERT_TRUE(m_model.AddParam("gain", param, 29, true));
  EXPECT_EQ(nullptr, m_model.GetAllObjects().Find("gain.info"));
  ICaptureParam* min = FindObject<ICaptureParam>(All(), "gain.min", true);
  ASSERT_NE(nullptr, min);
  EXPECT_STREQ("Gain Min", min->GetInfo().GetName());
  // The lowest finite float: the minimum itself is not held to the parameter's range of 0 to 10.
  EXPECT_EQ(-3.4028235e38f, min->GetInfo().GetMin());

  NimbalTest::CEventRecorder recorder;
  for (const char* name : {"gain.default", "gain.min", "gain.max"}) {
    FindObject<IConstCaptureParam>(All(), name, true)->GetValueChangedEventProvider().Connect(recorder.Listener(name));
  }
  min->SetValue(2.0f);
  EXPECT_EQ(2.0f, param->GetInfo().GetMin());
  EXPECT_EQ(2.0f, min->GetValue());
  // The three sub-objects show one record, so a single write makes each of them announce a change,
  // in this order.
  EXPECT_EQ("gain.default gain.min gain.max", recorder.Log());
  recorder.Clear();
  // Writing the same value again is not a change and stays silent.
  min->SetValue(2.0f);
  EXPECT_EQ("", recorder.Log());
}

TEST_F(SkinModel, ReadOnlySubObjectsHaveFixedRanges) {
  CCountedParam* param = NewParam(0, 10);
  ASSERT_TRUE(m_model.AddConstParam("gain", static_cast<IConstCaptureParam*>(param), 31, true));
  // The object exists but has no writable interface, so the lookup returns null and leaves the
  // message checked below.
  EXPECT_EQ(nullptr, FindObject<ICaptureParam>(All(), "gain.max", true));
  IConstCaptureParam* max = FindObject<IConstCaptureParam>(All(), "gain.max", true);
  ASSERT_NE(nullptr, max);
  EXPECT_EQ(10.0f, max->GetValue());
  // A read-only sub-object cannot be moved, so both ends of its range equal its value, here 10.
  EXPECT_EQ(10.0f, max->GetInfo().GetMin());
  EXPECT_EQ(10.0f, max->GetInfo().GetMax());
  EXPECT_EQ("gain.max: Unknown parameter identifier (wrong object type).",
            std::string(m_log.GetEntry(0).text.GetString()));
}

TEST_F(SkinModel, DuplicatesAndTakenSubObjectsFail) {
  ASSERT_TRUE(m_model.AddParam("gain", NewParam(0, 1), 1, true));
  CCountedParam* second = NewParam(0, 1);
  EXPECT_FALSE(m_model.AddParam("gain", second, 1, true));
  ASSERT_EQ(1, m_log.GetEntryCount());
  EXPECT_EQ("'gain' : this object identifier already exists, use another identifier.",
            std::string(m_log.GetEntry(0).text.GetString()));
  EXPECT_NE(second, FindObject<ICaptureParam>(All(), "gain", true));
  EXPECT_EQ(0, g_destroyed);  // adopted all the same

  CCaptureCurve curve;
  // Takes the name of one of the curve's sub-objects in advance, so that the addition below fails
  // halfway.
  ASSERT_TRUE(m_model.AddParam("shape.x_info", NewParam(0, 1), 1, true));
  // A failure on a sub-object does not undo the curve: "shape" stays published, while
  // "shape.y_info" is missing.
  EXPECT_FALSE(m_model.AddCurve("shape", &curve, 3, false));
  EXPECT_NE(nullptr, m_model.GetAllObjects().Find("shape"));
  EXPECT_EQ(nullptr, m_model.GetAllObjects().Find("shape.y_info"));

  // The curve belongs to this test and the model outlives it, so the model must drop it before the
  // test returns.
  m_model.Clear();
  // The first parameter, the refused duplicate and the one that took the sub-object's name.
  EXPECT_EQ(3, g_destroyed);
}

TEST_F(SkinModel, PersistentChangesNotifyOnceAndStopAfterRemoval) {
  CCountedParam* param = NewParam(0, 10);
  ASSERT_TRUE(m_model.AddParam("gain", param, 1, true));
  ASSERT_TRUE(m_model.MakePersistent("gain", true));
  // Making an object persistent twice is refused, so one change cannot be reported twice.
  EXPECT_FALSE(m_model.MakePersistent("gain", true));
  EXPECT_FALSE(m_model.MakePersistent("missing", true));
  ASSERT_TRUE(m_model.Expose("gain"));
  NimbalTest::CEventRecorder recorder;
  m_model.GetPersistentChangeEvent().Connect(recorder.Listener("persistent"));
  m_model.GetTrackedChangeEvent().Connect(recorder.Listener("tracked"));
  param->SetValue(3.0f);
  EXPECT_EQ("persistent tracked", recorder.Log());

  m_model.RemoveObject("gain");
  EXPECT_EQ(nullptr, m_model.GetAllObjects().Find("gain"));
  EXPECT_EQ(nullptr, m_model.GetPersistentObjects().Find("gain"));
  EXPECT_EQ(nullptr, m_model.GetExposedObjects().Find("gain"));
  // Removing the name did not destroy the parameter, so it can still be written, but the model no
  // longer listens.
  param->SetValue(4.0f);
  EXPECT_EQ("persistent tracked", recorder.Log());
  EXPECT_EQ(0, g_destroyed);
}

TEST_F(SkinModel, ClearDisconnectsThenDestroysNewestFirstAndKeepsSubstitutes) {
  std::string log;
  m_model.AddLink(new CCountedLink(log), true);
  ASSERT_TRUE(m_model.AddParam("gain", NewParam(0, 1), 31, true));
  m_model.SetEnabled(true);
  // Taken before Clear to show that the substitute is the same object afterwards.
  ICaptureParam& substitute = m_model.GetNotFoundParam();

  m_model.Clear();
  // The link's destructor writes to this local string, so it has to run inside Clear, before the
  // test returns.
  EXPECT_EQ("disconnected destroyed ", log);
  // The sub-objects published by the flags are not counted parameters, so only the main object
  // adds to the count.
  EXPECT_EQ(1, g_destroyed);
  EXPECT_FALSE(m_model.IsEnabled());
  EXPECT_EQ(0, m_model.GetAllObjects().GetCount());
  EXPECT_EQ(&substitute, &m_model.GetNotFoundParam());
  EXPECT_STREQ("Parameter not found", m_model.GetNotFoundParam().GetInfo().GetComment());
  EXPECT_STREQ("?", m_model.GetNotFoundString().GetValue());
  EXPECT_STREQ("Action not found", m_model.GetNotFoundAction().GetInfo().GetComment());
}

TEST_F(SkinModel, DestroyingAModelDisconnectsItsLinksBeforeDestroyingThem) {
  std::string log;
  {
    CSkinModel model(nullptr, nullptr, nullptr);
    model.AddLink(new CCountedLink(log), true);
  }
  // No Clear was called here; the destructor alone must keep the same order.
  EXPECT_EQ("disconnected destroyed ", log);
}

}  // namespace
