#pragma once
// A ring of blocks between the main thread and an instance's audio thread: the
// audio thread runs the render loop over the ring, while the main thread fills
// blocks ahead of it (input, automation changes, MIDI in) and takes rendered
// ones behind it (output, MIDI out, the output controls' values read right
// after the block). Neither side waits for the other per block: the main thread
// hands over every block it could fill at once, and sleeps until half the ring
// is rendered (or the rest of the render), so the threads trade places a few
// times per ring rather than twice per block.

#include <atomic>
#include <memory>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/PluginHost/Host/Instance.h"

namespace Tools {
namespace PluginHostTool {

// A counter one thread advances and the other waits on; the advancing side
// takes the lock only when the waiting side sleeps for the value it reached.
class CProgressCounter {
public:
  int64_t Get() const { return m_value.load(std::memory_order_acquire); }  // [any]
  // Raises the value (never lowers it) and wakes a waiter it satisfies.  [any]
  void Advance(int64_t value);
  // The value once it is at least `target`.  [any]
  int64_t WaitFor(int64_t target);

private:
  std::atomic<int64_t> m_value{0};
  std::atomic<int64_t> m_target{INT64_MAX};
  std::mutex m_lock;
  std::condition_variable m_reached;
};

struct SRingBlock {
  int64_t start = 0;
  int frames = 0;
  // (control, value) set right before the block, in order.
  std::vector<std::pair<int32_t, int32_t>> changes;
  std::vector<PH_MidiEvent> midiIn;
  std::vector<float*> inputs;
  std::vector<float*> outputs;
  PH_MidiEvent* midiOut = nullptr;  // room for PH_MAX_MIDI_EVENTS_PER_BLOCK events
  int32_t midiOutCount = 0;
  std::vector<int32_t> watched;  // values of the watched controls after the block
  // With texts asked for: the value text of each watched control whose value
  // differs from the block before (flag set), read between the renders, since
  // a plug-in answers text requests only while it does not render.
  std::vector<char> textChanged;
  std::vector<std::string> texts;
};

class CRenderRing {
public:
  // Blocks of at most blockFrames samples; after each block the audio thread
  // reads the values of `watched` controls into the block, and with texts,
  // their changed value texts.  [main]
  CRenderRing(PluginHost::Host::CInstance& instance, int blockFrames, std::vector<int32_t> watched, bool texts);
  CRenderRing(const CRenderRing&) = delete;
  CRenderRing& operator=(const CRenderRing&) = delete;
  // Stops the render loop if it still runs.  [main]
  ~CRenderRing();

  // Starts the render loop on the instance's audio thread.  [main]
  void Start();
  // The next block to fill, or null while the ring is full.  [main]
  SRingBlock* NextFree();
  // Hands the blocks filled since the last call to the audio thread.  [main]
  void Hand();
  // No block follows those handed: the loop ends after them.  [main]
  void HandLast();
  // The oldest rendered block not yet released; with wait, sleeps for it (for
  // half a ring or all handed blocks, whichever is less) when none is ready.
  // Null when none is (or, with wait, when every handed block was released).  [main]
  SRingBlock* NextRendered(bool wait);
  // Gives the block NextRendered returned back to the ring.  [main]
  void Release();
  // Ends the loop after the block it renders, and waits for it.  [main]
  void Stop();

  int GetSize() const { return int(m_blocks.size()); }

private:
  static void Loop(void* ring);  // [audio]
  void RenderLoop();            // [audio]

  // A handed count with this flag is the last: no block follows.
  static constexpr int64_t kLast = int64_t(1) << 62;

  PluginHost::Host::CInstance& m_instance;
  std::vector<int32_t> m_watched;
  bool m_texts;
  std::vector<int32_t> m_previous;  // audio: the watched values after the last block
  std::vector<SRingBlock> m_blocks;
  // Every block's channels in one piece, and their MIDI out in another (left
  // uninitialised: pages of blocks that never carry MIDI out are never
  // touched), so that what the threads touch per block stays close together.
  std::vector<float> m_samples;
  std::unique_ptr<PH_MidiEvent[]> m_midiOut;
  CProgressCounter m_handed;    // main → audio: blocks filled (kLast once the end is known)
  CProgressCounter m_rendered;  // audio → main: blocks rendered
  std::atomic<bool> m_stop{false};
  int64_t m_filled = 0;    // main: blocks filled
  int64_t m_released = 0;  // main: blocks taken back
  size_t m_fillSlot = 0;     // main: m_filled modulo the ring's size
  size_t m_releaseSlot = 0;  // main: m_released modulo the ring's size
  bool m_last = false;
  bool m_running = false;
};

}  // namespace PluginHostTool
}  // namespace Tools
