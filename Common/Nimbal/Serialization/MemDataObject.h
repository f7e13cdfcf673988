#pragma once
// A data object that keeps named values in memory, each in a typed CDataBuffer.
// Reading is strictly typed: a value reads back only as the kind it was written
// with. A new, empty store is the empty stream: whoever reads from it keeps all
// its defaults. The store is itself serialisable, so its whole content can be
// written into another data object and read back.
//
// Used by one thread at a time; owners lock.

#include <map>
#include <memory>
#include <string>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Serialization {

class CDataBuffer;

class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable {
public:
  // Nested stores deeper than this are refused when read from another stream.
  static const int kMaxNestingDepth = 64;

  CMemDataObject();
  ~CMemDataObject() override;
  CMemDataObject(const CMemDataObject&) = delete;
  CMemDataObject& operator=(const CMemDataObject&) = delete;

  bool ReadBool(const char* name, bool* value) const override;
  bool ReadInt(const char* name, int* value) const override;
  bool ReadFloat(const char* name, float* value) const override;
  bool ReadDouble(const char* name, double* value) const override;
  bool ReadString(const char* name, char** value) const override;
  bool ReadData(const char* name, char** data, int* size) const override;
  bool ReadObject(const char* name, IDeSerialize& object) const override;
  int GetValueCount() const override;

  bool Exists(const char* name) const;

  bool WriteBool(const char* name, const bool& value) override;
  bool WriteInt(const char* name, const int& value) override;
  bool WriteFloat(const char* name, const float& value) override;
  bool WriteDouble(const char* name, const double& value) override;
  bool WriteString(const char* name, const char* value) override;
  bool WriteData(const char* name, const void* data, int size) override;
  // The object's own result; what it wrote stays in the store either way.
  bool WriteObject(const char* name, const ISerialize& object) override;

  // True in every case, also for a name that is not there.
  bool Remove(const char* name);
  void Clear();

  // "ItemsCount", then for each value i "ItemName<i>" (its name) and "Item<i>"
  // (its buffer: "type" and "value").
  bool Serialize(IWriteDataStream& stream) const override;
  // Replaces the content. An item that cannot be read whole is left out and the
  // result is false; a count the stream cannot hold reads nothing.
  bool DeSerialize(const IReadDataStream& stream) override;

private:
  const CDataBuffer* Find(const char* name) const;
  // Inserts the buffer under the name, replacing what was there.
  void Insert(const char* name, std::unique_ptr<CDataBuffer> buffer);

  // Ordered by name bytes, so that written data does not depend on hashing.
  std::map<std::string, std::unique_ptr<CDataBuffer>, std::less<>> m_values;
};

}  // namespace Serialization
}  // namespace Nimbal
