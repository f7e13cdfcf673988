// The factory preset banks the product bundles ship, read by an instance of
// each product from the bundle's own data folder, as the editor lists them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Nimbal/Audio/Plugin/AudioPluginInternals.h"
#include "PluginsFilters/DualTarnixMixer.h"
#include "PluginsFilters/StereoTarnixMixer.h"
#include "PluginsFilters/TarnixMixer.h"
#include "plugin/PluginStateFixture.h"
#include "support/TempFolder.h"

using Nimbal::Audio::DSP::IFilter;
using Nimbal::Audio::Plugin::CAudioPluginDllFilePaths;
using Nimbal::Audio::Plugin::CAudioPluginInternalsBase;
using Nimbal::Audio::Plugin::CNullPluginGUI;
using Nimbal::Audio::Plugin::TAudioPluginConfig;

namespace {

typedef TAudioPluginConfig<CAudioPluginDllFilePaths> CConfig;

// An instance of a product reading the "Presets" folder of its bundle at
// `image` (linked into a data folder of its own, so that the model files, which
// need the host's output objects, stay out), with host-side parameter objects
// shaped after the product's own inputs.
struct SProduct {
  SProduct(const char *image, IFilter *filter)
      : config(LinkPresets(folder, image).c_str(), folder.Join("prefs").c_str()),
        internals(Init(filter), 50.0, new CNullPluginGUI(), nullptr, &config) {
    params.items.clear();
    for (int i = 0; i < internals.GetInputInfos().GetCount(); ++i) {
      Nimbal::DataModel::Objects::CParamInfo info;
      info.CopyFrom(internals.GetInputInfos().GetAt(i));
      params.items.emplace_back(new NimbalTest::CRawParam(info));
    }
    internals.ConnectDSP(&params, nullptr);
  }
  static std::string LinkPresets(const NimbalTest::CTempFolder &folder, const std::string &image) {
    const std::string data = folder.Join("Product data");
    EXPECT_EQ(0, mkdir(data.c_str(), 0700));
    const std::string stem = image.substr(0, image.rfind('.'));
    EXPECT_EQ(0, symlink((stem + " data/Presets").c_str(), (data + "/Presets").c_str()));
    return folder.Join("Product.so");
  }
  static IFilter *Init(IFilter *filter) {
    bool ok = true;
    filter->Init(44100.0, ok);
    return filter;
  }
  // The current value of every input by name.
  std::map<std::string, float> Values() const {
    std::map<std::string, float> values;
    for (const auto &param : params.items) values[param->GetInfo().GetName()] = param->GetValue();
    return values;
  }
  NimbalTest::CTempFolder folder;
  CConfig config;
  CAudioPluginInternalsBase internals;
  NimbalTest::CRawParams params;
};

struct SBank {
  const char *product;
  const char *code;  // the product's code, which its presets name
  const char *image;
  IFilter *(*create)();
};

const SBank kBanks[] = {
    {"TarnixMono", "13tk", NIMBAL_TARNIX_MONO_BUNDLE,
     [] { return static_cast<IFilter *>(new PluginsFilters::CTarnixMixer()); }},
    {"TarnixDual", "k692", NIMBAL_TARNIX_DUAL_BUNDLE,
     [] { return static_cast<IFilter *>(new PluginsFilters::CDualTarnixMixer()); }},
    {"TarnixStereo", "14c0", NIMBAL_TARNIX_STEREO_BUNDLE,
     [] { return static_cast<IFilter *>(new PluginsFilters::CStereoTarnixMixer()); }},
};

int IndexOf(CAudioPluginInternalsBase &internals, const std::string &name) {
  for (int i = 0; i < internals.GetPresets().GetCount(); ++i) {
    if (name == internals.GetPresets().GetAt(i).GetName()) return i;
  }
  return -1;
}

// Every preset has a name of its own, loads under that name, and leaves every
// input within its range; the flat split loaded after another preset brings
// every input back to its default.
TEST(FactoryPresets, EveryBundleListsAndLoadsItsBank) {
  for (const SBank &bank : kBanks) {
    SCOPED_TRACE(bank.product);
    SProduct product(bank.image, bank.create());
    auto &presets = product.internals.GetPresets();
    ASSERT_GE(presets.GetCount(), 7);
    std::set<std::string> names;
    for (int i = 0; i < presets.GetCount(); ++i) {
      const std::string name = presets.GetAt(i).GetName();
      SCOPED_TRACE(name);
      EXPECT_FALSE(name.empty());
      EXPECT_TRUE(names.insert(name).second) << "listed twice";
      presets.GetAt(i).Load();
      EXPECT_EQ(name, product.internals.GetProgramName());
      for (const auto &param : product.params.items) {
        const auto &info = param->GetInfo();
        EXPECT_GE(param->GetValue(), info.GetMin()) << info.GetName();
        EXPECT_LE(param->GetValue(), info.GetMax()) << info.GetName();
      }
    }
    const int flat = IndexOf(product.internals, "Flat Four-Band Split");
    ASSERT_GE(flat, 0);
    presets.GetAt(IndexOf(product.internals, "Vocal Presence Lift")).Load();
    presets.GetAt(flat).Load();
    for (const auto &param : product.params.items) {
      EXPECT_EQ(param->GetInfo().GetDefault(), param->GetValue()) << param->GetInfo().GetName();
    }
  }
}

// Each bank's presets name their product: a product whose data folder held
// another product's bank refuses every preset of it and keeps its state (its
// values would land on unrelated controls); its own bank loads.
TEST(FactoryPresets, AProductRefusesTheBanksOfTheOthers) {
  for (const SBank &bank : kBanks) {
    for (const SBank &instance : kBanks) {
      SCOPED_TRACE(std::string(bank.product) + " bank in " + instance.product);
      SProduct product(bank.image, instance.create());
      product.internals.SetPresetProduct(Nimbal::Audio::Plugin::CPresetProduct("vrnh", instance.code));
      product.params.items[1]->SetValue(2.0f);  // the first control off its default
      const std::map<std::string, float> before = product.Values();
      const bool own = &bank == &instance;
      auto &presets = product.internals.GetPresets();
      ASSERT_GE(presets.GetCount(), 7);
      for (int i = 0; i < presets.GetCount(); ++i) {
        SCOPED_TRACE(presets.GetAt(i).GetName());
        EXPECT_EQ(own, presets.GetAt(i).Load());
        EXPECT_EQ(own, presets.GetAt(i).GetName() == std::string(product.internals.GetProgramName()));
        if (!own) {
          EXPECT_EQ(before, product.Values());
        }
      }
    }
  }
}

// A few presets set what their names promise, on the inputs of each product.
TEST(FactoryPresets, PresetsSetTheControlsTheyAreNamedFor) {
  struct SCase {
    int bank;
    const char *preset;
    std::map<std::string, float> values;
  } cases[] = {
      {0, "Three-Way Split", {{"Bands", 3.0f}, {"Freq 1-2", 250.0f}, {"Freq 2-3", 4000.0f}, {"B1 Gain", 0.0f}}},
      {0, "Low-End Tighten", {{"Bands", 3.0f}, {"Freq 1-2", 60.0f}, {"B1 Gain", -6.0f}, {"B2 Gain", -2.0f}}},
      {1, "Vocal Presence Lift", {{"Bands", 4.0f}, {"B3 Gain Ch1", 3.0f}, {"B3 Gain Ch2", 3.0f}, {"M/S", 0.0f}}},
      {1, "Mid/Side Centred Bass", {{"M/S", 1.0f}, {"Bands", 2.0f}, {"B1 Mute Ch2", 1.0f}, {"B1 Mute Ch1", 0.0f}}},
      {2, "Two-Way Split", {{"Bands", 2.0f}, {"Freq 1-2", 1000.0f}}},
      {2, "Mono Bass", {{"Bands", 2.0f}, {"B1 Spread", -100.0f}, {"B2 Spread", 0.0f}}},
  };
  for (const SCase &c : cases) {
    SCOPED_TRACE(std::string(kBanks[c.bank].product) + ": " + c.preset);
    SProduct product(kBanks[c.bank].image, kBanks[c.bank].create());
    const int index = IndexOf(product.internals, c.preset);
    ASSERT_GE(index, 0);
    product.internals.GetPresets().GetAt(index).Load();
    const std::map<std::string, float> values = product.Values();
    for (const auto &expected : c.values) {
      ASSERT_EQ(1u, values.count(expected.first)) << expected.first;
      EXPECT_EQ(expected.second, values.at(expected.first)) << expected.first;
    }
  }
}

}  // namespace
