#pragma once
// When the live editor hands the render its time, on the wall clock in
// seconds: a turn is due one turn after the last at the latest, and a wake-up
// for anything else (a timer, input) takes it early when it is due within
// half a turn, so that the timers' and the render's cadences share their
// wake-ups instead of drifting apart and waking the loop twice as often.
// [main]

namespace Tools {
namespace PluginHostTool {

class CRenderTurns {
public:
  explicit CRenderTurns(double turnSeconds) : m_turn(turnSeconds) {}

  void Start(double now) { m_next = now; }  // the first turn is due at once
  double GetTurn() const { return m_turn; }
  // Whether a wake-up at `now` takes the turn.
  bool Due(double now) const { return now >= m_next - m_turn / 2; }
  // The turn was taken at `now`: the next is due a turn later.
  void Taken(double now) { m_next = now + m_turn; }
  // The latest wake-up for the next turn.
  double Deadline() const { return m_next; }

private:
  double m_turn;
  double m_next = 0;
};

}  // namespace PluginHostTool
}  // namespace Tools
