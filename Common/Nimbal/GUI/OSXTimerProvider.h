#pragma once
// GUI timers on a native run loop: repeating, first fire one period after
// SetTimer, in the loop's default mode only (so they pause during modal loops),
// unless made for the common modes, as a modal dialog's own live values are.
// Used on the thread that owns the run loop; the provider never owns commands.

#include <map>

#include "Nimbal/System/TimerProvider.h"
#include "Platform/Native/RunLoop.h"

namespace Nimbal {
namespace GUI {

class COSXTimerProvider : public Nimbal::System::ITimerProvider {
public:
  // A null run loop gives a provider that ignores SetTimer. [main]
  explicit COSXTimerProvider(Platform::Native::CRunLoop* runLoop,
                             const char* mode = Platform::Native::kDefaultMode);
  COSXTimerProvider(const COSXTimerProvider&) = delete;
  COSXTimerProvider& operator=(const COSXTimerProvider&) = delete;
  ~COSXTimerProvider() override;  // removes the remaining timers [the loop's thread]

  void SetTimer(int periodMs, Nimbal::Core::ICommand* command) override;          // [the loop's thread]
  void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) override;        // [the loop's thread]
  int GetTimerCount() const { return static_cast<int>(m_timers.size()); }        // [the loop's thread]
  Platform::Native::CTimer* GetTimer(Nimbal::Core::ICommand* command) const;     // [the loop's thread]

private:
  Platform::Native::CRunLoop* m_runLoop;
  const char* m_mode;  // one of the run loop's mode constants
  std::map<Nimbal::Core::ICommand*, Platform::Native::CTimer*> m_timers;
};

}  // namespace GUI
}  // namespace Nimbal
