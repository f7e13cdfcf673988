#include "Tools/PluginHostTool/RenderRing.h"

#include <algorithm>

namespace Tools {
namespace PluginHostTool {

namespace {

// About this many bytes of samples in flight: long enough that the threads
// trade places rarely (each trade costs some microseconds), short enough that
// the ring stays in the core's own cache.
const size_t kRingBytes = 256 * 1024;
const int kMinBlocks = 4;
const int kMaxBlocks = 1024;

}  // namespace

void CProgressCounter::Advance(int64_t value) {
  m_value.store(value, std::memory_order_seq_cst);
  // Either the waiter sees the new value before it sleeps, or this side sees
  // its target. Passing through the lock it sleeps with means it sleeps by now;
  // the wake-up follows outside the lock, so the waiter does not wake into it.
  if (m_target.load(std::memory_order_seq_cst) <= value) {
    { std::lock_guard<std::mutex> lock(m_lock); }
    m_reached.notify_one();
  }
}

int64_t CProgressCounter::WaitFor(int64_t target) {
  int64_t value = m_value.load(std::memory_order_acquire);
  if (value >= target) return value;
  std::unique_lock<std::mutex> lock(m_lock);
  m_target.store(target, std::memory_order_seq_cst);
  m_reached.wait(lock, [&] {
    value = m_value.load(std::memory_order_seq_cst);
    return value >= target;
  });
  m_target.store(INT64_MAX, std::memory_order_relaxed);
  return value;
}

CRenderRing::CRenderRing(PluginHost::Host::CInstance& instance, int blockFrames, std::vector<int32_t> watched,
                         bool texts)
    : m_instance(instance), m_watched(std::move(watched)), m_texts(texts), m_previous(m_watched.size(), 0) {
  blockFrames = std::max(1, blockFrames);
  const size_t ins = size_t(std::max(0, instance.GetInputCount()));
  const size_t outs = size_t(std::max(0, instance.GetOutputCount()));
  const size_t ringFrames = kRingBytes / (sizeof(float) * std::max<size_t>(1, ins + outs));
  const size_t blocks = size_t(std::clamp(int(ringFrames / size_t(blockFrames)), kMinBlocks, kMaxBlocks));
  m_blocks.resize(blocks);
  m_samples.assign(blocks * (ins + outs) * size_t(blockFrames), 0.0f);
  m_midiOut.reset(new PH_MidiEvent[blocks * PH_MAX_MIDI_EVENTS_PER_BLOCK]);
  for (size_t b = 0; b < blocks; ++b) {
    SRingBlock& block = m_blocks[b];
    for (size_t c = 0; c < ins + outs; ++c) {
      float* channel = m_samples.data() + (b * (ins + outs) + c) * size_t(blockFrames);
      (c < ins ? block.inputs : block.outputs).push_back(channel);
    }
    block.midiOut = m_midiOut.get() + b * PH_MAX_MIDI_EVENTS_PER_BLOCK;
    block.watched.assign(m_watched.size(), 0);
    if (m_texts) {
      block.textChanged.assign(m_watched.size(), 0);
      block.texts.resize(m_watched.size());
    }
  }
}

CRenderRing::~CRenderRing() { Stop(); }

void CRenderRing::Start() {
  if (m_running) return;
  m_running = true;
  m_instance.StartOnAudioThread(&CRenderRing::Loop, this);
}

SRingBlock* CRenderRing::NextFree() {
  if (m_last || m_filled - m_released >= int64_t(m_blocks.size())) return nullptr;
  SRingBlock* block = &m_blocks[m_fillSlot];
  if (++m_fillSlot == m_blocks.size()) m_fillSlot = 0;
  ++m_filled;
  return block;
}

void CRenderRing::Hand() {
  if (!m_last) m_handed.Advance(m_filled);
}

void CRenderRing::HandLast() {
  if (m_last) return;
  m_last = true;
  m_handed.Advance(m_filled | kLast);
}

SRingBlock* CRenderRing::NextRendered(bool wait) {
  if (m_released >= m_filled) return nullptr;
  if (m_rendered.Get() <= m_released) {
    if (!wait || !m_running) return nullptr;
    // Sleep for a batch, so that the audio thread renders a stretch of blocks
    // before the threads trade places again.
    const int64_t batch = std::min<int64_t>(int64_t(m_blocks.size()) / 2, m_filled - m_released);
    m_rendered.WaitFor(m_released + std::max<int64_t>(1, batch));
  }
  return &m_blocks[m_releaseSlot];
}

void CRenderRing::Release() {
  if (m_released >= m_filled) return;
  ++m_released;
  if (++m_releaseSlot == m_blocks.size()) m_releaseSlot = 0;
}

void CRenderRing::Stop() {
  if (!m_running) return;
  m_stop.store(true, std::memory_order_relaxed);
  m_last = true;
  m_handed.Advance(m_filled | kLast);
  m_instance.FinishOnAudioThread();
  m_running = false;
}

void CRenderRing::Loop(void* ring) { static_cast<CRenderRing*>(ring)->RenderLoop(); }

void CRenderRing::RenderLoop() {
  int64_t rendered = 0;
  size_t slot = 0;  // rendered modulo the ring's size, without a division per block
  for (;;) {
    const int64_t handed = m_handed.WaitFor(rendered + 1);
    const int64_t available = handed & ~kLast;
    while (rendered < available && !m_stop.load(std::memory_order_relaxed)) {
      SRingBlock& block = m_blocks[slot];
      if (++slot == m_blocks.size()) slot = 0;
      for (const auto& change : block.changes) m_instance.SetControlValue(change.first, change.second);
      block.midiOutCount = 0;
      m_instance.RenderHere(block.inputs.data(), int32_t(block.inputs.size()), block.outputs.data(),
                            int32_t(block.outputs.size()), block.frames,
                            block.midiIn.empty() ? nullptr : block.midiIn.data(), int32_t(block.midiIn.size()),
                            block.midiOut, PH_MAX_MIDI_EVENTS_PER_BLOCK, &block.midiOutCount);
      m_instance.GetControlValues(m_watched.data(), int32_t(m_watched.size()), block.watched.data());
      for (size_t w = 0; m_texts && w < m_watched.size(); ++w) {
        const int32_t value = block.watched[w];
        const bool changed = rendered == 0 || value != m_previous[w];
        block.textChanged[w] = changed;
        if (changed) block.texts[w] = m_instance.GetValueText(m_watched[w], value);
        m_previous[w] = value;
      }
      m_rendered.Advance(++rendered);
    }
    if ((handed & kLast) != 0 && (rendered >= available || m_stop.load(std::memory_order_relaxed))) return;
  }
}

}  // namespace PluginHostTool
}  // namespace Tools
