// The mono product bundle as a host loads it: its identity, its data model read
// from the files of its data folder, and two copies of the module in one
// process, each with its own statics and message-loop thread. The two-channel
// bundles: a new instance keeps its channels apart from the first sample.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/PluginTypes.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

namespace {

const bool g_preferences = NimbalTest::RedirectUserPreferences();

int CountThreads() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// A second block of a 1 kHz tone after a first: the filter has settled.
std::vector<float> RenderTone(CInstance& instance) {
  std::vector<float> in(512), out(512);
  for (size_t s = 0; s < in.size(); ++s) in[s] = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * double(s) / 44100.0));
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  instance.Render(inputs, 1, outputs, 1, int32_t(in.size()));
  instance.Render(inputs, 1, outputs, 1, int32_t(in.size()));
  return out;
}

TEST(MonoBundle, DescribesItselfToTheHost) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  ASSERT_TRUE(bundle) << error;
  ASSERT_EQ(1u, bundle->GetEffectTypes().size());
  const PluginHost::Host::SEffectType& type = bundle->GetEffectTypes()[0];
  EXPECT_EQ(PluginHost::FourCharCode("13tk"), type.productId);
  EXPECT_EQ(1, type.inputChannels);
  EXPECT_EQ(1, type.outputChannels);
  EXPECT_EQ(1, bundle->GetVersion());
  EXPECT_EQ(0u, bundle->GetPluginNames().find("TarnixMono\n"));
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(instance) << error;
  int32_t width = -1, height = -1;
  instance->GetViewSize(&width, &height);
  EXPECT_EQ(900, width);  // the default skin of the data folder
  EXPECT_EQ(580, height);
}

TEST(MonoBundle, EveryInstanceIsIndependent) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<CInstance> first = bundle->CreateInstance(0, 44100, &error);
  std::unique_ptr<CInstance> second = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(first && second) << error;
  const int32_t bandGain = 6;  // "B1 Gain"
  ASSERT_EQ("B1 Gain", second->GetControlName(bandGain));
  second->SetControlValue(bandGain, INT32_MAX);
  const std::vector<float> untouched = RenderTone(*first);
  EXPECT_NE(untouched, RenderTone(*second));
  std::unique_ptr<CInstance> third = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(third) << error;
  EXPECT_EQ(untouched, RenderTone(*third));
}

// The value of "  <id> = <value>" in a model report; NaN when absent.
double ReportedValue(const std::string& report, const std::string& id) {
  const std::string key = "\n  " + id + " = ";
  const size_t at = report.find(key);
  return at == std::string::npos ? std::nan("") : std::strtod(report.c_str() + at + key.size(), nullptr);
}

// The shipped model files of the mono product load without a message of error
// or warning, and the model's objects follow the plug-in: the master peak
// output and the last MIDI controller reach them on the model's timer.
TEST(MonoBundle, LoadsItsModelFilesAndItsOutputsReachTheModelObjects) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(instance) << error;
  const std::string loaded = instance->GetModelReport();
  // Another live instance of the bundle would already hold the shared model.
  EXPECT_TRUE(loaded.find("Model/shared.model loaded\n") != std::string::npos ||
              loaded.find("Model/shared.model reused\n") != std::string::npos)
      << loaded;
  EXPECT_NE(std::string::npos, loaded.find("Model/model.model loaded\n")) << loaded;
  EXPECT_EQ(std::string::npos, loaded.find("error:")) << loaded;
  EXPECT_EQ(std::string::npos, loaded.find("warning:")) << loaded;
  // The build constants and the shared model's objects as the file uses them.
  EXPECT_NE(std::string::npos, loaded.find("\n  build.name = TarnixMono\n")) << loaded;
  EXPECT_NE(std::string::npos, loaded.find("\n  build.layout = 1 in, 1 out, 52 parameters, 24 meters\n")) << loaded;
  EXPECT_EQ(-60.0, ReportedValue(loaded, "common.meter_floor")) << loaded;
  EXPECT_EQ(-60.0, ReportedValue(loaded, "meter.peak")) << loaded;

  // The master meter's maximum is the output's largest sample in dB, up to the
  // meter's float arithmetic.
  const double kDecibelTolerance = 1e-3;
  float outputMax = 0.0f;
  std::vector<PH_MidiEvent> midi(1);
  midi[0].frame = 0;
  midi[0].length = 3;
  midi[0].bytes[0] = 0xB0;  // controller 21 on channel 1
  midi[0].bytes[1] = 21;
  midi[0].bytes[2] = 64;
  std::vector<float> in(512), out(512);
  for (size_t s = 0; s < in.size(); ++s) in[s] = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * double(s) / 44100.0));
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  std::string report;
  // Each round renders past the output refresh period; the model copies the
  // outputs on its own 25 ms timer meanwhile.
  const bool reached = NimbalTest::WaitUntil([&] {
    for (int block = 0; block < 8; ++block) {
      instance->Render(inputs, 1, outputs, 1, int32_t(in.size()), &midi);
      for (float sample : out) outputMax = std::max(outputMax, std::fabs(sample));
    }
    report = instance->GetModelReport();
    return std::fabs(ReportedValue(report, "meter.peak_max") - 20.0 * std::log10(outputMax)) < kDecibelTolerance &&
           ReportedValue(report, "meter.peak") > -60.0 && ReportedValue(report, "midi.cc_shown") == 21.0;
  });
  EXPECT_TRUE(reached) << report << "output maximum " << 20.0 * std::log10(outputMax) << " dB";
}

// A copy of the bundle named `name` in `folder`, with a model file in its data
// folder: an instance then starts the copy's message-loop thread to load it.
std::string CopyBundle(const NimbalTest::CTempFolder& folder, const std::string& name) {
  const std::string data = folder.Join(name + " data");
  const std::string models = data + "/Model";
  if (mkdir(data.c_str(), 0700) != 0 || mkdir(models.c_str(), 0700) != 0) return "";
  NimbalTest::WriteTextFile(models + "/model.model", "<MODEL/>");
  const std::string path = folder.Join(name + ".so");
  NimbalTest::WriteTextFile(path, NimbalTest::ReadTextFile(NIMBAL_TARNIX_MONO_BUNDLE));
  return path;
}

TEST(MonoBundle, TwoCopiesKeepTheirOwnStaticsAndMessageLoopThreads) {
  NimbalTest::CTempFolder folder;
  std::string error;
  std::shared_ptr<CBundle> first = CBundle::Load(CopyBundle(folder, "First"), &error);
  ASSERT_TRUE(first) << error;
  std::shared_ptr<CBundle> second = CBundle::Load(CopyBundle(folder, "Second"), &error);
  ASSERT_TRUE(second) << error;

  std::unique_ptr<CInstance> a1 = first->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(a1) << error;
  const int afterFirst = CountThreads();
  std::unique_ptr<CInstance> a2 = first->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(a2) << error;
  const int perInstance = CountThreads() - afterFirst;  // the host's audio thread of the instance
  const int beforeSecond = CountThreads();
  std::unique_ptr<CInstance> b1 = second->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(b1) << error;
  // The second copy's first instance brings a message-loop thread of its own.
  EXPECT_EQ(perInstance + 1, CountThreads() - beforeSecond);

  const std::vector<float> expected = RenderTone(*a1);
  // The second copy works on alone once the first is gone.
  a1.reset();
  a2.reset();
  first.reset();
  EXPECT_EQ(expected, RenderTone(*b1));
}

// A control of the instance by its name, 0 when there is none.
int32_t ControlNamed(const CInstance& instance, const std::string& name) {
  for (int32_t index = 1; index <= instance.GetControlCount(); ++index) {
    if (instance.GetControlName(index, 64) == name) return index;
  }
  return 0;
}

// Sets a control from a text, as the host's user types it.
void SetControlText(CInstance& instance, const std::string& name, const char* text) {
  const int32_t index = ControlNamed(instance, name);
  ASSERT_NE(0, index) << name;
  int32_t value = 0;
  ASSERT_TRUE(instance.GetValueOfText(index, text, &value)) << name;
  ASSERT_TRUE(instance.SetControlValue(index, value)) << name;
}

// `frames` samples of `input` through the instance in blocks of `block`,
// each block ending early where the next of `splits` falls (as a host does at
// an automation change); before the block at split k, `atSplit(k)` runs.
template <class AtSplit>
std::vector<float> RenderSignal(CInstance& instance, const std::vector<float>& input, int block,
                                const std::vector<int>& splits, AtSplit atSplit) {
  std::vector<float> output(input.size());
  size_t next = 0;
  for (int position = 0; position < int(input.size());) {
    while (next < splits.size() && splits[next] <= position) atSplit(int(next++));
    int frames = std::min(block, int(input.size()) - position);
    if (next < splits.size() && splits[next] < position + frames) frames = splits[next] - position;
    const float* inputs[] = {input.data() + position};
    float* outputs[] = {output.data() + position};
    instance.Render(inputs, 1, outputs, 1, frames);
    position += frames;
  }
  return output;
}

std::vector<float> Tone(int frames, double frequency) {
  std::vector<float> tone(size_t(frames), 0.0f);
  for (int s = 0; s < frames; ++s) tone[size_t(s)] = 0.5f * float(std::sin(2.0 * M_PI * frequency * s / 44100.0));
  return tone;
}

std::unique_ptr<CInstance> CreateMono(const std::shared_ptr<CBundle>& bundle) {
  std::string error;
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  EXPECT_TRUE(instance) << error;
  return instance;
}

// Settings made before the first block (a host's --set, a restored state or
// preset) sound from its first sample, not through a ramp from the defaults:
// the master gain at -20 dB gives a tenth of the unchanged output from sample
// 0, and a muted band is silent from sample 0 (the output is that of the band
// turned down to the bottom of its gain, -60 dB).
TEST(MonoBundle, SettingsMadeBeforeTheFirstBlockSoundFromItsFirstSample) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  ASSERT_TRUE(bundle) << error;
  auto none = [](int) {};
  {
    const std::vector<float> input = Tone(512, 1000.0);
    std::unique_ptr<CInstance> plain = CreateMono(bundle);
    std::unique_ptr<CInstance> quiet = CreateMono(bundle);
    ASSERT_TRUE(plain && quiet);
    SetControlText(*quiet, "Gain", "-20");
    const std::vector<float> expected = RenderSignal(*plain, input, 512, {}, none);
    const std::vector<float> output = RenderSignal(*quiet, input, 512, {}, none);
    const float kGainTolerance = 1e-5f;  // the gain's single-precision dB conversion
    for (size_t s = 0; s < input.size(); ++s) {
      ASSERT_NEAR(0.1f * expected[s], output[s], kGainTolerance) << "sample " << s;
    }
  }
  {
    const std::vector<float> input = Tone(8192, 180.0);  // inside band 2 (80 … 400 Hz)
    std::unique_ptr<CInstance> muted = CreateMono(bundle);
    std::unique_ptr<CInstance> lowered = CreateMono(bundle);
    ASSERT_TRUE(muted && lowered);
    SetControlText(*muted, "B2 Mute", "1");
    SetControlText(*lowered, "B2 Gain", "-60");
    const std::vector<float> expected = RenderSignal(*lowered, input, 4096, {}, none);
    const std::vector<float> output = RenderSignal(*muted, input, 4096, {}, none);
    // What the lowered band still adds: a thousandth of a band whose onset
    // swings past the input's 0.5.
    const float kBandAtMinus60 = 2e-3f;
    for (size_t s = 0; s < input.size(); ++s) ASSERT_NEAR(expected[s], output[s], kBandAtMinus60) << "sample " << s;
  }
}

// A change of "Bands" (a stepped parameter) takes effect at its own sample:
// the host ends the block there, and the block from it runs one band, which
// passes the input through unchanged.
TEST(MonoBundle, ABandCountChangeTakesEffectAtItsSample) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<CInstance> instance = CreateMono(bundle);
  ASSERT_TRUE(instance);
  const int kChange = 24000;
  const std::vector<float> input = Tone(32768, 1000.0);
  const std::vector<float> output =
      RenderSignal(*instance, input, 4096, {kChange}, [&](int) { SetControlText(*instance, "Bands", "1"); });
  const float kExact = 1e-6f;
  float before = 0.0f;
  for (int s = kChange - 4096; s < kChange; ++s) before = std::max(before, std::fabs(output[size_t(s)] - input[size_t(s)]));
  EXPECT_GT(before, 1e-3f);  // four bands turn the phase
  for (size_t s = kChange; s < input.size(); ++s) ASSERT_NEAR(input[s], output[s], kExact) << "sample " << s;
}

// At their defaults the dual product passes channel 1 to output 1 alone and the
// stereo product left to left: nothing of the first input may reach the second
// output of a new instance, whatever rate the host creates it at (44.1 kHz is
// the rate the filter is first initialised with).
TEST(TwoChannelBundles, ANewInstanceKeepsItsSecondOutputSilentWithTheFirstInputDrivenAlone) {
  const float kSilent = 1e-7f;  // -140 dBFS
  const char* const bundles[] = {NIMBAL_TARNIX_DUAL_BUNDLE, NIMBAL_TARNIX_STEREO_BUNDLE};
  const int32_t rates[] = {22050, 44100, 48000, 96000, 192000};
  for (const char* path : bundles) {
    std::string error;
    std::shared_ptr<CBundle> bundle = CBundle::Load(path, &error);
    ASSERT_TRUE(bundle) << error;
    for (int32_t rate : rates) {
      SCOPED_TRACE(std::string(path) + " at " + std::to_string(rate) + " Hz");
      std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, rate, &error);
      ASSERT_TRUE(instance) << error;
      ASSERT_EQ(2, instance->GetInputCount());
      // 100 ms of a full-scale 1 kHz tone on the first input, in blocks of 256.
      std::vector<float> tone(256), silence(256, 0.0f), first(256), second(256);
      const float* inputs[] = {tone.data(), silence.data()};
      float* outputs[] = {first.data(), second.data()};
      float leak = 0.0f, heard = 0.0f;
      int64_t at = 0;
      for (int64_t done = 0; done < rate / 10; done += 256) {
        for (size_t s = 0; s < tone.size(); ++s) {
          tone[s] = float(std::sin(2.0 * M_PI * 1000.0 * double(done + int64_t(s)) / rate));
        }
        instance->Render(inputs, 2, outputs, 2, 256);
        for (size_t s = 0; s < second.size(); ++s) {
          heard = std::max(heard, std::fabs(first[s]));
          if (std::fabs(second[s]) > leak) {
            leak = std::fabs(second[s]);
            at = done + int64_t(s);
          }
        }
      }
      EXPECT_GT(heard, 0.5f);
      EXPECT_LE(leak, kSilent) << 20.0 * std::log10(leak) << " dBFS at sample " << at;
    }
  }
}


// The two-channel products' shipped model files load without a message of error
// or warning, and a master gain set by the host reaches its model object.
TEST(TwoChannelBundles, LoadTheirModelFilesAndTheMasterGainReachesTheModel) {
  struct SCase {
    const char* path;
    const char* name;
    int32_t gainControl;
    const char* gainControlName;
    const char* gainObject;
  } cases[] = {
      {NIMBAL_TARNIX_DUAL_BUNDLE, "TarnixDual", 87, "Gain Ch2", "master.ch2.gain"},
      {NIMBAL_TARNIX_STEREO_BUNDLE, "TarnixStereo", 64, "Gain", "master.gain"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::shared_ptr<CBundle> bundle = CBundle::Load(c.path, &error);
    ASSERT_TRUE(bundle) << error;
    std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
    ASSERT_TRUE(instance) << error;
    const std::string loaded = instance->GetModelReport();
    EXPECT_NE(std::string::npos, loaded.find("Model/model.model loaded\n")) << loaded;
    EXPECT_EQ(std::string::npos, loaded.find("error:")) << loaded;
    EXPECT_EQ(std::string::npos, loaded.find("warning:")) << loaded;
    EXPECT_NE(std::string::npos, loaded.find(std::string("\n  build.name = ") + c.name + "\n")) << loaded;
    EXPECT_EQ(0.0, ReportedValue(loaded, c.gainObject)) << loaded;

    ASSERT_EQ(c.gainControlName, instance->GetControlName(c.gainControl));
    instance->SetControlValue(c.gainControl, INT32_MAX);
    std::string report;
    EXPECT_TRUE(NimbalTest::WaitUntil([&] {
      report = instance->GetModelReport();
      return ReportedValue(report, c.gainObject) > 0.0;
    })) << report;
  }
}

// Each bundle's data folder holds what the plug-in and its editor look for:
// model files, the factory bank, the manual, the legal texts and the skins'
// pictures.
TEST(ProductBundles, DataFoldersHoldWhatThePlugInReads) {
  const char* const bundles[] = {NIMBAL_TARNIX_MONO_BUNDLE, NIMBAL_TARNIX_DUAL_BUNDLE, NIMBAL_TARNIX_STEREO_BUNDLE};
  const char* const files[] = {"Model/model.model", "Model/shared.model", "Presets/factory.presets", "manual.pdf",
                               "Legal/Notice.txt", "Skins/Images/knob_band.png", "Skins/Images/button_mute_pushed.png"};
  for (const std::string bundle : bundles) {
    const std::string data = bundle.substr(0, bundle.rfind('.')) + " data/";
    for (const char* file : files) {
      struct stat status;
      EXPECT_TRUE(stat((data + file).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
          << data << file;
    }
  }
}

}  // namespace
