// The attribute readers shared by the MODEL element handlers and the GUI
// element handlers: attribute texts to settings of data objects, plus the
// property parameters that publish some of those settings.

#include <cstring>
#include <string>

#include "Nimbal/Core/CharStringTokenizer.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/ParamTextEnumValueBuilderString.h"
#include "Nimbal/DataModel/Objects/ParamValueCurve.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;

namespace {

// prefix + name; a null prefix adds nothing.
std::string Prefixed(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }

// Prefix "x_" and name "min" look up "x_min". The result is null when that attribute is absent,
// which callers test or pass on.
const char* GetAttribute(const CSkinModelFactory::IConstNamedAttributes& attributes, const char* prefix,
                         const char* name) {
  return attributes.GetAttribute(Prefixed(prefix, name).c_str());
}

// An empty id counts as no id. The readers below apply their settings either way and use this test
// only to decide whether a property can be published under the id.
bool HasId(const CSkinModelFactory::IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  return id && *id;
}

// The part of a printf conversion between "%" and "f" that stays harmless:
// flags, a width of at most two digits and a precision of at most two digits.
// A skin's "%9999999f" or "%1.2.3f" never reaches the formatter.
bool IsValueFormat(const char* text) {
  if (*text == 0) return false;
  const char* p = text;
  // The test for zero comes first because strchr also finds the terminating zero, which would
  // carry p past the end of the text.
  for (int flags = 0; *p != 0 && std::strchr("-+ 0", *p) != nullptr; ++p)
    if (++flags > 4) return false;
  // A leading 0 was already taken as a flag: "08.3" passes as flag 0, width 8 and precision 3,
  // while "123" fails on its third digit.
  for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
    if (++digits > 2) return false;
  if (*p == '.') {
    ++p;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
      if (++digits > 2) return false;
  }
  // Anything left over refuses the text, so a length modifier, a "*" or a second "%" cannot slip
  // in before the "f".
  return *p == 0;
}

// Builds the same semicolon-separated form that ReferenceIdList splits: "a" and then "b" give
// "a;b". Duplicates are kept, and an id that itself contains a semicolon would split into two.
void AppendId(Core::CCharString& list, const char* id) {
  if (list.GetLength() > 0) list += ";";
  list += id;
}

}  // namespace

// A missing or unknown type text gives float. "enumeration" shares the integer type, so
// ReadParamInfo has to look at the text again to tell the two apart.
int CSkinModelFactory::ReadParamType(const IConstNamedAttributes& attributes, const char* name) {
  const char* type = attributes.GetAttribute(name);
  if (!type) return DataModel::Objects::eParamTypeFloat;
  if (std::strcmp(type, "boolean") == 0) return DataModel::Objects::eParamTypeBoolean;
  if (std::strcmp(type, "integer") == 0 || std::strcmp(type, "enumeration") == 0) {
    return DataModel::Objects::eParamTypeInteger;
  }
  return DataModel::Objects::eParamTypeFloat;
}

// The type goes first because it can set the range that min and max fall back to. The result is
// false only when publishing the enumeration texts fails; a wrong number of values merely warns.
bool CSkinModelFactory::ReadParamInfo(DataModel::Objects::IParamInfo& info, const IConstNamedAttributes& attributes,
                                      const char* prefix) {
  const std::string type = Prefixed(prefix, "type");
  info.SetType(ReadParamType(attributes, type.c_str()));
  if (info.GetType() == DataModel::Objects::eParamTypeBoolean ||
      info.GetType() == DataModel::Objects::eParamTypeResetTrigger) {
    // Set before min and max are read, so a boolean without them gets 0 to 1 and one that writes
    // them still has its own.
    info.SetMin(0.0f);
    info.SetMax(1.0f);
  }
  const std::string max = Prefixed(prefix, "max");
  const bool maxGiven = attributes.GetAttribute(max.c_str()) != nullptr;
  // The current value is the fallback, so an absent attribute keeps what info already holds. Unit,
  // name and comment have no such fallback: their setters get null.
  info.SetMax(CNamedAttributes::GetFloatAttribute(attributes, max.c_str(), info.GetMax()));
  info.SetMin(CNamedAttributes::GetFloatAttribute(attributes, Prefixed(prefix, "min").c_str(), info.GetMin()));
  info.SetDefault(
      CNamedAttributes::GetFloatAttribute(attributes, Prefixed(prefix, "default").c_str(), info.GetDefault()));
  info.SetUnit(GetAttribute(attributes, prefix, "unit"));
  ReadNameAndComment(info, attributes, prefix);

  bool result = true;
  const char* values = GetAttribute(attributes, prefix, "enum_values");
  if (values && CNamedAttributes::IsAttributeEqual(attributes, type.c_str(), "enumeration")) {
    // Values are counted by their separators: "Off;Low;High" has two, so with min 0 the max
    // becomes 2 and with min 1 it becomes 3. If the skin also wrote max 5 with min 0, the warning
    // appears and 2 still wins. A trailing semicolon counts as one more value.
    int separators = 0;
    for (const char* c = values; *c; ++c) separators += *c == ';';
    if (maxGiven && static_cast<float>(separators) != info.GetMax() - info.GetMin()) {
      Log(Core::IMessageLog::kWarning, "the number of values in the enumeration list is different from specified "
                                       "min/max range");
    }
    // The list decides the range.
    info.SetMax(info.GetMin() + static_cast<float>(separators));
    auto* builder = new DataModel::Objects::CParamTextEnumValueBuilderString(&info);
    builder->SetValue(values);
    builder->GetStringInfo().SetName("Enum Values");
    if (HasId(attributes)) {
      const std::string name = std::string(attributes.GetAttribute("id")) + (prefix ? prefix : "") + ".enum_values";
      result = m_model->AddString(name.c_str(), static_cast<DataModel::Objects::ICaptureString*>(builder), 7, true);
    } else {
      delete builder;
    }
  }
  return result;
}

bool CSkinModelFactory::ReadNameAndComment(DataModel::IObjectInfo& info, const IConstNamedAttributes& attributes,
                                           const char* prefix) {
  info.SetName(GetAttribute(attributes, prefix, "name"));
  info.SetComment(GetAttribute(attributes, prefix, "comment"));
  return true;
}

// A refused format leaves the one valueToText already has, since SetFormat is not called; ".2" is
// accepted and becomes "%.2f". Both cases return true.
bool CSkinModelFactory::ReadValueFormatAttributes(DataModel::Objects::CParamValueToText& valueToText,
                                                  const IConstNamedAttributes& attributes) {
  if (const char* format = attributes.GetAttribute("value_format")) {
    if (IsValueFormat(format)) {
      valueToText.SetFormat((std::string("%") + format + "f").c_str());
    } else {
      LogElementMessage(Core::IMessageLog::kWarning,
                        (std::string(", '") + format + "' : Invalid value format. Using default.").c_str());
    }
  }
  // An absent content leaves the template alone, but the two settings after it are written on
  // every call: without their attributes they become false and -1.
  if (const char* content = attributes.GetAttribute("content")) valueToText.SetTemplate(content);
  valueToText.SetUnitPrefixes(CNamedAttributes::IsAttributeEqual(attributes, "value_suffix", "true"));
  valueToText.SetSignificantDigits(CNamedAttributes::GetIntAttribute(attributes, "significant_digits", -1));
  return true;
}

// Only the text "false" disables; a missing attribute or another text enables. The setting is
// applied before the id test, so an element without an id gets it too and merely publishes no
// property.
bool CSkinModelFactory::ReadEnabledAttribute(Core::IEnable& target, const IConstNamedAttributes& attributes,
                                             const char* prefix) {
  target.SetEnabled(!CNamedAttributes::IsAttributeEqual(attributes, Prefixed(prefix, "enabled").c_str(), "false"));
  if (!HasId(attributes)) return true;
  return PublishModelProperty(*this, DataModel::MakePropertyName(attributes.GetAttribute("id"), prefix, "enabled"),
                              [&target](const char* name) { return DataModel::CreateEnableParam(target, name); });
}

// The opposite default to ReadEnabledAttribute: only "true" reverses, and a missing attribute
// switches reversal off even if target had it on.
bool CSkinModelFactory::ReadReverseAttribute(DataModel::IReverse& target, const IConstNamedAttributes& attributes,
                                             const char* prefix) {
  target.SetReverse(CNamedAttributes::IsAttributeEqual(attributes, Prefixed(prefix, "reverse").c_str(), "true"));
  if (!HasId(attributes)) return true;
  return PublishModelProperty(*this, DataModel::MakePropertyName(attributes.GetAttribute("id"), prefix, "reverse"),
                              [&target](const char* name) { return DataModel::CreateReverseParam(target, name); });
}

bool CSkinModelFactory::ReadRefreshTimeAttribute(Core::IRefreshTime& target, const IConstNamedAttributes& attributes,
                                                 const char* name) {
  if (!name) name = "refresh_time_ms";
  // Must be read before SetRefreshTime: an object at 50 with a skin value of 20 is set to 20,
  // while 50 is passed on as the parameter's default. It is also the fallback, so an absent
  // attribute sets the same period again.
  const int before = target.GetRefreshTime();
  target.SetRefreshTime(CNamedAttributes::GetIntAttribute(attributes, name, before));
  if (!HasId(attributes)) return true;
  // The parameter's default is the period the object had before the skin set it.
  return PublishModelProperty(*this, DataModel::MakePropertyName(attributes.GetAttribute("id"), nullptr, name),
                              [&target, before](const char* property) {
                                return DataModel::CreateRefreshTimeParam(target, property, before);
                              });
}

// Whole texts are compared, so "log" never matches "log3" and the table order does not matter. A
// missing or unknown name gives linear; another curve name needs only a new row.
int CSkinModelFactory::ReadResponseCurve(const IConstNamedAttributes& attributes, const char* name) {
  using namespace DataModel::Objects;
  static const struct {
    const char* text;
    int code;
  } kCurves[] = {{"log3", eParamValueCurveLog3},        {"log2", eParamValueCurveLog2},
                 {"log1", eParamValueCurveLog1},        {"square_root", eParamValueCurveSquareRoot},
                 {"log", eParamValueCurveLog},          {"exp", eParamValueCurveExp},
                 {"square", eParamValueCurveSquare},    {"exp1", eParamValueCurveExp1},
                 {"exp2", eParamValueCurveExp2},        {"exp3", eParamValueCurveExp3}};
  if (const char* text = attributes.GetAttribute(name)) {
    for (const auto& curve : kCurves) {
      if (std::strcmp(text, curve.text) == 0) return curve.code;
    }
  }
  return eParamValueCurveLinear;
}

DataModel::Objects::MuxFunction CSkinModelFactory::ReadMuxFunction(const IConstNamedAttributes& attributes) {
  return DataModel::Objects::MuxFunctionByName(attributes.GetAttribute("mux_function"));
}

// Reads the same attribute as ReadMuxFunction but accepts just four signs. Each match allocates a
// new object that nothing here keeps, so it passes to the caller, who must also expect null.
Math::IFunction* CSkinModelFactory::ReadCurveOperation(const IConstNamedAttributes& attributes) {
  using namespace Math;
  const char* text = attributes.GetAttribute("mux_function");
  if (!text) return nullptr;
  if (std::strcmp(text, "+") == 0) return new TFunctionsOperation<&FunctionsLibrary::Sum>();
  if (std::strcmp(text, "-") == 0) return new TFunctionsOperation<&FunctionsLibrary::Difference>();
  if (std::strcmp(text, "/") == 0) return new TFunctionsOperation<&FunctionsLibrary::Division>();
  if (std::strcmp(text, "*") == 0) return new TFunctionsOperation<&FunctionsLibrary::Product>();
  return nullptr;
}

namespace {

// Both texts present and non-empty; otherwise the message names the second
// attribute unless only the first is missing.
bool ReadIdPair(const CSkinModelFactory& factory, const CSkinModelFactory::IConstNamedAttributes& attributes,
                const char* first, const char* second, const char* what, Core::CCharString& a, Core::CCharString& b) {
  // Both outputs are assigned before the check, so after a failure they hold whatever was read,
  // not their earlier contents.
  a = attributes.GetAttribute(first);
  b = attributes.GetAttribute(second);
  if (a.GetLength() > 0 && b.GetLength() > 0) return true;
  const char* missing = b.GetLength() == 0 ? second : first;
  factory.LogElementMessage(Core::IMessageLog::kError,
                            (std::string(": invalid ") + what + ", missing " + missing + " attribute.").c_str());
  return false;
}

}  // namespace

bool CSkinModelFactory::ReadLinkIds(const IConstNamedAttributes& attributes, Core::CCharString& from,
                                    Core::CCharString& to) {
  return ReadIdPair(*this, attributes, "from", "to", "link", from, to);
}

bool CSkinModelFactory::ReadConnectionIds(const IConstNamedAttributes& attributes, Core::CCharString& id1,
                                          Core::CCharString& id2) {
  return ReadIdPair(*this, attributes, "id1", "id2", "connection", id1, id2);
}

// The flags are independent: an id with both set goes into both lists, one with neither into none.
// The id is the caller's and is not read from the attributes.
void CSkinModelFactory::RecordPersistentAndExposed(const char* id, const IConstNamedAttributes& attributes) {
  if (CNamedAttributes::IsAttributeEqual(attributes, "persistent", "true")) AddPersistentId(id);
  if (CNamedAttributes::IsAttributeEqual(attributes, "exposed", "true")) AddExposedId(id);
}

void CSkinModelFactory::ReferenceIdList(const char* ids) {
  const Core::CCharString list(ids);
  Core::CCharStringTokenizer fields(list, ';');
  for (fields.First(); !fields.IsAtEnd(); fields.Next()) m_exposure->AddReference(fields.GetToken().GetString());
}

// One reference is enough even when both flags are set, unlike the two lists of
// RecordPersistentAndExposed.
void CSkinModelFactory::ReferencePersistentOrExposedId(const IConstNamedAttributes& attributes) {
  if (CNamedAttributes::IsAttributeEqual(attributes, "persistent", "true") ||
      CNamedAttributes::IsAttributeEqual(attributes, "exposed", "true")) {
    ExposeAttributeId(attributes, "id");
  }
}

void CSkinModelFactory::AddPersistentId(const char* id) { AppendId(m_persistentIds, id); }

void CSkinModelFactory::AddExposedId(const char* id) { AppendId(m_exposedIds, id); }

}  // namespace SkinEngine
}  // namespace Nimbal
