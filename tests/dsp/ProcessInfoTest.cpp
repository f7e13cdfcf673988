/*
 * Checks the value types that describe a processor's input and output channels by name and
 * comment. A CProcessInfo owns one collection for each direction, whose elements are changed
 * through m_vector and read back through getters. Names turns a collection into a list of strings,
 * so one comparison covers count, order and names. Recurring themes are default names, negative
 * counts and copies that no longer follow their source.
 */
#include "Nimbal/Audio/DSP/ProcessInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/NameRecorder.h"

using Nimbal::Audio::DSP::CInputInfo;
using Nimbal::Audio::DSP::CInputInfoCollection;
using Nimbal::Audio::DSP::COutputInfo;
using Nimbal::Audio::DSP::COutputInfoCollection;
using Nimbal::Audio::DSP::CProcessInfo;
using Nimbal::Audio::DSP::IInputInfo;
using Nimbal::Audio::DSP::IOutputInfo;
using Nimbal::Audio::DSP::IProcessInfo;
using NimbalTest::CNameRecorder;
using NimbalTest::Names;

TEST(ChannelInfo, DefaultChannelsAreNamedInAndOut) {
  CInputInfo input;
  COutputInfo output;
  const IInputInfo& in = input;
  const IOutputInfo& out = output;
  EXPECT_STREQ("In", in.GetName());
  EXPECT_STREQ("", in.GetComment());
  EXPECT_STREQ("Out", out.GetName());
  EXPECT_STREQ("", out.GetComment());
  CInputInfo named("Left", "left channel");
  EXPECT_STREQ("Left", named.GetName());
  EXPECT_STREQ("left channel", named.GetComment());
}

TEST(ChannelInfo, RenamingWithTheSameNameStillNotifies) {
  COutputInfo output;
  CNameRecorder recorder(output);
  // Out is already the default name, so neither call changes the name, and still the recorder gets
  // one entry for each.
  output.SetName("Out");
  output.SetName("Out");
  EXPECT_EQ((std::vector<std::string>{"Out", "Out"}), recorder.names);
}

TEST(ChannelInfo, CollectionsKeepNamesWhenTheyGrowAndShrink) {
  COutputInfoCollection outputs(2);
  outputs.m_vector[0].SetName("Left");
  outputs.m_vector[1].SetName("Right");
  outputs.m_vector.Resize(4, true);
  EXPECT_EQ((std::vector<std::string>{"Left", "Right", "Out", "Out"}), Names(outputs));
  outputs.m_vector.Resize(1, true);
  EXPECT_EQ((std::vector<std::string>{"Left"}), Names(outputs));
  // Growing again fills the new places with default channels; Right, cut off by the shrink to 1,
  // does not come back.
  outputs.m_vector.Resize(3, true);
  EXPECT_EQ((std::vector<std::string>{"Left", "Out", "Out"}), Names(outputs));

  CInputInfoCollection inputs;
  EXPECT_EQ(0, inputs.GetCount());
  inputs.m_vector.Resize(2, true);
  inputs.m_vector[1] = CInputInfo("Side", "S");
  CInputInfoCollection copy(inputs);
  // The copy was made before this rename, so finding Side in it shows that it holds its own
  // elements.
  inputs.m_vector[1].SetName("Changed");
  EXPECT_EQ((std::vector<std::string>{"In", "Side"}), Names(copy));
  EXPECT_STREQ("S", copy.GetAt(1).GetComment());
}

TEST(ProcessInfo, BuildsDefaultChannelsOrCopiesGivenOnes) {
  CProcessInfo plain(2, 0);
  EXPECT_EQ((std::vector<std::string>{"In", "In"}), Names(plain.GetInputs()));
  EXPECT_EQ(0, plain.GetOutputs().GetCount());

  const CInputInfo inputs[] = {CInputInfo("L", "left"), CInputInfo("R", "right")};
  // A null comment is accepted. The arrays are read by count, so they need at least two inputs and
  // three outputs for the call below.
  const COutputInfo outputs[] = {COutputInfo("Mid", nullptr), COutputInfo("Side", "s"), COutputInfo()};
  CProcessInfo described(2, 3, inputs, outputs);
  EXPECT_EQ((std::vector<std::string>{"L", "R"}), Names(described.GetInputs()));
  EXPECT_STREQ("right", described.GetInputs().GetAt(1).GetComment());
  EXPECT_EQ((std::vector<std::string>{"Mid", "Side", "Out"}), Names(described.GetOutputs()));

  CProcessInfo none(-1, -3);
  EXPECT_EQ(0, none.GetInputs().GetCount());
  EXPECT_EQ(0, none.GetOutputs().GetCount());
}

TEST(ProcessInfo, CopiesAreIndependentAndMatchTheirSource) {
  const CInputInfo inputs[] = {CInputInfo("L", "left")};
  // A null array with a count of 2 gives two default channels.
  CProcessInfo source(1, 2, inputs, nullptr);
  source.GetOutputCollection().m_vector[1].SetComment("second");

  CProcessInfo copy(source);
  const IProcessInfo& asInterface = source;
  // The reference has the interface type, so this copy is built from an IProcessInfo and still has
  // to carry the same names and comments.
  CProcessInfo fromInterface(asInterface);
  source.GetInputCollection().m_vector[0].SetName("Changed");
  source.GetOutputCollection().m_vector.Resize(0, true);

  for (const CProcessInfo* info : {&copy, &fromInterface}) {
    EXPECT_EQ((std::vector<std::string>{"L"}), Names(info->GetInputs()));
    EXPECT_STREQ("left", info->GetInputs().GetAt(0).GetComment());
    EXPECT_EQ((std::vector<std::string>{"Out", "Out"}), Names(info->GetOutputs()));
    EXPECT_STREQ("second", info->GetOutputs().GetAt(1).GetComment());
  }

  // Assignment resizes to the source's counts.
  copy = CProcessInfo(0, 1);
  EXPECT_EQ(0, copy.GetInputs().GetCount());
  EXPECT_EQ((std::vector<std::string>{"Out"}), Names(copy.GetOutputs()));
}
