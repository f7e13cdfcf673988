/*
 * Checks the object that holds one captured text or function, and the container that builds a row
 * of them from records and start values. A write replaces the stored value and raises events, and
 * CreateValue hands the caller a copy of its own: functions go back with delete, texts with
 * delete[]. Recorders join the event names into one string, so the tests compare the order of
 * events as well as their number. A counting lock shows when the shared lock is taken, and the
 * last test sets a writing thread against a reading one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Nimbal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/System/CriticalSection.h"
#include "support/EventRecorder.h"
#include "support/WaitUntil.h"

using Nimbal::Audio::Plugin::TConstMTCaptureObjectFactories;
using Nimbal::Audio::Plugin::TMTCaptureObjectFactory;
using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CStringInfo;
using Nimbal::DataModel::Objects::IConstCurveInfo;
using Nimbal::DataModel::Objects::IConstStringInfo;
using Nimbal::Math::CConstantFunction;
using Nimbal::Math::IFunction;

namespace {

typedef TMTCaptureObjectFactory<const char*, IConstStringInfo> StringCapture;
typedef TMTCaptureObjectFactory<const IFunction&, IConstCurveInfo> CurveCapture;

// A recursive lock that counts how often it was taken.
class CCountingLock : public Nimbal::Core::ILock {
public:
  int Lock() override {
    // Counted before the section is entered, so a thread still waiting for it is included. The
    // counter is atomic because this line runs outside the section.
    ++locks;
    return m_section.Lock();
  }
  int Unlock() override { return m_section.Unlock(); }
  std::atomic<int> locks{0};

private:
  Nimbal::System::CCriticalSection m_section;
};

// Owns its records and returns references to them, not copies. The container built from it keeps
// those addresses, so this list has to outlive it.
template <class I>
class CInfos : public Nimbal::Containers::IConstVector<I> {
public:
  std::vector<std::unique_ptr<I>> items;
  int GetCount() const override { return static_cast<int>(items.size()); }
  const I& GetAt(int index) const override { return *items[index]; }
};

// For texts only the pointer is held and returned, so the characters must live elsewhere, here in
// string literals.
template <class T>
class CValues : public Nimbal::Containers::IConstValueVector<T> {
public:
  std::vector<T> items;
  int GetCount() const override { return static_cast<int>(items.size()); }
  T GetValue(int index) const override { return items[index]; }
};

// Functions sit directly in the vector, so assigning or growing items invalidates references
// handed out earlier. Fill it before passing it on.
class CFunctions : public Nimbal::Containers::IConstValueVector<const IFunction&> {
public:
  std::vector<CConstantFunction> items;
  int GetCount() const override { return static_cast<int>(items.size()); }
  const IFunction& GetValue(int index) const override { return items[index]; }
};

// The argument 0.5 has no influence here, since the tests pass only constant functions.
float ValueOf(const IFunction* function) { return function->Evaluate(0.5f); }

}  // namespace

TEST(MTCaptureObjectFactory, EqualTextKeepsStoredCopyButStillAnnouncesTheWrite) {
  StringCapture capture;
  NimbalTest::CEventRecorder recorder;
  capture.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  capture.GetStoredValueChangedEventProvider().Connect(recorder.Listener("stored"));
  capture.SetValue("-3.0 dB");
  capture.SetValue("-3.0 dB");
  capture.SetValue(nullptr);
  capture.SetValue(nullptr);
  // Write by write: the first text gives "stored changed", the equal text only "changed", the
  // first null "stored changed" and the second null only "changed".
  EXPECT_EQ("stored changed changed stored changed changed", recorder.Log());
  EXPECT_EQ(nullptr, capture.CreateValue());
}

TEST(MTCaptureObjectFactory, FunctionWritesAlwaysReplaceAndCopiesAreIndependent) {
  CurveCapture capture;
  NimbalTest::CEventRecorder recorder;
  capture.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  capture.GetStoredValueChangedEventProvider().Connect(recorder.Listener("stored"));
  CConstantFunction one(1.0f);
  capture.SetValue(one);
  // Unlike texts, functions are not compared: writing the same object again still reports a newly
  // stored value.
  capture.SetValue(one);
  EXPECT_EQ("stored changed stored changed", recorder.Log());

  std::unique_ptr<IFunction> first(capture.CreateValue());
  std::unique_ptr<IFunction> second(capture.CreateValue());
  EXPECT_NE(first.get(), second.get());
  // The second copy must still evaluate after the first is destroyed, which would fail if both
  // shared their data.
  first.reset();
  EXPECT_EQ(1.0f, ValueOf(second.get()));
  std::unique_ptr<IFunction> third(capture.CreateValue());
  EXPECT_EQ(1.0f, ValueOf(third.get()));
}

TEST(MTCaptureObjectFactory, CaptureStateFiresOncePerChange) {
  StringCapture capture;
  NimbalTest::CEventRecorder recorder;
  capture.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  capture.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  // An end without a begin is silent. Two begins and three ends in this test leave one event of
  // each kind.
  capture.EndCapture();
  capture.BeginCapture();
  capture.BeginCapture();
  EXPECT_TRUE(capture.IsCaptured());
  capture.EndCapture();
  capture.EndCapture();
  EXPECT_FALSE(capture.IsCaptured());
  EXPECT_EQ("begin end", recorder.Log());
}

TEST(MTConstCaptureObjectFactories, BuildsOneElementPerRecordAndLocksOnlyAfterSetUp) {
  CCountingLock lock;
  CInfos<IConstStringInfo> noInfos;
  CValues<const char*> noValues;
  // No records and no values is a valid input: it gives an empty container and leaves the lock
  // untouched.
  TConstMTCaptureObjectFactories<const char*, IConstStringInfo> empty(noInfos, noValues, &lock);
  EXPECT_EQ(0, empty.GetCount());
  EXPECT_EQ(0, lock.locks.load());

  CInfos<IConstCurveInfo> infos;
  infos.items.emplace_back(new CCurveInfo("Response"));
  infos.items.emplace_back(new CCurveInfo("Phase"));
  CFunctions values;
  values.items = {CConstantFunction(2.0f), CConstantFunction(3.0f)};
  TConstMTCaptureObjectFactories<const IFunction&, IConstCurveInfo> curves(infos, values, &lock);
  EXPECT_EQ(0, lock.locks.load());
  ASSERT_EQ(2, curves.GetCount());
  // Comparing addresses proves that the element refers to the caller's record itself.
  EXPECT_EQ(infos.items[1].get(), curves.GetAt(1).GetInfo());
  EXPECT_EQ(curves.GetAt(1).GetObjectInfo(), curves.GetAt(1).GetInfo());
  std::unique_ptr<IFunction> copy(curves.GetAt(1).CreateValue());
  EXPECT_EQ(3.0f, ValueOf(copy.get()));
  // The single lock comes from CreateValue. Building the container, counting its elements and
  // reading their records add nothing to the count.
  EXPECT_EQ(1, lock.locks.load());
}

TEST(MTConstCaptureObjectFactories, GrowingCopiesValueRecordAndLockButNoSubscribers) {
  CCountingLock lock;
  CurveCapture source;
  CCurveInfo info("Response");
  source.SetInfo(&info);
  // The function is a temporary that dies at the end of this statement, so SetValue has to keep a
  // copy of it.
  source.SetValue(CConstantFunction(4.0f));
  source.SetLock(&lock);
  // Capture starts before the copy is made, so the copy's false below shows that this state stays
  // behind with the source.
  source.BeginCapture();
  NimbalTest::CEventRecorder recorder;
  source.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));

  CurveCapture copy(source);
  EXPECT_EQ(&info, copy.GetInfo());
  EXPECT_FALSE(copy.IsCaptured());
  // Set-up may already have taken the lock, so only the difference across CreateValue is checked.
  const int locksBefore = lock.locks.load();
  std::unique_ptr<IFunction> value(copy.CreateValue());
  EXPECT_EQ(4.0f, ValueOf(value.get()));
  EXPECT_EQ(locksBefore + 1, lock.locks.load());
  // The recorder listens to the source alone. An empty log means the copy neither took over its
  // listeners nor reports through it.
  copy.SetValue(CConstantFunction(5.0f));
  EXPECT_EQ("", recorder.Log());
}

// The audio thread refreshes the stored value under the shared lock while a
// reader clones it; run under ThreadSanitizer as well.
TEST(MTConstCaptureObjectFactories, WriterAndReaderThreadsShareTheStoredValue) {
  Nimbal::System::CCriticalSection lock;
  CInfos<IConstStringInfo> infos;
  infos.items.emplace_back(new CStringInfo("Level"));
  CValues<const char*> values;
  values.items = {"0"};
  // Created with new so that its destruction can be placed by hand, after the writer has been
  // joined.
  auto* strings = new TConstMTCaptureObjectFactories<const char*, IConstStringInfo>(infos, values, &lock);
  // Raised on the writer's thread and polled on this one, hence atomic.
  std::atomic<int> announced(0);
  NimbalTest::CEventRecorder recorder;
  strings->GetAt(0).GetValueChangedEventProvider().Connect(recorder.Listener("x", [&] { ++announced; }));

  std::atomic<bool> stop(false);
  std::thread writer([&] {
    static const char* const kTexts[] = {"-1", "-2", "-3"};
    for (int i = 0; !stop.load(); ++i) {
      // One guard covers both the store and the announcement. CreateValue takes the same lock, so
      // a reader cannot clone the text while it is being replaced.
      Nimbal::Core::CAutoLock guard(lock);
      strings->GetElement(0).StoreValue(kTexts[i % 3]);
      strings->GetElement(0).NotifyValueChanged();
    }
  });
  int reads = 0;
  while (reads < 2000) {
    char* text = strings->GetAt(0).CreateValue();
    ASSERT_NE(nullptr, text);
    // Until the first write the reader gets "0". All later texts start with a minus sign, so
    // anything else would be a damaged copy.
    EXPECT_TRUE(std::strcmp(text, "0") == 0 || text[0] == '-');
    delete[] text;
    ++reads;
  }
  // The 2000 reads may finish before the writer has had a turn, so wait for at least one
  // announcement before stopping it.
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return announced.load() > 0; }));
  stop = true;
  writer.join();
  delete strings;  // tear-down after the writer stopped
}
