#include <gtest/gtest.h>
#include <sndfile.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/PluginHostTool/Commands.h"
#include "Tools/PluginHostTool/Validate.h"
#include "support/CommaLocale.h"
#include "support/TempFolder.h"

using namespace Tools::PluginHostTool;

namespace {

struct SWav {
  int rate = 0;
  int channels = 0;
  int format = 0;
  std::vector<float> samples;  // interleaved
  float At(int64_t frame, int channel) const { return samples[size_t(frame) * size_t(channels) + size_t(channel)]; }
  int64_t Frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

void WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(nullptr, file);
  sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size()) / channels);
  sf_close(file);
}

SWav ReadWav(const std::string& path) {
  SWav wav;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return wav;
  wav.rate = info.samplerate;
  wav.channels = info.channels;
  wav.format = info.format;
  wav.samples.resize(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(file, wav.samples.data(), info.frames);
  sf_close(file);
  return wav;
}

using NimbalTest::ReadTextFile;
using NimbalTest::WriteTextFile;

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

struct SRun {
  int code;
  std::string out;
  std::string err;
};

SRun RunHost(std::vector<std::string> args) {
  args.insert(args.begin(), "plugin-host");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int code = Run(int(argv.size()), argv.data(), out, err);
  return SRun{code, out.str(), err.str()};
}

class HostCommands : public ::testing::Test {
protected:
  std::string Path(const std::string& name) const { return folder.Join(name); }
  NimbalTest::CTempFolder folder;
};

TEST_F(HostCommands, InfoListsIdentityTypesAndEveryControl) {
  SRun run = RunHost({"info", NIMBAL_TEST_BUNDLE});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("maker: Test Maker | TM (tstm)")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("plug-in: Test Gain | TGain | TG, version 3"));
  EXPECT_NE(std::string::npos, run.out.find("product \"tsfx\", 2 in (format 1), 2 out (format 1)"));
  EXPECT_NE(std::string::npos, run.out.find("state chunk: \"tstc\" Test State"));
  EXPECT_NE(std::string::npos, run.out.find("  1\tBypass\tOff\tOff\t(2 steps)\n"));
  EXPECT_NE(std::string::npos, run.out.find("\t1.00\t1.00\n"));  // the gain: default and value
  EXPECT_NE(std::string::npos, run.out.find("  3\tOUT:Peak\t-60.0\t-60.0\t(output)\n"));
  EXPECT_NE(std::string::npos, run.out.find("\nmodel: none\n"));  // a plug-in without a data model
}

// A constant stereo input through the gain: a --set, an automation change at
// its own sample, a MIDI controller and the outputs the plug-in sends back.
TEST_F(HostCommands, RendersAFileWithSettingsAutomationAndMIDI) {
  const int rate = 48000;
  const int frames = 4800;
  WriteWav(Path("in.wav"), rate, 2, std::vector<float>(size_t(frames) * 2, 0.25f));
  WriteTextFile(Path("automation.txt"), "# gain up at sample 200\n200, #2, 2\n");
  WriteTextFile(Path("midi.txt"), "1000, 3, 7, 127\n");
  SRun run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-i", Path("in.wav"), "-o", Path("out.wav"), "--block", "64",
                      "--set", "BYPASS=off", "--set", "2=0.5", "--automation", Path("automation.txt"), "--midi", Path("midi.txt"),
                      "--outputs", Path("meters.csv"), "--midi-out", Path("midi-out.csv"), "--save-state",
                      Path("saved.state")});
  ASSERT_EQ(0, run.code) << run.err;
  SWav out = ReadWav(Path("out.wav"));
  ASSERT_EQ(2, out.channels);
  EXPECT_EQ(rate, out.rate);
  EXPECT_EQ(SF_FORMAT_FLOAT, out.format & SF_FORMAT_SUBMASK);
  ASSERT_EQ(frames, out.Frames());
  EXPECT_EQ(0.125f, out.At(199, 0));  // 0.25 x 0.5, before the echo comes back at 256
  EXPECT_EQ(0.5f, out.At(200, 1));    // 0.25 x 2 from the automated sample on
  EXPECT_EQ("sample,status,data1,data2\n1000,178,7,0\n", ReadTextFile(Path("midi-out.csv")));  // echoed, data + 1
  std::string meters = ReadTextFile(Path("meters.csv"));
  EXPECT_EQ(0u, meters.find("sample,seconds,OUT:Peak\n64,0.001,-60.0\n")) << meters;
  EXPECT_NE(std::string::npos, meters.find("4800,0.1,-0.0\n")) << meters;  // the echo nears full scale
  EXPECT_NE(std::string::npos, run.out.find("OUT:Peak: last -0.0, highest -0.0")) << run.out;

  // The saved state brings the gain back (2, set by MIDI) in a new render.
  run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-i", Path("in.wav"), "-o", Path("again.wav"), "--state",
                 Path("saved.state")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(0.5f, ReadWav(Path("again.wav")).At(0, 0));
  EXPECT_EQ(std::set<std::string>({"in.wav", "automation.txt", "midi.txt", "out.wav", "meters.csv",
                                   "midi-out.csv", "saved.state", "again.wav"}),
            FilesIn(folder.GetPath()));
}

TEST_F(HostCommands, GeneratesEachSignalAtTheRequestedRate) {
  for (const char* kind : {"noise", "sweep", "demo", "impulse"}) {
    SRun run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-o", Path("out.wav"), "--generate", kind, "--seconds", "0.05",
                        "--rate", "22050", "--block", "17"});
    ASSERT_EQ(0, run.code) << kind << ": " << run.err;
    SWav out = ReadWav(Path("out.wav"));
    EXPECT_EQ(22050, out.rate);
    ASSERT_EQ(1103, out.Frames()) << kind;
    float peak = 0.0f;
    for (float v : out.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f) << kind;
    EXPECT_LE(peak, 1.0f) << kind;
  }
  EXPECT_EQ(1.0f, ReadWav(Path("out.wav")).At(0, 0));  // the impulse
}

// Every refused render explains itself and leaves the folder as it was: no
// output, no temporary file, an older output untouched.
TEST_F(HostCommands, RefusedRendersLeaveNothingHalfWritten) {
  WriteWav(Path("mono.wav"), 44100, 1, std::vector<float>(100, 0.1f));
  WriteWav(Path("stereo.wav"), 44100, 2, std::vector<float>(200, 0.1f));
  WriteTextFile(Path("bad-automation.txt"), "0, Bypass, 1\n10, Volume, 1\n");
  WriteTextFile(Path("short.state"), "tiny");
  WriteTextFile(Path("out.wav"), "older output");
  const std::set<std::string> before = FilesIn(folder.GetPath());
  struct SCase {
    std::vector<std::string> args;
    const char* reason;
  };
  const std::string out = Path("out.wav");
  const SCase cases[] = {
      {{"-i", Path("missing.wav")}, "cannot read"},
      {{"-i", Path("mono.wav")}, "has 1 channels; the plug-in takes 2"},
      {{"-i", Path("stereo.wav"), "--rate", "48000"}, "does not resample"},
      {{"--generate", "noise", "--set", "Volume=3"}, "unknown control \"Volume\" (the plug-in has \"Bypass\""},
      {{"--generate", "noise", "--set", "OUT:Peak=3"}, "is an output of the plug-in"},
      {{"--generate", "noise", "--automation", Path("bad-automation.txt")}, "line 2: unknown control \"Volume\""},
      {{"--generate", "noise", "--automation", Path("nothing.txt")}, "cannot read"},
      {{"--generate", "noise", "--state", Path("short.state")}, "is no saved state"},
      {{"--generate", "noise", "--outputs", Path("no-such-folder/m.csv")}, "cannot write beside"},
  };
  for (const SCase& c : cases) {
    std::vector<std::string> args = {"render", NIMBAL_TEST_BUNDLE, "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SRun run = RunHost(args);
    EXPECT_EQ(1, run.code) << c.reason;
    EXPECT_NE(std::string::npos, run.err.find(c.reason)) << "expected \"" << c.reason << "\" in \"" << run.err << "\"";
    EXPECT_EQ(before, FilesIn(folder.GetPath())) << c.reason;
    EXPECT_EQ("older output", ReadTextFile(out)) << c.reason;
  }
  SRun run = RunHost({"render", "/nonexistent/Bundle.so", "-o", out, "--generate", "noise"});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("cannot load")) << run.err;
  EXPECT_EQ(2, RunHost({"render", NIMBAL_TEST_BUNDLE}).code);  // a command line it cannot take
}

TEST_F(HostCommands, APresetFileRestoresThePluginStateText) {
  // The test plug-in keeps its gain's control value as text: 0 is a gain of 1.
  WriteTextFile(Path("unity.preset"), "0");
  WriteWav(Path("in.wav"), 44100, 2, std::vector<float>(20, 0.5f));
  SRun run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-i", Path("in.wav"), "-o", Path("out.wav"), "--preset",
                      Path("unity.preset"), "--save-state", Path("saved.state")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NEAR(0.5f, ReadWav(Path("out.wav")).At(0, 0), 1e-6f);
  std::string saved = ReadTextFile(Path("saved.state"));
  ASSERT_EQ(56u + 2u, saved.size());
  EXPECT_EQ(std::string("0", 2), saved.substr(56));
}

std::map<std::string, ECheckStatus> Verdicts(const std::string& bundle) {
  std::map<std::string, ECheckStatus> verdicts;
  for (const SCheckResult& result : ValidateBundle(bundle, SValidateSettings())) {
    verdicts[result.name] = result.status;
    if (result.status == ECheckStatus::Fail) std::cout << "  " << result.name << ": " << result.reason << "\n";
  }
  return verdicts;
}

TEST(HostValidate, PassesTheTestBundleAndFindsEveryFaultOfItsFaultyTwin) {
  std::map<std::string, ECheckStatus> good = Verdicts(NIMBAL_TEST_BUNDLE);
  ASSERT_EQ(11u, good.size());
  for (const auto& verdict : good) EXPECT_NE(ECheckStatus::Fail, verdict.second) << verdict.first;
  EXPECT_EQ(ECheckStatus::Pass, good["render-thread"]);
  EXPECT_EQ(ECheckStatus::Pass, good["bypass"]);
  // Its echo rings on, but it starts from rest: the start sounds as after a rest.
  EXPECT_EQ(ECheckStatus::Pass, good["start-up"]);

  std::map<std::string, ECheckStatus> faulty = Verdicts(NIMBAL_FAULTY_BUNDLE);
  for (const char* name : {"silence-after-tail", "finite-output", "automation", "render-thread", "bypass"}) {
    EXPECT_EQ(ECheckStatus::Fail, faulty[name]) << name;
  }
  EXPECT_EQ(ECheckStatus::Pass, faulty["load-unload"]);
  bool commaLocale = false;
  {
    NimbalTest::CCommaLocale probe;
    commaLocale = probe.IsActive();
  }
  if (commaLocale) {
    EXPECT_EQ(ECheckStatus::Fail, faulty["locale"]);
  }
}

TEST(HostValidate, ReportsEachCheckAndFailsTheCommandForAFaultyBundle) {
  SRun run = RunHost({"validate", NIMBAL_FAULTY_BUNDLE});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.out.find("  FAIL  render-thread: ")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("  PASS  load: \"Test Gain\", 2 in, 2 out, 3 controls")) << run.out;
  EXPECT_NE(std::string::npos, run.err.find("1 of 1 bundle(s) failed validation"));
  run = RunHost({"validate", "/nonexistent/Bundle.so"});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.out.find("  FAIL  load: cannot load")) << run.out;
}

}  // namespace
