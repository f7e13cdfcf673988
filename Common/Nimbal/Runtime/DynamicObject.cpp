/*
 * Files members under text names in a hash map and answers lookups with the raw pointer that the
 * stored holder gives through GetVoid, so a caller has to cast it to the type it was stored as.
 */
#include "Nimbal/Runtime/DynamicObject.h"

#include "Nimbal/Runtime/ClassIds.h"

namespace Nimbal {
namespace Runtime {

namespace {
const size_t kInitialBucketCount = 193;
}  // namespace

const char* CDynamicObject::GetStaticClassName() { return "CDynamicObject"; }

const char* CDynamicObject::GetStaticClassId() { return ClassIds::CDynamicObject; }

CDynamicObject::CDynamicObject() : m_members(kInitialBucketCount) {}

CDynamicObject::~CDynamicObject() {}

bool CDynamicObject::AddMember(Core::IVoid* holder, const char* name) {
  // Ownership is taken before the checks, so each early return deletes the holder.
  std::unique_ptr<Core::IVoid> owned(holder);
  if (!holder || !name) return false;
  Core::CCharString key(name);
  // The first member filed under a name stays, so a repeated add does not invalidate pointers
  // handed out earlier.
  if (m_members.find(key) != m_members.end()) return false;
  m_members.emplace(std::move(key), std::move(owned));
  return true;
}

IRTTypeInfo& CDynamicObject::GetTypeInfo() const { return TTypeInfo<CDynamicObject>::GetInstance(); }

const void* CDynamicObject::GetMember(const char* name) const {
  if (!name) return nullptr;
  auto found = m_members.find(Core::CCharString(name));
  return found == m_members.end() ? nullptr : static_cast<const Core::IVoid&>(*found->second).GetVoid();
}

void* CDynamicObject::GetMember(const char* name) {
  if (!name) return nullptr;
  auto found = m_members.find(Core::CCharString(name));
  return found == m_members.end() ? nullptr : found->second->GetVoid();
}

}  // namespace Runtime
}  // namespace Nimbal
