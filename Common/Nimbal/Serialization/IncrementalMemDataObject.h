#pragma once
// Snapshots for undo: an in-memory data object written while the previous
// snapshot of the same state is at hand. Every value written with the same kind
// and value as in the previous snapshot is not copied but shared with it (a
// reference-counted entry), and the snapshot remembers whether anything written
// differed, so that a recording without a change can be dropped.
//
// A snapshot reads only from its own values: it stays readable when its previous
// snapshot is gone. Change detection compares only what is written: a value of
// the previous snapshot that is not written again changes nothing.
//
// Snapshots, their entries and the objects written into them belong to one thread.

#include <optional>
#include <string>
#include <unordered_map>

#include "Nimbal/Serialization/DataBuffer.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Serialization {

class CIncrementalMemDataObject;
class CIncrementalDataEntry;

// One typed value of a snapshot: the kinds and comparisons of CDataBuffer, except
// that a nested object is itself a snapshot, written against the previous one.
class CIncrementalDataBuffer {
public:
  CIncrementalDataBuffer();
  ~CIncrementalDataBuffer();
  CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
  CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;

  bool GetBool(bool* value) const;
  bool GetInt(int* value) const;
  bool GetFloat(float* value) const;
  bool GetDouble(double* value) const;
  bool GetString(char** value) const;
  bool GetData(char** data, int* size) const;
  bool GetObject(IDeSerialize& object) const;

  bool SetBool(const bool& value);
  bool SetInt(const int& value);
  bool SetFloat(const float& value);
  bool SetDouble(const double& value);
  bool SetString(const char* value);
  bool SetData(const void* data, int size);
  // The object writes itself into a new nested snapshot whose previous snapshot is
  // the one previous holds (if it holds one); *unchanged receives whether all it
  // wrote equals that. Returns the object's result; what it wrote is held either way.
  bool SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous, bool* unchanged);

  bool IsEqualBool(const bool* value) const;
  bool IsEqualInt(const int* value) const;
  bool IsEqualFloat(const float* value) const;
  bool IsEqualDouble(const double* value) const;
  bool IsEqualString(const char* value) const;
  // Two empty blocks are equal whatever their pointers.
  bool IsEqualData(const void* data, int size) const;

  // The nested snapshot, or null when the buffer holds another kind.
  const CIncrementalMemDataObject* GetSnapshot() const { return m_object; }

private:
  void Free();
  CDataBuffer& Value();

  std::optional<CDataBuffer> m_value;  // every kind but the nested object
  CIncrementalMemDataObject* m_object;
};

class CIncrementalMemDataObject : public virtual IReadWriteDataStream {
public:
  // previous is borrowed and only used while values are written.
  explicit CIncrementalMemDataObject(const CIncrementalMemDataObject* previous = nullptr);
  ~CIncrementalMemDataObject() override;
  CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
  CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;

  // Strictly typed, as CMemDataObject reads.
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
  // The object's own result; what it wrote stays in the snapshot either way.
  bool WriteObject(const char* name, const ISerialize& object) override;

  void Clear();
  // True in every case.
  bool Remove(const char* name);

  // True while everything written since construction (or ResetUnchanged) equals
  // the previous snapshot; always false without a previous snapshot.
  bool IsUnchanged() const { return m_unchanged; }
  // Starts a new writing pass into the same snapshot.
  void ResetUnchanged() { m_unchanged = m_previous != nullptr; }
  void SetPrevious(const CIncrementalMemDataObject* previous);
  const CIncrementalMemDataObject* GetPrevious() const { return m_previous; }

  // How many snapshots hold the value's entry (0 when the name is not here).
  int GetReferenceCount(const char* name) const;
  // True when both snapshots hold the very same entry under the name.
  bool SharesValueWith(const char* name, const CIncrementalMemDataObject& other) const;

private:
  CIncrementalDataEntry* Find(const char* name) const;
  // Shares the previous snapshot's entry when equal(its buffer) holds; otherwise
  // stores a new entry filled by set(buffer).
  template <class Equal, class Set>
  bool Write(const char* name, Equal equal, Set set);

  const CIncrementalMemDataObject* m_previous;
  std::unordered_map<std::string, CIncrementalDataEntry*> m_values;
  bool m_unchanged;
};

}  // namespace Serialization
}  // namespace Nimbal
