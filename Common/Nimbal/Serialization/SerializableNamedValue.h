#pragma once
// Named items, the elements of stored lists: string "name", then "value".
//
//   TSerializableNamedValue<V>         a value: int, float (any number kind) or,
//                                      with V = const char*, a text
//   TSerializableNamedPointer<C>       a borrowed object, written and read in place
//   TSerializableNamedTypedPointer<T>  a polymorphic object (see TypeSerializer.h),
//                                      created again by each read; the item never
//                                      deletes it except when it reads over it

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/Serialization/TypeSerializer.h"
#include "Nimbal/Serialization/VectorSerializer.h"

namespace Nimbal {
namespace Serialization {

// Reads "name" into `name` when it is there.
inline bool ReadName(const IReadDataStream& stream, Core::CCharString& name) {
  char* text = nullptr;
  if (!stream.ReadString("name", &text)) return false;
  name.Attach(text);
  return true;
}

template <class V>
class TSerializableNamedValue : public virtual ISerializable {
public:
  TSerializableNamedValue() : m_value() {}
  TSerializableNamedValue(const char* name, const V& value) : m_name(name), m_value(value) {}

  const char* GetName() const { return m_name.GetString(); }
  void SetName(const char* name) { m_name = name; }
  const V& GetValue() const { return m_value; }
  void SetValue(const V& value) { m_value = value; }

  bool Serialize(IWriteDataStream& stream) const override {
    bool result = stream.WriteString("name", m_name.GetString());
    return WriteItem(stream, "value", m_value) && result;
  }
  // Each member changes only when its own read succeeded.
  bool DeSerialize(const IReadDataStream& stream) override {
    bool result = ReadName(stream, m_name);
    V value = m_value;
    if (!ReadItem(stream, "value", value)) return false;
    m_value = value;
    return result;
  }

private:
  Core::CCharString m_name;
  V m_value;
};

// The text instance: the value is held as a string of its own.
template <>
class TSerializableNamedValue<const char*> : public virtual ISerializable {
public:
  TSerializableNamedValue() {}
  TSerializableNamedValue(const char* name, const char* value) : m_name(name), m_value(value) {}

  const char* GetName() const { return m_name.GetString(); }
  void SetName(const char* name) { m_name = name; }
  // Never null.
  const char* GetValue() const { return m_value.GetString(); }
  void SetValue(const char* value) { m_value = value; }

  bool Serialize(IWriteDataStream& stream) const override {
    bool result = stream.WriteString("name", m_name.GetString());
    return stream.WriteString("value", m_value.GetString()) && result;
  }
  bool DeSerialize(const IReadDataStream& stream) override {
    bool result = ReadName(stream, m_name);
    char* text = nullptr;
    if (!stream.ReadString("value", &text)) return false;
    m_value.Attach(text);
    return result;
  }

private:
  Core::CCharString m_name;
  Core::CCharString m_value;
};

template <class C>
class TSerializableNamedPointer : public virtual ISerializable {
public:
  explicit TSerializableNamedPointer(const char* name = nullptr, C* object = nullptr) : m_name(name), m_object(object) {}

  const char* GetName() const { return m_name.GetString(); }
  void SetName(const char* name) { m_name = name; }
  C* GetObject() const { return m_object; }
  void SetObject(C* object) { m_object = object; }

  // Without an object the "value" part fails.
  bool Serialize(IWriteDataStream& stream) const override {
    bool result = stream.WriteString("name", m_name.GetString());
    return m_object && stream.WriteObject("value", *m_object) && result;
  }
  bool DeSerialize(const IReadDataStream& stream) override {
    bool result = ReadName(stream, m_name);
    return m_object && stream.ReadObject("value", *m_object) && result;
  }

private:
  Core::CCharString m_name;
  C* m_object;
};

template <class T>
class TSerializableNamedTypedPointer : public virtual ISerializable {
public:
  explicit TSerializableNamedTypedPointer(const char* name = nullptr, T* object = nullptr) : m_name(name), m_object(object) {}
  // Copies share the object.

  const char* GetName() const { return m_name.GetString(); }
  void SetName(const char* name) { m_name = name; }
  T* GetObject() const { return m_object; }
  void SetObject(T* object) { m_object = object; }
  void DeleteObject() {
    delete m_object;
    m_object = nullptr;
  }

  bool Serialize(IWriteDataStream& stream) const override {
    bool result = stream.WriteString("name", m_name.GetString());
    return stream.WriteObject("value", CTypeSerializer(m_object)) && result;
  }
  // Deletes the object held so far. True when both values were read and an object
  // was created; an object created by a read that fails on "name" stays held.
  bool DeSerialize(const IReadDataStream& stream) override {
    DeleteObject();
    bool result = ReadName(stream, m_name);
    TRuntimeDeSerializer<T> reader;
    result = stream.ReadObject("value", reader) && result;
    m_object = reader.GetObject();
    return result && m_object;
  }

private:
  Core::CCharString m_name;
  T* m_object;
};

// An object that names no class would be stored as present but empty and could
// not be read back: lists leave such items out.
template <class T>
bool IsStorableItem(const TSerializableNamedTypedPointer<T>& item) {
  return !item.GetObject() || item.GetObject()->GetTypeId();
}

// A list reader drops the items it does not append with the object they read.
template <class T>
void DiscardReadItem(TSerializableNamedTypedPointer<T>& item) {
  item.DeleteObject();
}

}  // namespace Serialization
}  // namespace Nimbal
