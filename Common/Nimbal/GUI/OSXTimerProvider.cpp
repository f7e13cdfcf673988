/*
 * Keeps one native timer for each command and executes the command when it fires. SetTimer files
 * the timer under the command's address, where KillTimer looks it up to take it off the loop; the
 * destructor clears what remains. A timer carries the bare command pointer, so the command must
 * outlive it.
 */
#include "Nimbal/GUI/OSXTimerProvider.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

namespace {
void Callout(Native::CTimer*, void* info) {
  if (info != nullptr) static_cast<Nimbal::Core::ICommand*>(info)->Execute();
}
}  // namespace

COSXTimerProvider::COSXTimerProvider(Native::CRunLoop* runLoop, const char* mode)
    : m_runLoop(runLoop), m_mode(mode != nullptr ? mode : Native::kDefaultMode) {}

COSXTimerProvider::~COSXTimerProvider() {
  for (auto& entry : m_timers) {
    Native::RemoveTimer(m_runLoop, entry.second, m_mode);
    Native::Release(entry.second);
  }
  m_timers.clear();
}

void COSXTimerProvider::SetTimer(int periodMs, Nimbal::Core::ICommand* command) {
  if (m_runLoop == nullptr || command == nullptr) return;
  // Setting a command again replaces its timer, so it doesn't fire at both periods; false keeps
  // the command alive.
  KillTimer(command, false);
  const double interval = periodMs * 0.001;
  Native::CTimer* timer = Native::CreateTimer(Native::AbsoluteTimeNow() + interval, interval, &Callout, command);
  Native::AddTimer(m_runLoop, timer, m_mode);
  m_timers[command] = timer;
}

void COSXTimerProvider::KillTimer(Nimbal::Core::ICommand*& command, bool destroy) {
  if (m_runLoop != nullptr) {
    auto found = m_timers.find(command);
    if (found != m_timers.end()) {
      Native::CTimer* timer = found->second;
      m_timers.erase(found);
      Native::RemoveTimer(m_runLoop, timer, m_mode);
      Native::Release(timer);
    }
  }
  // Comes after the removal, so the loop holds no timer pointing at the deleted command.
  if (destroy && command != nullptr) {
    delete command;
    command = nullptr;
  }
}

Native::CTimer* COSXTimerProvider::GetTimer(Nimbal::Core::ICommand* command) const {
  auto found = m_timers.find(command);
  return found != m_timers.end() ? found->second : nullptr;
}

}  // namespace GUI
}  // namespace Nimbal
