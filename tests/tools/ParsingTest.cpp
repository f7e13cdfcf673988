/*
 * Checks the text side of plugin-host without loading a bundle: command lines, automation and MIDI
 * scripts, numbers, CSV fields, the division of a render into blocks, and the audio file writer.
 * Most tests hand literal input to one function and compare the parsed fields, or look for a
 * fragment of the error text, so the rest of a message may change freely. The block plans are
 * first turned into a line of text, which lets one comparison cover every block. Only the last
 * audio test touches the disk: it writes a file through the output file and the writer, commits it
 * and reads it back with the reader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Tools/PluginHostTool/Arguments.h"
#include "Tools/PluginHostTool/AudioFile.h"
#include "Tools/PluginHostTool/BlockPlan.h"
#include "Tools/PluginHostTool/OutputFile.h"
#include "Tools/PluginHostTool/Scripts.h"
#include "Tools/PluginHostTool/TextNumbers.h"
#include "support/CommaLocale.h"

using namespace Tools::PluginHostTool;

namespace {

// Puts the program name in front, because ParseArguments takes argc and argv as main does. `args`
// is a copy, so the caller's list can be used again. The options go through untouched: whatever
// they held from an earlier call is for ParseArguments to replace.
bool Parse(std::vector<const char*> args, SOptions* options, std::string* error) {
  args.insert(args.begin(), "plugin-host");
  return ParseArguments(int(args.size()), args.data(), options, error);
}

TEST(HostArguments, ReadsAFullRenderCommandLine) {
  SOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"render", "B.so", "-o", "out.wav", "--generate", "sweep", "--seconds", "2.5", "--rate", "96000",
                     "--block", "17", "--set", "Gain=-6", "--set", "Bands=4", "--automation", "a.txt", "--midi",
                     "m.txt", "--preset", "p.preset", "--save-state", "s.state", "--outputs", "o.csv", "--midi-out",
                     "mo.csv"},
                    &o, &error))
      << error;
  EXPECT_EQ(ECommand::Render, o.command);
  EXPECT_EQ(std::vector<std::string>{"B.so"}, o.bundles);
  EXPECT_EQ("sweep", o.generate);
  EXPECT_EQ(2.5, o.seconds);
  EXPECT_EQ(96000, o.rate);
  EXPECT_EQ(17, o.block);
  // A repeated --set adds to the list in command-line order instead of replacing the one before,
  // and each entry is split at "=" into name and value.
  ASSERT_EQ(2u, o.sets.size());
  EXPECT_EQ("Gain", o.sets[0].first);
  EXPECT_EQ("-6", o.sets[0].second);  // a value starting with "-" is not an option
  EXPECT_EQ("p.preset", o.preset);
  EXPECT_EQ("mo.csv", o.midiOut);

  // The same `o` is parsed into again on purpose: it still holds B.so from the render line, so a
  // count of 2 also shows that a parse starts with an empty bundle list.
  ASSERT_TRUE(Parse({"validate", "A.so", "B.so"}, &o, &error)) << error;
  EXPECT_EQ(2u, o.bundles.size());
  // No arguments still means an argc of 1, the program name alone, and that counts as asking for
  // help, not as an error.
  ASSERT_TRUE(Parse({}, &o, &error));
  EXPECT_EQ(ECommand::Help, o.command);
  // Help for one command, however asked, and the version.
  for (std::vector<const char*> args : {std::vector<const char*>{"render", "--help"},
                                        std::vector<const char*>{"render", "B.so", "-o", "x", "-h"},
                                        std::vector<const char*>{"help", "render"}}) {
    // Help wins over the checks for completeness: "render --help" names neither a bundle nor an
    // output, and is accepted all the same.
    ASSERT_TRUE(Parse(args, &o, &error)) << error;
    EXPECT_TRUE(o.help);
    EXPECT_EQ(ECommand::Render, o.command);
  }
  ASSERT_TRUE(Parse({"--version"}, &o, &error));
  EXPECT_EQ(ECommand::Version, o.command);
}

TEST(HostArguments, RefusesWhatItCannotTake) {
  struct SCase {
    std::vector<const char*> args;
    const char* reason;
  };
  // Each line breaks one rule and is otherwise acceptable, so that the reason found belongs to
  // that rule. A new case should keep to this, or an earlier check may answer in its place.
  const SCase cases[] = {
      {{"play", "B.so"}, "unknown command"},
      {{"info"}, "needs a bundle"},
      {{"info", "A.so", "B.so"}, "takes one bundle"},
      {{"info", "B.so", "-o", "x"}, "takes no option"},
      {{"render", "B.so", "--generate", "noise"}, "needs -o"},
      {{"render", "B.so", "-o", "o.wav"}, "either -i"},
      {{"render", "B.so", "-o", "o.wav", "-i", "i.wav", "--generate", "noise"}, "either -i IN.wav or --generate KIND, not both"},
      {{"render", "B.so", "-o", "o.wav", "-i", "i.wav", "--seconds", "2"}, "--seconds goes with --generate"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "pink"}, "noise, sweep, impulse or demo"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--seconds", "0"}, "--seconds"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--seconds", "1,5"}, "--seconds"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--rate", "44.1"}, "--rate takes a whole number"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--block", "0"}, "--block"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--set", "=1"}, "NAME=VALUE"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--set"}, "needs a value"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--volume", "3"}, "unknown option"},
      {{"render", "B.so", "-o", "o.wav", "--generate", "noise", "--state", "s", "--preset", "p"}, "give one"},
  };
  for (const SCase& c : cases) {
    // Fresh options for each case, so nothing accepted in one can hide or cause a refusal in the
    // next.
    SOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &o, &error)) << c.reason;
    EXPECT_NE(std::string::npos, error.find(c.reason)) << "expected \"" << c.reason << "\" in \"" << error << "\"";
  }
}

TEST(HostScripts, ReadsAutomationSortedByTimeInSamplesOrSeconds) {
  std::vector<SAutomationPoint> points;
  std::string error;
  // The text mixes what a script may hold: a comment, an empty line, blanks around fields, a CRLF
  // ending, and a last line without an ending. A "#" opens a comment only at the start of a line;
  // in the second field, "#3" is a control.
  ASSERT_TRUE(ParseAutomationScript("# time, control, value\n"
                                    "1.5s, Gain, 0.25\n"
                                    "\n"
                                    "  100 ,  Bands , 4\r\n"
                                    "100, #3, On\n"
                                    "0.5s,Gain,-6.5",
                                    48000.0, &points, &error))
      << error;
  ASSERT_EQ(4u, points.size());
  EXPECT_EQ(100, points[0].frame);
  EXPECT_EQ("Bands", points[0].control);
  EXPECT_EQ("4", points[0].value);
  EXPECT_EQ(4, points[0].line);
  EXPECT_EQ("#3", points[1].control);  // same time: the file's order
  // Seconds become samples at the given rate: 0.5 s * 48000 = 24000, and 1.5 s gives 72000 below.
  // A time without the "s" is already in samples.
  EXPECT_EQ(24000, points[2].frame);
  EXPECT_EQ("-6.5", points[2].value);
  EXPECT_EQ(72000, points[3].frame);
}

TEST(HostScripts, NamesTheLineItCannotRead) {
  struct SCase {
    const char* text;
    bool midi;
    const char* reason;
  };
  const SCase cases[] = {
      {"0, Gain\n", false, "line 1: expected \"TIME, CONTROL, VALUE\""},
      {"# ok\n-5, Gain, 1\n", false, "line 2: \"-5\" is no time"},
      {"1.5, Gain, 1\n", false, "\"1.5\" is no time"},
      {"xs, Gain, 1\n", false, "no time"},
      {"+-0, Gain, 1\n", false, "\"+-0\" is no time"},  // one sign at most
      {"0, 1, +-7, 1\n", true, "the controller"},
      {"0, , 1\n", false, "a control and a value"},
      {"0, 1, 7\n", true, "expected \"TIME, CHANNEL, CONTROLLER, VALUE\""},
      {"0, 0, 7, 1\n", true, "the channel must be a whole number from 1 to 16"},
      {"0, 17, 7, 1\n", true, "the channel"},
      {"0, 1, 128, 1\n", true, "the controller"},
      {"0, 1, 7, 1.5\n", true, "the value"},
  };
  for (const SCase& c : cases) {
    std::string error;
    // The two script kinds have different columns, so the flag picks the parser; both report
    // errors in the same form.
    if (c.midi) {
      std::vector<SMIDIPoint> points;
      EXPECT_FALSE(ParseMIDIScript(c.text, 44100.0, &points, &error)) << c.text;
    } else {
      std::vector<SAutomationPoint> points;
      EXPECT_FALSE(ParseAutomationScript(c.text, 44100.0, &points, &error)) << c.text;
    }
    EXPECT_NE(std::string::npos, error.find(c.reason)) << "expected \"" << c.reason << "\" in \"" << error << "\"";
  }
}

TEST(HostScripts, SkipsAByteOrderMarkBeforeTheFirstLine) {
  std::vector<SAutomationPoint> points;
  std::string error;
  // The literal is in two pieces because a hex escape takes every hex digit that follows: joined,
  // "\xBF12" would be read as one escape and not as the mark's last byte before "12".
  ASSERT_TRUE(ParseAutomationScript("\xEF\xBB\xBF" "12, Gain, 1\n", 44100.0, &points, &error)) << error;
  ASSERT_EQ(1u, points.size());
  EXPECT_EQ(12, points[0].frame);
}

TEST(HostScripts, ReadsMIDIControllerMessagesAsStatusBytes) {
  std::vector<SMIDIPoint> points;
  std::string error;
  ASSERT_TRUE(ParseMIDIScript("10, 16, 127, 0\n2, 1, 0, 127\n", 44100.0, &points, &error)) << error;
  ASSERT_EQ(2u, points.size());
  EXPECT_EQ(2, points[0].frame);
  // The status is 0xB0 plus the channel less one: channel 1 gives 0xB0 and channel 16 gives 0xBF.
  // The points are sorted by time here as well, so the second line of the script comes first.
  EXPECT_EQ(0xB0, points[0].status);
  EXPECT_EQ(127, points[0].data2);
  EXPECT_EQ(0xBF, points[1].status);
  EXPECT_EQ(127, points[1].data1);
}

TEST(HostNumbers, StayInTheCFormatUnderACommaLocale) {
  NimbalTest::CCommaLocale locale;
  if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";
  double value = 0.0;
  EXPECT_TRUE(ParseDouble("0.25", &value));
  EXPECT_EQ(0.25, value);
  // The comma must be refused even where the locale uses it, or the same script would mean
  // different things on two machines.
  EXPECT_FALSE(ParseDouble("0,25", &value));
  EXPECT_EQ("0.25", FormatDouble(0.25));
  int64_t frame = 0;
  EXPECT_TRUE(ParseSampleTime("1.5s", 48000.0, &frame));
  EXPECT_EQ(72000, frame);
}

TEST(HostNumbers, TakeOneSignAtMost) {
  struct SCase {
    const char* text;
    bool ok;
    double value;
  };
  const SCase cases[] = {{"+2", true, 2.0}, {"-2", true, -2.0}, {"+-0", false, 0.0}, {"-+1", false, 0.0},
                         {"--1", false, 0.0}, {"+", false, 0.0}, {"", false, 0.0}};
  for (const SCase& c : cases) {
    double number = 0.0;
    int64_t whole = 0;
    // Both parsers get the same texts and must agree on what is a number; the value is compared
    // for the double alone.
    EXPECT_EQ(c.ok, ParseDouble(c.text, &number)) << c.text;
    EXPECT_EQ(c.ok, ParseInteger(c.text, &whole)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, number) << c.text;
    }
  }
  double number = 0.0;
  std::string rest;
  ASSERT_TRUE(SplitLeadingNumber("-3.5 dB", &number, &rest));
  EXPECT_EQ(-3.5, number);
  // The blank between number and unit belongs to neither part.
  EXPECT_EQ("dB", rest);
  EXPECT_FALSE(SplitLeadingNumber("+-3 dB", &number, &rest));
  EXPECT_FALSE(SplitLeadingNumber("On", &number, &rest));
}

TEST(HostNumbers, QuotesCSVFieldsOnlyWhenNeeded) {
  // A colon needs no quotes. A comma or a quote does, and a quote inside the field is doubled.
  EXPECT_EQ("OUT:Peak", CSVField("OUT:Peak"));
  EXPECT_EQ("\"-3,5 dB\"", CSVField("-3,5 dB"));
  EXPECT_EQ("\"say \"\"hi\"\"\"", CSVField("say \"hi\""));
}

// The blocks of a plan as "start+frames" with the changes applied before and
// the events carried: "0+100 c0-0 e0-0".
std::string PlanText(CBlockPlan plan) {
  std::string text;
  SBlock block;
  // The plan came in by value, so this loop uses up a copy and the caller's own plan still stands
  // at its start.
  while (plan.Next(&block)) {
    text += (text.empty() ? "" : "; ") + std::to_string(block.start) + "+" + std::to_string(block.frames) + " c" +
            std::to_string(block.firstChange) + "-" + std::to_string(block.endChange) + " e" +
            std::to_string(block.firstEvent) + "-" + std::to_string(block.endEvent);
  }
  return text;
}

TEST(HostBlockPlan, EndsBlocksAtChangesAndNeverPastTheEnd) {
  // Ranges are half-open. The first block stops at 100 so that both changes there (c0-2) apply
  // before the next, which runs its full 256 frames to 356 and carries the event at 300. The
  // change at 400 cuts the third to 44. The last ends at 700, so the changes at 700 and 900 and
  // the event at 700 are never reached.
  EXPECT_EQ("0+100 c0-0 e0-0; 100+256 c0-2 e0-1; 356+44 c2-2 e1-1; 400+256 c2-3 e1-1; 656+44 c3-3 e1-1",
            PlanText(CBlockPlan(700, 256, {100, 100, 400, 700, 900}, {300, 700}, 1024)));
  // A change and an event at sample 0 belong to the first block; no empty block comes before it.
  EXPECT_EQ("0+1 c0-1 e0-1", PlanText(CBlockPlan(1, 512, {0}, {0}, 1024)));
}

TEST(HostBlockPlan, SplitsWhereABurstOutgrowsABlock) {
  // Four events a block at most: the fifth starts the next block at its own sample.
  std::vector<int64_t> spread = {0, 1, 2, 3, 4, 5, 9};
  CBlockPlan plan(20, 16, {}, spread, 4);
  EXPECT_EQ("0+4 c0-0 e0-4; 4+16 c0-0 e4-7", PlanText(plan));
  SBlock block;
  // PlanText walked a copy, so this plan must be run to its end before its count of moved events
  // means anything.
  while (plan.Next(&block)) {
  }
  // Nothing counts as moved: the split falls on the fifth event's own sample, so it keeps its
  // time.
  EXPECT_EQ(0, plan.GetMovedEvents());

  // Six at one sample: four there in a one-sample block, two at the next sample, counted.
  CBlockPlan burst(20, 16, {}, {3, 3, 3, 3, 3, 3, 10}, 4);
  // The last block carries three events: the two left over from sample 3, now at 4, and the one at
  // 10, which keeps its place.
  EXPECT_EQ("0+3 c0-0 e0-0; 3+1 c0-0 e0-4; 4+16 c0-0 e4-7", PlanText(burst));
  while (burst.Next(&block)) {
  }
  EXPECT_EQ(2, burst.GetMovedEvents());
}

TEST(HostAudioFiles, WriteRF64OnlyWhenWAVSizesWouldWrap) {
  // The sizes follow from 4 bytes a sample: a minute of stereo is 48000 * 60 * 2 * 4, about 23 MB.
  // The last case is 4,608,000,000 bytes, past the 4,294,967,296 that a 32-bit size field can
  // count.
  EXPECT_FALSE(NeedsRF64(48000 * 60, 2));
  EXPECT_FALSE(NeedsRF64((int64_t(1) << 30) - 2048, 1));  // just under 4 GiB of data
  EXPECT_TRUE(NeedsRF64(int64_t(1) << 30, 1));            // 4 GiB of data
  EXPECT_TRUE(NeedsRF64(int64_t(12000) * 48000, 2));       // 12,000 s of stereo
}

// Blocks smaller and larger than what the writer gathers before it writes, and
// channel counts that do not divide it, come back sample for sample.
TEST(HostAudioFiles, WriteEveryFrameOfEveryBlockInOrder) {
  struct SCase {
    int channels;
    int block;
    int blocks;
  };
  for (const SCase& c : {SCase{1, 64, 300}, SCase{1, 20000, 3}, SCase{3, 1, 7000}, SCase{3, 7000, 4}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " channel(s), blocks of " + std::to_string(c.block));
    const std::string path = testing::TempDir() + "writer-" + std::to_string(c.channels) + "-" +
                             std::to_string(c.block) + ".wav";
    const int frames = c.block * c.blocks;
    // Gives every channel and frame its own value, so a swapped channel or a shifted block cannot
    // pass unnoticed. Frame counts stay far below 1000000, so channels do not overlap: channel 2,
    // frame 5 is 0.2000005. All values stay below 1.
    auto sample = [](int channel, int frame) { return float(channel * 1000000 + frame) * 1e-7f; };
    std::string error;
    {
      COutputFile file(path);
      CAudioWriter writer;
      ASSERT_TRUE(file.Open(&error)) << error;
      ASSERT_TRUE(writer.Open(file, 44100, c.channels, frames, &error)) << error;
      std::vector<std::vector<float>> block(size_t(c.channels), std::vector<float>(size_t(c.block)));
      std::vector<const float*> pointers;
      // The pointers are taken once and used for every block; this holds because the channel
      // vectors are refilled in place and never resized.
      for (const auto& channel : block) pointers.push_back(channel.data());
      for (int b = 0; b < c.blocks; ++b) {
        for (int ch = 0; ch < c.channels; ++ch) {
          // The frame number runs on through the file: with blocks of 7000, sample 5 of block 2 is
          // frame 14005.
          for (int s = 0; s < c.block; ++s) block[size_t(ch)][size_t(s)] = sample(ch, b * c.block + s);
        }
        ASSERT_TRUE(writer.Write(pointers.data(), c.block, &error)) << error;
      }
      // The writer is closed before the file is committed, since it may still hold gathered
      // samples that have to reach the file first.
      ASSERT_TRUE(writer.Close(&error)) << error;
      ASSERT_TRUE(file.Commit(&error)) << error;
    }
    CAudioReader reader;
    ASSERT_TRUE(reader.Open(path, 8000, 192000, &error)) << error;
    ASSERT_EQ(c.channels, reader.GetChannels());
    ASSERT_EQ(frames, reader.GetFrames());
    std::vector<std::vector<float>> read(size_t(c.channels), std::vector<float>(size_t(frames)));
    std::vector<float*> pointers;
    for (auto& channel : read) pointers.push_back(channel.data());
    ASSERT_EQ(frames, reader.Read(pointers.data(), frames));
    for (int ch = 0; ch < c.channels; ++ch) {
      // Compared for equality without a tolerance: the samples must come back as the very floats
      // that were written.
      for (int s = 0; s < frames; ++s) ASSERT_EQ(sample(ch, s), read[size_t(ch)][size_t(s)]) << ch << ", " << s;
    }
    std::remove(path.c_str());
  }
}

}  // namespace
