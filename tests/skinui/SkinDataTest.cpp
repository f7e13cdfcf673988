// The skin UI data: aggregated gesture capture and the order of tear-down.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/SkinEngine/UI/GUISkinData.h"
#include "support/EventRecorder.h"
#include "support/FakeThreadInvoker.h"
#include "support/FakeTimerProvider.h"
#include "support/FunctionCommand.h"

namespace {

using Nimbal::Core::CCapture;
using Nimbal::SkinEngine::CGUISkinData;
using NimbalTest::CEventRecorder;
using NimbalTest::CFunctionCommand;

class SkinDataTest : public ::testing::Test {
protected:
  SkinDataTest() : data(&timers, &invoker, nullptr) {
    data.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
    data.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  }
  NimbalTest::CFakeTimerProvider timers;
  NimbalTest::CFakeThreadInvoker invoker;
  CEventRecorder recorder;
  // Declared before the data, which lets go of them when it goes.
  CCapture a, b;
  CGUISkinData data;
};

TEST_F(SkinDataTest, OverlappingGesturesAreOneCaptureFromTheFirstBeginToTheLastEnd) {
  data.AddCaptureObject(&a);
  data.AddCaptureObject(&b);
  a.BeginCapture();
  EXPECT_TRUE(data.IsCaptured());
  b.BeginCapture();
  a.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin");
  b.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin end");
  EXPECT_FALSE(data.IsCaptured());
  // A removed object no longer counts.
  data.RemoveCaptureObject(&b);
  b.BeginCapture();
  b.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin end");
}

TEST_F(SkinDataTest, ItemDataCountsInTheGestureAndEndsItsPartWhenRemoved) {
  CGUISkinData item(&timers, &invoker, nullptr);
  CCapture& knob = a;
  CCapture& other = b;
  item.AddCaptureObject(&knob);
  data.AddCaptureObject(&other);
  data.AddUIObject(&item);
  knob.BeginCapture();
  other.BeginCapture();
  other.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin");
  // The item goes in the middle of its gesture: the capture cannot stay open.
  data.RemoveUIObject(&item);
  EXPECT_EQ(recorder.Log(), "begin end");
  knob.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin end");
}

TEST_F(SkinDataTest, ClearUnbindsFirstAndTearDownDeletesNewestFirst) {
  std::string order;
  using Nimbal::Layout::CGroupLayoutCell;
  CGroupLayoutCell host(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical);
  auto* cell = new CGroupLayoutCell(10, 10, 0, 0, 0, Nimbal::Layout::kLayoutVertical);
  host.AddCell(cell, Nimbal::Layout::CLayoutOptions(), 0);
  cell->EnableLayout(true);
  data.AddRootCell(cell);
  CFunctionCommand row([&] { order += "row "; });
  data.AddTearDownCommand(&row);
  data.AddPendingCommand(new CFunctionCommand([&] { order += "reset1 "; }));
  data.AddPendingCommand(new CFunctionCommand([&] { order += "reset2 "; }));

  data.Clear();
  EXPECT_EQ(order, "reset1 reset2 ");
  EXPECT_FALSE(cell->HasParent());
  EXPECT_FALSE(cell->IsLayoutEnabled());
  EXPECT_EQ(data.GetRootCellCount(), 1);
  // Pending commands ran once and are gone.
  data.Clear();
  EXPECT_EQ(order, "reset1 reset2 ");

  data.TearDown();
  EXPECT_EQ(order, "reset1 reset2 row ");
  EXPECT_EQ(data.GetRootCellCount(), 0);
  EXPECT_EQ(row.GetRuns(), 1);
}

// A leaf that counts how often its group places it.
class CCountingCell : public Nimbal::Layout::CLayoutCell {
public:
  void Place(const Nimbal::Core::C2DPoint& position) override {
    ++places;
    CLayoutCell::Place(position);
  }
  int places = 0;
};

TEST_F(SkinDataTest, ItemsLeaveTheirGroupWithoutLayingItOutAgain) {
  // The skin's root group holds a cell of its own and one root cell of each
  // item; each item leaving must not lay the group out again (a close would
  // then cost the square of the items).
  using Nimbal::Layout::CGroupLayoutCell;
  auto* group = new CGroupLayoutCell(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical);
  auto* own = new CCountingCell();
  own->SetSize(Nimbal::Core::C2DPoint(10, 10));
  group->AddCell(own, Nimbal::Layout::CLayoutOptions(), 1);
  data.AddRootCell(group);
  std::vector<std::unique_ptr<CGUISkinData>> items;
  std::vector<CCountingCell*> cells;  // owned by the items
  for (int i = 0; i < 3; ++i) {
    items.emplace_back(new CGUISkinData(&timers, &invoker, nullptr));
    auto* cell = new CCountingCell();
    cell->SetSize(Nimbal::Core::C2DPoint(10, 10));
    group->AddCell(cell, Nimbal::Layout::CLayoutOptions(), 0);
    items.back()->AddRootCell(cell);
    cells.push_back(cell);
    data.AddUIObject(items.back().get());
  }
  group->EnableLayout(true);
  group->Layout(Nimbal::Core::C2DPoint(0, 0));
  ASSERT_GT(own->places, 0);
  own->places = 0;

  data.Clear();
  EXPECT_EQ(own->places, 0);
  for (CCountingCell* cell : cells) EXPECT_FALSE(cell->HasParent());
  data.TearDown();
}

}  // namespace
