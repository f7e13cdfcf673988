/*
 * Checks command objects that tie a method to an object, so that a receiver can run it knowing
 * just the argument and return types. CTarget writes down what was called on it, and the tests
 * compare those records after running the commands through their interfaces. A wrapper stores an
 * argument together with a command that needs one, which lets it run as a plain command without
 * arguments.
 */
#include "Nimbal/Core/Command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Nimbal::Core;

namespace {

class CTarget {
public:
  void Touch() { m_log.push_back("touch"); }
  // The method is const, so its counter is mutable; otherwise a call made through a constant
  // command would leave no trace.
  void Peek() const { ++m_peeks; }
  void Take(int value) { m_log.push_back("take " + std::to_string(value)); }
  void TakeText(const std::string& text) { m_log.push_back("text " + text); }
  void Show(int value) const { m_shown.push_back(value); }
  bool Ready() { return m_ready; }
  int Twice(int value) { return 2 * value; }

  std::vector<std::string> m_log;
  mutable int m_peeks = 0;
  mutable std::vector<int> m_shown;
  bool m_ready = true;
};

TEST(Command, EachTemplateCallsItsBoundMethodOnItsObject) {
  CTarget target;
  const CTarget& constTarget = target;

  TCommand<CTarget> touch(&target, &CTarget::Touch);
  TConstCommand<CTarget> peek(&constTarget, &CTarget::Peek);
  TArgCommand<CTarget, int> take(&target, &CTarget::Take);
  TConstArgCommand<CTarget, int> show(&constTarget, &CTarget::Show);
  TReturnCommand<CTarget, bool> ready(&target, &CTarget::Ready);
  TArgReturnCommand<CTarget, int, int> twice(&target, &CTarget::Twice);

  // Through the interfaces, as receivers see them.
  ICommand& c1 = touch;
  ICommand& c2 = peek;
  TIArgCommand<int>& c3 = take;
  TIArgCommand<int>& c4 = show;
  TIReturnCommand<bool>& c5 = ready;
  TIArgReturnCommand<int, int>& c6 = twice;

  c1.Execute();
  c2.Execute();
  c3.Execute(7);
  c4.Execute(9);
  EXPECT_TRUE(c5.Execute());
  // The command calls the method afresh on each Execute, so a change in the target shows in the
  // next result.
  target.m_ready = false;
  EXPECT_FALSE(c5.Execute());
  EXPECT_EQ(42, c6.Execute(21));

  // Peek and Show keep records of their own, so this log holds just the two calls that wrote to
  // it, in order.
  EXPECT_EQ((std::vector<std::string>{"touch", "take 7"}), target.m_log);
  EXPECT_EQ(1, target.m_peeks);
  EXPECT_EQ(std::vector<int>{9}, target.m_shown);
}

TEST(Command, WrapperRunsItsStoredArgumentOnEveryExecution) {
  CTarget target;
  std::string text = "first";
  // The command takes its argument by reference. Storing it in that form would tie the wrapper to
  // the caller's variable and give "text changed" below.
  std::unique_ptr<ICommand> wrapper(
      new TArgCommandWrapper<TArgCommand<CTarget, const std::string&>>(&target, &CTarget::TakeText, text));
  text = "changed";  // the wrapper keeps its own copy

  wrapper->Execute();
  wrapper->Execute();
  EXPECT_EQ((std::vector<std::string>{"text first", "text first"}), target.m_log);

  TArgCommandWrapper<TConstArgCommand<CTarget, int>> show(&target, &CTarget::Show, 5);
  show.Execute();
  show.Execute();
  EXPECT_EQ((std::vector<int>{5, 5}), target.m_shown);
}

}  // namespace
