/*
 * Adds a default text to the name and comment held by the base record; writers store first and
 * notify last, so a listener reads the finished record.
 */
#include "Nimbal/DataModel/Objects/StringInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CStringInfo::CStringInfo(const char* name, const char* comment, const char* defaultText)
    : CObjectInfo(name, comment), m_default(defaultText) {}

// The virtual interface bases are constructed by the most derived class, hence their explicit
// mention.
CStringInfo::CStringInfo(const CStringInfo& other)
    : IConstObjectInfo(), IConstStringInfo(), CObjectInfo(other), m_default(other.m_default) {}

void CStringInfo::SetDefault(const char* text) {
  m_default.Assign(text);
  NotifyChanged();
}

void CStringInfo::CopyFrom(const IConstStringInfo& source) {
  CopyNameAndComment(source);
  m_default.Assign(source.GetDefault());  // Assign copies before it frees
  NotifyChanged();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
