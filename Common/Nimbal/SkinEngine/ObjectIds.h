/*
 * Maps interface types to two things at compile time: the identifier used to query a dynamic
 * object for that interface, and the index of the word that names it in messages. One macro line
 * per interface writes both specializations, so the two cannot get out of step. Look-up templates
 * can then work from the interface type alone.
 */
#pragma once
// The identifiers under which published model objects carry each of their
// interfaces (members of their dynamic objects), and the kind word of each
// interface in look-up messages.

#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace SkinEngine {

// Kind words, by ObjectKind.
enum ObjectKind {
  // The values index kObjectKindWords, so a new kind needs its word at the same position in that
  // array.
  kKindParamInfo,
  kKindParam,
  kKindCurve,
  kKindSurface,
  kKindString,
  kKindCollection,
  kKindConstParam,
  kKindConstCurve,
  kKindConstSurface,
  kKindConstString,
  kKindConstCollection,
  kKindAction,
  // Has to stay last: its value, 12, is the number of words and thus the array's size. It is not a
  // valid index itself.
  kKindNone
};
extern const char* const kObjectKindWords[kKindNone];

// Left undefined on purpose of the mapping: using an interface that has no line below is a compile
// error, not a wrong word.
template <class T>
struct TObjectKind;

}  // namespace SkinEngine

// Has to be used directly inside Nimbal, because it specializes templates of both Runtime and
// SkinEngine. Id is a bare member name of Runtime::ClassIds and may differ from the interface's
// name, as it does for ICaptureParam.
#define NIMBAL_SKIN_OBJECT_ID(Interface, Id, Kind)     \
  template <>                                         \
  struct Runtime::TClassId<Interface> {               \
    static const char* Get() { return Runtime::ClassIds::Id; } \
  };                                                  \
  template <>                                         \
  struct SkinEngine::TObjectKind<Interface> {         \
    static const int kKind = Kind;                    \
  };

// This interface and the next have no kind word, so their kind must not be used to index the
// array.
NIMBAL_SKIN_OBJECT_ID(Core::IValueChangedEventProvider, IValueChangedEventProvider, SkinEngine::kKindNone)
NIMBAL_SKIN_OBJECT_ID(Core::IRefreshTime, IRefreshTime, SkinEngine::kKindNone)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::IConstParamInfo, IConstParamInfo, SkinEngine::kKindParamInfo)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::ICaptureParam, TICaptureObjectParam, SkinEngine::kKindParam)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::ICaptureCurve, TICaptureObjectCurve, SkinEngine::kKindCurve)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::ICaptureSurface, TICaptureObjectSurface, SkinEngine::kKindSurface)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::ICaptureString, TICaptureObjectString, SkinEngine::kKindString)
NIMBAL_SKIN_OBJECT_ID(DataModel::ICollection, ICollection, SkinEngine::kKindCollection)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::IConstCaptureParam, TIConstCaptureObjectParam, SkinEngine::kKindConstParam)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::IConstCaptureCurve, TIConstCaptureObjectCurve, SkinEngine::kKindConstCurve)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::IConstCaptureSurface, TIConstCaptureObjectSurface,
                      SkinEngine::kKindConstSurface)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::IConstCaptureString, TIConstCaptureObjectString,
                      SkinEngine::kKindConstString)
NIMBAL_SKIN_OBJECT_ID(DataModel::IConstCollection, IConstCollection, SkinEngine::kKindConstCollection)
NIMBAL_SKIN_OBJECT_ID(DataModel::Objects::IConstAction, IConstAction, SkinEngine::kKindAction)

#undef NIMBAL_SKIN_OBJECT_ID

}  // namespace Nimbal
