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

template <class C>
class TStdContainerSerializer : public virtual ISerialize {
public:
  TStdContainerSerializer(const C& container, const char* prefix) : m_container(&container), m_prefix(prefix) {}

  // Every element is attempted; true when all writes succeeded.
  bool Serialize(IWriteDataStream& stream) const override {
    bool result = stream.WriteInt(MakeCountName(m_prefix).c_str(), static_cast<int>(m_container->size()));
    int i = 0;
    for (const auto& item : *m_container) {
      result = stream.WriteObject(MakeIndexedName(m_prefix, i++).c_str(), item) && result;
    }
    return result;
  }

private:
  const C* m_container;
  const char* m_prefix;
};

// Appends to the container (which it does not empty first) the items read, up to
// the first that fails; the remaining items are still read, then discarded.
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
      result = stream.ReadObject(MakeIndexedName(m_prefix, i).c_str(), item) && result;
      if (result) {
        m_container->push_back(item);
      } else {
        DiscardReadItem(item);
      }
    }
    return result;
  }

private:
  C* m_container;
  const char* m_prefix;
};

}  // namespace Serialization
}  // namespace Nimbal
