/*
 * Puts each bundle through a fixed series of checks and prints one line per result. RunValidate
 * goes through the paths, and a CValidator per path runs the checks in order; a failed check does
 * not stop the later ones unless the bundle cannot be loaded. The checks create their own
 * instances, so no control setting carries over from one check to the next, and they feed them
 * through a CDriver, which records non-finite samples, silence and, on request, the whole output.
 * Random settings come from fixed seeds so that a failure can be repeated.
 */
#include "Tools/PluginHostTool/Validate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/CommaLocale.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/RenderWatch.h"
#include "Tools/PluginHostTool/Signals.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

const int kValidateRates[6] = {22050, 44100, 48000, 88200, 96000, 192000};
// With 8192 frames per combination, 17 is the one size that does not divide evenly: 481 full
// blocks make 8177 frames and a last block of 15 follows.
const int kValidateBlockSizes[5] = {1, 17, 64, 512, 4096};

namespace {

using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

const int kRate = 44100;
// What counts as silence: about -200 dB below full scale.
const float kSilence = 1e-10f;
// How far a bypassed output may stray from the input.
const float kBypassTolerance = 1e-6f;
// How far the start of a new instance may stray from the same input rendered
// after a rest (−120 dBFS): what the filters keep below silence from the first
// window, and rounding. Meters do not shape the audio.
const double kStartUpTolerance = 1e-6;
const int64_t kFramesPerCombination = 8192;
const int kRandomRounds = 32;
// Four characters packed with the first in the top byte, giving 0x62797061. SetControl compares it
// with the control identifiers.
const uint32_t kBypassID = (uint32_t('b') << 24) | (uint32_t('y') << 16) | (uint32_t('p') << 8) | uint32_t('a');

SCheckResult Pass(const char* name, const std::string& reason) { return {name, ECheckStatus::Pass, reason}; }
SCheckResult Fail(const char* name, const std::string& reason) { return {name, ECheckStatus::Fail, reason}; }
SCheckResult Skip(const char* name, const std::string& reason) { return {name, ECheckStatus::Skip, reason}; }

// Rounds to whole milliseconds first, which keeps the shortest form short: 12345 frames at 44100
// Hz are 0.27993... and print as "0.28 s".
std::string Seconds(int64_t frames, int rate) {
  return FormatDouble(std::round(double(frames) / rate * 1000.0) / 1000.0) + " s";
}

// Feeds an instance block by block and watches its output.
class CDriver {
public:
  using Before = std::function<void(int64_t position, int frames)>;

  // `block` is the largest block passed to the instance, which is held by reference and must
  // outlive the driver. With `keepOutput` each output sample is stored, so memory grows with the
  // frames rendered.
  CDriver(CInstance& instance, int block, bool keepOutput = false)
      : m_instance(instance), m_block(block), m_keep(keepOutput), m_in(size_t(instance.GetInputCount())),
        m_out(size_t(instance.GetOutputCount())), m_kept(m_out.size()) {
    for (auto& buffer : m_in) buffer.assign(size_t(block), 0.0f);
    for (auto& buffer : m_out) buffer.assign(size_t(block), 0.0f);
    // The pointers are taken once the buffers have their final size; resizing a buffer later would
    // leave them dangling.
    for (auto& buffer : m_in) m_inPointers.push_back(buffer.data());
    for (auto& buffer : m_out) m_outPointers.push_back(buffer.data());
  }

  // `frames` samples of the generator's signal (or silence with null), scaled.
  void Render(int64_t frames, CSignalGenerator* signal, float scale = 1.0f, const Before& before = nullptr,
              const std::vector<PH_MidiEvent>* midi = nullptr) {
    // The last block is cut to what remains. Position, silence and the first bad sample run on
    // over several calls, so a check can render noise, then silence, on one time line.
    for (int64_t done = 0; done < frames;) {
      int n = int(std::min<int64_t>(m_block, frames - done));
      // Runs before the block's input is made and rendered, so a control set here is in place for
      // the whole block.
      if (before) before(m_position, n);
      if (signal) signal->Fill(m_inPointers.data(), int(m_in.size()), m_position, n);
      for (size_t c = 0; c < m_in.size(); ++c) {
        // Silence has to be written out: the buffers still hold the previous block, which would
        // otherwise sound again.
        for (int s = 0; s < n; ++s) m_in[c][size_t(s)] = signal ? m_in[c][size_t(s)] * scale : 0.0f;
      }
      m_instance.Render(m_inPointers.data(), int32_t(m_in.size()), m_outPointers.data(), int32_t(m_out.size()), n,
                        midi);
      // Has to come before the position advances, because Inspect derives absolute frame numbers
      // from the block's start.
      Inspect(n);
      done += n;
      m_position += n;
    }
  }

  // A block of no samples, with every buffer in place.
  void RenderEmptyBlock() {
    // Neither moves the position nor inspects the output, since there are no samples to look at.
    m_instance.Render(m_inPointers.data(), int32_t(m_in.size()), m_outPointers.data(), int32_t(m_out.size()), 0);
  }

  bool IsFinite() const { return m_firstBad < 0; }
  int64_t GetFirstBad() const { return m_firstBad; }
  int64_t GetPosition() const { return m_position; }
  // The frame from which the output has been silent (the position when it is not).
  int64_t GetQuietSince() const { return m_quietSince; }
  float GetRecentPeak() const { return m_recentPeak; }
  void ResetRecentPeak() { m_recentPeak = 0.0f; }
  const std::vector<std::vector<float>>& GetInputBlock() const { return m_in; }
  const std::vector<std::vector<float>>& GetKept() const { return m_kept; }

private:
  // Goes frame by frame with the channels inside, because a frame is quiet only when all its
  // channels are.
  void Inspect(int n) {
    for (int s = 0; s < n; ++s) {
      bool quiet = true;
      for (size_t c = 0; c < m_out.size(); ++c) {
        float v = m_out[c][size_t(s)];
        // Only the first bad frame is kept, and nothing resets it: once IsFinite turns false it
        // stays so for this driver.
        if (!std::isfinite(v) && m_firstBad < 0) m_firstBad = m_position + s;
        float magnitude = std::fabs(v);
        // Written as a negation so that NaN, for which every comparison is false, counts as sound
        // and not as silence.
        if (!(magnitude <= kSilence)) quiet = false;
        // Infinity and NaN are left out, so the peak stays a number that can be reported.
        if (std::isfinite(v)) m_recentPeak = std::max(m_recentPeak, magnitude);
        if (m_keep) m_kept[c].push_back(v);
      }
      // One past the last sounding frame: sound at frame 999 gives 1000, and at position 45100 the
      // silence is then 44100 frames long, one second at 44100 Hz.
      if (!quiet) m_quietSince = m_position + s + 1;
    }
  }

  CInstance& m_instance;
  int m_block;
  bool m_keep;
  std::vector<std::vector<float>> m_in;
  std::vector<std::vector<float>> m_out;
  std::vector<float*> m_inPointers;
  std::vector<float*> m_outPointers;
  // Sized from m_out in the constructor, so it must stay declared after it; members are
  // initialized in declaration order.
  std::vector<std::vector<float>> m_kept;
  int64_t m_position = 0;
  // -1 stands for no bad sample so far; frame 0 is a valid position and could not serve.
  int64_t m_firstBad = -1;
  int64_t m_quietSince = 0;
  float m_recentPeak = 0.0f;
};

class CValidator {
public:
  CValidator(const std::string& path, const SValidateSettings& settings) : m_path(path), m_settings(settings) {}

  std::vector<SCheckResult> Run() {
    std::vector<SCheckResult> results;
    results.push_back(CheckLoad());
    // A bundle that cannot be loaded or instantiated gets this one result, as the other checks all
    // need an instance.
    if (results.back().status == ECheckStatus::Fail) return results;
    results.push_back(CheckLoadUnload());
    std::string error;
    // Loaded only after the load rounds, so that the validator itself holds no reference to the
    // bundle while CheckLoadUnload loads and releases it.
    m_bundle = CBundle::Load(m_path, &error);
    if (!m_bundle) {
      results.push_back(Fail("load", error));
      return results;
    }
    results.push_back(CheckRatesAndBlocks());
    results.push_back(CheckSilenceAfterTail());
    results.push_back(CheckStartUp());
    results.push_back(CheckFiniteOutput());
    results.push_back(CheckStateRoundTrip());
    results.push_back(CheckAutomation());
    results.push_back(CheckRenderThread());
    results.push_back(CheckLocale());
    results.push_back(CheckBypass());
    return results;
  }

private:
  // Needs m_bundle, so only the checks that come after the load in Run may call it. Index 0 means
  // that just the first effect type is validated.
  std::unique_ptr<CInstance> NewInstance(int rate, std::string* error) {
    return m_bundle->CreateInstance(0, rate, error);
  }

  SCheckResult CheckLoad() {
    std::string error;
    std::shared_ptr<CBundle> bundle = CBundle::Load(m_path, &error);
    if (!bundle) return Fail("load", error);
    // Must come before the index 0 access below, and spares CreateInstance a type that does not
    // exist.
    if (bundle->GetEffectTypes().empty()) return Fail("load", "the bundle declares no effect type");
    const PluginHost::Host::SEffectType& type = bundle->GetEffectTypes()[0];
    std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, kRate, &error);
    if (!instance) return Fail("load", error);
    std::string names = bundle->GetPluginNames();
    // Keeps the first line only; without a line break find gives npos and substr returns the whole
    // text.
    names = names.substr(0, names.find('\n'));
    return Pass("load", "\"" + names + "\", " + std::to_string(type.inputChannels) + " in, " +
                            std::to_string(type.outputChannels) + " out, " +
                            std::to_string(instance->GetControlCount()) + " controls");
  }

  SCheckResult CheckLoadUnload() {
    for (int round = 0; round < m_settings.loads; ++round) {
      std::string error;
      std::shared_ptr<CBundle> bundle = CBundle::Load(m_path, &error);
      // Declared after the bundle, so it is destroyed first when the round ends; the bundle's
      // reference goes last. When the load failed, the null here leads to the failure below with
      // the loader's own reason.
      std::unique_ptr<CInstance> instance = bundle ? bundle->CreateInstance(0, kRate, &error) : nullptr;
      if (!instance) return Fail("load-unload", "round " + std::to_string(round + 1) + ": " + error);
      CSignalGenerator noise("noise", kRate, 256);
      CDriver driver(*instance, 64);
      driver.Render(256, &noise);
    }
    return Pass("load-unload", std::to_string(m_settings.loads) + " rounds of load, instance, render, unload");
  }

  SCheckResult CheckRatesAndBlocks() {
    for (int rate : kValidateRates) {
      std::string error;
      // One instance serves all block sizes of a rate without a reset, so whatever it holds from
      // one size runs on into the next.
      std::unique_ptr<CInstance> instance = NewInstance(rate, &error);
      if (!instance) return Fail("rates-and-blocks", std::to_string(rate) + " Hz: " + error);
      for (int block : kValidateBlockSizes) {
        CSignalGenerator noise("noise", rate, kFramesPerCombination);
        // A new driver per size starts at position 0, so the sample in a failure counts from the
        // start of this combination.
        CDriver driver(*instance, block);
        driver.Render(kFramesPerCombination, &noise);
        if (!driver.IsFinite()) {
          return Fail("rates-and-blocks", "NaN or infinity out at " + std::to_string(rate) + " Hz in blocks of " +
                                              std::to_string(block) + ", sample " +
                                              std::to_string(driver.GetFirstBad()));
        }
      }
    }
    // The two counts are spelled out in the text, so a change to the length of either array has to
    // be made here too.
    return Pass("rates-and-blocks", "6 rates x 5 block sizes, " + std::to_string(kFramesPerCombination) +
                                        " samples each, all finite");
  }

  SCheckResult CheckSilenceAfterTail() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("silence-after-tail", error);
    CSignalGenerator noise("noise", kRate, kRate / 2);
    CDriver driver(*instance, 512);
    driver.Render(kRate / 2, &noise);
    const int64_t stop = driver.GetPosition();
    // With a limit of 10 s, for example, the check gives up at 22050 + 441000 = 463050 frames. The
    // second of silence that proves the end has to fit in as well, so a tail may last about one
    // second less than the limit.
    const int64_t limit = stop + int64_t(m_settings.tailLimitSeconds * kRate);
    while (driver.GetPosition() < limit) {
      // Reset before each tenth of a second, so that the peak in the failure text covers just the
      // last step and not the noise.
      driver.ResetRecentPeak();
      driver.Render(kRate / 10, nullptr);
      // Silent for a whole second: the tail is over.
      if (driver.GetPosition() - driver.GetQuietSince() >= kRate) {
        // An output that fell silent before the input stopped, or gave no sound, would yield a
        // negative time; it is reported as 0.
        return Pass("silence-after-tail",
                    "silent " + Seconds(std::max<int64_t>(0, driver.GetQuietSince() - stop), kRate) +
                        " after the input stopped");
      }
    }
    return Fail("silence-after-tail", "still sounding " + Seconds(limit - stop, kRate) +
                                          " after the input stopped (peak " + FormatDouble(driver.GetRecentPeak()) +
                                          " in the last 0.1 s)");
  }

  // A new instance at its creation rate, the controls at their defaults: the
  // first 100 ms of noise, silence until the output has rested for a second,
  // then the same 100 ms again. A plug-in that sounds from its first sample as
  // its values say gives both windows alike; values or switches that glide to
  // their defaults after creation show as a difference in the first.
  SCheckResult CheckStartUp() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("start-up", error);
    const int64_t window = kRate / 10;
    // Keeps the output, since both windows are compared from the one recording: the first at index
    // 0, the second at `again`.
    CDriver driver(*instance, 512, true);
    CSignalGenerator first("noise", kRate, window);
    driver.Render(window, &first);
    const int64_t limit = window + int64_t(m_settings.tailLimitSeconds * kRate);
    // Each step adds 4410 frames of silence. A plug-in that gives no sound at all leaves the loop
    // once the position reaches 44100, as its quiet start counts from 0.
    while (driver.GetPosition() - driver.GetQuietSince() < kRate) {
      if (driver.GetPosition() >= limit) {
        // A skip and not a failure: without a rest, the sound left from the first window would mix
        // into the second and the comparison would say nothing.
        return Skip("start-up", "the output does not come to rest after the first " + Seconds(window, kRate));
      }
      driver.Render(kRate / 10, nullptr);
    }
    const int64_t again = driver.GetPosition();
    CSignalGenerator second("noise", kRate, window);
    driver.Render(window, &second);
    double worst = 0.0;
    int64_t worstAt = 0;
    size_t worstChannel = 0;
    for (size_t c = 0; c < driver.GetKept().size(); ++c) {
      const std::vector<float>& kept = driver.GetKept()[c];
      // `s` counts within the window, so the reported sample is the offset from the start of
      // either window.
      for (int64_t s = 0; s < window; ++s) {
        const double difference = std::fabs(double(kept[size_t(s)]) - double(kept[size_t(again + s)]));
        if (!(difference <= worst)) {
          worst = difference;
          worstAt = s;
          worstChannel = c;
        }
      }
    }
    if (!(worst <= kStartUpTolerance)) {
      return Fail("start-up", "the first " + Seconds(window, kRate) + " differ from the same input after a rest by " +
                                  FormatDouble(worst) + " (channel " + std::to_string(worstChannel + 1) +
                                  ", sample " + std::to_string(worstAt) + ")");
    }
    return Pass("start-up", "the first " + Seconds(window, kRate) + " at " + std::to_string(kRate) +
                                " Hz sound as the same input after a rest, largest difference " +
                                FormatDouble(worst) + " (tolerance " + FormatDouble(kStartUpTolerance) + ")");
  }

  // Sets every control the user may set to values from `pick`; returns "Name=text, …".
  std::string SetInputs(CInstance& instance, const std::function<int32_t(size_t)>& pick) {
    CControlTable table(instance);
    std::string described;
    size_t k = 0;
    for (const SControl& control : table.GetControls()) {
      if (control.output) continue;
      // `k` counts the settable controls only; outputs in between do not use up a number, which
      // keeps the alternating pattern of CheckFiniteOutput regular.
      int32_t value = pick(k++);
      instance.SetControlValue(control.info.index, value);
      if (!described.empty()) described += ", ";
      // The text is made from the value just passed, so the description names the requested
      // setting.
      described += control.name + "=" + instance.GetValueText(control.info.index, value);
    }
    return described;
  }

  SCheckResult CheckFiniteOutput() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("finite-output", error);
    // The fixed seed gives the same settings on each run with the same standard library, so a
    // reported failure can be reproduced.
    std::mt19937 random(20261217u);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    // Three fixed patterns and 32 random ones make 35 rounds, for which the generator gets 35 *
    // 2048 = 71680 samples.
    const int rounds = 3 + kRandomRounds;
    CSignalGenerator noise("noise", kRate, int64_t(rounds) * 2048);
    CDriver driver(*instance, 512);
    for (int round = 0; round < rounds; ++round) {
      // The same instance goes through all rounds, so each round also tests the jump from the
      // settings before it. Round 2 sets even-numbered controls to the lowest value and
      // odd-numbered ones to the highest.
      std::string values = SetInputs(*instance, [&](size_t k) {
        if (round == 0) return INT32_MIN;
        if (round == 1) return INT32_MAX;
        if (round == 2) return k % 2 ? INT32_MAX : INT32_MIN;
        return any(random);
      });
      // Full-scale noise: the generator's peak is 0.5.
      driver.Render(2048, &noise, 2.0f);
      // Tested after each round, so `values` still describes the round that went bad. The sample
      // counts from round 0: number 5000 lies in round 2, which covers 4096 to 6143.
      if (!driver.IsFinite()) {
        return Fail("finite-output", "NaN or infinity out at sample " + std::to_string(driver.GetFirstBad()) +
                                         " with " + values);
      }
    }
    return Pass("finite-output", "lowest, highest, alternating and " + std::to_string(kRandomRounds) +
                                     " random settings: all finite");
  }

  bool Save(CInstance& instance, uint32_t id, std::vector<uint8_t>* record, std::string* error) {
    return instance.SaveChunk(id, record, error);
  }

  // The first difference of two records, as words.
  static std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Records that agree up to the end of the shorter one differ at its length; its excerpt is
    // then empty.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    auto excerpt = [at](const std::vector<uint8_t>& r) {
      std::string text;
      // At most 24 bytes, with anything outside printable ASCII shown as a dot, since a record
      // starts with a binary header.
      for (size_t i = at; i < r.size() && i < at + 24; ++i) text += (r[i] >= 32 && r[i] < 127) ? char(r[i]) : '.';
      return "\"" + text + "\"";
    };
    return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ": " + excerpt(a) + " against " + excerpt(b);
  }

  SCheckResult CheckStateRoundTrip() {
    std::string error;
    // Goes from a randomly set instance to a record, from there into a new instance and back to a
    // record. The bytes are compared first and the sound second, because a value that is left out
    // of the state would not show in the bytes.
    std::unique_ptr<CInstance> original = NewInstance(kRate, &error);
    if (!original) return Fail("state-round-trip", error);
    std::vector<PluginHost::Host::SChunkInfo> chunks = original->GetChunks();
    if (chunks.empty()) return Skip("state-round-trip", "the plug-in keeps no state chunk");
    const uint32_t id = chunks[0].id;
    std::mt19937 random(7u);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    // Bypass stays off so that the audio compared goes through the plug-in.
    SetInputs(*original, [&](size_t) { return any(random); });
    // Has to follow SetInputs, which gives bypass a random value too. The result is ignored: a
    // plug-in without this control needs nothing switched off.
    SetControl(*original, kBypassID, INT32_MIN);
    std::vector<uint8_t> saved;
    std::vector<uint8_t> again;
    if (!Save(*original, id, &saved, &error)) return Fail("state-round-trip", "save: " + error);
    std::unique_ptr<CInstance> restored = NewInstance(kRate, &error);
    if (!restored) return Fail("state-round-trip", error);
    if (!restored->RestoreChunk(id, saved, &error)) return Fail("state-round-trip", "restore: " + error);
    if (!Save(*restored, id, &again, &error)) return Fail("state-round-trip", "save after restore: " + error);
    if (saved != again) {
      return Fail("state-round-trip", "the state saved after a restore differs at " + Difference(saved, again));
    }
    bool equal = false;
    // Asks the plug-in itself: a call that fails counts the same as an answer of "not equal".
    if (!original->CompareChunk(id, saved, &equal) || !equal) {
      return Fail("state-round-trip", "the plug-in does not find its own saved state equal to its state");
    }
    // One generator per instance with the same arguments, so that both get the same input; the
    // exact comparison below rests on that.
    CSignalGenerator first("noise", kRate, kRate);
    CSignalGenerator second("noise", kRate, kRate);
    CDriver a(*original, 512, true);
    CDriver b(*restored, 512, true);
    a.Render(kRate, &first);
    b.Render(kRate, &second);
    for (size_t c = 0; c < a.GetKept().size(); ++c) {
      const std::vector<float>& x = a.GetKept()[c];
      const std::vector<float>& y = b.GetKept()[c];
      for (size_t s = 0; s < x.size(); ++s) {
        // No tolerance: equal state and equal input must give equal samples. NaN on both sides
        // counts as equal, since this check asks only for a difference; CheckFiniteOutput looks
        // for bad values.
        if (!(x[s] == y[s]) && !(std::isnan(x[s]) && std::isnan(y[s]))) {
          return Fail("state-round-trip", "the restored instance renders other audio: channel " + std::to_string(c) +
                                              ", sample " + std::to_string(s) + ": " + FormatDouble(x[s]) +
                                              " against " + FormatDouble(y[s]));
        }
      }
    }
    return Pass("state-round-trip", std::to_string(saved.size()) +
                                        "-byte state saved again unchanged; both instances render the same audio");
  }

  // Sets the control with identifier `id`, if the plug-in has one.
  static bool SetControl(CInstance& instance, uint32_t id, int32_t value) {
    CControlTable table(instance);
    for (const SControl& control : table.GetControls()) {
      // The first control with the identifier decides. False means that there is none or that the
      // instance refused the value.
      if (control.info.id == id) return instance.SetControlValue(control.info.index, value);
    }
    return false;
  }

  SCheckResult CheckAutomation() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("automation", error);
    CControlTable table(*instance);
    const int steps = 32;
    int automated = 0;
    // Long enough for all entries of the table; outputs are counted although they are skipped
    // below, so the signal can be longer than what is rendered.
    CSignalGenerator noise("noise", kRate, int64_t(table.GetControls().size()) * steps * 64);
    CDriver driver(*instance, 64);
    for (const SControl& control : table.GetControls()) {
      if (control.output) continue;
      int step = 0;
      // 32 * 64 frames in the driver's blocks of 64 call this once per step, so block size and
      // frame count have to change together.
      driver.Render(int64_t(steps) * 64, &noise, 1.0f, [&](int64_t, int) {
        // Computed in 64 bits because the product exceeds 32. Step 0 gives INT32_MIN; step 31 adds
        // 31 * 4294967295 / 31 and lands exactly on INT32_MAX.
        int64_t value = int64_t(INT32_MIN) + int64_t(step++) * int64_t(UINT32_MAX) / (steps - 1);
        instance->SetControlValue(control.info.index, int32_t(value));
      });
      // Puts the control back before the next one moves, so that each sweep runs with the others
      // at their defaults and a failure points to one control.
      instance->SetControlValue(control.info.index, control.info.defaultValue);
      if (!driver.IsFinite()) {
        return Fail("automation", "NaN or infinity out while \"" + control.name + "\" moved (sample " +
                                      std::to_string(driver.GetFirstBad()) + ")");
      }
      ++automated;
    }
    return Pass("automation", std::to_string(automated) + " controls swept over their range in " +
                                  std::to_string(steps) + " steps while rendering");
  }

  SCheckResult CheckRenderThread() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("render-thread", error);
    CControlTable table(*instance);
    // Points into `table`, which therefore has to stay alive and unchanged while the vector is
    // used.
    std::vector<const SControl*> inputs;
    for (const SControl& control : table.GetControls()) {
      if (!control.output) inputs.push_back(&control);
    }
    // Controller messages on every channel in every block.
    std::vector<PH_MidiEvent> midi;
    for (int k = 0; k < 16; ++k) {
      PH_MidiEvent event{};
      // Frames 0 to 15 must lie inside each block that gets the events. They do: blocks have 256
      // frames, and the last one has 88200 - 344 * 256 = 136.
      event.frame = k;
      event.length = 3;
      // A control change on channel k. Controllers run from 0 to 120 in steps of 8 and values from
      // 3 to 123, so both data bytes stay below 128 as MIDI requires.
      event.bytes[0] = uint8_t(0xB0 + k);
      event.bytes[1] = uint8_t(k * 8);
      event.bytes[2] = uint8_t(k * 8 + 3);
      midi.push_back(event);
    }
    std::mt19937 random(99u);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    CRenderWatch watch;
    // Attached once the instance, the control table and the event list exist, so that setting them
    // up is over before the watch begins.
    watch.Attach(*instance);
    CSignalGenerator noise("noise", kRate, 2 * kRate);
    CDriver driver(*instance, 256);
    int block = 0;
    driver.Render(2 * kRate, &noise, 1.0f,
                  [&](int64_t, int) {
                    // A new value every eighth block makes 44 changes over the 345 blocks. The
                    // test for empty also guards the modulo below against a division by zero.
                    if (block++ % 8 == 0 && !inputs.empty()) {
                      const SControl* control = inputs[size_t(block) % inputs.size()];
                      instance->SetControlValue(control->info.index, any(random));
                    }
                  },
                  &midi);
    // Placed before Detach so that a render of no samples is watched as well.
    driver.RenderEmptyBlock();
    watch.Detach(*instance);
    std::string counted = std::to_string(watch.GetAllocations()) + " allocation(s)";
    // The lock count is named only in builds that take one; otherwise the text says that it is
    // missing.
    if (CRenderWatch::AreLocksCounted()) counted += ", " + std::to_string(watch.GetLocks()) + " lock(s)";
    counted += " in " + std::to_string(watch.GetRenders()) + " renders with automation and MIDI in";
    if (!CRenderWatch::AreLocksCounted()) counted += " (locks are not counted under ThreadSanitizer)";
    if (watch.GetAllocations() != 0 || watch.GetLocks() != 0) return Fail("render-thread", counted);
    return Pass("render-thread", counted);
  }

  SCheckResult CheckLocale() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("locale", error);
    std::vector<PluginHost::Host::SChunkInfo> chunks = instance->GetChunks();
    if (chunks.empty()) return Skip("locale", "the plug-in keeps no state chunk");
    const uint32_t id = chunks[0].id;
    std::mt19937 random(3u);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    SetInputs(*instance, [&](size_t) { return any(random); });
    // The reference record, saved before the comma locale is set up; both later records must match
    // it byte for byte.
    std::vector<uint8_t> inC;
    if (!Save(*instance, id, &inC, &error)) return Fail("locale", "save: " + error);
    std::vector<uint8_t> inComma;
    std::vector<uint8_t> restoredInComma;
    // Declared outside the block because the results below still name the locale after its object
    // is gone.
    std::string name;
    {
      // The block bounds the life of the locale object: saving and restoring happen inside it, the
      // comparisons after it. The early returns end it too.
      PluginHost::Host::CCommaLocale locale;
      // Without such a locale both saves would run under the same settings, and a pass would prove
      // nothing.
      if (!locale.IsActive()) return Skip("locale", "no decimal-comma locale is installed");
      name = locale.GetName();
      if (!Save(*instance, id, &inComma, &error)) return Fail("locale", "save under " + name + ": " + error);
      std::unique_ptr<CInstance> restored = NewInstance(kRate, &error);
      // The steps stop at the first that fails, so `error` holds that step's reason. The restore
      // reads the reference record, not the one saved under the comma locale.
      if (!restored || !restored->RestoreChunk(id, inC, &error) || !Save(*restored, id, &restoredInComma, &error)) {
        return Fail("locale", "restore and save under " + name + ": " + error);
      }
    }
    // Finds numbers written by locale: "0,5" in place of "0.5" changes the bytes.
    if (inComma != inC) return Fail("locale", "the state saved under " + name + " differs at " + Difference(inC, inComma));
    // Finds numbers read by locale: a reader that stops at the point in "0.5" restores 0, and the
    // record saved afterwards shows it.
    if (restoredInComma != inC) {
      return Fail("locale", "a state restored and saved under " + name + " differs at " +
                                Difference(inC, restoredInComma));
    }
    return Pass("locale", "the state text is the same under \"C\" and " + name);
  }

  SCheckResult CheckBypass() {
    std::string error;
    std::unique_ptr<CInstance> instance = NewInstance(kRate, &error);
    if (!instance) return Fail("bypass", error);
    if (!SetControl(*instance, kBypassID, INT32_MAX)) return Skip("bypass", "the plug-in has no bypass control");
    // A negative latency is taken as 0, because the value is subtracted from an index further
    // down.
    const int64_t latency = std::max<int32_t>(0, instance->GetLatency());
    // The first 11025 frames are not compared, which leaves the plug-in a quarter of a second to
    // settle into bypass.
    const int64_t settle = kRate / 4;
    // Only channels present on both sides have a counterpart: with 1 input and 2 outputs just the
    // first output is compared.
    const size_t channels = size_t(std::min(instance->GetInputCount(), instance->GetOutputCount()));
    // The input is the generator's, rendered again for the comparison.
    CSignalGenerator noise("noise", kRate, kRate);
    CDriver driver(*instance, 512, true);
    driver.Render(kRate, &noise);
    CSignalGenerator reference("noise", kRate, kRate);
    std::vector<std::vector<float>> input(size_t(instance->GetInputCount()), std::vector<float>(size_t(kRate)));
    std::vector<float*> pointers;
    for (auto& channel : input) pointers.push_back(channel.data());
    // Makes the whole second in one call where the driver asked for blocks of 512; the comparison
    // relies on Fill giving the same samples either way.
    reference.Fill(pointers.data(), int(pointers.size()), 0, kRate);
    float worst = 0.0f;
    int64_t worstAt = 0;
    for (size_t c = 0; c < channels; ++c) {
      // Starting no earlier than the latency keeps s - latency from going below 0. With a latency
      // of 512 the first comparison sets output frame 11025 against input frame 10513.
      for (int64_t s = std::max(settle, latency); s < kRate; ++s) {
        float difference = std::fabs(driver.GetKept()[c][size_t(s)] - input[c][size_t(s - latency)]);
        if (!(difference <= worst)) {
          worst = difference;
          worstAt = s;
        }
      }
    }
    if (!(worst <= kBypassTolerance)) {
      return Fail("bypass", "the output differs from the input by up to " + FormatDouble(worst) + " (sample " +
                                std::to_string(worstAt) + ")");
    }
    return Pass("bypass", "the output is the input" +
                              (latency > 0 ? " delayed by " + std::to_string(latency) + " samples" : std::string()) +
                              " after " + Seconds(settle, kRate));
  }

  std::string m_path;
  SValidateSettings m_settings;
  // Empty during CheckLoad and CheckLoadUnload, which load the bundle for themselves; set by Run
  // before any check that uses NewInstance.
  std::shared_ptr<CBundle> m_bundle;
};

}  // namespace

const char* StatusText(ECheckStatus status) {
  switch (status) {
    case ECheckStatus::Pass:
      return "PASS";
    case ECheckStatus::Fail:
      return "FAIL";
    case ECheckStatus::Skip:
      return "SKIP";
  }
  // Reached only by a value outside the enumerators. Without a default label a compiler can warn
  // when a new one is not handled above.
  return "?";
}

std::vector<SCheckResult> ValidateBundle(const std::string& path, const SValidateSettings& settings) {
  return CValidator(path, settings).Run();
}

// Returns 1 when at least one bundle has a failed check, else 0; skipped checks do not count
// against a bundle, and an empty list gives 0.
int RunValidate(const SOptions& options, std::ostream& out, std::ostream& err) {
  int failedBundles = 0;
  for (const std::string& path : options.bundles) {
    out << "validating " << path << "\n";
    // Indexed by the status value and printed as passed, failed, skipped, so it relies on the
    // enumerators being 0, 1 and 2 in that order; a further status needs a larger array.
    int counts[3] = {0, 0, 0};
    for (const SCheckResult& result : ValidateBundle(path, SValidateSettings())) {
      out << "  " << StatusText(result.status) << "  " << result.name << ": " << result.reason << "\n";
      ++counts[int(result.status)];
    }
    out << "  " << counts[0] << " passed, " << counts[1] << " failed, " << counts[2] << " skipped\n";
    // Flushed per bundle, so that finished results are out even if the process dies on the next
    // one.
    out.flush();
    if (counts[1] > 0) ++failedBundles;
  }
  if (failedBundles > 0) {
    err << "plugin-host: " << failedBundles << " of " << options.bundles.size() << " bundle(s) failed validation\n";
    return 1;
  }
  return 0;
}

}  // namespace PluginHostTool
}  // namespace Tools
