#pragma once
// What a plug-in instance changed of its own input controls (an edit in its
// editor, a preset, undo, a MIDI mapping), for its UI to hand on to the host:
// each port's newest value and the gestures begun and ended on it since the
// UI last looked. Recorded from any thread without waiting or allocating (the
// audio thread's MIDI mapping reports too), taken on the host's GUI thread,
// where the UI writes them to the host's ports.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PluginHost/LV2/LV2Ports.h"

namespace PluginHost {

class CPluginControl;
class CProcess;

namespace LV2 {

class CControlReports {
public:
  // What happened on one port since the last Take, in this order.
  struct SReport {
    uint32_t port = 0;
    bool begun = false;  // a gesture began
    bool valued = false;  // the control took `value` (in the port's unit)
    float value = 0;
    bool ended = false;  // a gesture ended
  };

  // The input control ports of the process's ports; reports before it are dropped.  [main]
  void Setup(CProcess& process, const std::vector<SPort>& ports);
  // Control `index` (1-based) took the control value, began or ended a gesture.  [any]
  void Set(int32_t index, int32_t value);
  void Touch(int32_t index);
  void Release(int32_t index);
  // Appends the ports with something to report, and forgets it.  [main]
  void Take(std::vector<SReport>* reports);

private:
  struct SSlot {
    uint32_t port = 0;
    bool input = false;
    bool enabled = false;  // the inverted bypass port
    const CPluginControl* control = nullptr;
    std::atomic<int32_t> value{0};
    std::atomic<uint32_t> pending{0};  // kValued, kBegun, kEnded
  };
  SSlot* SlotOf(int32_t index) const;

  std::unique_ptr<SSlot[]> m_slots;  // by control index - 1
  std::atomic<int32_t> m_count{0};
};

}  // namespace LV2
}  // namespace PluginHost
