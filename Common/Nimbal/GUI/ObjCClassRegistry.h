#pragma once
// Run-time native classes of this module.
//
// Several copies of the toolkit can live in one process (the three bundles, or
// one bundle loaded twice), all sharing the one native layer. Every class this
// module builds is therefore named after the module's load address ("%p_"
// followed by the base name), so modules never share a class, and the registry
// disposes of this module's classes when the module goes.
//
// Names: classes that wrap a native superclass are prefix + base name + "_" +
// the superclass's name; classes with a fixed role are prefix + base name.

#include "Nimbal/Core/CharString.h"
#include "Platform/Native/Object.h"

namespace Nimbal {
namespace GUI {

// The module's prefix, made once. [any]
const Nimbal::Core::CCharString& GetModulePrefix();
// Prefix + base name, allocated with new[] for the caller ("" for a null base name). [any]
char* MakeClassName(const char* baseName);
// A class pair named `name` under the named superclass (the root object class
// when null); null for a null name or a name already taken. [main]
Platform::Native::CClass* AllocateClass(const char* name, const char* superclassName);
// Registers with the native layer and with this module's registry; false for null. [main]
bool RegisterClass(Platform::Native::CClass* cls);

// Builds the methods of a class being made for a superclass.
using ClassBuilder = Platform::Native::CClass* (*)(Platform::Native::CClass* superclass, const char* name, void* context);
// The class prefix + base name + "_" + superclass name, found by name or built
// with the builder and registered. [main]
Platform::Native::CClass* GetWrappingClass(Platform::Native::CClass* superclass, const char* baseName,
                                           ClassBuilder builder, void* context);
// The class prefix + base name on the root object class, found or built. [main]
Platform::Native::CClass* GetRoleClass(const char* baseName, ClassBuilder builder, void* context);

// The classes this module registered, disposed of at module exit.
class CObjCClassRegistry {
public:
  static CObjCClassRegistry& GetInstance();
  // False for null; a name already present keeps its first class. [any]
  bool Register(Platform::Native::CClass* cls);
  // Disposes of every registered class the native layer lets go (a class still
  // in use stays registered there) and empties the registry. [any]
  void DisposeAll();
  bool Contains(const char* name);  // [any]
  ~CObjCClassRegistry();

private:
  CObjCClassRegistry();
  struct CData;
  CData* m_data;
};

}  // namespace GUI
}  // namespace Nimbal
