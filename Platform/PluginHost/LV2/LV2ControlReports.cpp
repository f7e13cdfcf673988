/*
 * Collects control changes in one slot per control, where later changes merge with those still
 * waiting. Set, Touch and Release find the slot through SlotOf and set a bit in its pending mask;
 * Take swaps the mask for zero and turns it into one report per port. Setup has to run first:
 * until it stores m_count, SlotOf finds nothing and changes are dropped.
 */
#include "Platform/PluginHost/LV2/LV2ControlReports.h"

#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/PluginControl.h"

namespace PluginHost {
namespace LV2 {

namespace {

// Bits of one mask, so that fetch_or adds an event without disturbing those already waiting.
const uint32_t kValued = 1;
const uint32_t kBegun = 2;
const uint32_t kEnded = 4;

}  // namespace

void CControlReports::Setup(CProcess& process, const std::vector<SPort>& ports) {
  const int32_t count = process.GetNumControls();
  m_count.store(0);
  m_slots.reset(new SSlot[size_t(count > 0 ? count : 0)]);
  for (uint32_t p = 0; p < ports.size(); ++p) {
    const SPort& port = ports[p];
    // Controls count from 1 and slots from 0, so control 3 uses slot 2. A slot no input port
    // claims keeps input false and is passed over.
    if (port.type != SPort::eControlInput || port.control < 1 || port.control > count) continue;
    SSlot& slot = m_slots[size_t(port.control - 1)];
    slot.port = p;
    slot.input = true;
    slot.enabled = port.enabled;
    slot.control = process.GetControl(port.control);
  }
  // Stored last, so that a thread whose index passes the check in SlotOf finds the slots filled.
  m_count.store(count);
}

CControlReports::SSlot* CControlReports::SlotOf(int32_t index) const {
  if (index < 1 || index > m_count.load(std::memory_order_acquire)) return nullptr;
  SSlot* slot = &m_slots[size_t(index - 1)];
  return slot->input ? slot : nullptr;
}

void CControlReports::Set(int32_t index, int32_t value) {
  if (SSlot* slot = SlotOf(index)) {
    // The value goes in before its flag, so a Take that sees kValued reads this value or a newer
    // one.
    slot->value.store(value, std::memory_order_relaxed);
    slot->pending.fetch_or(kValued, std::memory_order_release);
  }
}

void CControlReports::Touch(int32_t index) {
  if (SSlot* slot = SlotOf(index)) slot->pending.fetch_or(kBegun, std::memory_order_release);
}

void CControlReports::Release(int32_t index) {
  if (SSlot* slot = SlotOf(index)) slot->pending.fetch_or(kEnded, std::memory_order_release);
}

void CControlReports::Take(std::vector<SReport>* reports) {
  const int32_t count = m_count.load(std::memory_order_acquire);
  for (int32_t i = 0; i < count; ++i) {
    SSlot& slot = m_slots[size_t(i)];
    if (!slot.input) continue;
    // The flags are cleared before the value is read. An edit landing in between sets its flag
    // again and is reported by the next Take; the other order could clear the flag of a value not
    // yet read.
    const uint32_t pending = slot.pending.exchange(0, std::memory_order_acquire);
    if (pending == 0) continue;
    SReport report;
    report.port = slot.port;
    report.begun = (pending & kBegun) != 0;
    report.ended = (pending & kEnded) != 0;
    report.valued = (pending & kValued) != 0;
    if (report.valued) {
      const double number = slot.control->NumberOfControlValue(slot.value.load(std::memory_order_relaxed));
      // The enabled port reads 1 while the plug-in runs, the bypass 1 while it is bypassed.
      report.value = slot.enabled ? (number > 0.5 ? 0.0f : 1.0f) : float(number);
    }
    reports->push_back(report);
  }
}

}  // namespace LV2
}  // namespace PluginHost
