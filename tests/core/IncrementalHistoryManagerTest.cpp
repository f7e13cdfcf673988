/*
 * Records snapshots of a small model and steps through them, checking the restored values, the
 * snapshot count and the undo and redo notifications. The model writes two ints and a nested
 * group, so the tests can also see which parts neighbouring snapshots share. Each fixture test
 * begins with an empty history, and its recorder logs "undo" or "redo" when the possibility of
 * that step changes. A hook in the model lets one test call back into the history while it
 * restores a state.
 */
#include "Nimbal/Serialization/IncrementalHistoryManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/EventRecorder.h"

using namespace Nimbal::Serialization;
using NimbalTest::CEventRecorder;

namespace {

// A state of a few ints and a nested group, as the plug-in's state would be.
class CModel : public virtual ISerializable {
public:
  int a = 0;
  int b = 0;
  int inner = 0;
  std::function<void()> onRead;  // runs while the state is read from a snapshot

  bool Serialize(IWriteDataStream& stream) const override {
    // CGroup serves reading and writing and so needs a mutable model. The cast is harmless here
    // because its Serialize only reads inner.
    CGroup group(const_cast<CModel&>(*this));
    return stream.WriteInt("a", a) && stream.WriteInt("b", b) && stream.WriteObject("group", group);
  }
  bool DeSerialize(const IReadDataStream& stream) override {
    // Runs before the values are read, so whatever the hook writes to a, b or inner is overwritten
    // by the snapshot.
    if (onRead) onRead();
    CGroup group(*this);
    // The names must match those in Serialize. The chain stops at the first value that fails,
    // leaving the later ones as they were.
    return stream.ReadInt("a", &a) && stream.ReadInt("b", &b) && stream.ReadObject("group", group);
  }

private:
  // A short-lived view of one part of the model, created for a single call. It holds a reference
  // and owns nothing.
  class CGroup : public virtual ISerializable {
  public:
    explicit CGroup(CModel& model) : m_model(model) {}
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("inner", m_model.inner); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("inner", &m_model.inner); }

  private:
    CModel& m_model;
  };
};

class History : public ::testing::Test {
protected:
  void SetUp() override {
    history.GetUndoStateEvent().Connect(recorder.Listener("undo"));
    history.GetRedoStateEvent().Connect(recorder.Listener("redo"));
  }
  // Records the model with a set to value.
  void Record(int value) {
    model.a = value;
    history.RecordState();
  }

  CEventRecorder recorder;  // outlives the history, which notifies when it goes
  CModel model;
  // Keeps the address of the model, which is declared earlier and so is destroyed later.
  CIncrementalHistoryManager history{&model};
};

TEST_F(History, RecordingWithoutAChangeAddsNothing) {
  // The first call stores the base snapshot, which has nothing before it to undo. The second finds
  // the same state and adds nothing, so the count stays 1 and no event fires.
  history.RecordState();
  history.RecordState();
  EXPECT_EQ(1, history.GetCount());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ("", recorder.Log());
}

TEST_F(History, UndoAndRedoRestoreTheStatesAndReportTheirChanges) {
  Record(1);
  Record(2);
  EXPECT_EQ(2, history.GetCount());
  EXPECT_TRUE(history.CanUndo());
  // The single entry comes from Record(2); Record(1) only laid the base and changed neither
  // possibility.
  EXPECT_EQ("undo", recorder.Log());
  recorder.Clear();

  history.Undo();
  EXPECT_EQ(1, model.a);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
  // One step back reports both sides: undo is no longer possible and redo has become so. The Undo
  // that follows changes neither and stays silent.
  EXPECT_EQ("undo redo", recorder.Log());
  recorder.Clear();
  history.Undo();  // nothing before the first snapshot
  EXPECT_EQ("", recorder.Log());

  // A change that was not recorded. Redo overwrites it with the 2 of the next snapshot.
  model.a = 77;
  history.Redo();
  EXPECT_EQ(2, model.a);
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ("redo undo", recorder.Log());
  recorder.Clear();
  history.Redo();
  EXPECT_EQ("", recorder.Log());
}

TEST_F(History, RecordingAfterUndoDropsTheRedoSteps) {
  Record(1);  // A
  Record(2);  // B
  Record(3);  // C
  history.Undo();
  history.Undo();
  EXPECT_EQ(1, model.a);
  recorder.Clear();
  // The history is 1, 2, 3 and stands at 1. Recording 4 drops 2 and 3 and leaves 1, 4, so undo
  // becomes possible and redo ends, in that order.
  Record(4);  // D
  EXPECT_EQ(2, history.GetCount());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(history.CanUndo());
  EXPECT_EQ("undo redo", recorder.Log());
  int a = 0;
  EXPECT_TRUE(history.GetSnapshot(1)->ReadInt("a", &a));
  EXPECT_EQ(4, a);
  history.Undo();
  EXPECT_EQ(1, model.a);
}

TEST_F(History, KeepsAtMostTheMaximumNumberOfSnapshots) {
  history.SetMaxCount(2);
  Record(1);
  Record(2);
  // The third recording pushes out the oldest snapshot, leaving 2 and 3. The new oldest must drop
  // its link to the removed one, or it would point at a deleted object.
  Record(3);
  EXPECT_EQ(2, history.GetCount());
  EXPECT_EQ(nullptr, history.GetSnapshot(0)->GetPrevious());  // B no longer refers to A
  history.Undo();
  EXPECT_EQ(2, model.a);
  EXPECT_FALSE(history.CanUndo());
  history.Undo();
  EXPECT_EQ(2, model.a);
}

TEST_F(History, WithMaximumZeroEveryRecordingIsDropped) {
  history.SetMaxCount(0);
  Record(1);
  Record(2);
  EXPECT_EQ(0, history.GetCount());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ("", recorder.Log());
}

TEST_F(History, UpdatingRewritesTheCurrentSnapshotAndKeepsSharing) {
  history.UpdateCurrentState();  // with no snapshot, records the first
  EXPECT_EQ(1, history.GetCount());
  Record(5);
  model.b = 9;
  // Rewrites snapshot 1 in place, so the count stays 2 and no second "undo" is logged. The
  // comparison still runs against snapshot 0: the group is equal and shared, while b went from 0
  // to 9 and is stored anew.
  history.UpdateCurrentState();
  EXPECT_EQ(2, history.GetCount());
  EXPECT_EQ("undo", recorder.Log());
  const CIncrementalMemDataObject* current = history.GetSnapshot(1);
  int b = 0;
  EXPECT_TRUE(current->ReadInt("b", &b));
  EXPECT_EQ(9, b);
  EXPECT_TRUE(current->SharesValueWith("group", *history.GetSnapshot(0)));
  EXPECT_FALSE(current->SharesValueWith("b", *history.GetSnapshot(0)));
  history.Undo();
  EXPECT_EQ(0, model.a);
  EXPECT_EQ(0, model.b);
}

TEST_F(History, SnapshotsShareUnchangedNestedStateAcrossTheHistory) {
  Record(1);
  Record(2);
  model.inner = 7;
  history.RecordState();
  EXPECT_TRUE(history.GetSnapshot(1)->SharesValueWith("group", *history.GetSnapshot(0)));
  // Snapshots 0 and 1 hold the same stored group, one reference each. The third recording has
  // inner at 7 and so gets a group of its own.
  EXPECT_EQ(2, history.GetSnapshot(0)->GetReferenceCount("group"));
  EXPECT_FALSE(history.GetSnapshot(2)->SharesValueWith("group", *history.GetSnapshot(1)));
  history.Undo();
  EXPECT_EQ(0, model.inner);
  history.Redo();
  EXPECT_EQ(7, model.inner);
}

TEST_F(History, ClearingForgetsEverythingAndReports) {
  Record(1);
  Record(2);
  Record(3);
  // Leaves the history at 2 of 1, 2, 3, so both directions are possible and Clear has two changes
  // to report.
  history.Undo();
  recorder.Clear();
  history.Clear();
  EXPECT_EQ(0, history.GetCount());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ("redo undo", recorder.Log());
  Record(4);  // the next recording is a new base
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(History, ChangesRequestedWhileTheStateIsReadAreIgnored) {
  history.SetMaxCount(2);
  Record(1);
  Record(2);
  // Undo reads the model and so runs this hook in the middle of restoring. The three history calls
  // must have no effect, since they would change the snapshots being walked; the 100 is then
  // replaced by the restored 1.
  model.onRead = [&] {
    model.a = 100;
    history.RecordState();
    history.UpdateCurrentState();
    history.Clear();
  };
  history.Undo();
  EXPECT_EQ(1, model.a);
  EXPECT_EQ(2, history.GetCount());
  EXPECT_TRUE(history.CanRedo());
}

TEST(HistoryWithoutModel, DoesNothing) {
  // Without a model there is nothing to read or restore, so each call has to return without
  // touching the history.
  CIncrementalHistoryManager history(nullptr);
  history.RecordState();
  history.UpdateCurrentState();
  history.Undo();
  history.Redo();
  EXPECT_EQ(0, history.GetCount());
  EXPECT_FALSE(history.CanUndo());
}

TEST(HistoryLifetime, DestroyingReportsTheLostSteps) {
  CModel model;
  // Declared outside the block so that it is still there when the history's destructor reports the
  // lost undo step.
  CEventRecorder recorder;
  {
    CIncrementalHistoryManager history(&model);
    history.GetUndoStateEvent().Connect(recorder.Listener("undo"));
    model.a = 1;
    history.RecordState();
    model.a = 2;
    history.RecordState();
    // Removes the "undo" of the second recording, so the one checked below can only come from the
    // destructor.
    recorder.Clear();
  }
  EXPECT_EQ("undo", recorder.Log());
}

}  // namespace
