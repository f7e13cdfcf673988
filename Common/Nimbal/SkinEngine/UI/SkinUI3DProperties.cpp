/*
 * Publishes a view's OpenGL texts by pairing each property name with a getter of the view. A
 * wrapper stores the view's address and the getter instead of a text, so the view must stay alive
 * for as long as the wrappers are read.
 */
#include "Nimbal/SkinEngine/UI/SkinUI3DProperties.h"

#include <string>

#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"

namespace Nimbal {
namespace SkinEngine {

using GUI::OpenGL::COpenGLWidgetBase;

namespace {

typedef DataModel::TConstCaptureValueWrapper<COpenGLWidgetBase, DataModel::Objects::IConstStringInfo,
                                             DataModel::Objects::CStringInfo, const char*>
    CGLStringWrapper;

}  // namespace

bool PublishOpenGLStrings(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                          COpenGLWidgetBase& view) {
  const char* id = GetPublishingId(attributes);
  // Having no id to publish under counts as success, not as a refusal.
  if (!id) return true;
  const std::pair<const char*, const char* (COpenGLWidgetBase::*)() const> rows[] = {
      {"vendor", &COpenGLWidgetBase::GetVendor},
      {"renderer", &COpenGLWidgetBase::GetRenderer},
      {"version", &COpenGLWidgetBase::GetVersion}};
  bool result = true;
  for (const auto& row : rows) {
    // For the id "scope" the first row gives "scope.vendor".
    const std::string name = DataModel::MakePropertyName(id, nullptr, row.first);
    // The lambda makes the wrapper for one name, and the text it receives becomes the wrapper's
    // info record. Since the call stands left of &&, a refused name does not keep the later rows
    // from being tried.
    result = PublishModelConstString(factory, name, [&](const char* text) {
      auto* wrapper = new CGLStringWrapper(&view, row.second, nullptr, nullptr, nullptr);
      wrapper->GetInfoRecord().CopyFrom(DataModel::Objects::CStringInfo(text));
      return wrapper;
    }) && result;
  }
  return result;
}

}  // namespace SkinEngine
}  // namespace Nimbal
