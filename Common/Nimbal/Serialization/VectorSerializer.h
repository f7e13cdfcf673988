#pragma once
// Vectors as a count and indexed items: int P + "Count", then item i under P + i
// (numbers as their own kind, objects as nested sets). V is a framework vector
// (GetCount, operator[], Resize).

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Serialization {

// How one item is written and read: numbers by kind, anything else as an object.
inline bool WriteItem(IWriteDataStream& s, const char* name, const bool& v) { return s.WriteBool(name, v); }
inline bool WriteItem(IWriteDataStream& s, const char* name, const int& v) { return s.WriteInt(name, v); }
inline bool WriteItem(IWriteDataStream& s, const char* name, const float& v) { return s.WriteFloat(name, v); }
inline bool WriteItem(IWriteDataStream& s, const char* name, const double& v) { return s.WriteDouble(name, v); }
inline bool WriteItem(IWriteDataStream& s, const char* name, const ISerialize& v) { return s.WriteObject(name, v); }
inline bool ReadItem(const IReadDataStream& s, const char* name, bool& v) { return s.ReadBool(name, &v); }
inline bool ReadItem(const IReadDataStream& s, const char* name, int& v) { return s.ReadInt(name, &v); }
inline bool ReadItem(const IReadDataStream& s, const char* name, float& v) { return s.ReadFloat(name, &v); }
inline bool ReadItem(const IReadDataStream& s, const char* name, double& v) { return s.ReadDouble(name, &v); }
inline bool ReadItem(const IReadDataStream& s, const char* name, IDeSerialize& v) { return s.ReadObject(name, v); }

template <class V>
class TVectorSerializer : public virtual ISerialize {
public:
  TVectorSerializer(const V& vector, const char* prefix) : m_vector(&vector), m_prefix(prefix) {}

  // Every item is attempted; true when all writes succeeded.
  bool Serialize(IWriteDataStream& stream) const override {
    int count = m_vector->GetCount();
    bool result = stream.WriteInt(MakeCountName(m_prefix).c_str(), count);
    for (int i = 0; i < count; ++i) {
      result = WriteItem(stream, MakeIndexedName(m_prefix, i).c_str(), (*m_vector)[i]) && result;
    }
    return result;
  }

private:
  const V* m_vector;
  const char* m_prefix;
};

// Reads into the items the vector already has; the stored count is not read.
template <class V>
class TVectorDeSerializer : public virtual IDeSerialize {
public:
  TVectorDeSerializer(V& vector, const char* prefix) : m_vector(&vector), m_prefix(prefix) {}

  // Every item is attempted; true when all reads succeeded (also for no item).
  bool DeSerialize(const IReadDataStream& stream) override {
    bool result = true;
    int count = m_vector->GetCount();
    for (int i = 0; i < count; ++i) {
      result = ReadItem(stream, MakeIndexedName(m_prefix, i).c_str(), (*m_vector)[i]) && result;
    }
    return result;
  }

protected:
  V* m_vector;
  const char* m_prefix;
};

// Reads the count first and resizes the vector to it (shrinking allowed). A
// missing or implausible count fails and leaves the vector as it was.
template <class V>
class TDynamicVectorDeSerializer : public TVectorDeSerializer<V> {
public:
  TDynamicVectorDeSerializer(V& vector, const char* prefix) : TVectorDeSerializer<V>(vector, prefix) {}

  bool DeSerialize(const IReadDataStream& stream) override {
    int count = 0;
    if (!stream.ReadInt(MakeCountName(this->m_prefix).c_str(), &count)) return false;
    if (!IsPlausibleCount(stream, count)) return false;
    this->m_vector->Resize(count, true);
    return TVectorDeSerializer<V>::DeSerialize(stream);
  }
};

}  // namespace Serialization
}  // namespace Nimbal
