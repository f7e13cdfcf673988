// The live editor's loop wakes for the earliest of its timers and the
// render's next turn. Simulated on a clock of its own (each wake-up a little
// late, as a real one is): the render is never kept waiting beyond a turn, and
// the loop wakes no more often than the faster of the two cadences alone,
// rather than for each of them apart. A still editor takes long turns, and
// the first change makes them short again.

#include "Tools/PluginHostTool/RenderTurns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Tools::PluginHostTool::CRenderTurns;

struct SCadence {
  double timerPeriod;  // seconds between the timer's fires
  double timerPhase;   // its first fire
};

class RenderTurns : public ::testing::TestWithParam<SCadence> {};

TEST_P(RenderTurns, TimerWakeUpsTakeTheTurnsDueSoonAndTheRenderNeverWaitsLongerThanATurn) {
  const SCadence cadence = GetParam();
  const double turn = 0.025, late = 0.0003, seconds = 2.0;
  CRenderTurns turns(turn, 0.25, 0.5);
  turns.Start(0);
  double nextTimer = cadence.timerPhase;
  double lastTurn = 0;
  double longestGap = 0;
  int wakes = 0;
  for (double now = 0; now < seconds;) {
    ++wakes;
    turns.Changed(now);  // an editor drawing on every wake-up
    if (turns.Due(now)) {
      longestGap = std::max(longestGap, now - lastTurn);
      lastTurn = now;
      turns.Taken(now);
    }
    while (nextTimer <= now) nextTimer += cadence.timerPeriod;
    now = std::min(nextTimer, turns.Deadline()) + late;
  }
  EXPECT_LE(longestGap, turn + late + 1e-9);
  const double fastest = std::max(1.0 / cadence.timerPeriod, 1.0 / turn);
  EXPECT_LE(wakes, static_cast<int>(std::ceil(seconds * fastest)) + 2)
      << "timer every " << cadence.timerPeriod << " s from " << cadence.timerPhase;
}

TEST(RenderTurnsQuiet, AStillEditorTakesLongTurnsAndTheFirstChangeMakesTheNextShort) {
  const double turn = 0.025, quietTurn = 0.25, quietAfter = 0.5, timer = 0.1;
  CRenderTurns turns(turn, quietTurn, quietAfter);
  turns.Start(0);
  // Drawing until 1 s, still until 5 s, one change at 5.01 s, still after.
  const double stillFrom = 1.0, changeAt = 5.01, seconds = 6.0;
  double nextTimer = timer;
  int wakesWhileStill = 0;
  int shortTurnsAfterChange = 0;
  bool changeSeen = false;
  for (double now = 0; now < seconds;) {
    if (now < stillFrom) turns.Changed(now);
    if (now >= changeAt && !changeSeen) {
      turns.Changed(now);
      changeSeen = true;
    }
    if (now >= stillFrom + quietAfter + quietTurn && now < changeAt) ++wakesWhileStill;
    if (turns.Due(now)) {
      turns.Taken(now);
      if (now < stillFrom + quietAfter) {
        EXPECT_EQ(turn, turns.GetTurn()) << now;
      } else if (now >= stillFrom + quietAfter + 0.1 && now < changeAt) {
        EXPECT_EQ(quietTurn, turns.GetTurn()) << now;
      } else if (changeSeen && now < changeAt + quietAfter) {
        EXPECT_EQ(turn, turns.GetTurn()) << now;
        ++shortTurnsAfterChange;
      }
    }
    // A long turn is never waited on beyond its own length.
    EXPECT_LE(turns.Deadline(), now + quietTurn + 1e-9);
    while (nextTimer <= now) nextTimer += timer;
    now = std::min(nextTimer, turns.Deadline()) + 0.0003;
  }
  // While still the loop wakes for the timer alone: the turns ride along.
  const double stillSeconds = changeAt - (stillFrom + quietAfter + quietTurn);
  EXPECT_LE(wakesWhileStill, static_cast<int>(std::ceil(stillSeconds / timer)) + 2);
  // After the change, short turns again until it has been still a while.
  EXPECT_GE(shortTurnsAfterChange, static_cast<int>(quietAfter / turn) / 2);
}

INSTANTIATE_TEST_SUITE_P(Timers, RenderTurns,
                         ::testing::Values(SCadence{0.05, 0.013}, SCadence{0.05, 0.001}, SCadence{0.1, 0.04},
                                           SCadence{0.02, 0.007}, SCadence{0.01, 0.0}));

}  // namespace
