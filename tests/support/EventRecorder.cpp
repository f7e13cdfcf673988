/*
 * Builds listeners that write labels into one shared log, and answers questions about that log.
 * Listener creates a command and hands it to Keep, which stores it for the recorder's lifetime.
 * When the command runs, it goes back through Record, so entries appear in the order in which the
 * calls get the mutex. Each accessor takes that same mutex for its whole body.
 */
#include "support/EventRecorder.h"

#include <algorithm>

namespace NimbalTest {

class CEventRecorder::CListener : public Nimbal::Core::ICommand, public CEventRecorder::CKept {
public:
  CListener(CEventRecorder& recorder, std::string label, std::function<void()> action)
      : m_recorder(recorder), m_label(std::move(label)), m_action(std::move(action)) {}
  void Execute() override {
    m_recorder.Record(m_label);
    // Record has released the mutex by now, so the action may itself use the recorder. The mutex
    // is not recursive, and running the action under it would deadlock.
    if (m_action) m_action();
  }

private:
  CEventRecorder& m_recorder;
  std::string m_label;
  std::function<void()> m_action;
};

CEventRecorder::CEventRecorder() {}

CEventRecorder::~CEventRecorder() {}

Nimbal::Core::ICommand& CEventRecorder::Listener(const std::string& label, std::function<void()> action) {
  CListener* command = new CListener(*this, label, std::move(action));
  Keep(command);
  return *command;
}

void CEventRecorder::Keep(CKept* command) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The unique_ptr takes ownership here and later deletes through CKept's virtual destructor.
  m_commands.emplace_back(command);
}

void CEventRecorder::Record(const std::string& entry) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back(entry);
}

std::vector<std::string> CEventRecorder::Entries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returns a copy, so the caller can read it while other threads go on recording.
  return m_entries;
}

std::string CEventRecorder::Log() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string log;
  for (const std::string& entry : m_entries) {
    if (!log.empty()) log += ' ';
    log += entry;
  }
  return log;
}

int CEventRecorder::Count(const std::string& entry) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(std::count(m_entries.begin(), m_entries.end(), entry));
}

int CEventRecorder::Size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_entries.size());
}

void CEventRecorder::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the entries go; listeners handed out earlier stay valid and keep recording.
  m_entries.clear();
}

}  // namespace NimbalTest
