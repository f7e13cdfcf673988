/*
 * Loads presets from XML banks and from built-in tables into a plug-in state, and checks which
 * presets a product takes. CPresetOwner supplies what both list classes ask for: the parsed bank,
 * the built-in table, the state reader and the connected parameters. A list is built on an owner,
 * Load() on one of its entries works through that owner, and the tests read the outcome from its
 * public parts. Parameter 0 is the bypass; preset values start at parameter 1. The product tests
 * need no owner and work on XML objects alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/Plugin/AudioPluginLegacyPresets.h"
#include "Nimbal/Audio/Plugin/AudioPluginXMLPresets.h"
#include "Nimbal/Audio/Plugin/PresetProduct.h"
#include "Nimbal/Core/Random.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "plugin/PluginStateFixture.h"
#include "support/TempFolder.h"

using Nimbal::Audio::DSP::CLegacyPreset;
using Nimbal::Audio::DSP::CLegacyPresets;
using Nimbal::Audio::Plugin::CAudioPluginLegacyPresets;
using Nimbal::Audio::Plugin::CAudioPluginXMLPresets;
using Nimbal::Audio::Plugin::CPresetProduct;
using Nimbal::Serialization::CXmlDataObject;

namespace {

const unsigned kSeed = 20261217;

// An instance as its presets see it: the state parts, a bank and a built-in list.
class CPresetOwner : public Nimbal::Audio::Plugin::IPresetOwner {
public:
  explicit CPresetOwner(const char* bank = nullptr, int legacyCount = 0, const CLegacyPreset* legacy = nullptr)
      : m_bank("Presets"), m_legacy(legacyCount, legacy) {
    // Without a bank the document stays an empty "Presets" object, and no std::string is built
    // from a null pointer. The check is an EXPECT because the ASSERT macros return from the
    // function, which a constructor does not allow.
    if (bank != nullptr) {
      EXPECT_TRUE(m_bank.LoadFromMemory(bank, static_cast<int>(std::string(bank).size())));
    }
  }
  const Nimbal::Serialization::IReadDataStream& GetPresetsData() const override { return m_bank; }
  Nimbal::Serialization::IDeSerialize& GetStateReader() override { return parts.state; }
  const Nimbal::Audio::DSP::ILegacyPresets& GetLegacyPresets() const override { return m_legacy; }
  // Asks the state each time, so a test that calls SetInputParams(nullptr) on it also disconnects
  // the parameters from the presets.
  Nimbal::Audio::Plugin::InputParams* GetConnectedInputParams() const override { return parts.state.GetInputParams(); }
  void SetProgramName(const char* name) override { parts.programName = name; }

  NimbalTest::SStateParts parts;

private:
  CXmlDataObject m_bank;
  CLegacyPresets m_legacy;
};

// The first entry has a name but no parameters, the second is complete, and the third has no
// version either. "param0" and "param1" belong to parameters 1 and 2, because the bypass is stored
// by itself.
const char* const kBank =
    "<Presets><PresetCount>3</PresetCount>"
    "<Preset0><version>2</version><progName>A</progName></Preset0>"
    "<Preset1><version>2</version><progName>B</progName><bypass>1</bypass><inputParams><paramCount>2</paramCount>"
    "<param0>6</param0><param1>-9.5</param1></inputParams></Preset1>"
    "<Preset2><progName>C</progName></Preset2></Presets>";

// Handed to the legacy list as its seeding function, so that a random preset draws a value the
// test can repeat.
void ReseedFixed() { Nimbal::Core::CRandom::Seed(kSeed); }

}  // namespace

TEST(AudioPluginXMLPresets, NamesComeFromTheBankAndLoadingReadsThatState) {
  CPresetOwner owner(kBank);
  CAudioPluginXMLPresets presets(owner);
  ASSERT_EQ(3, presets.GetCount());
  EXPECT_STREQ("A", presets.GetAt(0).GetName());
  EXPECT_STREQ("B", presets.GetAt(1).GetName());
  EXPECT_STREQ("C", presets.GetAt(2).GetName());
  presets.GetAt(1).Load();
  EXPECT_STREQ("B", owner.parts.programName.GetString());
  EXPECT_EQ(1.0f, owner.parts.params.GetAt(0).GetValue());
  EXPECT_EQ(6.0f, owner.parts.params.GetAt(1).GetValue());
  EXPECT_EQ(-9.5f, owner.parts.params.GetAt(2).GetValue());
}

// The stored count is limited by the number of elements in the bank, not by how many are named as
// presets: 2147483647 with two presets gives 2, while 2 with one preset and two other elements
// stays 2. A negative count or one that is no number gives 0.
TEST(AudioPluginXMLPresets, PresetCountIsBoundedByWhatTheBankHolds) {
  struct SCase {
    const char* bank;
    int count;
  } cases[] = {
      {"<Presets />", 0},
      {"<Presets><PresetCount>-4</PresetCount><Preset0 /></Presets>", 0},
      {"<Presets><PresetCount>2147483647</PresetCount><Preset0 /><Preset1 /></Presets>", 2},
      {"<Presets><PresetCount>many</PresetCount><Preset0 /></Presets>", 0},
      {"<Presets><PresetCount>0</PresetCount><Preset0 /></Presets>", 0},
      {"<Presets><PresetCount>2</PresetCount><Preset0 /><x /><y /></Presets>", 2},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.bank);
    CPresetOwner owner(c.bank);
    EXPECT_EQ(c.count, CAudioPluginXMLPresets(owner).GetCount());
  }
}

TEST(AudioPluginXMLPresets, MissingEntryKeepsItsNameAndLoadsNothing) {
  CPresetOwner owner("<Presets><PresetCount>2</PresetCount><Preset0><bypass>1</bypass></Preset0><other /></Presets>");
  CAudioPluginXMLPresets presets(owner);
  ASSERT_EQ(2, presets.GetCount());
  EXPECT_STREQ("", presets.GetAt(0).GetName());
  EXPECT_STREQ("", presets.GetAt(1).GetName());
  EXPECT_TRUE(presets.GetAt(1).Load());  // nothing there to refuse
  EXPECT_STREQ("User", owner.parts.programName.GetString());
  presets.GetAt(0).Load();  // no name, but the rest of the state is read
  // The state reader puts "Default" where the name is missing, though the list itself shows an
  // empty name for this entry.
  EXPECT_STREQ("Default", owner.parts.programName.GetString());
  EXPECT_EQ(1.0f, owner.parts.params.GetAt(0).GetValue());
}

TEST(AudioPluginXMLPresets, UserPresetFileRestoresTheSavedState) {
  NimbalTest::CTempFolder folder;
  const std::string path = folder.Join("Warm.preset");
  CPresetOwner saver;
  saver.parts.programName = "Warm";
  saver.parts.params.GetAt(2).SetValue(4.75f);
  CXmlDataObject saved("Preset");
  ASSERT_TRUE(saver.parts.state.Serialize(saved));
  ASSERT_TRUE(saved.SaveFile(path.c_str()));

  CPresetOwner loader;
  CXmlDataObject loaded("Preset");
  ASSERT_TRUE(loaded.LoadFile(path.c_str()));
  EXPECT_TRUE(loader.parts.state.DeSerialize(loaded));
  EXPECT_STREQ("Warm", loader.parts.programName.GetString());
  EXPECT_EQ(4.75f, loader.parts.params.GetAt(2).GetValue());
}

// A product names itself in the presets it writes and takes those of its own
// and those that name no product; an unnamed product takes every preset.
TEST(PresetProduct, TakesItsOwnPresetsAndThoseThatNameNoProduct) {
  const CPresetProduct mono("vrnh", "13tk");
  CXmlDataObject written("Preset");
  ASSERT_TRUE(mono.Write(written));
  char* text = nullptr;
  ASSERT_TRUE(written.WriteToString(&text));
  EXPECT_NE(std::string(text).find("<product>vrnh/13tk</product>"), std::string::npos) << text;
  delete[] text;
  CXmlDataObject unnamedWritten("Preset");
  EXPECT_TRUE(CPresetProduct().Write(unnamedWritten));
  // Writing an unnamed product succeeds but adds nothing, and a preset without a product is one
  // that a named product takes as well.
  EXPECT_EQ(0, unnamedWritten.GetValueCount());

  // Blanks are dropped only at the ends of the value, so one after the slash still makes it
  // another product, and a value of blanks alone counts as none. Of two product elements, the one
  // without a name attribute decides, whichever comes first.
  struct SCase {
    const char* preset;
    bool mono;     // taken by "vrnh/13tk"
  } cases[] = {
      {"<Preset><product>vrnh/13tk</product><version>2</version></Preset>", true},
      {"<Preset><product>vrnh/k692</product><version>2</version></Preset>", false},
      {"<Preset><product>acme/13tk</product></Preset>", false},
      {"<Preset><version>2</version></Preset>", true},  // by hand, or from before presets named it
      {"<Preset><product></product></Preset>", true},
      {"<Preset><product> vrnh/13tk</product></Preset>", true},  // blanks around the code are layout
      {"<Preset><product>\n\tvrnh/13tk \r\n</product></Preset>", true},
      {"<Preset><product> vrnh/k692</product></Preset>", false},
      {"<Preset><product>vrnh/ 13tk</product></Preset>", false},
      {"<Preset><product>  </product></Preset>", true},
      {"<Preset><product name=\"product\">vrnh/k692</product><product>vrnh/13tk</product></Preset>", true},
      {"<Preset><product>vrnh/k692</product><product name=\"product\">vrnh/13tk</product></Preset>", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.preset);
    CXmlDataObject preset("Preset");
    ASSERT_TRUE(preset.LoadFromMemory(c.preset, static_cast<int>(std::string(c.preset).size())));
    EXPECT_EQ(c.mono, mono.Accepts(preset));
    EXPECT_TRUE(CPresetProduct().Accepts(preset));
  }
}

// A refusal quotes the value by its start and length, whatever its size.
TEST(PresetProduct, ARefusalQuotesAtMostTheFirst64BytesOfTheValue) {
  const CPresetProduct mono("vrnh", "13tk");
  // A value of exactly 64 bytes is quoted whole; a longer one is cut and followed by its full
  // length. The cut does not split a UTF-8 character: after 63 letters the two-byte one would
  // cover bytes 64 and 65, so the quote ends at 63, and the length is 63 + 2 + 10 = 75.
  struct SCase {
    std::string value;
    std::string quoted;
  } cases[] = {
      {"vrnh/k692", "\"vrnh/k692\", and"},
      {std::string(64, 'x'), "\"" + std::string(64, 'x') + "\", and"},
      {std::string(1 << 20, 'x'), "\"" + std::string(64, 'x') + "\"... (1048576 bytes), and"},
      {std::string(63, 'x') + "\xc3\xa9" + std::string(10, 'x'), "\"" + std::string(63, 'x') + "\"... (75 bytes), and"},
  };
  for (const SCase& c : cases) {
    CXmlDataObject preset("Preset");
    ASSERT_TRUE(preset.WriteString("product", c.value.c_str()));
    Nimbal::Core::CCharString refusal;
    EXPECT_FALSE(mono.Accepts(preset, &refusal));
    const std::string text = refusal.GetString();
    EXPECT_EQ(text, "it is a preset of product " + c.quoted + " this plug-in is \"vrnh/13tk\"");
  }
}

TEST(AudioPluginLegacyPresets, ListFollowsTheFiltersBuiltInPresets) {
  const float values[2] = {-6.0f, 2.0f};
  const CLegacyPreset table[2] = {CLegacyPreset(0, "Lift", nullptr, 2, values), CLegacyPreset(2, nullptr, nullptr, 0, nullptr)};
  CPresetOwner owner(nullptr, 2, table);
  CAudioPluginLegacyPresets presets(owner);
  ASSERT_EQ(2, presets.GetCount());
  EXPECT_STREQ("Lift", presets.GetAt(0).GetName());
  EXPECT_STREQ("", presets.GetAt(1).GetName());
  CPresetOwner none;
  EXPECT_EQ(0, CAudioPluginLegacyPresets(none).GetCount());
}

// Kind 0 assigns the values, limited to each parameter's range, with the default in place of NaN.
// In kind 1 a value of 0 keeps the parameter and 1 draws a random one; kind 2 leaves both as they
// were. In each case the bypass ends at 0 and the name is the first text, not the second.
TEST(AudioPluginLegacyPresets, LoadingSetsBypassOffTheValuesAndTheName) {
  struct SCase {
    const char* label;
    int kind;
    float first, second;                  // preset values of "Bands" and "Gain"
    float bands, gain;                    // expected; NaN: drawn from the seeded generator
  } cases[] = {
      {"values", 0, -6.0f, 2.0f, 1.0f, 2.0f},  // -6 is below "Bands" 1..7
      {"values out of range", 0, 9.0f, std::numeric_limits<float>::quiet_NaN(), 7.0f, 0.0f},
      {"random second", 1, 0.0f, 1.0f, 5.0f, std::numeric_limits<float>::quiet_NaN()},
      {"other kind", 2, 1.0f, 1.0f, 5.0f, -30.0f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    const float values[2] = {c.first, c.second};
    const CLegacyPreset table[1] = {CLegacyPreset(c.kind, "Preset", "second text", 2, values)};
    CPresetOwner owner(nullptr, 1, table);
    // These starting values differ from the defaults and from the assigned results, so a kept
    // parameter can be told from one that was set.
    owner.parts.params.GetAt(0).SetValue(1.0f);
    owner.parts.params.GetAt(1).SetValue(5.0f);
    owner.parts.params.GetAt(2).SetValue(-30.0f);
    CAudioPluginLegacyPresets presets(owner, &ReseedFixed);
    presets.GetAt(0).Load();

    float gain = c.gain;
    // Only NaN differs from itself. The same seed is set again and one number drawn over the range
    // of "Gain"; it matches only if the load made this its first draw, so the kept "Bands" must
    // not use one up.
    if (gain != gain) {
      Nimbal::Core::CRandom::Seed(kSeed);
      gain = Nimbal::Core::CRandom::GetFloat(-60.0f, 12.0f);
    }
    EXPECT_EQ(0.0f, owner.parts.params.GetAt(0).GetValue());
    EXPECT_EQ(c.bands, owner.parts.params.GetAt(1).GetValue());
    EXPECT_EQ(gain, owner.parts.params.GetAt(2).GetValue());
    EXPECT_STREQ("Preset", owner.parts.programName.GetString());
  }
}

TEST(AudioPluginLegacyPresets, ShortValueListSetsTheRemainingParametersToZeroOrKeepsThem) {
  const float one = 4.0f;
  const CLegacyPreset table[2] = {CLegacyPreset(0, "Short", nullptr, 1, &one), CLegacyPreset(1, "Rand", nullptr, 1, &one)};
  CPresetOwner owner(nullptr, 2, table);
  CAudioPluginLegacyPresets presets(owner, &ReseedFixed);
  owner.parts.params.GetAt(2).SetValue(-30.0f);
  // The random preset goes first, while "Gain" still holds -30: for kind 1 a missing value means
  // keep, for kind 0 it means 0.
  presets.GetAt(1).Load();
  EXPECT_EQ(-30.0f, owner.parts.params.GetAt(2).GetValue());
  presets.GetAt(0).Load();
  EXPECT_EQ(4.0f, owner.parts.params.GetAt(1).GetValue());
  EXPECT_EQ(0.0f, owner.parts.params.GetAt(2).GetValue());
}

TEST(AudioPluginLegacyPresets, LoadingBeforeTheParametersAreConnectedChangesOnlyTheName) {
  const float values[2] = {2.0f, 2.0f};
  const CLegacyPreset table[1] = {CLegacyPreset(0, "Early", nullptr, 2, values)};
  CPresetOwner owner(nullptr, 1, table);
  // Disconnects the parameters from the state only; the objects stay in the parts, so they can be
  // read afterwards. Even the bypass, which loading otherwise turns off, has to stay at 1.
  owner.parts.state.SetInputParams(nullptr);
  owner.parts.params.GetAt(0).SetValue(1.0f);
  CAudioPluginLegacyPresets(owner).GetAt(0).Load();
  EXPECT_STREQ("Early", owner.parts.programName.GetString());
  EXPECT_EQ(1.0f, owner.parts.params.GetAt(0).GetValue());
  EXPECT_EQ(3.0f, owner.parts.params.GetAt(1).GetValue());
}
