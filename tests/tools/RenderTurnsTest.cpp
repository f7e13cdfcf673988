// The live editor's loop wakes for the earliest of its timers and the
// render's next turn. Simulated on a clock of its own (each wake-up a little
// late, as a real one is): the render is never kept waiting beyond a turn, and
// the loop wakes no more often than the faster of the two cadences alone,
// rather than for each of them apart.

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
  CRenderTurns turns(turn);
  turns.Start(0);
  double nextTimer = cadence.timerPhase;
  double lastTurn = 0;
  double longestGap = 0;
  int wakes = 0;
  for (double now = 0; now < seconds;) {
    ++wakes;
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

INSTANTIATE_TEST_SUITE_P(Timers, RenderTurns,
                         ::testing::Values(SCadence{0.05, 0.013}, SCadence{0.05, 0.001}, SCadence{0.1, 0.04},
                                           SCadence{0.02, 0.007}, SCadence{0.01, 0.0}));

}  // namespace
