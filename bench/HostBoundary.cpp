// Cost of the host boundary: the same stereo gain-and-echo test effect, the
// same blocks, rendered two ways in one run at 44.1 kHz:
//   direct  the effect's render called on this thread through the plug-in
//           table of its copy linked into this program (no module, no thread
//           hand-over): the effect's own cost
//   hosted  the effect's bundle module loaded by the host library and rendered
//           with CInstance::Render, which hands each block to the instance's
//           audio thread and waits for it (plugin-host's render runs its loop
//           on that thread instead: see BM_TarnixMixer/whole_render)
//
//   BM_HostBoundary/block:<n>   counters: ns_per_sample_channel and
//                               worst_block_ns (hosted), direct_ns_per_sample_channel,
//                               ratio_to_direct (hosted over direct) and
//                               boundary_ns_per_block (what the hand-over adds
//                               to each block)
//
// The same two ways for the mono product at its default settings:
//   direct  the product filter (CTarnixMixer) processing the blocks itself
//   hosted  TarnixMono.so loaded by the host library, rendered with
//           CInstance::Render: the effect process's parameter, MIDI and output
//           work and the hand-over on top of the filter
//
//   BM_ProductBoundary/block:<n>  counters: ns_per_sample and worst_block_ns
//                                 (hosted), direct_ns_per_sample,
//                                 ratio_to_direct, boundary_ns_per_block

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DSPBenchmark.h"
#include "Nimbal/Audio/DSP/AudioStream.h"
#include "PluginsFilters/TarnixMixer.h"
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/ProcessGroup.h"

namespace {

const int kChannels = 2;

// The in-process effect behind its table, driven on the calling thread.
class CDirectEffect {
public:
  CDirectEffect()
      : m_table(PluginHost::GetBundleTable(PLUGINHOST_ABI_VERSION, &PluginHost::CProcessGroup::CreateProcessGroup)),
        m_group(m_table->create_group()),
        m_instance(m_table->create_instance(m_group, 0, nullptr)) {
    m_table->set_sample_rate(m_instance, int32_t(NimbalBench::kSampleRate));
  }
  ~CDirectEffect() {
    m_table->destroy_instance(m_instance);
    m_table->destroy_group(m_group);
  }
  void Render(const float* const* inputs, float* const* outputs, int frames) {
    int32_t midiOut = 0;
    m_table->render(m_instance, inputs, kChannels, outputs, kChannels, frames, nullptr, 0, nullptr, 0, &midiOut);
  }

private:
  const PH_BundleTable* m_table;
  PH_Group* m_group;
  PH_Instance* m_instance;
};

template <class Render>
NimbalBench::CBlockTimes TimeStereo(Render&& render, const std::vector<float>& input, int blockSize) {
  std::vector<float> right(static_cast<size_t>(blockSize));
  std::vector<float> outLeft(static_cast<size_t>(blockSize));
  std::vector<float> outRight(static_cast<size_t>(blockSize));
  return NimbalBench::TimeBlocks(
      [&](float* block, int count) {
        std::copy(block, block + count, right.begin());
        const float* inputs[kChannels] = {block, right.data()};
        float* outputs[kChannels] = {outLeft.data(), outRight.data()};
        render(inputs, outputs, count);
        std::copy(outLeft.begin(), outLeft.begin() + count, block);
      },
      input, blockSize);
}

void BM_HostBoundary(benchmark::State& state) {
  const int blockSize = static_cast<int>(state.range(0));
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  std::string error;
  std::shared_ptr<PluginHost::Host::CBundle> bundle = PluginHost::Host::CBundle::Load(NIMBAL_BENCH_BUNDLE, &error);
  std::unique_ptr<PluginHost::Host::CInstance> hosted =
      bundle ? bundle->CreateInstance(0, int32_t(NimbalBench::kSampleRate), &error) : nullptr;
  if (!hosted) {
    state.SkipWithError(error.c_str());
    return;
  }
  CDirectEffect direct;
  NimbalBench::CBlockTimes hostedTimes;
  NimbalBench::CBlockTimes directTimes;
  for (auto _ : state) {
    directTimes = TimeStereo([&](const float* const* in, float* const* out, int n) { direct.Render(in, out, n); },
                             input, blockSize);
    hostedTimes = TimeStereo(
        [&](const float* const* in, float* const* out, int n) { hosted->Render(in, kChannels, out, kChannels, n); },
        input, blockSize);
  }
  state.counters["ns_per_sample_channel"] = hostedTimes.nanosecondsPerSample / kChannels;
  state.counters["worst_block_ns"] = hostedTimes.worstBlockNanoseconds;
  state.counters["direct_ns_per_sample_channel"] = directTimes.nanosecondsPerSample / kChannels;
  state.counters["ratio_to_direct"] = hostedTimes.nanosecondsPerSample / directTimes.nanosecondsPerSample;
  state.counters["boundary_ns_per_block"] =
      (hostedTimes.nanosecondsPerSample - directTimes.nanosecondsPerSample) * blockSize;
}

BENCHMARK(BM_HostBoundary)->ArgName("block")->Arg(32)->Arg(64)->Arg(512)->Iterations(1);

// The product filter on one channel, called the way the effect process calls
// it, without parameter changes (the defaults stay).
class CDirectProduct {
public:
  explicit CDirectProduct(int blockSize) : m_in(1, &m_inStream, false), m_out(1, &m_outStream, false) {
    m_mixer.SetMaxBlockSize(blockSize);
    bool ok = true;
    m_mixer.Init(NimbalBench::kSampleRate, ok);
  }
  void Render(const float* input, float* output, int frames) {
    m_inStream.Set(const_cast<float*>(input), frames, 1);
    m_outStream.Set(output, frames, 1);
    Nimbal::Audio::DSP::CProcessContext context;
    context.inputs = &m_in;
    context.outputs = &m_out;
    context.samplesCount = frames;
    m_mixer.Process(context);
  }

private:
  PluginsFilters::CTarnixMixer m_mixer;
  Nimbal::Audio::DSP::CAudioStream m_inStream;
  Nimbal::Audio::DSP::CAudioStream m_outStream;
  Nimbal::Audio::DSP::CAudioStreams m_in;
  Nimbal::Audio::DSP::CAudioStreams m_out;
};

void BM_ProductBoundary(benchmark::State& state) {
  const int blockSize = static_cast<int>(state.range(0));
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  std::string error;
  std::shared_ptr<PluginHost::Host::CBundle> bundle =
      PluginHost::Host::CBundle::Load(NIMBAL_BENCH_PRODUCT_BUNDLE, &error);
  std::unique_ptr<PluginHost::Host::CInstance> hosted =
      bundle ? bundle->CreateInstance(0, int32_t(NimbalBench::kSampleRate), &error) : nullptr;
  if (!hosted) {
    state.SkipWithError(error.c_str());
    return;
  }
  CDirectProduct direct(blockSize);
  std::vector<float> output(static_cast<size_t>(blockSize));
  NimbalBench::CBlockTimes hostedTimes;
  NimbalBench::CBlockTimes directTimes;
  for (auto _ : state) {
    directTimes = NimbalBench::TimeBlocks(
        [&](float* block, int count) {
          direct.Render(block, output.data(), count);
          std::copy(output.begin(), output.begin() + count, block);
        },
        input, blockSize);
    hostedTimes = NimbalBench::TimeBlocks(
        [&](float* block, int count) {
          const float* inputs[] = {block};
          float* outputs[] = {output.data()};
          hosted->Render(inputs, 1, outputs, 1, count);
          std::copy(output.begin(), output.begin() + count, block);
        },
        input, blockSize);
  }
  state.counters["ns_per_sample"] = hostedTimes.nanosecondsPerSample;
  state.counters["worst_block_ns"] = hostedTimes.worstBlockNanoseconds;
  state.counters["direct_ns_per_sample"] = directTimes.nanosecondsPerSample;
  state.counters["ratio_to_direct"] = hostedTimes.nanosecondsPerSample / directTimes.nanosecondsPerSample;
  state.counters["boundary_ns_per_block"] =
      (hostedTimes.nanosecondsPerSample - directTimes.nanosecondsPerSample) * blockSize;
}

BENCHMARK(BM_ProductBoundary)->ArgName("block")->Arg(32)->Arg(64)->Arg(512)->Iterations(1);

}  // namespace
