/*
 * Moves a named attribute set to and from a stream as a count and index-named entries, the writer
 * walking a name iterator and a value iterator in step and the reader setting the pairs one by
 * one.
 */
#include "Nimbal/Serialization/NamedAttributesSerializer.h"

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"
#include "Nimbal/Serialization/SerializableNamedValue.h"

namespace Nimbal {
namespace Serialization {

using CTextIterator = Containers::IConstValueIterator<const char*>;

bool CNamedAttributesSerializer::Serialize(IWriteDataStream& stream) const {
  CTextIterator* names = m_attributes->CreateNameIterator();
  CTextIterator* values = m_attributes->CreateValueIterator();
  bool result = names && values;
  if (result) {
    int count = 0;
    for (names->First(); !names->IsDone(); names->Next()) ++count;
    result = stream.WriteInt("count", count);
    int i = 0;
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
      TSerializableNamedValue<const char*> item(names->GetCurrent(), values->GetCurrent());
      // The write stands left of && so that one failed entry does not keep the later ones from
      // being tried.
      result = stream.WriteObject(MakeIndexedName("", i++).c_str(), item) && result;
    }
  }
  // Both iterators belong to this method; deleting a null one does nothing, so this also covers
  // the case where one was not created.
  delete names;
  delete values;
  return result;
}

bool CNamedAttributesDeSerializer::DeSerialize(const IReadDataStream& stream) {
  m_attributes->Clear();
  int count = 0;
  if (!stream.ReadInt("count", &count)) return true;
  if (!IsPlausibleCount(stream, count)) return false;
  bool result = true;
  for (int i = 0; i < count; ++i) {
    TSerializableNamedValue<const char*> item;
    result = stream.ReadObject(MakeIndexedName("", i).c_str(), item) && result;
    m_attributes->SetAttribute(item.GetName(), item.GetValue());
  }
  return result;
}

}  // namespace Serialization
}  // namespace Nimbal
