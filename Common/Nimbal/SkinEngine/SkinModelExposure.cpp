/*
 * Records the names and wildcard patterns a skin refers to and answers lookups with bit flags.
 * AddReference puts a name into one of two sets, IsReferenced tries the exact names before the
 * patterns, and the flag methods build on it, appending suffixes to the identifier where sub-names
 * count.
 */
#include "Nimbal/SkinEngine/SkinModelExposure.h"

#include <string>

namespace Nimbal {
namespace SkinEngine {

void CSkinModelExposure::AddReference(const char* name) {
  if (!name) return;
  if (Core::HasWildcards(name)) {
    m_patterns.insert(Core::CCharString(name));
  } else {
    m_names.insert(Core::CCharString(name));
  }
}

bool CSkinModelExposure::IsReferenced(const char* name) {
  if (!name) return false;
  if (m_names.find(Core::CCharString(name)) != m_names.end()) return true;
  for (const Core::CCharString& pattern : m_patterns) {
    if (Core::MatchWildcards(name, pattern.GetString())) return true;
  }
  return false;
}

bool CSkinModelExposure::IsReferenced(const char* identifier, const char* suffix) {
  std::string name(identifier ? identifier : "");
  name += suffix;
  return IsReferenced(name.c_str());
}

// Each name is tested on its own: references to "gain" and "gain.max" give 1 + 16 = 17, while the
// pattern "*" gives 31.
int CSkinModelExposure::GetParamFlags(const char* identifier) {
  int flags = GetFlags(identifier);
  if (IsReferenced(identifier, ".info")) flags |= 2;
  if (IsReferenced(identifier, ".default")) flags |= 4;
  if (IsReferenced(identifier, ".min")) flags |= 8;
  if (IsReferenced(identifier, ".max")) flags |= 16;
  return flags;
}

int CSkinModelExposure::GetFlags(const char* identifier) { return IsReferenced(identifier) ? 1 : 0; }

int CSkinModelExposure::GetCurveFlags(const char* identifier) {
  int flags = GetFlags(identifier);
  // One axis is enough to set the bit, so the caller cannot tell which axis was named.
  if (IsReferenced(identifier, ".x_info") || IsReferenced(identifier, ".y_info")) flags |= 2;
  return flags;
}

int CSkinModelExposure::GetSurfaceFlags(const char* identifier) {
  int flags = GetFlags(identifier);
  if (IsReferenced(identifier, ".x_info") || IsReferenced(identifier, ".y_info") ||
      IsReferenced(identifier, ".z_info")) {
    flags |= 2;
  }
  return flags;
}

}  // namespace SkinEngine
}  // namespace Nimbal
