#pragma once
// The names a skin refers to, recorded before its objects are created, so that
// only what somebody looks up gets published. Names holding '*' are patterns.
// Names are only ever added.

#include <cstring>
#include <set>
#include <unordered_set>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/CharStringHash.h"

namespace Nimbal {
namespace SkinEngine {

class ISkinModelExposure {
public:
  virtual void AddReference(const char* name) = 0;           // [main]
  // Publication flags: 1 the object, 2 ".info", 4 ".default", 8 ".min", 16 ".max".  [main]
  virtual int GetParamFlags(const char* identifier) = 0;
  // 1 when the identifier is referenced.  [main]
  virtual int GetFlags(const char* identifier) = 0;
  // 1 the object, 2 any of its axis information names.  [main]
  virtual int GetCurveFlags(const char* identifier) = 0;
  virtual int GetSurfaceFlags(const char* identifier) = 0;  // [main]
  virtual bool IsReferenced(const char* name) = 0;           // [main]
  virtual ~ISkinModelExposure() {}
};

class CSkinModelExposure : public virtual ISkinModelExposure {
public:
  CSkinModelExposure() {}

  void AddReference(const char* name) override;
  int GetParamFlags(const char* identifier) override;
  int GetFlags(const char* identifier) override;
  int GetCurveFlags(const char* identifier) override;
  int GetSurfaceFlags(const char* identifier) override;
  bool IsReferenced(const char* name) override;

private:
  struct CLess {
    bool operator()(const Core::CCharString& a, const Core::CCharString& b) const {
      return std::strcmp(a.GetString(), b.GetString()) < 0;
    }
  };
  bool IsReferenced(const char* identifier, const char* suffix);

  std::unordered_set<Core::CCharString, Core::CCharStringHash, Core::CCharStringEquals> m_names;
  std::set<Core::CCharString, CLess> m_patterns;
};

}  // namespace SkinEngine
}  // namespace Nimbal
