/*
 * Checks the plug-in's stored defaults, which are MIDI mappings, automation flags, a skin path and
 * an output refresh rate, both in memory and through a preferences file. The fixture builds a
 * settings object with known parameter ranges. A test copies the tables out into a CMIDIController
 * of matching size, edits them there and hands them back. Save and Load work on the path in
 * prefFile, so a test can place its own text there before loading. Settings built by the fixture
 * report to one shared log, whose counts are part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Nimbal/System/FilePath.h"
#include "support/EventRecorder.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

using namespace Nimbal::Audio::Plugin;
using Nimbal::DataModel::Objects::CParamInfoDynamicCollection;
using Nimbal::DataModel::Objects::EParamValueCurve;

namespace {

using NimbalTest::ReadTextFile;
using NimbalTest::WriteTextFile;

// Takes over a string handed out through a char** parameter and frees it with delete[] once the
// copy is made, so a call site can compare it directly. Null becomes "<null>", which keeps a path
// that was not delivered apart from an empty one.
std::string Take(char* text) {
  std::unique_ptr<char[]> owned(text);
  return text != nullptr ? std::string(text) : std::string("<null>");
}

// Parameter i ranges over [-i, 10 + i], so every default shows whose range it took.
void FillInfos(CParamInfoDynamicCollection& infos, int count) {
  infos.m_vector.Resize(count, true);
  for (int i = 0; i < count; ++i) {
    infos.m_vector[i].SetMin(static_cast<float>(-i));
    infos.m_vector[i].SetMax(static_cast<float>(10 + i));
  }
}

// A bundle image in a temporary folder, its data folder beside it and the
// preferences under the same folder: nothing touches the real user folders.
class GlobalSettings : public ::testing::Test {
protected:
  // The initialisers build on each other: dataFolder and paths need temp, and prefFile needs
  // paths. Members are initialised in the order of their declaration below, so moving a field
  // there can make one of them read an object that does not exist yet.
  GlobalSettings()
      : dataFolder(temp.Join("Tarnix data")),
        paths(temp.Join("Tarnix").c_str(), temp.Join("prefs").c_str()),
        prefFile(paths.GetGlobalSettingsFilePath()) {}

  // The settings object receives the addresses of paths and log, which are fixture members and so
  // outlive an object local to a test body. The two info collections end with this call, so
  // SetParamsInfo has to take what it needs while it runs.
  std::unique_ptr<CAudioPluginDefaultSettings> Make(int inputs, int outputs) {
    std::unique_ptr<CAudioPluginDefaultSettings> settings(
        new CAudioPluginDefaultSettings(&paths, dataFolder.c_str()));
    CParamInfoDynamicCollection in, out;
    FillInfos(in, inputs);
    FillInfos(out, outputs);
    settings->SetParamsInfo(in, out);
    settings->SetMessageLog(&log);
    return settings;
  }

  NimbalTest::CTempFolder temp;
  std::string dataFolder;
  CAudioPluginDllFilePaths paths;
  std::string prefFile;
  Nimbal::CoreUtilities::CMemMessageLog log;
};

// One expected table row: the parameter at index is mapped to this channel and controller number.
// Channel 0 stands for any channel, 1 to 16 for a particular one.
struct SMapping {
  int index;
  int channel;
  int number;
};

// Up to 128 inputs fit on the 128 controllers of channel 0. With more, input i gets channel (i /
// 128) % 16 + 1 and controller i % 128, so input 128 lands on channel 2, controller 0. Outputs
// start one controller later, at channel 1 controller 1: output 126 gets controller 127 and output
// 127 moves on to channel 2, controller 0.
TEST_F(GlobalSettings, FactoryMIDITablesFollowTheParameterCount) {
  const struct {
    int inputs;
    int outputs;
    std::vector<SMapping> in;
    std::vector<SMapping> out;
  } cases[] = {
      {3, 2, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}, {{0, 1, 1}, {1, 1, 2}}},
      {128, 128, {{0, 0, 0}, {127, 0, 127}}, {{126, 1, 127}, {127, 2, 0}}},
      {129, 1, {{0, 1, 0}, {127, 1, 127}, {128, 2, 0}}, {{0, 1, 1}}},
      // After channel 16 controller 127 comes channel 1 controller 0 again.
      {2049, 2049, {{2047, 16, 127}, {2048, 1, 0}}, {{2046, 16, 127}, {2047, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inputs);
    auto settings = Make(c.inputs, c.outputs);
    CMIDIController controller;
    controller.SetCounts(c.inputs, c.outputs);
    // The flags are switched on beforehand, so the disabled flag checked at the end of the case
    // has to come from the settings object.
    for (int i = 0; i < c.outputs; ++i) controller.GetAutomationSettings().GetAt(i).SetEnabled(true);
    settings->GetInputCCSettings(controller.GetInputSettings());
    settings->GetOutputCCSettings(controller.GetOutputSettings());
    settings->GetAutomationOutputSettings(controller.GetAutomationSettings());
    for (const SMapping& m : c.in) {
      const IMIDICCSetting& s = controller.GetInputSettings().GetAt(m.index);
      EXPECT_EQ(m.channel, s.GetChannel()) << "input " << m.index;
      EXPECT_EQ(m.number, s.GetNumber()) << "input " << m.index;
      EXPECT_FALSE(s.IsEnabled());
      // The mapped range is the parameter's own range from FillInfos: input 2 spans -2 to 12 and
      // input 127 spans -127 to 137.
      EXPECT_EQ(static_cast<float>(-m.index), s.GetMin());
      EXPECT_EQ(static_cast<float>(10 + m.index), s.GetMax());
    }
    for (const SMapping& m : c.out) {
      const IMIDICCSetting& s = controller.GetOutputSettings().GetAt(m.index);
      EXPECT_EQ(m.channel, s.GetChannel()) << "output " << m.index;
      EXPECT_EQ(m.number, s.GetNumber()) << "output " << m.index;
      EXPECT_EQ(static_cast<float>(10 + m.index), s.GetMax());
    }
    EXPECT_FALSE(controller.GetAutomationSettings().GetAt(0).IsEnabled());
  }
}

// The controller has five inputs while the settings know three, so the defaults reach indices 0 to
// 2 and the number 99 at index 4 survives. Within a covered entry the enabled flag is reset, but
// the curve stays as the caller set it.
TEST_F(GlobalSettings, FactoryDefaultsKeepEachCurveAndStopAtTheShorterList) {
  auto settings = Make(3, 2);
  CMIDIController controller;
  controller.SetCounts(5, 2);
  IMIDICCSetting& first = controller.GetInputSettings().GetAt(0);
  first.SetCurve(Nimbal::DataModel::Objects::eParamValueCurveExp2);
  first.SetEnabled(true);
  controller.GetInputSettings().GetAt(4).SetNumber(99);
  settings->GetDefaultInputCCSettings(controller.GetInputSettings());
  EXPECT_EQ(Nimbal::DataModel::Objects::eParamValueCurveExp2, first.GetCurve());
  EXPECT_FALSE(first.IsEnabled());
  EXPECT_EQ(99, controller.GetInputSettings().GetAt(4).GetNumber());
}

// Five entries are handed to a settings object that holds three. The first three are taken over
// with all their fields, and the listener hears one event for the whole collection, not one per
// entry or field.
TEST_F(GlobalSettings, SettersCopyTheSharedCountAndNotifyOnce) {
  auto settings = Make(3, 3);
  CMIDIController five;
  five.SetCounts(5, 5);
  for (int i = 0; i < 5; ++i) {
    IMIDICCSetting& s = five.GetInputSettings().GetAt(i);
    s.SetChannel(9);
    s.SetNumber(40 + i);
    s.SetEnabled(true);
    s.SetCurve(Nimbal::DataModel::Objects::eParamValueCurveSquare);
    s.SetMin(1.5f);
    s.SetMax(2.5f);
  }
  // The listener reads back on the notifying thread, under the vector's lock.
  CMIDIController seen;
  seen.SetCounts(3, 3);
  NimbalTest::CEventRecorder recorder;
  // The collection named seen is filled nowhere but in this callback. The checks below therefore
  // show that the new values are already stored when the event fires, and that a listener may call
  // the getter from inside it. A lock that the same thread cannot take twice would hang here.
  settings->GetInputCCSettingsEvent().Connect(
      recorder.Listener("input", [&] { settings->GetInputCCSettings(seen.GetInputSettings()); }));
  settings->SetInputCCSettings(five.GetInputSettings());
  EXPECT_EQ("input", recorder.Log());
  for (int i = 0; i < 3; ++i) {
    const IMIDICCSetting& s = seen.GetInputSettings().GetAt(i);
    EXPECT_EQ(9, s.GetChannel());
    EXPECT_EQ(40 + i, s.GetNumber());
    EXPECT_TRUE(s.IsEnabled());
    EXPECT_EQ(Nimbal::DataModel::Objects::eParamValueCurveSquare, s.GetCurve());
    EXPECT_EQ(1.5f, s.GetMin());
    EXPECT_EQ(2.5f, s.GetMax());
  }
  EXPECT_EQ(5, five.GetInputSettings().GetCount());
  EXPECT_EQ(3, seen.GetInputSettings().GetCount());
}

TEST_F(GlobalSettings, RefreshRateSetterKeepsTheDialogRange) {
  auto settings = Make(1, 1);
  NimbalTest::CEventRecorder recorder;
  settings->GetOutputRefreshRateEvent().Connect(recorder.Listener("rate"));
  // The rows run in order on one object, so stored carries over and events is a running total.
  // Finite positive rates are held to 1 to 500: 0.25 becomes 1 and 1e6 becomes 500. NaN, infinity
  // and -3 are ignored, not clamped, which is why -3 leaves 500 in place and does not give 1.
  const struct {
    double set;
    double stored;
    int events;
  } cases[] = {
      {50.0, 50.0, 0},  // unchanged: no event
      {120.0, 120.0, 1},
      {0.25, 1.0, 2},
      {1e6, 500.0, 3},
      {NAN, 500.0, 3},
      {-3.0, 500.0, 3},
      {INFINITY, 500.0, 3},
  };
  for (const auto& c : cases) {
    settings->SetOutputRefreshRate(c.set);
    EXPECT_EQ(c.stored, settings->GetOutputRefreshRate()) << c.set;
    EXPECT_EQ(c.events, recorder.Size()) << c.set;
  }
}

TEST_F(GlobalSettings, SavedFileReadsBackAndSavesAgainByteForByte) {
  auto settings = Make(3, 2);
  CMIDIController changed;
  changed.SetCounts(3, 2);
  // Fetching first means that the edited fields are what differs from the factory values. It
  // matters most for automation, whose fresh entries start enabled: without the fetch, entry 1
  // would be saved as enabled and the check on it after loading would fail. The output table is
  // not fetched, so its entries go in as fresh settings apart from channel 7.
  settings->GetInputCCSettings(changed.GetInputSettings());
  settings->GetAutomationOutputSettings(changed.GetAutomationSettings());
  changed.GetInputSettings().GetAt(1).SetEnabled(true);
  changed.GetInputSettings().GetAt(1).SetCurve(Nimbal::DataModel::Objects::eParamValueCurveLog3);
  changed.GetOutputSettings().GetAt(1).SetChannel(7);
  changed.GetAutomationSettings().GetAt(0).SetEnabled(true);
  settings->SetInputCCSettings(changed.GetInputSettings());
  settings->SetOutputCCSettings(changed.GetOutputSettings());
  settings->SetAutomationOutputSettings(changed.GetAutomationSettings());
  settings->SetSkinFile((dataFolder + "/Skins/dark.xml").c_str());
  settings->SetOutputRefreshRate(25.0);
  ASSERT_TRUE(settings->Save());
  const std::string saved = ReadTextFile(prefFile);
  EXPECT_NE(std::string::npos, saved.find("<GlobalSettings>"));
  EXPECT_NE(std::string::npos, saved.find("<version>3</version>"));
  // The absolute path set above lies inside dataFolder, so the file holds the part below that
  // folder. Loading joins the two again, as the check on the reloaded skin shows.
  EXPECT_NE(std::string::npos, saved.find("<skinFile>Skins/dark.xml</skinFile>"));

  auto loaded = Make(3, 2);
  ASSERT_TRUE(loaded->Load());
  CMIDIController read;
  read.SetCounts(3, 2);
  loaded->GetInputCCSettings(read.GetInputSettings());
  loaded->GetOutputCCSettings(read.GetOutputSettings());
  loaded->GetAutomationOutputSettings(read.GetAutomationSettings());
  EXPECT_TRUE(read.GetInputSettings().GetAt(1).IsEnabled());
  EXPECT_EQ(Nimbal::DataModel::Objects::eParamValueCurveLog3, read.GetInputSettings().GetAt(1).GetCurve());
  EXPECT_EQ(7, read.GetOutputSettings().GetAt(1).GetChannel());
  EXPECT_TRUE(read.GetAutomationSettings().GetAt(0).IsEnabled());
  EXPECT_FALSE(read.GetAutomationSettings().GetAt(1).IsEnabled());
  EXPECT_EQ(25.0, loaded->GetOutputRefreshRate());
  char* skin = nullptr;
  loaded->GetSkinFile(&skin);
  EXPECT_EQ(dataFolder + "/Skins/dark.xml", Take(skin));

  // Saving what was just loaded must give the same bytes, which exposes a value that is lost,
  // rounded or reordered on the way in or out.
  ASSERT_TRUE(loaded->Save());
  EXPECT_EQ(saved, ReadTextFile(prefFile));
}

TEST_F(GlobalSettings, SkinFileIsStoredRelativeOnlyInsideTheDataFolder) {
  auto settings = Make(1, 1);
  // The third row starts with the same characters as the data folder but lies in a sibling folder
  // ending in "datax", so a prefix test that ignores the separator would wrongly shorten it. The
  // empty path comes back empty and is not replaced by the default skin.
  const struct {
    std::string skin;
    std::string stored;
  } cases[] = {
      {dataFolder + "/Skins/default.xml", "Skins/default.xml"},
      {"/elsewhere/my.xml", "/elsewhere/my.xml"},
      {dataFolder + "x/near.xml", dataFolder + "x/near.xml"},
      {"", ""},
  };
  for (const auto& c : cases) {
    settings->SetSkinFile(c.skin.c_str());
    Nimbal::Serialization::CXmlDataObject data("GlobalSettings");
    settings->Serialize(data);
    char* stored = nullptr;
    ASSERT_TRUE(data.ReadString("skinFile", &stored));
    EXPECT_EQ(c.stored, Take(stored));
    // Overwrites the skin between writing and reading; otherwise the getter would return the right
    // path even if DeSerialize did nothing.
    settings->SetSkinFile("/other");
    settings->DeSerialize(data);
    char* skin = nullptr;
    settings->GetSkinFile(&skin);
    EXPECT_EQ(c.skin, Take(skin));
  }
  // The last row left the current skin empty, and the default path is still the one inside the
  // data folder.
  char* fallback = nullptr;
  settings->GetDefaultSkinFile(&fallback);
  EXPECT_EQ(dataFolder + "/Skins/default.xml", Take(fallback));
}

// A file holding enabled automation for output 0 and a refresh rate, under
// several versions and rates.
std::string PrefFile(const char* version, const char* rate) {
  // A null version or rate leaves its element out, whereas an empty string would write an empty
  // element.
  std::string text = "<GlobalSettings>";
  if (version != nullptr) text += std::string("<version>") + version + "</version>";
  // The text holds no controller mapping tables, and the test below still expects Load to succeed,
  // so their absence does not count as an error.
  text +=
      "<skinFile>Skins/x.xml</skinFile>"
      "<outputAutomationSettings><itemCount>1</itemCount>"
      "<item0><version>1</version><enabled>1</enabled></item0></outputAutomationSettings>";
  if (rate != nullptr) text += std::string("<outputRefreshRate>") + rate + "</outputRefreshRate>";
  return text + "</GlobalSettings>";
}

TEST_F(GlobalSettings, VersionDecidesWhatTheFileMayChange) {
  // Without a version, or with version 1, neither value is taken. Version 2 brings in the
  // automation flag and version 3 the refresh rate as well. A rate that is not finite or not
  // positive leaves 50, while 0.5 is raised to 1 and 900 lowered to 500. A bad rate does not stop
  // the automation flag from being read.
  const struct {
    const char* version;
    const char* rate;
    bool automation;
    double hz;
  } cases[] = {
      {nullptr, "30", false, 50.0}, {"1", "30", false, 50.0}, {"2", "30", true, 50.0}, {"3", "30", true, 30.0},
      {"3", "nan", true, 50.0},     {"3", "inf", true, 50.0}, {"3", "-4", true, 50.0}, {"3", "0", true, 50.0},
      {"3", "0.5", true, 1.0},      {"3", "900", true, 500.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version ? c.version : "none") + " " + c.rate);
    WriteTextFile(prefFile, PrefFile(c.version, c.rate));
    // A new object for each row starts with automation disabled and a rate of 50, so a true flag
    // or another rate can only come from the file.
    auto settings = Make(1, 1);
    // Load reports success even when the version or the rate makes it ignore part of the file.
    EXPECT_TRUE(settings->Load());
    CMIDIController read;
    read.SetCounts(1, 1);
    settings->GetAutomationOutputSettings(read.GetAutomationSettings());
    EXPECT_EQ(c.automation, read.GetAutomationSettings().GetAt(0).IsEnabled());
    EXPECT_EQ(c.hz, settings->GetOutputRefreshRate());
  }
}

TEST_F(GlobalSettings, MissingOrBrokenFileGivesTheFactoryDefaults) {
  // The cases are no file, an empty file, XML cut off inside a closing tag, and bytes that form no
  // XML. The cast is needed because a bare nullptr has a type of its own and the list's element
  // type could not be deduced.
  for (const char* content : {static_cast<const char*>(nullptr), "", "<GlobalSettings><version>3</ver", "\x01\x02"}) {
    SCOPED_TRACE(content ? content : "missing");
    // The cases share one path, so the file of the previous round has to go first. In the first
    // round there is nothing to remove, and the result is ignored.
    std::remove(prefFile.c_str());
    if (content != nullptr) WriteTextFile(prefFile, content);
    auto settings = Make(2, 1);
    // The values checked later are first moved away from their defaults, so the test can tell a
    // reset from settings that were merely left alone.
    CMIDIController changed;
    changed.SetCounts(2, 1);
    changed.GetInputSettings().GetAt(0).SetEnabled(true);
    changed.GetAutomationSettings().GetAt(0).SetEnabled(true);
    settings->SetInputCCSettings(changed.GetInputSettings());
    settings->SetAutomationOutputSettings(changed.GetAutomationSettings());
    settings->SetOutputRefreshRate(99.0);
    settings->SetSkinFile("/tmp/skin.xml");

    // A false result here still changes the object: it goes back to the factory values. Without a
    // user folder, Load also returns false but resets nothing.
    EXPECT_FALSE(settings->Load());
    CMIDIController read;
    read.SetCounts(2, 1);
    settings->GetInputCCSettings(read.GetInputSettings());
    settings->GetAutomationOutputSettings(read.GetAutomationSettings());
    EXPECT_FALSE(read.GetInputSettings().GetAt(0).IsEnabled());
    EXPECT_FALSE(read.GetAutomationSettings().GetAt(0).IsEnabled());
    EXPECT_EQ(50.0, settings->GetOutputRefreshRate());
    char* skin = nullptr;
    settings->GetSkinFile(&skin);
    EXPECT_EQ(dataFolder + "/Skins/default.xml", Take(skin));
    // A missing file is the first run; a broken one is worth a message.
    EXPECT_EQ(content == nullptr ? 0 : 1, log.GetCount(Nimbal::Core::IMessageLog::kError));
    // The log belongs to the fixture and would otherwise carry this round's error into the next
    // count.
    log.Clear();
  }
}

TEST_F(GlobalSettings, NoUserFolderSkipsLoadAndSaveAndSaysSo) {
  // The null second argument stands for a missing user folder. The settings are built directly
  // because Make would pass the fixture's own paths.
  CAudioPluginDllFilePaths noUser(temp.Join("Tarnix").c_str(), nullptr);
  CAudioPluginDefaultSettings settings(&noUser, dataFolder.c_str());
  settings.SetMessageLog(&log);
  settings.SetOutputRefreshRate(80.0);
  EXPECT_FALSE(settings.Save());
  EXPECT_FALSE(settings.Load());
  EXPECT_EQ(80.0, settings.GetOutputRefreshRate());  // nothing was reset
  // One warning comes from Save and one from Load.
  EXPECT_EQ(2, log.GetCount(Nimbal::Core::IMessageLog::kWarning));
  // Joining an empty folder with a file name would give a relative path, so this looks for a stray
  // file in the working directory.
  EXPECT_FALSE(Nimbal::System::CFilePath::Exists("global.pref"));

  // With no log set, the skip still reaches standard error.
  CAudioPluginDefaultSettings unlogged(&noUser, dataFolder.c_str());
  // Capturing has to start before Save, and fetching the captured text ends it.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(unlogged.Save());
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(GlobalSettings, AFailedSaveKeepsTheOldFile) {
  auto settings = Make(3, 2);
  ASSERT_TRUE(settings->Save());
  const std::string old = ReadTextFile(prefFile);
  // Changes a stored value, so a save that went through would leave a file different from the old
  // one.
  settings->SetOutputRefreshRate(200.0);
  bool saved = true;
  {
    // The limit is confined to this block, so the file read and the checks below run without it.
    // If it could not be set up, Save would succeed and the test would fail for a misleading
    // reason, hence the assertion first.
    NimbalTest::CFileSizeLimit limit(16);
    ASSERT_TRUE(limit.IsActive());
    saved = settings->Save();
  }
  EXPECT_FALSE(saved);
  // For the old text to survive a write that fails part way, the existing file must not be
  // truncated before the new content is complete.
  EXPECT_EQ(old, ReadTextFile(prefFile));
  EXPECT_EQ(1, log.GetCount(Nimbal::Core::IMessageLog::kError));
  // The settings in memory stay as they are.
  EXPECT_EQ(200.0, settings->GetOutputRefreshRate());
}

}  // namespace
