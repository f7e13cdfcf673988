/*
 * Drives the plug-in host through its command line and checks exit codes, printed text and the
 * files it leaves; the validator is also called directly. A typical test writes its inputs into a
 * temporary folder, runs one command, and reads the results back from that folder. The exit code
 * is mostly asserted before outputs are read, because they mean nothing after a failed run.
 * Throughout, 0 stands for success, 1 for a refused or failed job, and 2 for a command line that
 * cannot be taken. Comparing the full folder listing reveals stray files as well as missing ones.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "tools/HostRun.h"
#include "tools/WavFile.h"

using namespace Tools::PluginHostTool;

namespace {

using NimbalTest::ReadWav;
using NimbalTest::SWav;

// Samples are interleaved, so their number should be a multiple of channels. A failed ASSERT
// leaves only this helper; the calling test carries on.
void WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(nullptr, file);
  // sf_writef_float counts frames, not samples: 200 values in 2 channels are 100 frames.
  sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size()) / channels);
  sf_close(file);
}

using NimbalTest::ReadTextFile;
using NimbalTest::WriteTextFile;

// Names starting with a dot are kept, which lets the tests see leftover temporary files. A folder
// that cannot be opened gives an empty set. The set also makes comparisons independent of the
// order readdir returns.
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

using SRun = NimbalTest::SHostRun;
using NimbalTest::RunHost;

// GoogleTest builds a new fixture object for each test, so every test has its own folder and no
// file carries over to the next.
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
  EXPECT_NE(std::string::npos,
            run.out.find("product \"tsfx\", 2 in (stereo, format 1), 2 out (stereo, format 1), attribute 6, "
                         "capability codes 8\n"));
  EXPECT_NE(std::string::npos, run.out.find("state chunk: \"tstc\" Test State"));
  // Each control with default, value and what it takes: a switch's texts, a range.
  EXPECT_NE(std::string::npos, run.out.find("  1\tBypass\tOff\tOff\tOff | On\n")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("  2\tGain 1\t1.00\t1.00\t0.00 to 2.00\n"));
  EXPECT_NE(std::string::npos, run.out.find("  3\tOUT:Peak\t-60.0\t-60.0\t(output: -60.0 to 0.0)\n"));
  EXPECT_NE(std::string::npos, run.out.find("\nmodel: none\n"));  // a plug-in without a data model
}

TEST_F(HostCommands, FindsABundleNamedWithoutAFolderInTheCurrentOne) {
  // The name given to the host must have no slash: dlopen looks such a name up on its library
  // search path, not in the current folder. The bundle is copied so that it can be found under a
  // bare name.
  const std::string copy = Path("Copy.so");
  WriteTextFile(copy, ReadTextFile(NIMBAL_TEST_BUNDLE));
  char previous[4096];
  ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
  ASSERT_EQ(0, chdir(folder.GetPath().c_str()));
  SRun run = RunHost({"info", "Copy.so"});
  // The working directory belongs to the whole process, so it is restored before the assertion on
  // the exit code can leave the test.
  ASSERT_EQ(0, chdir(previous));
  ASSERT_EQ(0, run.code) << run.err;
  // A find result of 0 means that the output begins with this text, not merely that it contains
  // it.
  EXPECT_EQ(0u, run.out.find("bundle: Copy.so\n")) << run.out;
}

TEST(HostHelp, EachCommandHasItsUsageAndTheHostItsVersion) {
  for (const char* command : {"info", "render", "validate"}) {
    SRun run = RunHost({command, "--help"});
    EXPECT_EQ(0, run.code) << command;
    EXPECT_EQ(0u, run.out.find(std::string("usage: plugin-host ") + command)) << run.out;
  }
  SRun run = RunHost({"--version"});
  EXPECT_EQ(0, run.code);
  EXPECT_EQ(0u, run.out.find("plugin-host ")) << run.out;
}

// A constant stereo input through the gain: a --set, an automation change at
// its own sample, a MIDI controller and the outputs the plug-in sends back.
TEST_F(HostCommands, RendersAFileWithSettingsAutomationAndMIDI) {
  const int rate = 48000;
  // 4800 frames at 48000 Hz last 0.1 seconds and fill exactly 75 blocks of 64.
  const int frames = 4800;
  WriteWav(Path("in.wav"), rate, 2, std::vector<float>(size_t(frames) * 2, 0.25f));
  // Sample 200 is not on a block boundary: the fourth block starts at 192, so the change has to
  // take effect 8 samples into it. In the script a leading "# " starts a comment, while "#2" names
  // a control by number.
  WriteTextFile(Path("automation.txt"), "# gain up at sample 200\n200, #2, 2\n");
  // The fields are sample, channel, controller and value. Channels count from 1, so channel 3
  // comes back as status 176 + 2 = 178. The value 127 plus 1 does not fit in seven bits and
  // returns as 0.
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
  // Rows are stamped with the sample at the end of a block: the first is 64, and 64 / 48000 is
  // 0.001 when rounded to three decimals.
  EXPECT_EQ(0u, meters.find("sample,seconds,OUT:Peak\n64,0.001,-60.0\n")) << meters;
  EXPECT_NE(std::string::npos, meters.find("4800,0.1,-0.0\n")) << meters;  // the echo nears full scale
  EXPECT_NE(std::string::npos, run.out.find("OUT:Peak: last -0.0, highest -0.0")) << run.out;

  // The saved state brings the gain back (2, set by MIDI) in a new render.
  run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-i", Path("in.wav"), "-o", Path("again.wav"), "--state",
                 Path("saved.state")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(0.5f, ReadWav(Path("again.wav")).At(0, 0));
  // An exact listing: every output is there under its final name, and nothing else was left beside
  // the inputs.
  EXPECT_EQ(std::set<std::string>({"in.wav", "automation.txt", "midi.txt", "out.wav", "meters.csv",
                                   "midi-out.csv", "saved.state", "again.wav"}),
            FilesIn(folder.GetPath()));
}

TEST_F(HostCommands, GeneratesEachSignalAtTheRequestedRate) {
  // The impulse must stay last, because the check after the loop reads the file that the final
  // pass left.
  for (const char* kind : {"noise", "sweep", "demo", "impulse"}) {
    SRun run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-o", Path("out.wav"), "--generate", kind, "--seconds", "0.05",
                        "--rate", "22050", "--block", "17"});
    ASSERT_EQ(0, run.code) << kind << ": " << run.err;
    SWav out = ReadWav(Path("out.wav"));
    EXPECT_EQ(22050, out.rate);
    // 0.05 x 22050 is 1102.5, which is rounded up to 1103. That is 64 blocks of 17 and a last one
    // of 15, so a short final block is covered too.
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
  // Rates of 1 Hz and 10 MHz lie on either side of the range the host accepts.
  WriteWav(Path("slow.wav"), 1, 2, std::vector<float>(200, 0.1f));
  WriteWav(Path("fast.wav"), 10000000, 2, std::vector<float>(200, 0.1f));
  // A Sun/NeXT header whose data offset lies far beyond the file.
  std::string au = std::string(".snd") + std::string("\x00\x01\x86\xa0", 4) + std::string("\x00\x00\x01\x90", 4) +
                   std::string("\x00\x00\x00\x06", 4) + std::string("\x00\x00\xac\x44", 4) +
                   std::string("\x00\x00\x00\x02", 4) + std::string(400, '\0');
  // Each header field is built with an explicit length, since a zero byte would otherwise end the
  // string early. The whole file is only 24 + 400 = 424 bytes long.
  WriteTextFile(Path("broken.au"), au);
  // A bundle cut short: loading it would map pages past the end of the file.
  const std::string bundle = ReadTextFile(NIMBAL_TEST_BUNDLE);
  WriteTextFile(Path("Cut.so"), bundle.substr(0, bundle.size() / 2));
  WriteTextFile(Path("Text.so"), std::string(200, 'x'));
  WriteTextFile(Path("out.wav"), "older output");
  // Taken after all inputs and the older output are in place, so any later difference comes from
  // the host.
  const std::set<std::string> before = FilesIn(folder.GetPath());
  struct SCase {
    std::vector<std::string> args;
    const char* reason;
  };
  const std::string out = Path("out.wav");
  // Each row completes the same command line with one thing wrong in it, and its reason is a part
  // of the expected error text. Rows that are not about an input file generate noise, so a missing
  // input cannot be what gets refused.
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
      {{"-i", Path("slow.wav")}, "is at 1 Hz; this host takes 1000 to 768000 Hz"},
      {{"-i", Path("fast.wav")}, "is at 10000000 Hz"},
      {{"-i", Path("broken.au")}, "holds no audio (its header does not match its length)"},
      // Values the control does not take are refused, naming the control and what it takes.
      {{"--generate", "noise", "--set", "Bypass=maybe"}, "\"Bypass\" takes Off | On or a number, not \"maybe\""},
      {{"--generate", "noise", "--set", "#2=nan"}, "takes a number from 0.00 to 2.00, not \"nan\""},
      {{"--generate", "noise", "--set", "#2="}, "takes a number from 0.00 to 2.00, not \"\""},
      {{"--generate", "noise", "--set", "#2=1 parsec"}, "takes a number from 0.00 to 2.00, not \"1 parsec\""},
      {{"--generate", "noise", "--set", "#2=+-1"}, "takes a number from 0.00 to 2.00, not \"+-1\""},
  };
  for (const SCase& c : cases) {
    std::vector<std::string> args = {"render", NIMBAL_TEST_BUNDLE, "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SRun run = RunHost(args);
    EXPECT_EQ(1, run.code) << c.reason;
    EXPECT_NE(std::string::npos, run.err.find(c.reason)) << "expected \"" << c.reason << "\" in \"" << run.err << "\"";
    // The names alone would not show an output overwritten in place, so the content of the older
    // file is compared as well.
    EXPECT_EQ(before, FilesIn(folder.GetPath())) << c.reason;
    EXPECT_EQ("older output", ReadTextFile(out)) << c.reason;
  }
  SRun run = RunHost({"render", "/nonexistent/Bundle.so", "-o", out, "--generate", "noise"});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("cannot load")) << run.err;
  // Neither an input nor an output is named here, which gives 2, unlike the 1 of a well-formed
  // request that is refused.
  EXPECT_EQ(2, RunHost({"render", NIMBAL_TEST_BUNDLE}).code);  // a command line it cannot take

  // A bundle that is not whole is refused by every command, with the reason.
  for (const char* name : {"Cut.so", "Text.so"}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", Path(name)}, std::vector<std::string>{"validate", Path(name)},
          std::vector<std::string>{"render", Path(name), "-o", out, "--generate", "noise"}}) {
      run = RunHost(args);
      EXPECT_EQ(1, run.code) << name;
      // The two streams are joined because validate reports a failed load on standard output,
      // while render reports it on standard error.
      EXPECT_NE(std::string::npos, (run.out + run.err).find("cannot load \"" + Path(name) + "\": "))
          << run.out << run.err;
    }
    // run still holds the last command of the inner loop, render, whose reason is on standard
    // error. The std::string makes this a comparison of text; two plain char pointers would be
    // compared by address.
    EXPECT_NE(std::string::npos, run.err.find(name == std::string("Cut.so") ? "cut short" : "no ELF header"))
        << run.err;
  }
  EXPECT_EQ("older output", ReadTextFile(out));
}

// The same file under another spelling, or through a link, is the same file:
// no output may replace an input or another output.
TEST_F(HostCommands, RefusesOneFileNamedTwiceUnderAnySpelling) {
  WriteWav(Path("in.wav"), 44100, 2, std::vector<float>(200, 0.1f));
  const std::string original = ReadTextFile(Path("in.wav"));
  ASSERT_EQ(0, symlink(Path("in.wav").c_str(), Path("link.wav").c_str()));
  // The folder has to exist for a path through "sub/.." to resolve.
  ASSERT_EQ(0, mkdir(Path("sub").c_str(), 0777));
  struct SCase {
    std::vector<std::string> args;
    const char* reason;
  };
  // The rows cover a redundant "./", a symbolic link as output, a link as input, two outputs that
  // meet in one file, and the bundle itself, which counts as an input.
  const SCase cases[] = {
      {{"-i", Path("in.wav"), "-o", folder.GetPath() + "/./in.wav"}, "both as an input"},
      {{"-i", Path("in.wav"), "-o", Path("link.wav")}, "both as an input"},
      {{"-i", Path("link.wav"), "-o", Path("sub/../in.wav")}, "both as an input"},
      {{"-i", Path("in.wav"), "-o", Path("out.wav"), "--outputs", Path("sub/../out.wav")}, "named for two outputs"},
      {{"-i", Path("in.wav"), "-o", Path("out.wav"), "--save-state", NIMBAL_TEST_BUNDLE}, "both as an input"},
  };
  for (const SCase& c : cases) {
    std::vector<std::string> args = {"render", NIMBAL_TEST_BUNDLE};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SRun run = RunHost(args);
    EXPECT_EQ(1, run.code) << c.reason;
    EXPECT_NE(std::string::npos, run.err.find(c.reason)) << run.err;
  }
  EXPECT_EQ(original, ReadTextFile(Path("in.wav")));
  // No out.wav appears, so the clash between two outputs is found before either of them is put in
  // place.
  EXPECT_EQ(std::set<std::string>({"in.wav", "link.wav", "sub"}), FilesIn(folder.GetPath()));
}

// Temporary files never outlive a render: a stopped render removes its own,
// and the next render into the folder removes those a killed one left.
TEST_F(HostCommands, LeavesNoTemporaryFileBehind) {
  // The number after "plugin-host-" is a process id. 2147483646 is above the largest id Linux
  // hands out, so no such process runs, while process 1 always does. Only this first file both
  // belongs to out.wav and has a dead owner, so it alone may be removed.
  WriteTextFile(Path(".out.wav.plugin-host-2147483646-0.tmp"), "left by a process that is gone");
  WriteTextFile(Path(".out.wav.plugin-host-1-0.tmp"), "of a process that runs");
  WriteTextFile(Path(".other.wav.plugin-host-2147483646-0.tmp"), "of another output");
  SRun run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-o", Path("out.wav"), "--generate", "noise", "--seconds", "0.01"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(std::set<std::string>({".out.wav.plugin-host-1-0.tmp", ".other.wav.plugin-host-2147483646-0.tmp", "out.wav"}),
            FilesIn(folder.GetPath()));

  // A separate folder keeps the files above out of the count that the loop below waits for.
  NimbalTest::CTempFolder stopped;
  for (int signal : {SIGTERM, SIGINT}) {
    const std::string output = stopped.Join("long.wav");
    const std::string meters = stopped.Join("long.csv");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child becomes the host directly, with no shell between, so the signal sent to its id
      // reaches the host. A day of audio keeps it busy until then.
      execl(NIMBAL_PLUGIN_HOST, "plugin-host", "render", NIMBAL_TEST_BUNDLE, "-o", output.c_str(), "--outputs",
            meters.c_str(), "--generate", "noise", "--seconds", "86400", static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit runs no destructors or exit handlers, so the forked
      // copy cannot act on objects that belong to the parent test.
      _exit(127);
    }
    // Stop it once it writes.
    bool writing = false;
    // Waits up to 3000 x 10 ms = 30 seconds. Two files mean that both the audio and the meter
    // output have been started.
    for (int wait = 0; wait < 3000 && !writing; ++wait) {
      usleep(10000);
      writing = FilesIn(stopped.GetPath()).size() == 2;
    }
    // An EXPECT, not an ASSERT: even when the wait fails, the child must still be killed and
    // collected below.
    EXPECT_TRUE(writing);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // The host must die of the signal itself. An ordinary exit, even with a failure code, does not
    // pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(std::set<std::string>(), FilesIn(stopped.GetPath())) << signal;
  }
}

// What the host can still use it renders, and it says what it could not.
TEST_F(HostCommands, WarnsOfInputItCannotUseWhole) {
  WriteWav(Path("in.wav"), 44100, 2, std::vector<float>(2000, 0.25f));
  const std::string whole = ReadTextFile(Path("in.wav"));
  // A frame is two 4-byte floats, so 800 bytes are 100 frames. The header is left as it was and
  // still announces 1000.
  WriteTextFile(Path("cut.wav"), whole.substr(0, whole.size() - 800));  // 100 of 1000 frames gone
  // The literal is split after \xBF because a hex escape takes every hex digit that follows, and
  // "10" would become part of it. Samples 5000 and 6000 both lie past the 900 frames that remain,
  // which makes the two changes in the warning.
  WriteTextFile(Path("late.txt"), "\xEF\xBB\xBF" "10, #2, 2\n5000, #2, 1\n6000, Bypass, On\n");
  SRun run = RunHost({"render", NIMBAL_TEST_BUNDLE, "-i", Path("cut.wav"), "-o", Path("out.wav"), "--automation",
                      Path("late.txt")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("\"" + Path("cut.wav") + "\" is shorter than its header says")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("2 changes at or after sample 900, the end of the render, take no effect"))
      << run.err;
  SWav out = ReadWav(Path("out.wav"));
  ASSERT_EQ(900, out.Frames());
  EXPECT_EQ(0.5f, out.At(10, 0));  // the first line, behind a byte-order mark, applied
}

// Every MIDI message arrives at its own sample, however many share a block;
// only the surplus of a burst on one sample beyond what a block carries moves,
// to the next sample, and the host says so.
TEST_F(HostCommands, DeliversEveryMIDIMessageAtItsSample) {
  // 76 more than the 1024 messages that one block carries, so both scripts go beyond that limit.
  const int count = 1100;
  std::string spread;
  std::string burst;
  for (int i = 0; i < count; ++i) {
    spread += std::to_string(i) + ", 1, 1, 5\n";
    burst += "0, 1, 1, 5\n";
  }
  WriteTextFile(Path("spread.txt"), spread);
  WriteTextFile(Path("burst.txt"), burst + "5000, 1, 1, 5\n");
  // Both runs write the same echo.csv, so it has to be read before the next call.
  auto Render = [&](const std::string& script) {
    return RunHost({"render", NIMBAL_TEST_BUNDLE, "--generate", "impulse", "--seconds", "0.1", "--block", "4096",
                    "-o", Path("out.wav"), "--midi", Path(script), "--midi-out", Path("echo.csv")});
  };
  // All 1100 messages fall within a single block of 4096, yet each must keep its sample and no
  // warning may appear.
  SRun run = Render("spread.txt");
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("warning")) << run.err;
  std::string expected = "sample,status,data1,data2\n";
  // Status 176 is a controller on channel 1, and the value 5 comes back as 6.
  for (int i = 0; i < count; ++i) expected += std::to_string(i) + ",176,1,6\n";
  EXPECT_EQ(expected, ReadTextFile(Path("echo.csv")));

  run = Render("burst.txt");
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("76 MIDI messages came a sample or more after their own")) << run.err;
  // 0.1 seconds are 4410 frames, so the extra message at sample 5000 is never sent. That is why
  // the totals below say 1100, although the script has 1101 lines.
  EXPECT_NE(std::string::npos, run.err.find("1 MIDI message at or after sample 4410")) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("MIDI: 1100 message(s) in, 1100 out")) << run.out;
  size_t atZero = 0;
  size_t atOne = 0;
  std::istringstream lines(ReadTextFile(Path("echo.csv")));
  for (std::string line; std::getline(lines, line);) {
    atZero += line == "0,176,1,6" ? 1 : 0;
    atOne += line == "1,176,1,6" ? 1 : 0;
  }
  // The first 1024 stay at sample 0 and the other 76 move to sample 1; together they make 1100, so
  // none is lost or doubled.
  EXPECT_EQ(1024u, atZero);
  EXPECT_EQ(76u, atOne);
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
  // The plug-in's text starts at byte 56 and takes two bytes: the character 0 and its terminating
  // zero. The explicit length of 2 below keeps that zero in the comparison.
  ASSERT_EQ(56u + 2u, saved.size());
  EXPECT_EQ(std::string("0", 2), saved.substr(56));
}

// Runs the checks in this process and keys them by name, so a repeated name would keep only its
// last status. Reasons for failures are printed, since the returned map drops them.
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
  // The count comes before the lookups by name, because operator[] would add an entry for a name
  // that is missing.
  ASSERT_EQ(11u, good.size());
  // Only Fail is ruled out here; the checks that must really pass are named one by one below.
  for (const auto& verdict : good) EXPECT_NE(ECheckStatus::Fail, verdict.second) << verdict.first;
  EXPECT_EQ(ECheckStatus::Pass, good["render-thread"]);
  EXPECT_EQ(ECheckStatus::Pass, good["bypass"]);
  // Its echo rings on, but it starts from rest: the start sounds as after a rest.
  EXPECT_EQ(ECheckStatus::Pass, good["start-up"]);

  std::map<std::string, ECheckStatus> faulty = Verdicts(NIMBAL_FAULTY_BUNDLE);
  for (const char* name : {"silence-after-tail", "finite-output", "automation", "render-thread", "bypass"}) {
    EXPECT_EQ(ECheckStatus::Fail, faulty[name]) << name;
  }
  // The faults lie in how the bundle behaves: it can still be loaded and unloaded.
  EXPECT_EQ(ECheckStatus::Pass, faulty["load-unload"]);
  bool commaLocale = false;
  {
    // Only finds out whether a locale with a decimal comma can be used on this machine. Without
    // one, the locale fault cannot be expected to show.
    NimbalTest::CCommaLocale probe;
    commaLocale = probe.IsActive();
  }
  if (commaLocale) {
    EXPECT_EQ(ECheckStatus::Fail, faulty["locale"]);
  }
}

TEST(HostValidate, ReportsEachCheckAndFailsTheCommandForAFaultyBundle) {
  SRun run = RunHost({"validate", NIMBAL_FAULTY_BUNDLE});
  // One failed check fails the whole command, even though others, such as load, pass.
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.out.find("  FAIL  render-thread: ")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("  PASS  load: \"Test Gain\", 2 in, 2 out, 3 controls")) << run.out;
  EXPECT_NE(std::string::npos, run.err.find("1 of 1 bundle(s) failed validation"));
  // A bundle that cannot be loaded is reported as a failed load check on standard output, in the
  // same form as other results.
  run = RunHost({"validate", "/nonexistent/Bundle.so"});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.out.find("  FAIL  load: cannot load")) << run.out;
}

}  // namespace
