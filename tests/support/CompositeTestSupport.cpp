/*
 * Writes member records by hand and passes objects through an in-memory store, so that tests can
 * give a reader exact stored forms.
 */
#include "support/CompositeTestSupport.h"

#include "Nimbal/Serialization/TypeSerializer.h"
#include "support/RecordingStream.h"

namespace NimbalTest {

using namespace Nimbal::Serialization;

const char kUnregisteredId[] = "{00000000-0000-0000-0000-0000000000AA}";

int STrackedParts::s_alive = 0;

namespace {

class CEmptyContent : public ISerialize {
public:
  bool Serialize(IWriteDataStream&) const override { return true; }
};

class CMemberRecord : public ISerialize {
public:
  explicit CMemberRecord(const char* type) : m_type(type) {}
  bool Serialize(IWriteDataStream& stream) const override {
    // A null type gives a record holding the flag alone; otherwise the chain stops at the first
    // write that fails.
    if (!m_type) return stream.WriteBool("isNull", true);
    return stream.WriteBool("isNull", false) && stream.WriteString("type", m_type) &&
           stream.WriteObject("content", CEmptyContent());
  }

private:
  const char* m_type;
};

}  // namespace

void WriteMemberRecord(IWriteDataStream& stream, const char* name, const char* type) {
  stream.WriteObject(name, CMemberRecord(type));
}

std::string RecordOf(const ISerialize& object) { return Record(object); }

bool StoreAndRead(const ISerialize& object, IDeSerialize& target) {
  // A fresh store for each call, so nothing from an earlier object can reach the target.
  CMemDataObject data;
  object.Serialize(data);
  return target.DeSerialize(data);
}

}  // namespace NimbalTest
