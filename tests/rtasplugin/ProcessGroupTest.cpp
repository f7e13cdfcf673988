/*
 * Checks what a host learns from an RTAS process group: the plug-in names, the effect types with
 * their channel formats, and the identity read back through a bundle table. The name tests call
 * the name builder directly through a small helper. The effect type tests build a group from a
 * channel description and then ask it for its types, so CreateEffectTypes() has to run before
 * anything is counted or read. The last test goes the host's way, from a factory function through
 * the table to a loaded bundle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "NimbalExt/RTASPlugin/RTASProcessGroup.h"
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/Host/Bundle.h"

using Nimbal::Audio::DSP::CProcessInfo;
using Nimbal::DataModel::Objects::CProductInfo;
using namespace NimbalExt::RTASPlugin;

namespace {

const uint32_t kProductCode = PluginHost::FourCharCode("13tk");

// The effect type tests compare this function's address with the creator each type reports.
PluginHost::CProcess* CreateTestProcess() { return new PluginHost::CEffectProcess; }

// Returning std::string copies the characters before the temporary that GetString() reads from is
// destroyed.
std::string Names(const char* productName) { return BuildPluginNames(CProductInfo(productName, "1.1")).GetString(); }

TEST(PluginNames, BuildsLongMediumAndShortNames) {
  const struct {
    const char* product;
    const char* expected;
  } cases[] = {
      {"TarnixMono", "TarnixMono\nTarnixMono\nTarnixMn"},
      // The suffix is abbreviated in the long name only; the shorter names start from the product name.
      {"Tarnix (Mono)", "Tarnix M\nTarnix (Mono)\nTrnx(Mn)"},
      {"Tarnix(Stereo)", "Tarnix S\nTarnix(Stereo)\nTrnx(St)"},
      {"Tarnix (Dual)", "Tarnix Dual\nTarnix (Dual)\nTrnx(Dl)"},
      {"Vornhal's Tarnix RTAS", "Vornhal's Tarnix RTAS\nVH Tarnix \nVHTarnix"},
      {"", "\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Names(c.product)) << c.product;
}

TEST(PluginNames, ShortensEachNameToItsLength) {
  std::string names = Names("The Quite Long Multiband Mixer Product (Stereo)");
  size_t first = names.find('\n');
  // Without a first newline, npos + 1 wraps to 0 and this search fails as well, so the one
  // assertion below covers both separators and the subtractions that follow it.
  size_t second = names.find('\n', first + 1);
  ASSERT_NE(std::string::npos, second);
  EXPECT_EQ(31u, first);
  // The extra 1 leaves out the newline itself: the 47-character product name must come out as
  // exactly 31, 16 and 8 characters.
  EXPECT_EQ(16u, second - first - 1);
  EXPECT_EQ(8u, names.size() - second - 1);
  EXPECT_EQ(std::string::npos, names.find('\n', second + 1));
}

struct SEffectTypesCase {
  int inputs, outputs;
  bool addMono;
  std::vector<std::vector<int32_t>> expected;  // per type: identifier, input format, output format
};

class EffectTypes : public ::testing::TestWithParam<SEffectTypesCase> {};

TEST_P(EffectTypes, FollowTheProcessDescriptionsChannels) {
  const SEffectTypesCase& c = GetParam();
  CProductInfo product("TarnixMono", "1.1");
  std::unique_ptr<PluginHost::CProcessGroup> group;
  {
    // The group keeps copies: the caller's objects may go before the types are made.
    CProcessInfo description(c.inputs, c.outputs);
    group.reset(CreateRTASProcessGroup(kProductCode, &CreateTestProcess, product, description, 1, c.addMono));
  }
  // Renaming the caller's product before the types exist shows whether the group reads its own
  // copy: the type names below must still come from "TarnixMono".
  product.SetName("Changed");
  group->CreateEffectTypes();
  // Has to be fatal, since the loop indexes c.expected by the group's own count.
  ASSERT_EQ(int32_t(c.expected.size()), group->GetEffectTypeCount());
  for (int32_t i = 0; i < group->GetEffectTypeCount(); ++i) {
    const PluginHost::CEffectType& type = *group->GetEffectType(i);
    // The parentheses around the vector keep the preprocessor from splitting its braced list into
    // further macro arguments.
    EXPECT_EQ(c.expected[size_t(i)], (std::vector<int32_t>{type.GetTypeID(), type.GetInputFormat(), type.GetOutputFormat()}))
        << c.inputs << " in, " << c.outputs << " out, type " << i;
    EXPECT_EQ(kProductCode, type.GetProductID());
    EXPECT_EQ("TarnixMono\nTarnixMono\nTarnixMn", type.GetTypeNames());
    EXPECT_EQ(6, type.GetTypeAttribute());
    EXPECT_EQ((std::vector<int32_t>{8, 48, 55, 60}), type.GetCapabilities());
    EXPECT_EQ(&CreateTestProcess, type.GetProcessCreator());
  }
}

// A side with no channels takes the other side's format, so 0 in, 1 out gives 0 and 0, while 0 and
// 0 gives the same formats as 2 and 2. Nine channels give -1. Asking for a mono type adds a second
// one with identifier 1 to the 2 in, 2 out case, but nothing to a description that is already
// mono.
INSTANTIATE_TEST_SUITE_P(
    ChannelCounts, EffectTypes,
    ::testing::Values(SEffectTypesCase{1, 1, false, {{0, 0, 0}}}, SEffectTypesCase{2, 2, false, {{0, 1, 1}}},
                      SEffectTypesCase{0, 1, false, {{0, 0, 0}}}, SEffectTypesCase{2, 0, false, {{0, 1, 1}}},
                      SEffectTypesCase{0, 0, false, {{0, 1, 1}}}, SEffectTypesCase{3, 4, false, {{0, 2, 3}}},
                      SEffectTypesCase{5, 6, false, {{0, 5, 6}}}, SEffectTypesCase{7, 8, false, {{0, 8, 10}}},
                      SEffectTypesCase{9, 2, false, {{0, -1, 1}}},
                      SEffectTypesCase{2, 2, true, {{0, 1, 1}, {1, 0, 0}}},
                      SEffectTypesCase{1, 1, true, {{0, 0, 0}}}));

TEST(ProcessGroup, GivesTheHostTheMakersIdentityNamesAndVersion) {
  // A lambda without captures converts to the plain function pointer the table takes. Its product
  // and description are temporaries that end with the return statement, so the group cannot rely
  // on references to them.
  static PluginHost::CProcessGroup* (*factory)() = []() -> PluginHost::CProcessGroup* {
    return CreateRTASProcessGroup(kProductCode, &CreateTestProcess, CProductInfo("TarnixMono", "1.1"),
                                  CProcessInfo(1, 1), 1, false);
  };
  std::string error;
  auto bundle = PluginHost::Host::CBundle::FromTable(
      PluginHost::GetBundleTable(PLUGINHOST_ABI_VERSION, factory), &error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ("Vornhal Audio\nVHA", bundle->GetManufacturerNames());
  EXPECT_EQ("vrnh", PluginHost::Host::FourCharText(bundle->GetManufacturerID()));
  EXPECT_EQ("TarnixMono\nTarnixMono\nTarnixMn", bundle->GetPluginNames());
  EXPECT_EQ(1, bundle->GetVersion());
  ASSERT_EQ(1u, bundle->GetEffectTypes().size());
  EXPECT_EQ("13tk", PluginHost::Host::FourCharText(bundle->GetEffectTypes()[0].productId));
  // The host side reports channel counts here, so mono reads 1, where the type's own format value
  // for one channel is 0.
  EXPECT_EQ(1, bundle->GetEffectTypes()[0].inputChannels);
  EXPECT_EQ(1, bundle->GetEffectTypes()[0].outputChannels);
}

}  // namespace
