#pragma once
// Publishing a property parameter of an element's object (".mode", ".paused",
// a widget's layout or graph property ...) made over a property wrapper: only
// when the name (or one of its sub-names) is referred to; the model owns it.

#include <string>

#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

// The element's id when it has a non-empty one, else null: an element
// without one publishes no property.  [any]
inline const char* GetPublishingId(const Containers::IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  return id && *id ? id : nullptr;
}

// create(name) returns the new wrapper. True when nothing needs publishing,
// else the model's add result. flags, when given, replace the exposure's.  [main]
template <class Create>
bool PublishModelProperty(CSkinModelFactory& factory, const std::string& name, Create create,
                          int flags = -1) {
  if (flags < 0) flags = factory.GetExposure()->GetParamFlags(name.c_str());
  if (flags == 0) return true;
  SkinModelTypes::IParamWrapper* wrapper = create(name.c_str());
  return factory.GetModel()->AddParam(name.c_str(), wrapper, flags, true);
}

// The same for a read-only property: the model publishes it read-only.  [main]
template <class Create>
bool PublishModelConstProperty(CSkinModelFactory& factory, const std::string& name, Create create,
                               int flags = -1) {
  if (flags < 0) flags = factory.GetExposure()->GetParamFlags(name.c_str());
  if (flags == 0) return true;
  SkinModelTypes::IConstParamWrapper* wrapper = create(name.c_str());
  return factory.GetModel()->AddConstParam(name.c_str(), wrapper, flags, true);
}

// The flags of a widget property: a skin that names only one of its
// information forms ("k.mouse_over.max") gets the property itself as well.  [main]
inline int WidgetPropertyFlags(CSkinModelFactory& factory, const std::string& name) {
  const int flags = factory.GetExposure()->GetParamFlags(name.c_str());
  return flags != 0 ? flags | 1 : 0;
}

// A read-only text: only a reference to the name itself counts; it goes in
// with its ".info" and ".default" (flags 7).  [main]
template <class Create>
bool PublishModelConstString(CSkinModelFactory& factory, const std::string& name, Create create) {
  if (factory.GetExposure()->GetFlags(name.c_str()) == 0) return true;
  SkinModelTypes::IConstStringWrapper* wrapper = create(name.c_str());
  return factory.GetModel()->AddConstString(name.c_str(), wrapper, 7, true);
}

}  // namespace SkinEngine
}  // namespace Nimbal
