/*
 * Keeps the two texts in strings of its own and notifies subscribers only after the new text is
 * stored, so a handler that reads the description sees the new value.
 */
#include "Nimbal/DataModel/ObjectInfo.h"

namespace Nimbal {
namespace DataModel {

CObjectInfo::CObjectInfo(const char* name, const char* comment) : m_name(name), m_comment(comment) {}

// Reads through the interface getters and notifies nobody.
CObjectInfo::CObjectInfo(const CObjectInfo& other)
    : IConstObjectInfo(), IObjectInfo(), m_changedEvent(), m_name(other.GetName()), m_comment(other.GetComment()) {}

CObjectInfo::~CObjectInfo() {}

void CObjectInfo::SetName(const char* name) {
  m_name.Assign(name);
  NotifyChanged();
}

void CObjectInfo::SetComment(const char* comment) {
  m_comment.Assign(comment);
  NotifyChanged();
}

// Both texts are in place before the single notification, so no subscriber sees a new name beside
// an old comment.
void CObjectInfo::CopyFrom(const IConstObjectInfo& source) {
  CopyNameAndComment(source);
  NotifyChanged();
}

void CObjectInfo::CopyNameAndComment(const IConstObjectInfo& source) {
  // Assign copies before it releases, so the source may be this description.
  m_name.Assign(source.GetName());
  m_comment.Assign(source.GetComment());
}

}  // namespace DataModel
}  // namespace Nimbal
