/*
 * Checks how a dictionary of dynamic objects treats ownership, duplicates, events and odd
 * identifiers, how exposure flags follow reference patterns, and how typed lookups report failure.
 * Destroyed objects are counted in one global counter, which the dictionary fixture resets before
 * a test, so expected counts are totals since the start of that test. Messages go to an in-memory
 * log whose entries are compared by index, so the order of the failing calls matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/EventRecorder.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/SkinEngine/DynamicObjectsDictionary.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/SkinModelExposure.h"

using namespace Nimbal;
using Nimbal::CoreUtilities::CMemMessageLog;
using Nimbal::Runtime::CDynamicObject;
using Nimbal::SkinEngine::CDynamicObjectsDictionary;
using Nimbal::SkinEngine::CSkinModelExposure;
using Nimbal::SkinEngine::FindObject;
using Nimbal::SkinEngine::ISkinDynamicObjectsDictionary;

namespace {

// Objects left in a dictionary are destroyed after the test body ends and still raise this count,
// hence the reset in SetUp.
int g_destroyed = 0;

class CCountedObject : public CDynamicObject {
public:
  ~CCountedObject() override { ++g_destroyed; }
};

std::string Text(const CMemMessageLog& log, int index) { return log.GetEntry(index).text.GetString(); }

class ObjectDictionary : public ::testing::Test {
protected:
  void SetUp() override { g_destroyed = 0; }
  // Declared before the dictionary, which is given its address, so the log is built first and
  // destroyed last.
  CMemMessageLog m_log;
  CDynamicObjectsDictionary m_dictionary{&m_log};
};

TEST_F(ObjectDictionary, DuplicateAddDestroysAnOwnedObjectAndKeepsABorrowedOne) {
  CCountedObject* first = new CCountedObject();
  ASSERT_TRUE(m_dictionary.Add("gain", first, true));
  // Passing true hands the object over even when Add refuses it: the caller must not delete it
  // afterwards. The count of 1 below is this refused object, while the first one stays registered.
  EXPECT_FALSE(m_dictionary.Add("gain", new CCountedObject(), true));
  EXPECT_EQ(1, g_destroyed);
  CCountedObject borrowed;
  // A stack object passed with false must survive the refusal; the count stays at 1.
  EXPECT_FALSE(m_dictionary.Add("gain", &borrowed, false));
  EXPECT_EQ(1, g_destroyed);
  EXPECT_EQ(first, m_dictionary.Find("gain"));
  ASSERT_EQ(2, m_log.GetEntryCount());
  EXPECT_EQ("'gain' : this object identifier already exists, use another identifier.", Text(m_log, 0));
  EXPECT_EQ(0, m_log.GetEntry(0).type);
}

TEST_F(ObjectDictionary, DetachKeepsTheObjectRemoveDestroysItAndListenersStillFindIt) {
  CCountedObject* object = new CCountedObject();
  m_dictionary.Add("a", object, true);
  m_dictionary.Add("b", new CCountedObject(), true);
  bool owned = false;
  // Detach reports through its second argument whether the dictionary owned the object. Here it
  // did, so the test has to delete it.
  EXPECT_EQ(object, m_dictionary.Detach("a", owned));
  EXPECT_TRUE(owned);
  EXPECT_EQ(0, g_destroyed);
  EXPECT_EQ(nullptr, m_dictionary.Find("a"));
  delete object;

  Runtime::IDynamicObject* seen = nullptr;
  NimbalTest::CEventRecorder recorder;
  // The listener looks the entry up while Remove is running. It still finds the object, so the
  // event is raised before the entry leaves the dictionary.
  m_dictionary.GetEntryRemovedEvent().Connect(recorder.ArgListener<ISkinDynamicObjectsDictionary::Entry&>(
      "removed", [&](ISkinDynamicObjectsDictionary::Entry& entry) { seen = m_dictionary.Find(entry.identifier); }));
  Runtime::IDynamicObject* b = m_dictionary.Find("b");
  m_dictionary.Remove("b");
  EXPECT_EQ(b, seen);
  // One from the delete of the detached object above, one from Remove.
  EXPECT_EQ(2, g_destroyed);
  EXPECT_EQ(nullptr, m_dictionary.Find("b"));
}

TEST_F(ObjectDictionary, ClearIsSilentAndNullOrOtherCaseIdentifiersFindNothing) {
  NimbalTest::CEventRecorder recorder;
  m_dictionary.GetEntryAddedEvent().Connect(recorder.ArgListener<ISkinDynamicObjectsDictionary::Entry&>("added"));
  m_dictionary.GetEntryRemovedEvent().Connect(recorder.ArgListener<ISkinDynamicObjectsDictionary::Entry&>("removed"));
  m_dictionary.Add("Gain", new CCountedObject(), true);
  // Identifiers are case sensitive, so "gain" is no duplicate of "Gain" and both are counted
  // below.
  EXPECT_TRUE(m_dictionary.Add("gain", new CCountedObject(), true));
  EXPECT_EQ(nullptr, m_dictionary.Find("GAIN"));
  EXPECT_EQ(nullptr, m_dictionary.Find(nullptr));
  bool owned = false;
  EXPECT_EQ(nullptr, m_dictionary.Detach(nullptr, owned));
  m_dictionary.Remove(nullptr);
  m_dictionary.Remove("GAIN");
  EXPECT_EQ(2, m_dictionary.GetCount());

  // The caller owns the iterator that CreateIdIterator returns.
  std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(m_dictionary.CreateIdIterator());
  int count = 0;
  for (ids->First(); !ids->IsDone(); ids->Next()) ++count;
  EXPECT_EQ(2, count);

  m_dictionary.Clear();
  EXPECT_EQ(2, g_destroyed);
  // No "removed" appears, although Clear destroyed two objects: code that listens for removals
  // learns nothing from Clear. The null and unmatched Remove calls raised no event either.
  EXPECT_EQ("added added", recorder.Log());
}

TEST(SkinModelExposure, FlagsFollowNamesAndPatterns) {
  CSkinModelExposure empty;
  EXPECT_EQ(0, empty.GetParamFlags("gain"));
  EXPECT_EQ(0, empty.GetCurveFlags("gain"));
  EXPECT_EQ(0, empty.GetFlags("gain"));

  CSkinModelExposure all;
  all.AddReference("*");
  EXPECT_EQ(31, all.GetParamFlags("gain"));
  EXPECT_EQ(3, all.GetCurveFlags("gain"));
  EXPECT_EQ(3, all.GetSurfaceFlags("gain"));
  EXPECT_EQ(1, all.GetFlags("gain"));

  CSkinModelExposure subs;
  subs.AddReference("gain.*");
  subs.AddReference("shape.y_info");
  // "gain.*" needs the dot, so it does not match the bare name and the lowest bit stays clear: 31
  // - 1 = 30.
  EXPECT_EQ(30, subs.GetParamFlags("gain"));
  EXPECT_EQ(0, subs.GetParamFlags("Gain"));
  EXPECT_EQ(2, subs.GetCurveFlags("shape"));
  EXPECT_EQ(2, subs.GetSurfaceFlags("shape"));

  CSkinModelExposure ends;
  ends.AddReference("a*");
  ends.AddReference("*b");
  // "ab" fits both patterns; "ba" neither starts with a nor ends with b.
  EXPECT_TRUE(ends.IsReferenced("ab"));
  EXPECT_FALSE(ends.IsReferenced("ba"));
}

// Registers one object with both the read-only and the writable parameter interface, and one with
// the read-only string interface alone, so a lookup can fail on the kind as well as on the name.
// The dictionary owns the dynamic objects; the parameter and the string stay members of the
// fixture.
class TypedLookUp : public ::testing::Test {
protected:
  TypedLookUp() {
    CDynamicObject* param = new CDynamicObject();
    param->AddInterface<DataModel::Objects::IConstCaptureParam>(&m_param, false);
    param->AddInterface<DataModel::Objects::ICaptureParam>(&m_param, false);
    m_dictionary.Add("gain", param, true);
    CDynamicObject* text = new CDynamicObject();
    text->AddInterface<DataModel::Objects::IConstCaptureString>(&m_text, false);
    m_dictionary.Add("title", text, true);
  }
  CMemMessageLog m_log;
  CDynamicObjectsDictionary m_dictionary{&m_log};
  DataModel::Objects::CCaptureParam m_param;
  DataModel::Objects::CConstCaptureString m_text;
};

TEST_F(TypedLookUp, FindsByKindAndReportsUnknownAndWrongKinds) {
  EXPECT_EQ(&m_param, FindObject<DataModel::Objects::IConstCaptureParam>(&m_dictionary, "gain", true));
  EXPECT_EQ(0, m_log.GetEntryCount());

  EXPECT_EQ(nullptr, FindObject<DataModel::Objects::ICaptureParam>(&m_dictionary, "Gain", true));
  EXPECT_EQ(nullptr, FindObject<DataModel::Objects::IConstCaptureCurve>(&m_dictionary, "title", true));
  // A null identifier counts as unknown and is printed as empty text before the colon.
  EXPECT_EQ(nullptr, FindObject<DataModel::Objects::ICaptureString>(&m_dictionary, nullptr, true));
  ASSERT_EQ(3, m_log.GetEntryCount());
  EXPECT_EQ("Gain: Unknown identifier (object does not exist).", Text(m_log, 0));
  EXPECT_EQ("title: Unknown read only curve identifier (wrong object type).", Text(m_log, 1));
  EXPECT_EQ(": Unknown identifier (object does not exist).", Text(m_log, 2));

  // Only the read-only string was registered, so the writable kind is not found. The last argument
  // false keeps the failure out of the log.
  EXPECT_EQ(nullptr, FindObject<DataModel::Objects::ICaptureString>(&m_dictionary, "title", false));
  // With no log set, a failing lookup that asks for a report still returns null, and the old log
  // stays at three entries.
  m_dictionary.SetMessageLog(nullptr);
  EXPECT_EQ(nullptr, FindObject<DataModel::Objects::IConstAction>(&m_dictionary, "title", true));
  EXPECT_EQ(3, m_log.GetEntryCount());
}

}  // namespace
