#pragma once
// The three shapes of every mapping in the system: a constant, a function of one
// variable and a function of two variables, all in single precision.
//
// Every function object reports its class identifier, writes and reads its own
// parameters as named values and copies itself with Clone, so that any of them,
// however it was built, can be stored inside another object's data and created
// again through the object factories under the identifier of the interface it is
// held as. Objects returned by Clone or by a factory belong to the caller; shared
// instances (GetInstance of the library kinds) belong to the module and are never
// deleted by a caller.
//
// Evaluate, GetTypeId, Clone and Serialize only read the object, so one object may
// be used by several threads at once through them; DeSerialize and setters need
// exclusive access, which the holder of the object provides.
//
// Copying into an existing object: a holder that must not allocate (the audio
// thread) keeps a clone and refreshes it with CopyFrom, which succeeds only when
// the clone has the source's shape (the same classes in the same places, room
// enough for the stored values) and then changes nothing else. When the shape
// has changed, DescribeShape records the source's shape and values without
// allocating, and a CFunctionShape built from that record elsewhere gives a
// new clone equal to the source, to read at once and to copy into later. Every
// value CopyValuesFrom copies is recorded, so that the two kinds of copy agree.
// Classes that do not take part keep the defaults: no copy, no shape.

#include <typeinfo>

#include "Nimbal/Math/FunctionShape.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Math {

class IConstant : public virtual Serialization::ITypeSerializable {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::IConstant; }

  virtual float Evaluate() const = 0;      // [any]
  virtual IConstant* Clone() const = 0;    // new object owned by the caller [any]
};

class IFunction : public virtual Serialization::ITypeSerializable {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::IFunction; }

  virtual float Evaluate(float x) const = 0;  // [any]
  virtual IFunction* Clone() const = 0;       // new object owned by the caller [any]
  // Copies source's values into this object, without allocating, when it has
  // source's shape; false, and this object unchanged, otherwise. [audio]
  bool CopyFrom(const IFunction& source) {
    if (!HasShapeOf(source)) return false;
    CopyValuesFrom(source);
    return true;
  }
  // Whether this object could take source's values without allocating: same
  // class, same members' shapes, room enough. Default: never. [audio]
  virtual bool HasShapeOf(const IFunction& source) const {
    (void)source;
    return false;
  }
  // Takes source's values; only after HasShapeOf(source) said yes. [audio]
  virtual void CopyValuesFrom(const IFunction& source) { (void)source; }
  // Appends this object's node and values, then its members', to shape; the
  // default marks the shape as one that cannot be rebuilt. [audio]
  virtual void DescribeShape(CFunctionShape& shape) const { shape.MarkUnsupported(); }
  // On a default object made by its factory: makes room for count members or
  // stored values and takes its values, then its members, from reader, in
  // order. False when it cannot take that shape. Default: a node without
  // values or members. [any] but not [audio]
  virtual bool AdoptShape(int count, CFunctionShape::CReader& reader) {
    (void)reader;
    return count == 0;
  }
};

class IBinaryFunction : public virtual Serialization::ITypeSerializable {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::IBinaryFunction; }

  virtual float Evaluate(float x, float y) const = 0;  // [any]
  virtual IBinaryFunction* Clone() const = 0;          // new object owned by the caller [any]
  // Copies source's values into this object, without allocating, when it has
  // source's shape; false, and this object unchanged, otherwise. [audio]
  bool CopyFrom(const IBinaryFunction& source) {
    if (!HasShapeOf(source)) return false;
    CopyValuesFrom(source);
    return true;
  }
  // Whether this object could take source's values without allocating: same
  // class, same members' shapes, room enough. Default: never. [audio]
  virtual bool HasShapeOf(const IBinaryFunction& source) const {
    (void)source;
    return false;
  }
  // Takes source's values; only after HasShapeOf(source) said yes. [audio]
  virtual void CopyValuesFrom(const IBinaryFunction& source) { (void)source; }
  // Appends this object's node and values, then its members', to shape; the
  // default marks the shape as one that cannot be rebuilt. [audio]
  virtual void DescribeShape(CFunctionShape& shape) const { shape.MarkUnsupported(); }
  // On a default object made by its factory: makes room for count members or
  // stored values and takes its values, then its members, from reader, in
  // order. False when it cannot take that shape. Default: a node without
  // values or members. [any] but not [audio]
  virtual bool AdoptShape(int count, CFunctionShape::CReader& reader) {
    (void)reader;
    return count == 0;
  }
};

}  // namespace Math
}  // namespace Nimbal
