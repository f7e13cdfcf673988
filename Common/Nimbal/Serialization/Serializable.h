#pragma once
// Persistent objects write their state as named values into a write stream and
// read it back from a read stream. The bases are virtual so that a class reaching
// them on several paths holds each once.

namespace Nimbal {
namespace Serialization {

class IWriteDataStream;
class IReadDataStream;

class ISerialize {
public:
  // Writes the state as named values; true when every write succeeded. [any]
  virtual bool Serialize(IWriteDataStream& stream) const = 0;
  virtual ~ISerialize() {}
};

class IDeSerialize {
public:
  // Reads what Serialize wrote; a value that is missing keeps (or takes) its
  // default. True when every read succeeded. [any]
  virtual bool DeSerialize(const IReadDataStream& stream) = 0;
  virtual ~IDeSerialize() {}
};

class ISerializable : public virtual ISerialize, public virtual IDeSerialize {};

// A serialisable object stored polymorphically: its class identifier names the
// factory that creates it again.
class ITypeSerializable : public virtual ISerializable {
public:
  // The class identifier; a static text, never freed by the caller. [any]
  virtual const char* GetTypeId() const = 0;
};

}  // namespace Serialization
}  // namespace Nimbal
