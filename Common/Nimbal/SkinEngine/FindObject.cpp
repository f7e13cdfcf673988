/*
 * Finds an object by identifier, asks it for an interface by class id and casts the answer to the
 * requested type. FindMember does the look-up and the reporting for every type; the FindObject
 * template adds only the class id and the kind that selects the word in the message.
 */
#include "Nimbal/SkinEngine/FindObject.h"

#include <string>

namespace Nimbal {
namespace SkinEngine {

// Indexed by kind, so the order must follow the kind enumeration. A kind added without its word
// would leave a null entry at the end.
const char* const kObjectKindWords[kKindNone] = {"parameter info",       "parameter",
                                                 "curve",                "surface",
                                                 "string",               "collection",
                                                 "read only parameter",  "read only curve",
                                                 "read only surface",    "read only string",
                                                 "read only collection", "action"};

namespace {

// A null dictionary gives null without a report, as there is no log to write to. An object found
// without the interface is reported differently from a missing one, for example "vol: Unknown
// curve identifier (wrong object type)."
void* FindMember(ISkinDynamicObjectsDictionary* dictionary, const char* identifier, bool report,
                 const char* member, int kind) {
  if (!dictionary) return nullptr;
  // Null both when no report is wanted and when the dictionary has no log, so one test below
  // covers both.
  Core::IMessageLog* log = report ? dictionary->GetMessageLog() : nullptr;
  const char* shown = identifier ? identifier : "";
  Runtime::IDynamicObject* object = dictionary->Find(identifier);
  if (!object) {
    if (log) log->Log(Core::IMessageLog::kError, (std::string(shown) + ": Unknown identifier (object does not exist).").c_str(), 0);
    return nullptr;
  }
  void* found = object->GetMember(member);
  if (!found && log) {
    std::string text = std::string(shown) + ": Unknown " + kObjectKindWords[kind] + " identifier (wrong object type).";
    log->Log(Core::IMessageLog::kError, text.c_str(), 0);
  }
  return found;
}

}  // namespace

// The cast from void* holds only if GetMember returns a pointer that was converted to exactly this
// T for this class id.
template <class T>
T* FindObject(ISkinDynamicObjectsDictionary* dictionary, const char* identifier, bool report) {
  return static_cast<T*>(
      FindMember(dictionary, identifier, report, Runtime::TClassId<T>::Get(), TObjectKind<T>::kKind));
}

// The template's body is visible in this file alone, so an interface without an instantiation here
// fails at link time.
#define NIMBAL_FIND_OBJECT(T) \
  template T* FindObject<T>(ISkinDynamicObjectsDictionary*, const char*, bool);
NIMBAL_FIND_OBJECT(DataModel::Objects::IConstParamInfo)
NIMBAL_FIND_OBJECT(DataModel::Objects::ICaptureParam)
NIMBAL_FIND_OBJECT(DataModel::Objects::ICaptureCurve)
NIMBAL_FIND_OBJECT(DataModel::Objects::ICaptureSurface)
NIMBAL_FIND_OBJECT(DataModel::Objects::ICaptureString)
NIMBAL_FIND_OBJECT(DataModel::ICollection)
NIMBAL_FIND_OBJECT(DataModel::Objects::IConstCaptureParam)
NIMBAL_FIND_OBJECT(DataModel::Objects::IConstCaptureCurve)
NIMBAL_FIND_OBJECT(DataModel::Objects::IConstCaptureSurface)
NIMBAL_FIND_OBJECT(DataModel::Objects::IConstCaptureString)
NIMBAL_FIND_OBJECT(DataModel::IConstCollection)
NIMBAL_FIND_OBJECT(DataModel::Objects::IConstAction)
#undef NIMBAL_FIND_OBJECT

}  // namespace SkinEngine
}  // namespace Nimbal
