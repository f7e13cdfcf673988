#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"
#include "NimbalExt/RTASPlugin/RTASStateChunk.h"
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/EffectType.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/ProcessGroup.h"
#include "support/CommaLocale.h"

using namespace NimbalExt::RTASPlugin;
using PluginHost::CChunkRecord;
using PluginHost::CConstChunkRecord;
using PluginHost::FourCharCode;
using PluginHost::kChunkHeaderSize;

namespace {

const uint32_t kOwnID = CRTASStateChunk::kChunkID;
const uint32_t kForeignID = FourCharCode("othr");

// The plug-in state as a settable text; records what it was asked to read.
class CFakeStateText : public IPluginStateText {
public:
  bool WriteStateText(Nimbal::Core::CCharString* text, Nimbal::Core::CCharString* warning) override {
    *warning = "";
    if (failWrites) return false;
    *text = current.c_str();
    return true;
  }
  bool ReadStateText(const char* text, int size, Nimbal::Core::CCharString* refusal) override {
    reads.emplace_back(text, size_t(size));
    if (refuseReads) *refusal = "it is a preset of product \"vrnh/13tm\"";
    return !refuseReads;
  }
  std::string current = "<Preset><Gain>1</Gain></Preset>";
  bool failWrites = false;
  bool refuseReads = false;
  std::vector<std::string> reads;
};

// An effect process wired to the chunk as the product's is: the plug-in's own
// identifier goes to the chunk, every request also reaches the library where
// the library has a say (restore always, compare first). "othr" is a chunk the
// library keeps for itself.
class CChunkProcess : public PluginHost::CEffectProcessMIDI {
public:
  CChunkProcess() : chunk(state, this) {
    CRTASStateChunk::Declare(*this);
    DefineChunk(kForeignID, "Other", 0);
    s_last = this;
  }
  int32_t GetChunkSize(uint32_t id, int32_t* size) override {
    return chunk.IsOwnChunk(id) ? chunk.GetSize(size) : CEffectProcessMIDI::GetChunkSize(id, size);
  }
  int32_t GetChunk(uint32_t id, CChunkRecord& record) override {
    return chunk.IsOwnChunk(id) ? chunk.Fill(record) : CEffectProcessMIDI::GetChunk(id, record);
  }
  int32_t SetChunk(uint32_t id, const CConstChunkRecord& record) override {
    const int32_t own = chunk.Restore(id, record);
    ++baseRestores;
    const int32_t base = CEffectProcessMIDI::SetChunk(id, record);
    return own != PH_OK ? own : base;
  }
  int32_t CompareChunk(uint32_t id, const CConstChunkRecord& record, bool* equal) override {
    int32_t result = CEffectProcessMIDI::CompareChunk(id, record, equal);
    chunk.Compare(record, equal);
    return result;
  }

  CFakeStateText state;
  CRTASStateChunk chunk;
  int baseRestores = 0;
  static CChunkProcess* s_last;
};

CChunkProcess* CChunkProcess::s_last = nullptr;

class CChunkGroup : public PluginHost::CEffectGroupMIDI {
public:
  int32_t CreateEffectTypes() override {
    auto* type = new PluginHost::CEffectTypeRTAS(0, 0, 0);
    type->SetProcessCreator([]() -> PluginHost::CProcess* { return new CChunkProcess; }, 0);
    type->SetStemFormats(0, 0, 0);
    return AddEffectType(type);
  }
};

// A record of the host's layout: header with size field and identifier, then `data`.
std::vector<uint8_t> Record(uint32_t id, const std::string& data, int32_t sizeField = -1) {
  std::vector<uint8_t> record(size_t(kChunkHeaderSize), 0);
  record.insert(record.end(), data.begin(), data.end());
  int32_t size = sizeField >= 0 ? sizeField : int32_t(record.size());
  std::memcpy(record.data(), &size, sizeof(size));
  std::memcpy(record.data() + 20, &id, sizeof(id));
  return record;
}

class StateChunk : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    bundle = PluginHost::Host::CBundle::FromTable(
        PluginHost::GetBundleTable(PLUGINHOST_ABI_VERSION, []() -> PluginHost::CProcessGroup* { return new CChunkGroup; }),
        &error);
    ASSERT_TRUE(bundle) << error;
    instance = bundle->CreateInstance(0, 44100, &error);
    ASSERT_TRUE(instance) << error;
    process = CChunkProcess::s_last;
  }
  bool Equal(const std::vector<uint8_t>& record, uint32_t id = kOwnID) {
    bool equal = false;
    instance->CompareChunk(id, record, &equal);
    return equal;
  }

  std::shared_ptr<PluginHost::Host::CBundle> bundle;
  std::unique_ptr<PluginHost::Host::CInstance> instance;
  CChunkProcess* process = nullptr;
};

TEST_F(StateChunk, IsDeclaredWithItsIdentifierAndName) {
  std::vector<PluginHost::Host::SChunkInfo> chunks = instance->GetChunks();
  ASSERT_EQ(2u, chunks.size());
  EXPECT_EQ(FourCharCode("vrnh"), chunks[0].id);
  EXPECT_EQ("Vornhal Audio Plugin State", chunks[0].name);
}

TEST_F(StateChunk, StoresTheTextAndItsZeroAfterTheHeader) {
  std::vector<uint8_t> record;
  std::string error;
  ASSERT_TRUE(instance->SaveChunk(kOwnID, &record, &error)) << error;
  const std::string& text = process->state.current;
  ASSERT_EQ(size_t(57) + text.size(), record.size());
  int32_t size = 0;
  std::memcpy(&size, record.data(), sizeof(size));
  EXPECT_EQ(int32_t(57 + text.size()), size);
  EXPECT_EQ(text + '\0', std::string(record.begin() + 56, record.end()));
  EXPECT_TRUE(Equal(record));  // right after the fill
  process->state.current = "<Preset><Gain>2</Gain></Preset>";
  EXPECT_FALSE(Equal(record));  // after any change
}

TEST_F(StateChunk, FillWritesTheTextItsSizeRequestMeasured) {
  int32_t size = 0;
  ASSERT_EQ(PH_OK, process->GetChunkSize(kOwnID, &size));
  const std::string measured = process->state.current;
  process->state.current += "<Longer/>";  // the state changes between the two requests
  std::vector<uint8_t> bytes(size_t(size), 0xEE);
  CChunkRecord record(bytes.data(), size);
  ASSERT_EQ(PH_OK, process->GetChunk(kOwnID, record));
  EXPECT_EQ(size, record.GetSize());
  EXPECT_EQ(measured + '\0', std::string(bytes.begin() + 56, bytes.end()));
  // Without a size request first, a record too small for the text is refused, not cut.
  std::vector<uint8_t> small(60, 0);
  CChunkRecord tooSmall(small.data(), int32_t(small.size()));
  tooSmall.SetSize(kChunkHeaderSize);
  EXPECT_EQ(PH_ERR_BAD_CHUNK, process->GetChunk(kOwnID, tooSmall));
  EXPECT_EQ(kChunkHeaderSize, tooSmall.GetSize());
}

TEST_F(StateChunk, AStateThatCannotBeWrittenGivesSizeZeroAndNoFill) {
  process->state.failWrites = true;
  int32_t size = -1;
  EXPECT_EQ(PH_OK, process->GetChunkSize(kOwnID, &size));
  EXPECT_EQ(0, size);
  std::vector<uint8_t> bytes(200, 0);
  CChunkRecord record(bytes.data(), int32_t(bytes.size()));
  record.SetSize(kChunkHeaderSize);
  EXPECT_EQ(PH_OK, process->GetChunk(kOwnID, record));
  EXPECT_EQ(kChunkHeaderSize, record.GetSize());
  EXPECT_FALSE(Equal(Record(kOwnID, "anything", -1)));  // no current text: not equal
  // The host hears of it once per request that meant to store the state.
  EXPECT_EQ(2u, instance->TakeMessages().size());
}

// What a restore reads: the bytes both the size field and the record's real
// length cover, and nothing for another identifier or an empty record.
TEST_F(StateChunk, RestoreReadsOnlyWhatTheRecordHolds) {
  struct SCase {
    const char* what;
    uint32_t id;
    std::string data;
    int32_t sizeField;
    std::vector<std::string> reads;
  };
  const SCase cases[] = {
      {"the text and its zero", kOwnID, std::string("<a/>", 5), -1, {std::string("<a/>", 5)}},
      {"a record of 56 bytes", kOwnID, "", 56, {}},
      {"a size field below the header", kOwnID, "<a/>", 20, {}},
      {"another identifier", kForeignID, "<a/>", -1, {}},
      {"a size field past the record", kOwnID, "<a/>", 100000, {"<a/>"}},
      {"a size field short of the record", kOwnID, "<a/>xyz", 58, {"<a"}},
  };
  for (const SCase& c : cases) {
    process->state.reads.clear();
    std::string error;
    EXPECT_TRUE(instance->RestoreChunk(c.id, Record(c.id, c.data, c.sizeField), &error)) << c.what << ": " << error;
    EXPECT_EQ(c.reads, process->state.reads) << c.what;
  }
}

// The host must not keep a state the plug-in did not take as the instance's.
TEST_F(StateChunk, ATextThePluginRefusesIsAnsweredAsRefusedWithItsReason) {
  process->state.refuseReads = true;
  std::string error;
  EXPECT_FALSE(instance->RestoreChunk(kOwnID, Record(kOwnID, std::string("<a/>", 5)), &error));
  EXPECT_NE(std::string::npos, error.find(std::to_string(PH_ERR_BAD_CHUNK))) << error;
  EXPECT_EQ(std::vector<std::string>{"error: it is a preset of product \"vrnh/13tm\""}, instance->TakeMessages());
  EXPECT_EQ(1, process->baseRestores);
  // Nothing to read is no refusal, and neither is another identifier.
  EXPECT_TRUE(instance->RestoreChunk(kOwnID, Record(kOwnID, "", 56), &error)) << error;
  EXPECT_TRUE(instance->RestoreChunk(kForeignID, Record(kForeignID, "<a/>"), &error)) << error;
  EXPECT_TRUE(instance->TakeMessages().empty());
}

TEST_F(StateChunk, CompareAnswersNotEqualForEveryDoubt) {
  const std::string text = process->state.current;
  struct SCase {
    const char* what;
    std::vector<uint8_t> record;
    bool equal;
  };
  const SCase cases[] = {
      {"the current text", Record(kOwnID, text + '\0'), true},
      {"another text", Record(kOwnID, std::string("<b/>", 5)), false},
      {"no terminating zero", Record(kOwnID, text), false},
      {"an empty record", Record(kOwnID, ""), false},
      {"a size field past the record", Record(kOwnID, text + '\0', 1 << 20), true},
      {"a size field that cuts the zero off", Record(kOwnID, text + '\0', int32_t(56 + text.size())), false},
  };
  for (const SCase& c : cases) EXPECT_EQ(c.equal, Equal(c.record)) << c.what;

  // Records of another identifier are the library's: its answer stands.
  EXPECT_TRUE(Equal(Record(kForeignID, "whatever"), kForeignID));
  // A "not equal" of the library base stands, and a missing flag is no fault.
  bool equal = false;
  process->chunk.Compare(CConstChunkRecord(Record(kOwnID, text + '\0').data(), int32_t(57 + text.size())), &equal);
  EXPECT_FALSE(equal);
  std::vector<uint8_t> own = Record(kOwnID, text + '\0');
  process->chunk.Compare(CConstChunkRecord(own.data(), int32_t(own.size())), nullptr);
}

// A small serializable state: the XML text of the chunk and back.
class CTinyState : public Nimbal::Serialization::ISerializable {
public:
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override {
    return stream.WriteInt("Bands", bands) && stream.WriteFloat("Gain", gain);
  }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override {
    stream.ReadInt("Bands", &bands);
    stream.ReadFloat("Gain", &gain);
    return true;
  }
  int bands = 4;
  float gain = 0.5f;
};

TEST(XmlPluginStateText, WritesAPresetDocumentInTheCFormatAndReadsItBack) {
  CTinyState state;
  CXmlPluginStateText text(state);
  Nimbal::Core::CCharString written;
  {
    NimbalTest::CCommaLocale locale;  // whatever the host's locale
    Nimbal::Core::CCharString warning;
    ASSERT_TRUE(text.WriteStateText(&written, &warning));
    EXPECT_STREQ("", warning.GetString());
  }
  std::string xml = written.GetString();
  EXPECT_NE(std::string::npos, xml.find("<Preset>")) << xml;
  EXPECT_NE(std::string::npos, xml.find("<Gain>0.5")) << xml;
  EXPECT_EQ(std::string::npos, xml.find("0,5")) << xml;

  CTinyState other;
  other.bands = 7;
  other.gain = 2.0f;
  CXmlPluginStateText otherText(other);
  Nimbal::Core::CCharString refusal;
  ASSERT_TRUE(otherText.ReadStateText(xml.c_str(), int(xml.size()) + 1, &refusal));
  EXPECT_EQ(4, other.bands);
  EXPECT_EQ(0.5f, other.gain);
  // Text that does not parse leaves the state as it was, and says why.
  other.bands = 7;
  EXPECT_FALSE(otherText.ReadStateText("<Preset><Gain>", 14, &refusal));
  EXPECT_EQ(7, other.bands);
  EXPECT_NE(nullptr, std::strstr(refusal.GetString(), "no XML it can read")) << refusal.GetString();
}

}  // namespace
