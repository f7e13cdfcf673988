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
};

class IBinaryFunction : public virtual Serialization::ITypeSerializable {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::IBinaryFunction; }

  virtual float Evaluate(float x, float y) const = 0;  // [any]
  virtual IBinaryFunction* Clone() const = 0;          // new object owned by the caller [any]
};

}  // namespace Math
}  // namespace Nimbal
