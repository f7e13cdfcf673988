#pragma once
// Run-time type information: a class's plain name and its class identifier.

namespace Nimbal {
namespace Runtime {

class IRTTypeInfo {
public:
  virtual const char* GetClassName() const = 0;  // [any]
  virtual const char* GetClassId() const = 0;    // [any]
  virtual ~IRTTypeInfo() {}
};

// One shared instance per class T, which names itself with the static functions
// GetStaticClassName() and GetStaticClassId().
template <class T>
class TTypeInfo : public IRTTypeInfo {
public:
  static TTypeInfo& GetInstance() {
    static TTypeInfo s_instance;
    return s_instance;
  }
  const char* GetClassName() const override { return T::GetStaticClassName(); }
  const char* GetClassId() const override { return T::GetStaticClassId(); }
};

}  // namespace Runtime
}  // namespace Nimbal
