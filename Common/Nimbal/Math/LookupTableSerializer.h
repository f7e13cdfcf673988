#pragma once
// A lookup table stored as named values: float "min", float "max", int
// "valuesCount" and the data block "values" holding the values without pads, each
// a 32-bit IEEE float with its least significant byte first.

#include <climits>
#include <cstring>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Serialization {

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the stored value block is copied as it lies in memory: little-endian hosts only"
#endif

// Writes the table it is given (borrowed, read only).
template <class Table>
class TLookupTableSerializer : public virtual ISerialize {
public:
  explicit TLookupTableSerializer(const Table& table) : m_table(&table) {}

  // All four values are always attempted; true when all were written. A table
  // too large for one block writes no "values" and reports false.
  bool Serialize(IWriteDataStream& stream) const override {
    static_assert(sizeof(typename Table::ValueType) == 4, "values are stored as 32-bit floats");
    const int count = m_table->GetCount();
    bool result = stream.WriteFloat("min", m_table->GetMin());
    result = stream.WriteFloat("max", m_table->GetMax()) && result;
    result = stream.WriteInt("valuesCount", count) && result;
    if (count > INT_MAX / 4) return false;
    return stream.WriteData("values", m_table->GetValues(), 4 * count) && result;
  }

private:
  const Table* m_table;
};

// Reads into the table it is given (borrowed). Absent values leave the table as it
// was; so does a "values" block that does not hold exactly "valuesCount" floats
// (a negative count included), which still counts as read.
template <class Table>
class TLookupTableDeSerializer : public virtual IDeSerialize {
public:
  explicit TLookupTableDeSerializer(Table& table) : m_table(&table) {}

  bool DeSerialize(const IReadDataStream& stream) override {
    float bound = 0.0f;
    const bool hasMin = stream.ReadFloat("min", &bound);
    if (hasMin) m_table->SetMin(bound);
    const bool hasMax = stream.ReadFloat("max", &bound);
    if (hasMax) m_table->SetMax(bound);

    int count = 0;
    const bool hasCount = stream.ReadInt("valuesCount", &count);
    bool hasValues = false;
    if (hasCount) {
      char* data = nullptr;
      int size = 0;
      hasValues = stream.ReadData("values", &data, &size);
      // In 64 bits: 4 * count must not wrap round to a small block.
      if (hasValues && count >= 0 && count <= Table::kMaxCount && static_cast<long long>(size) == 4LL * count) {
        m_table->SetCount(count);
        if (size > 0) std::memcpy(m_table->GetValues(), data, static_cast<size_t>(size));
        m_table->UpdatePads();
      }
      delete[] data;
    }
    return hasMin && hasMax && hasCount && hasValues;
  }

private:
  Table* m_table;
};

}  // namespace Serialization
}  // namespace Nimbal
