#pragma once
// Standard-library lists as a count and indexed items: int P + "Count", then each
// element as a nested set under P + i, in list order.

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/Serialization/VectorSerializer.h"

namespace Nimbal {
namespace Serialization {

// Called on an item that was read but not appended, so that it can free what its
// read created. Item types that create objects overload it in their namespace.
template <class Item>
void DiscardReadItem(Item&) {}

// Whether a list writer stores the item at all. Item types that cannot be read
// back from what they would write overload it in their namespace.
template <class Item>
bool IsStorableItem(const Item&) {
  return true;
}

template <class C>
class TStdContainerSerializer : public virtual ISerialize {
public:
  TStdContainerSerializer(const C& container, const char* prefix) : m_container(&container), m_prefix(prefix) {}

  // Every storable element is attempted; true when all writes succeeded. Items
  // that could not be read back are left out, so one of them cannot spoil the
  // whole list on reading.
  bool Serialize(IWriteDataStream& stream) const override {
    int count = 0;
    for (const auto& item : *m_container) {
      if (IsStorableItem(item)) ++count;
    }
    bool result = stream.WriteInt(MakeCountName(m_prefix).c_str(), count);
    int i = 0;
    for (const auto& item : *m_container) {
      if (!IsStorableItem(item)) continue;
      result = stream.WriteObject(MakeIndexedName(m_prefix, i++).c_str(), item) && result;
    }
    return result;
  }

private:
  const C* m_container;
  const char* m_prefix;
};

// Appends to the container (which it does not empty first) the items read, up to
// the first that fails; reading stops there, since no later item would be kept.
template <class Item, class C>
class TStdContainerDeSerializer : public virtual IDeSerialize {
public:
  TStdContainerDeSerializer(C& container, const char* prefix) : m_container(&container), m_prefix(prefix) {}

  bool DeSerialize(const IReadDataStream& stream) override {
    int count = 0;
    bool result = stream.ReadInt(MakeCountName(m_prefix).c_str(), &count);
    if (!result || !IsPlausibleCount(stream, count)) return false;
    for (int i = 0; i < count; ++i) {
      Item item;
      if (!stream.ReadObject(MakeIndexedName(m_prefix, i).c_str(), item)) {
        DiscardReadItem(item);
        return false;
      }
      m_container->push_back(item);
    }
    return true;
  }

private:
  C* m_container;
  const char* m_prefix;
};

}  // namespace Serialization
}  // namespace Nimbal
