#pragma once
// When the live editor hands the render its time, on the wall clock in
// seconds: a turn is due one turn after the last at the latest, and a wake-up
// for anything else (a timer, input) takes it early when it is due within
// half a turn, so that the timers' and the render's cadences share their
// wake-ups instead of drifting apart and waking the loop twice as often.
//
// While the editor shows changes (a display pass drew, input came) turns are
// short, so that meters move smoothly. Once nothing has changed for a while
// the turns grow long: the render runs further ahead in fewer wake-ups, which
// nobody sees, as nothing on screen moves. The first change seen makes the
// next turn short again.
// [main]

namespace Tools {
namespace PluginHostTool {

class CRenderTurns {
public:
  // Turns of `turnSeconds`, or of `quietTurnSeconds` once nothing changed for
  // `quietAfterSeconds`.
  CRenderTurns(double turnSeconds, double quietTurnSeconds, double quietAfterSeconds)
      : m_shortTurn(turnSeconds), m_quietTurn(quietTurnSeconds), m_quietAfter(quietAfterSeconds),
        m_turn(turnSeconds) {}

  // The first turn is due at once, and the editor counts as changing.
  void Start(double now) {
    m_next = now;
    m_changed = now;
  }
  // Something on screen changed at `now`.
  void Changed(double now) { m_changed = now; }
  // The length of the turn being taken: how far ahead the render goes.
  double GetTurn() const { return m_turn; }
  // Whether a wake-up at `now` takes the turn.
  bool Due(double now) const { return now >= m_next - m_turn / 2; }
  // The turn is taken at `now`: the next is due a turn later, a short one
  // unless the editor has been still.
  void Taken(double now) {
    m_turn = now - m_changed >= m_quietAfter ? m_quietTurn : m_shortTurn;
    m_next = now + m_turn;
  }
  // The latest wake-up for the next turn.
  double Deadline() const { return m_next; }

private:
  const double m_shortTurn;
  const double m_quietTurn;
  const double m_quietAfter;
  double m_turn;
  double m_next = 0;
  double m_changed = 0;
};

}  // namespace PluginHostTool
}  // namespace Tools
