/*
 * Keeps the description of a parameter as one record and tells listeners about edits. Construction
 * and copying both leave a formatter in place: the given one, a clone of the source's, or a
 * default chosen by type. Setters write the field first and notify afterwards, so a listener that
 * reads the record sees the new value. A copy does not share its formatter with its source, so
 * either may be destroyed first.
 */
#include "Nimbal/DataModel/Objects/ParamInfo.h"

#include <cmath>

namespace Nimbal {
namespace DataModel {
namespace Objects {

IParamValueToText* CParamInfo::CreateDefaultValueToText(int type) {
  // Whole-number types print without decimals: 2 reads "2" as an integer but "2.00" as a float. A
  // code outside the enumeration is printed like a float.
  const bool whole = type == eParamTypeBoolean || type == eParamTypeInteger || type == eParamTypeResetTrigger;
  return new CParamValueToText(whole ? "%.0f" : "%.2f", false, "{value}");
}

IParamValueToText* CParamInfo::CloneOrDefault(const IConstParamInfo& source) {
  const IParamValueToText* formatter = source.GetValueToText();
  return formatter != nullptr ? formatter->Clone() : CreateDefaultValueToText(source.GetType());
}

// The owned flag counts only for a formatter passed in. A default made here is owned even when
// owned is false, since nobody else could delete it.
CParamInfo::CParamInfo(int type, float min, float max, float defaultValue, const char* name, const char* unit,
                       const char* comment, IParamValueToText* formatter, bool owned)
    : m_type(type),
      m_name(name),
      m_unit(unit),
      m_comment(comment),
      m_min(min),
      m_max(max),
      m_default(defaultValue),
      m_valueToText(formatter != nullptr ? formatter : CreateDefaultValueToText(type),
                    formatter != nullptr ? owned : true) {}

CParamInfo::CParamInfo(const CParamInfo& other)
    : IConstObjectInfo(),
      IConstParamInfo(),
      IObjectInfo(),
      IParamInfo(),
      m_type(other.m_type),
      m_name(other.m_name),
      m_unit(other.m_unit),
      m_comment(other.m_comment),
      m_min(other.m_min),
      m_max(other.m_max),
      m_default(other.m_default),
      m_valueToText(CloneOrDefault(other), true) {}

CParamInfo::CParamInfo(const IConstParamInfo& other)
    : m_type(other.GetType()),
      m_name(other.GetName()),
      m_unit(other.GetUnit()),
      m_comment(other.GetComment()),
      m_min(other.GetMin()),
      m_max(other.GetMax()),
      m_default(other.GetDefault()),
      m_valueToText(CloneOrDefault(other), true) {}

CParamInfo::~CParamInfo() {}

// The formatter is left alone: a float record turned into an integer keeps printing "%.2f" until
// another formatter is set.
void CParamInfo::SetType(int type) {
  if (type == m_type) return;
  m_type = type;
  NotifyChanged();
}

void CParamInfo::SetName(const char* name) {
  m_name.Assign(name);
  NotifyChanged();
}

void CParamInfo::SetUnit(const char* unit) {
  m_unit.Assign(unit);
  NotifyChanged();
}

void CParamInfo::SetComment(const char* comment) {
  m_comment.Assign(comment);
  NotifyChanged();
}

void CParamInfo::SetMin(float min) {
  // NaN needs its own test because it is unequal even to itself, so the comparison alone would let
  // it through on each call.
  if (std::isnan(min) || min == m_min) return;
  m_min = min;
  NotifyChanged();
}

void CParamInfo::SetDefault(float value) {
  if (std::isnan(value) || value == m_default) return;
  m_default = value;
  NotifyChanged();
}

void CParamInfo::SetMax(float max) {
  if (std::isnan(max) || max == m_max) return;
  m_max = max;
  NotifyChanged();
}

void CParamInfo::SetValueToText(IParamValueToText* formatter, bool owned) {
  // The holder keeps an object that is set again; it stays owned once given to us.
  if (formatter != nullptr && formatter == m_valueToText.Get()) owned = owned || m_valueToText.IsOwned();
  // An owned formatter that is set again with owned false arrives here with true, so the record
  // still deletes it.
  m_valueToText.Set(formatter, owned);
  NotifyChanged();
}

void CParamInfo::CopyFrom(const IConstParamInfo& source) {
  // The clone is made before the held formatter goes, so the source may be this record.
  IParamValueToText* formatter = CloneOrDefault(source);
  // The fields are written directly and not through the setters, which would notify listeners
  // while the record is half copied.
  m_comment.Assign(source.GetComment());
  m_default = source.GetDefault();
  m_max = source.GetMax();
  m_min = source.GetMin();
  m_name.Assign(source.GetName());
  m_type = source.GetType();
  m_unit.Assign(source.GetUnit());
  m_valueToText.Set(formatter, true);
  NotifyChanged();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
