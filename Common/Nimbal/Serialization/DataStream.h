#pragma once
// Named-value streams. A value has a name and one of seven kinds: bool, int,
// float, double, string, data block or nested object. Data objects (in-memory,
// XML, incremental) implement these; persistent objects only see the interfaces.
//
// Every operation returns true when the value was stored, or found and delivered;
// a failed read leaves the target untouched. Writing an existing name replaces
// the old value whatever its kind. A stream copies what it is given.

namespace Nimbal {
namespace Serialization {

class ISerialize;
class IDeSerialize;

class IReadDataStream {
public:
  virtual bool ReadBool(const char* name, bool* value) const = 0;      // [any]
  virtual bool ReadInt(const char* name, int* value) const = 0;        // [any]
  virtual bool ReadFloat(const char* name, float* value) const = 0;    // [any]
  virtual bool ReadDouble(const char* name, double* value) const = 0;  // [any]
  // *value receives a new zero-terminated copy; the caller frees it with delete[]. [any]
  virtual bool ReadString(const char* name, char** value) const = 0;
  // *data receives a new array of *size bytes (may be null for an empty block);
  // the caller frees it with delete[]. [any]
  virtual bool ReadData(const char* name, char** data, int* size) const = 0;
  // The object reads itself from the nested set; its result is returned. [any]
  virtual bool ReadObject(const char* name, IDeSerialize& object) const = 0;
  virtual ~IReadDataStream() {}

  // Number of values this set holds. Readers of stored item counts check them
  // against it, so that a corrupt count can neither allocate nor loop beyond what
  // the data really holds. [any]
  virtual int GetValueCount() const = 0;
};

// True when a count stored in the set can be right: not negative, and no more
// items than the set's other values (the count is one of them) can make up.
inline bool IsPlausibleCount(const IReadDataStream& stream, int count, int valuesPerItem = 1) {
  return count >= 0 && valuesPerItem > 0 && count <= (stream.GetValueCount() - 1) / valuesPerItem;
}

class IWriteDataStream {
public:
  virtual bool WriteBool(const char* name, const bool& value) = 0;      // [any]
  virtual bool WriteInt(const char* name, const int& value) = 0;        // [any]
  virtual bool WriteFloat(const char* name, const float& value) = 0;    // [any]
  virtual bool WriteDouble(const char* name, const double& value) = 0;  // [any]
  virtual bool WriteString(const char* name, const char* value) = 0;    // [any]
  virtual bool WriteData(const char* name, const void* data, int size) = 0;  // [any]
  // The stream makes a nested set and the object writes itself into it. [any]
  virtual bool WriteObject(const char* name, const ISerialize& object) = 0;
  virtual ~IWriteDataStream() {}
};

class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream {};

}  // namespace Serialization
}  // namespace Nimbal
