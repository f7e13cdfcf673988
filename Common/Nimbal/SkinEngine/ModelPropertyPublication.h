#pragma once
// Publishing a property parameter of a MODEL element's object (".mode",
// ".paused" ...) made by the creators of DataModel/ModelPropertyParams.h: only
// when the name (or one of its sub-names) is referred to; the model owns it.

#include <string>

#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

// create(name) returns the new wrapper. True when nothing needs publishing,
// else the model's add result.  [main]
template <class Create>
bool PublishModelProperty(CSkinModelFactory& factory, const std::string& name, Create create) {
  const int flags = factory.GetExposure()->GetParamFlags(name.c_str());
  if (flags == 0) return true;
  SkinModelTypes::IParamWrapper* wrapper = create(name.c_str());
  return factory.GetModel()->AddParam(name.c_str(), wrapper, flags, true);
}

// The same for a read-only property.  [main]
template <class Create>
bool PublishConstModelProperty(CSkinModelFactory& factory, const std::string& name, Create create) {
  const int flags = factory.GetExposure()->GetParamFlags(name.c_str());
  if (flags == 0) return true;
  SkinModelTypes::IConstParamWrapper* wrapper = create(name.c_str());
  return factory.GetModel()->AddConstParam(name.c_str(), wrapper, flags, true);
}

}  // namespace SkinEngine
}  // namespace Nimbal
