#pragma once
// Reference-counted objects and named classes of the native layer.
//
// Every object is an instance of a class: a named record with a superclass, a
// table of methods by selector and the names of its instance variables. Classes
// are made at run time (AllocateClass, AddMethod, AddIvar, RegisterClass), found
// by name (GetClass) and disposed of when their module goes (DisposeClass). An
// object's class can be swapped for a subclass and back (SetClass), which is how
// a foreign object is adopted by code that wants its messages.
//
// Messages go through Send: the method of the object's class, else of the
// nearest superclass that has one. A message to a null object, or one no class
// answers, does nothing and leaves the message's results at 0, false and null.
//
// Fields of the objects are the layer's own; callers use the free functions,
// which all accept null.

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Native/Export.h"
#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

class CObject;
class CClass;

// Interned selector names: equal names give the same pointer.
using Selector = const char*;
NATIVE_API Selector Sel(const char* name);  // [any]

// Arguments and results of one message.
struct CMessage {
  CObject* object = nullptr;  // object argument: event, notification, sender
  NPoint point;               // point argument (hitTest:)
  NRect rect;                 // rectangle argument (drawRect:)
  bool flag = false;          // bool argument (setHidden:, setEnabled:)
  CObject* result = nullptr;  // object result (hitTest:)
  bool boolResult = false;    // bool result (isFlipped, acceptsFirstResponder)
  int integer = 0;            // integer argument (a tooltip's tag)
  void* data = nullptr;       // the caller's data (a tooltip's user data)
  std::string text;           // text result (a tooltip's string)
  bool hasText = false;       // false: no text (nil)
};

using Method = void (*)(CObject* self, Selector selector, CMessage& message);

class NATIVE_API CObject {
public:
  CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject();

  std::atomic<int> m_references;
  CClass* m_class;
  std::thread::id m_owner;  // the thread that made the object
  // What the owning-thread check calls the object ("view", "window"); null:
  // any thread may use it. Set by the constructors of the checked kinds.
  const char* m_checkedKind = nullptr;
  std::vector<std::pair<std::string, void*>> m_ivars;
};

// Classes. [main] to build, [any] to look up.
NATIVE_API CClass* AllocateClass(const char* name, CClass* superclass);  // null when the name is taken
NATIVE_API bool AddMethod(CClass* cls, Selector selector, Method method);
NATIVE_API bool AddIvar(CClass* cls, const char* name);
NATIVE_API bool RegisterClass(CClass* cls);
NATIVE_API CClass* GetClass(const char* name);  // registered classes only
// Unregisters and frees a class; refused (false) while instances of it live.
NATIVE_API bool DisposeClass(CClass* cls);
NATIVE_API const char* ClassName(const CClass* cls);  // "" for null
NATIVE_API CClass* Superclass(const CClass* cls);
NATIVE_API Method FindMethod(const CClass* cls, Selector selector);  // up the superclasses
NATIVE_API bool ClassRespondsTo(const CClass* cls, Selector selector);
NATIVE_API bool IsSubclassOf(const CClass* cls, const CClass* ancestor);

// Built-in root class of every object.
NATIVE_API CClass* ObjectClass();

// Instances.
NATIVE_API CObject* CreateInstance(CClass* cls);  // one reference for the caller
NATIVE_API CClass* ClassOf(const CObject* object);
NATIVE_API CClass* SetClass(CObject* object, CClass* cls);  // returns the former class
NATIVE_API bool IsKindOf(const CObject* object, const CClass* cls);
NATIVE_API bool RespondsTo(const CObject* object, Selector selector);
// Instance variables exist only when the object's class (or a superclass) declares them.
NATIVE_API bool SetIvar(CObject* object, const char* name, void* value);
NATIVE_API void* GetIvar(const CObject* object, const char* name);

NATIVE_API CObject* Retain(CObject* object);  // returns the object
NATIVE_API void Release(CObject* object);     // the last release sends "dealloc"
NATIVE_API int RetainCount(const CObject* object);

// Messages. [any thread that owns the object]
NATIVE_API void Send(CObject* object, Selector selector, CMessage& message);
NATIVE_API void Send(CObject* object, Selector selector);
// The method that superclass (not the object's own class) has for the selector.
NATIVE_API void SendSuper(CObject* object, CClass* superclass, Selector selector, CMessage& message);
NATIVE_API bool SendBool(CObject* object, Selector selector);

// Autorelease pools, per thread and nested: objects handed to Autorelease are
// released when the innermost pool is popped.
NATIVE_API void* PushAutoreleasePool();
NATIVE_API void PopAutoreleasePool(void* pool);
NATIVE_API CObject* Autorelease(CObject* object);

// Built-in classes: a class made by the layer for a C++ object type.
using ObjectFactory = CObject* (*)();
NATIVE_API CClass* DefineBuiltinClass(const char* name, CClass* superclass, ObjectFactory factory);

}  // namespace Native
}  // namespace Platform
