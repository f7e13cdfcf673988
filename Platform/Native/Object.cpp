/*
 * Runs a small dynamic object system: classes map interned selectors to functions, and a message
 * goes to the first match found from the object's class up its superclasses. Selectors compare by
 * address, so names pass through Sel before they are stored or looked up. An object starts with
 * one reference; the release that reaches zero sends dealloc, overrides hand it on with SendSuper,
 * and NObject's version deletes the object. Classes share one locked table, while autorelease
 * pools belong to a thread and hold references to drop when popped.
 */
#include "Platform/Native/Object.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/ThreadCheck.h"

namespace Platform {
namespace Native {

// `instances` counts objects whose class is exactly this one, not those of subclasses, and
// DisposeClass refuses while it is above zero. `factory` is null for classes made by
// AllocateClass, which use the nearest ancestor's.
class CClass {
public:
  std::string name;
  CClass* superclass = nullptr;
  std::map<Selector, Method> methods;
  std::vector<std::string> ivars;
  ObjectFactory factory = nullptr;
  bool registered = false;
  bool builtin = false;
  std::atomic<int> instances{0};
};

namespace {

struct CClassTable {
  // Recursive because AllocateClass calls ObjectClass while holding it, and the first such call
  // locks again to define NObject.
  std::recursive_mutex lock;
  std::unordered_map<std::string, CClass*> byName;  // allocated or registered
  ~CClassTable() {
    for (auto& entry : byName) delete entry.second;
  }
};

CClassTable& Classes() {
  static CClassTable* const table = LayerTable(new CClassTable);
  return *table;
}

// Constant-initialised and trivially destroyed: usable from first to last.
std::mutex g_selectorLock;
// A set's nodes do not move when others are inserted, so the pointers Sel hands out stay good as
// it grows.
std::set<std::string>* g_selectors = nullptr;  // under g_selectorLock

const Selector kDealloc = Sel("dealloc");

void ObjectDealloc(CObject* self, Selector, CMessage&) {
  // Counted down first, as m_class cannot be read after the delete. An override that does not
  // reach this through SendSuper leaves the object undeleted and counted.
  if (self->m_class != nullptr) self->m_class->instances--;
  delete self;
}

CObject* MakeObject() { return new CObject; }

// Each thread's pools, innermost first, linked through `outer`. A plain
// pointer, not a container: thread-local objects with destructors go before
// the statics at exit, and an object a static holds may still release into a
// pool then.
struct CPool {
  std::vector<CObject*> objects;
  CPool* outer = nullptr;
};
thread_local CPool* t_innermostPool = nullptr;

}  // namespace

Selector Sel(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(g_selectorLock);
  if (g_selectors == nullptr) g_selectors = LayerTable(new std::set<std::string>);
  // Equal text gives the same pointer, so interning a selector that is already interned returns it
  // unchanged.
  return g_selectors->insert(name).first->c_str();
}

// The first reference belongs to the creator, and the creating thread is recorded as the owner.
// The class is null until CreateInstance fills it in.
CObject::CObject() : m_references(1), m_class(nullptr), m_owner(std::this_thread::get_id()) {}
CObject::~CObject() {}

CClass* AllocateClass(const char* name, CClass* superclass) {
  if (name == nullptr || *name == 0) return nullptr;
  CClassTable& table = Classes();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  // A name is taken from allocation on, although GetClass finds the class only after
  // RegisterClass.
  if (table.byName.count(name) != 0) return nullptr;
  CClass* cls = new CClass;
  cls->name = name;
  cls->superclass = superclass != nullptr ? superclass : ObjectClass();
  table.byName[name] = cls;
  return cls;
}

bool AddMethod(CClass* cls, Selector selector, Method method) {
  if (cls == nullptr || selector == nullptr || method == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(Classes().lock);
  // emplace does not overwrite: a second method for the same selector in this class returns false
  // and the first stays. Inherited methods are not looked at, so overriding one works.
  return cls->methods.emplace(Sel(selector), method).second;
}

bool AddIvar(CClass* cls, const char* name) {
  // The declared names are fixed once the class is registered; methods can still be added.
  if (cls == nullptr || name == nullptr || cls->registered) return false;
  for (const std::string& ivar : cls->ivars)
    if (ivar == name) return false;
  cls->ivars.push_back(name);
  return true;
}

bool RegisterClass(CClass* cls) {
  if (cls == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(Classes().lock);
  cls->registered = true;
  return true;
}

CClass* GetClass(const char* name) {
  if (name == nullptr) return nullptr;
  CClassTable& table = Classes();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto found = table.byName.find(name);
  return found != table.byName.end() && found->second->registered ? found->second : nullptr;
}

bool DisposeClass(CClass* cls) {
  if (cls == nullptr || cls->builtin || cls->instances.load() != 0) return false;
  CClassTable& table = Classes();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  for (auto& entry : table.byName)
    if (entry.second->superclass == cls) return false;  // subclasses still use it
  auto found = table.byName.find(cls->name);
  // The class is deleted only if the table holds this very object under its name.
  if (found == table.byName.end() || found->second != cls) return false;
  table.byName.erase(found);
  delete cls;
  return true;
}

const char* ClassName(const CClass* cls) { return cls != nullptr ? cls->name.c_str() : ""; }
CClass* Superclass(const CClass* cls) { return cls != nullptr ? cls->superclass : nullptr; }

Method FindMethod(const CClass* cls, Selector selector) {
  if (selector == nullptr) return nullptr;
  // Interned here, so a plain string works as a selector. The lock covers the walk only; the
  // method found is called after it is released.
  selector = Sel(selector);
  std::lock_guard<std::recursive_mutex> guard(Classes().lock);
  for (; cls != nullptr; cls = cls->superclass) {
    auto found = cls->methods.find(selector);
    if (found != cls->methods.end()) return found->second;
  }
  return nullptr;
}

bool ClassRespondsTo(const CClass* cls, Selector selector) { return FindMethod(cls, selector) != nullptr; }

bool IsSubclassOf(const CClass* cls, const CClass* ancestor) {
  if (ancestor == nullptr) return false;
  for (; cls != nullptr; cls = cls->superclass)
    if (cls == ancestor) return true;
  return false;
}

// Registered at once and marked builtin, which DisposeClass refuses. The superclass is stored as
// given: null makes a root, where AllocateClass would put NObject.
CClass* DefineBuiltinClass(const char* name, CClass* superclass, ObjectFactory factory) {
  CClass* cls = new CClass;
  cls->name = name;
  cls->superclass = superclass;
  cls->factory = factory;
  cls->builtin = true;
  cls->registered = true;
  CClassTable& table = Classes();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  table.byName[name] = cls;
  return cls;
}

CClass* ObjectClass() {
  static CClass* cls = [] {
    CClass* root = DefineBuiltinClass("NObject", nullptr, &MakeObject);
    root->methods[kDealloc] = &ObjectDealloc;
    return root;
  }();
  return cls;
}

CObject* CreateInstance(CClass* cls) {
  if (cls == nullptr) return nullptr;
  // The nearest factory decides the C++ type: a run-time subclass of NMenu is still built as a
  // CMenu. That is what makes the static_cast after an IsKindOf check valid.
  const CClass* maker = cls;
  while (maker != nullptr && maker->factory == nullptr) maker = maker->superclass;
  if (maker == nullptr) return nullptr;
  CObject* object = maker->factory();
  object->m_class = cls;
  cls->instances++;
  return object;
}

CClass* ClassOf(const CObject* object) { return object != nullptr ? object->m_class : nullptr; }

// Changes dispatch only: the C++ object stays what its factory made. The instance counts move
// along, so DisposeClass judges both classes correctly afterwards.
CClass* SetClass(CObject* object, CClass* cls) {
  if (object == nullptr || cls == nullptr) return nullptr;
  CClass* former = object->m_class;
  if (former == cls) return former;
  cls->instances++;
  if (former != nullptr) former->instances--;
  object->m_class = cls;
  return former;
}

bool IsKindOf(const CObject* object, const CClass* cls) {
  return object != nullptr && IsSubclassOf(object->m_class, cls);
}

bool RespondsTo(const CObject* object, Selector selector) {
  return object != nullptr && ClassRespondsTo(object->m_class, selector);
}

static bool DeclaresIvar(const CClass* cls, const char* name) {
  for (; cls != nullptr; cls = cls->superclass)
    for (const std::string& ivar : cls->ivars)
      if (ivar == name) return true;
  return false;
}

// Storage appears at the first set. The value is a bare pointer, neither retained nor freed here.
bool SetIvar(CObject* object, const char* name, void* value) {
  if (object == nullptr || name == nullptr || !DeclaresIvar(object->m_class, name)) return false;
  for (auto& ivar : object->m_ivars)
    if (ivar.first == name) {
      ivar.second = value;
      return true;
    }
  object->m_ivars.emplace_back(name, value);
  return true;
}

void* GetIvar(const CObject* object, const char* name) {
  // A value not yet set reads as null, as does one whose name the object's present class no longer
  // declares after SetClass.
  if (object == nullptr || name == nullptr || !DeclaresIvar(object->m_class, name)) return nullptr;
  for (const auto& ivar : object->m_ivars)
    if (ivar.first == name) return ivar.second;
  return nullptr;
}

CObject* Retain(CObject* object) {
  if (object != nullptr) object->m_references++;
  return object;
}

void Release(CObject* object) {
  if (object == nullptr) return;
  // Decrement and test are one atomic step, so a single caller sees zero. dealloc goes through
  // Send and so passes the owning-thread check like other messages.
  if (--object->m_references == 0) Send(object, kDealloc);
}

int RetainCount(const CObject* object) { return object != nullptr ? object->m_references.load() : 0; }

void Send(CObject* object, Selector selector, CMessage& message) {
  if (object == nullptr) return;
  CheckOwningThread(object, selector);
  Method method = FindMethod(object->m_class, selector);
  // A selector that no class in the chain answers is ignored, and the message stays as the caller
  // filled it.
  if (method != nullptr) method(object, Sel(selector), message);
}

void Send(CObject* object, Selector selector) {
  CMessage message;
  Send(object, selector, message);
}

void SendSuper(CObject* object, CClass* superclass, Selector selector, CMessage& message) {
  if (object == nullptr || superclass == nullptr) return;
  CheckOwningThread(object, selector);
  // Starts at the class the caller names, not the object's own: starting there would find the
  // calling override again and recurse without end.
  Method method = FindMethod(superclass, selector);
  if (method != nullptr) method(object, Sel(selector), message);
}

bool SendBool(CObject* object, Selector selector) {
  CMessage message;
  Send(object, selector, message);
  return message.boolResult;
}

void* PushAutoreleasePool() {
  CPool* pool = new CPool;
  pool->outer = t_innermostPool;
  t_innermostPool = pool;
  // The pointer serves as the token for PopAutoreleasePool.
  return pool;
}

void PopAutoreleasePool(void* pool) {
  // Popping a pool also pops the pools pushed after it and not popped.
  while (t_innermostPool != nullptr) {
    CPool* top = t_innermostPool;
    const bool last = top == pool;
    // Unlinked and emptied before the releases, since a dealloc may autorelease more objects:
    // those go to the outer pool, not into the list being walked.
    t_innermostPool = top->outer;
    std::vector<CObject*> objects;
    objects.swap(top->objects);
    delete top;
    for (CObject* object : objects) Release(object);
    // A pointer that is not in this thread's chain never matches, so the whole chain is popped.
    if (last) break;
  }
}

CObject* Autorelease(CObject* object) {
  if (object == nullptr) return nullptr;
  if (t_innermostPool == nullptr) return object;  // no pool: the reference stays (a leak, as on any platform)
  // Takes over the caller's reference without adding one; an object added twice is released twice.
  t_innermostPool->objects.push_back(object);
  return object;
}

}  // namespace Native
}  // namespace Platform
