#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Runtime {

namespace {
// The first prime not below 100: the table starts large enough for every class
// of a bundle and grows as the standard map decides.
const size_t kInitialBucketCount = 193;
}  // namespace

CObjectsFactory& CObjectsFactory::GetInstance() {
  static CObjectsFactory s_registry;
  return s_registry;
}

CObjectsFactory::CObjectsFactory() : m_factories(kInitialBucketCount) {}

CObjectsFactory::~CObjectsFactory() {}

Core::CCharString CObjectsFactory::MakeKey(const char* classId, const char* interfaceId) {
  Core::CCharString key(classId);
  key.Append("-");
  key.Append(interfaceId);
  return key;
}

bool CObjectsFactory::Register(const char* classId, const char* interfaceId, IObjectFactory* factory) {
  // An empty identifier would make lookups with a missing identifier succeed.
  if (!factory || !classId || !*classId || !interfaceId || !*interfaceId) return false;
  return m_factories.emplace(MakeKey(classId, interfaceId), factory).second;
}

void* CObjectsFactory::Create(const char* classId, const char* interfaceId) {
  auto found = m_factories.find(MakeKey(classId, interfaceId));
  if (found == m_factories.end()) return nullptr;
  return found->second->Create(classId, interfaceId);
}

void* CObjectsFactory::Create(const char* classId) { return Create(classId, classId); }

bool CObjectsFactory::IsRegistered(const char* classId, const char* interfaceId) const {
  return m_factories.find(MakeKey(classId, interfaceId)) != m_factories.end();
}

int CObjectsFactory::GetCount() const { return static_cast<int>(m_factories.size()); }

bool RegisterFactory(const char* classId, const char* interfaceId, IObjectFactory* factory) {
  return CObjectsFactory::GetInstance().Register(classId, interfaceId, factory);
}

void* CreateObject(const char* classId, const char* interfaceId) {
  return CObjectsFactory::GetInstance().Create(classId, interfaceId);
}

}  // namespace Runtime
}  // namespace Nimbal
