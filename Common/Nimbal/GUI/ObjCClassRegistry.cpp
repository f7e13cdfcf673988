/*
 * Builds native classes on demand under names that carry the module's load address, and tracks
 * them for disposal. The two getters compose a name and go through FindOrBuild, which asks the
 * native layer first and calls the builder only on a miss. RegisterClass then enters the class
 * both there and in the registry singleton, whose destruction at module exit disposes of the
 * tracked classes.
 */
#include "Nimbal/GUI/ObjCClassRegistry.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Nimbal/Core/Lock.h"
#include "Nimbal/System/CriticalSection.h"
#include "Platform/Native/RunLoop.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

struct CObjCClassRegistry::CData {
  Nimbal::System::CCriticalSection lock;
  std::map<std::string, Native::CClass*> classes;
};

namespace {
// Only its address matters: it lies inside this module, so dladdr reports this module's load base
// and not that of another library.
void AnchorOfThisModule() {}
}  // namespace

const Nimbal::Core::CCharString& GetModulePrefix() {
  static const Nimbal::Core::CCharString prefix = [] {
    Dl_info info;
    const void* base = nullptr;
    if (dladdr(reinterpret_cast<void*>(&AnchorOfThisModule), &info) != 0) base = info.dli_fbase;
    char text[50];
    std::snprintf(text, sizeof(text), "%p_", base);
    return Nimbal::Core::CCharString(text);
  }();
  return prefix;
}

char* MakeClassName(const char* baseName) {
  std::string name;
  if (baseName != nullptr) name = std::string(GetModulePrefix().GetString()) + baseName;
  char* out = new char[name.size() + 1];
  std::memcpy(out, name.c_str(), name.size() + 1);
  return out;
}

Native::CClass* AllocateClass(const char* name, const char* superclassName) {
  if (name == nullptr) return nullptr;
  Native::CClass* superclass = superclassName != nullptr ? Native::GetClass(superclassName) : Native::ObjectClass();
  // A superclass name the native layer doesn't know ends here, before anything is allocated.
  if (superclass == nullptr) return nullptr;
  return Native::AllocateClass(name, superclass);
}

bool RegisterClass(Native::CClass* cls) {
  if (cls == nullptr) return false;
  Native::RegisterClass(cls);
  CObjCClassRegistry::GetInstance().Register(cls);
  return true;
}

// Registration follows the builder, so the methods and ivars are in place by then. A null builder
// makes this a plain lookup that may return null.
static Native::CClass* FindOrBuild(const std::string& name, Native::CClass* superclass, ClassBuilder builder,
                                   void* context) {
  Native::CClass* cls = Native::GetClass(name.c_str());
  if (cls != nullptr || builder == nullptr) return cls;
  cls = builder(superclass, name.c_str(), context);
  // The qualifier is needed: the argument's namespace would otherwise bring in
  // Native::RegisterClass too, which doesn't enter the class in this registry.
  GUI::RegisterClass(cls);
  return cls;
}

Native::CClass* GetWrappingClass(Native::CClass* superclass, const char* baseName, ClassBuilder builder,
                                 void* context) {
  if (superclass == nullptr || baseName == nullptr) return nullptr;
  // The superclass name keeps wrappers apart: one base name used over two superclasses gives two
  // classes.
  const std::string name = std::string(GetModulePrefix().GetString()) + baseName + "_" + Native::ClassName(superclass);
  return FindOrBuild(name, superclass, builder, context);
}

Native::CClass* GetRoleClass(const char* baseName, ClassBuilder builder, void* context) {
  if (baseName == nullptr) return nullptr;
  return FindOrBuild(std::string(GetModulePrefix().GetString()) + baseName, Native::ObjectClass(), builder, context);
}

CObjCClassRegistry::CObjCClassRegistry() : m_data(new CData) {}

CObjCClassRegistry::~CObjCClassRegistry() {
  DisposeAll();
  delete m_data;
}

CObjCClassRegistry& CObjCClassRegistry::GetInstance() {
  static CObjCClassRegistry registry;
  return registry;
}

bool CObjCClassRegistry::Register(Native::CClass* cls) {
  if (cls == nullptr) return false;
  Nimbal::Core::CAutoLock guard(m_data->lock);
  m_data->classes.emplace(Native::ClassName(cls), cls);
  return true;
}

void CObjCClassRegistry::DisposeAll() {
  Nimbal::Core::CAutoLock guard(m_data->lock);
  // What this module posted and nobody ran yet goes while the module's code is
  // still there to release it.
  for (const auto& entry : m_data->classes) Native::CancelPerforms(entry.second);
  // Subclasses first: a class is only disposed of once nothing derives from it.
  bool progress = true;
  // Names, not ancestry, order the map, so one pass may not do. If A is the parent of B, the first
  // pass fails on A and disposes of B, the second disposes of A, and the third finds nothing and
  // ends the loop. Classes still in use can't keep it spinning, since a pass without a disposal
  // stops it.
  while (progress) {
    progress = false;
    for (auto it = m_data->classes.begin(); it != m_data->classes.end();) {
      if (Native::DisposeClass(it->second)) {
        it = m_data->classes.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
  }
  m_data->classes.clear();
}

bool CObjCClassRegistry::Contains(const char* name) {
  if (name == nullptr) return false;
  Nimbal::Core::CAutoLock guard(m_data->lock);
  return m_data->classes.count(name) != 0;
}

}  // namespace GUI
}  // namespace Nimbal
