#pragma once
// Records notifications in the order they arrive. The recorder hands out
// listener commands that it owns (they live as long as the recorder); each
// appends its label to the log when it runs, then runs an optional action.
// Safe to use from several threads.
//
//   CEventRecorder recorder;
//   provider.Connect(recorder.Listener("A"));
//   provider.Notify();
//   EXPECT_EQ("A", recorder.Log());

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Nimbal/Core/Command.h"

namespace NimbalTest {

class CEventRecorder {
public:
  CEventRecorder();
  CEventRecorder(const CEventRecorder&) = delete;
  CEventRecorder& operator=(const CEventRecorder&) = delete;
  ~CEventRecorder();

  // A command that records label each time it runs, then runs action.
  Nimbal::Core::ICommand& Listener(const std::string& label, std::function<void()> action = nullptr);

  // A one-argument command recording "label(argument)" (just "label" when the
  // argument cannot be written to a stream), then running action.
  template <class A>
  Nimbal::Core::TIArgCommand<A>& ArgListener(const std::string& label,
                                             std::function<void(A)> action = nullptr) {
    auto* command = new TArgListener<A>(*this, label, std::move(action));
    Keep(command);
    return *command;
  }

  void Record(const std::string& entry);
  std::vector<std::string> Entries() const;
  std::string Log() const;  // the entries joined by single spaces
  int Count(const std::string& entry) const;
  int Size() const;
  void Clear();

private:
  struct CKept {
    virtual ~CKept() {}
  };

  template <class V, class = void>
  struct TPrintable : std::false_type {};
  template <class V>
  struct TPrintable<V, decltype(void(std::declval<std::ostream&>() << std::declval<V>()))> : std::true_type {};

  template <class A>
  class TArgListener : public Nimbal::Core::TIArgCommand<A>, public CKept {
  public:
    TArgListener(CEventRecorder& recorder, std::string label, std::function<void(A)> action)
        : m_recorder(recorder), m_label(std::move(label)), m_action(std::move(action)) {}
    void Execute(A argument) override {
      if constexpr (TPrintable<A>::value) {
        std::ostringstream entry;
        entry << m_label << "(" << argument << ")";
        m_recorder.Record(entry.str());
      } else {
        m_recorder.Record(m_label);
      }
      if (m_action) m_action(std::forward<A>(argument));
    }

  private:
    CEventRecorder& m_recorder;
    std::string m_label;
    std::function<void(A)> m_action;
  };

  class CListener;
  void Keep(CKept* command);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_entries;
  std::vector<std::unique_ptr<CKept>> m_commands;
};

}  // namespace NimbalTest
