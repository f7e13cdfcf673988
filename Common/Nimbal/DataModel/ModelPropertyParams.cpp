/*
 * Turns properties of live objects into float parameters in two steps: a record with name, range,
 * default and type is filled first, then copied into a newly allocated wrapper that holds the
 * target's address and pointers to its getter and, where it can be written, its setter. The
 * creators differ mainly in where the default comes from and in whether an event is handed over.
 * Defaults are taken once, during creation, and nothing here updates them when the target changes
 * later.
 */
#include "Nimbal/DataModel/ModelPropertyParams.h"

#include <algorithm>

#include "Nimbal/DataModel/Objects/EnumToText.h"

namespace Nimbal {
namespace DataModel {

using Objects::CParamInfo;

namespace {

CParamInfo MakeRecord(const char* name, float min, float max, float defaultValue, int type, const char* unit,
                      const char* valueTexts) {
  return MakePropertyRecord(name, min, max, defaultValue, type, unit, valueTexts);
}

// The two texts are listed with the one for false first, matching the values 0 and 1: a paused
// recorder gets the default 1 with "running;paused".
CParamInfo MakeBoolRecord(const char* name, bool value, const char* valueTexts) {
  return MakeRecord(name, 0.0f, 1.0f, value ? 1.0f : 0.0f, Objects::eParamTypeBoolean, nullptr, valueTexts);
}

// The record is copied into the wrapper's own, so callers can pass a temporary. Returning the same
// pointer lets a creator allocate, describe and hand over the wrapper in one expression.
template <class W>
W* Publish(W* wrapper, const CParamInfo& record) {
  wrapper->GetInfoRecord().CopyFrom(record);
  return wrapper;
}

// Both recorders pause through their common base; 1 means paused.
template <class W, class Recorder>
W* CreatePaused(Recorder& target, const char* name) {
  // Pointers to members of the base convert implicitly to pointers to members of the derived
  // recorder, so one template serves both recorder types. The language forbids that conversion if
  // the base becomes virtual or ambiguous.
  return Publish(new W(&target, &Objects::COverTimeRecorder::IsPaused, &Objects::COverTimeRecorder::SetPaused, nullptr,
                       nullptr, nullptr, nullptr, nullptr),
                 MakeBoolRecord(name, target.IsPaused(), "running;paused"));
}

}  // namespace

CParamInfo MakePropertyRecord(const char* name, float min, float max, float defaultValue, int type,
                              const char* unit, const char* valueTexts) {
  CParamInfo record;
  record.SetName(name);
  record.SetMin(min);
  record.SetMax(max);
  if (unit) record.SetUnit(unit);
  // The creators in this file pass texts for booleans only; numeric records keep the text
  // conversion a new record starts with.
  if (valueTexts) record.SetValueToText(new Objects::CEnumToText(valueTexts), true);
  record.SetDefault(defaultValue);
  record.SetType(type);
  return record;
}

// The dot is written even when parts are missing: "a", "x_" and "count" give "a.x_count", while a
// null id gives ".x_count". The null checks are needed because building or extending a std::string
// from a null pointer is undefined.
std::string MakePropertyName(const char* id, const char* prefix, const char* word) {
  return std::string(id ? id : "") + "." + (prefix ? prefix : "") + (word ? word : "");
}

// The flag only decides whether the wrapper receives the target's event; the getter and setter are
// bound either way.
CEnableParamWrapper* CreateEnableParam(Core::IEnable& target, const char* name, bool followEvent) {
  return Publish(new CEnableParamWrapper(&target, &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled,
                                         nullptr, nullptr,
                                         followEvent ? &target.GetEnableChangedEventProvider() : nullptr, nullptr,
                                         nullptr),
                 MakeBoolRecord(name, target.IsEnabled(), "disabled;enabled"));
}

CReverseParamWrapper* CreateReverseParam(IReverse& target, const char* name) {
  return Publish(new CReverseParamWrapper(&target, &IReverse::IsReversed, &IReverse::SetReverse, nullptr, nullptr,
                                          &target.GetReverseChangedEventProvider(), nullptr, nullptr),
                 MakeBoolRecord(name, target.IsReversed(), "normal;reverse"));
}

// The default comes from the caller because the target may already run at the skin's period: with
// 500 before and 100 set by the skin, passing 500 keeps 500 as the default.
CRefreshTimeParamWrapper* CreateRefreshTimeParam(Core::IRefreshTime& target, const char* name, int defaultMs) {
  return Publish(new CRefreshTimeParamWrapper(&target, &Core::IRefreshTime::GetRefreshTime,
                                              &Core::IRefreshTime::SetRefreshTime, nullptr, nullptr, nullptr,
                                              nullptr, nullptr),
                 MakeRecord(name, 0.0f, 1000000.0f, static_cast<float>(defaultMs), Objects::eParamTypeInteger, "ms",
                            nullptr));
}

CCollectionCountParamWrapper* CreateCollectionCountParam(Containers::ICount& target,
                                                         Core::IEventProvider* countChanged, const char* name,
                                                         int count, int minCount, int maxCount) {
  // Only the record's default is clamped; the target's count is not touched here. With limits 1 to
  // 8, a count of 12 gives 8 and 0 gives 1. Should the limits be reversed, maxCount wins.
  const int clamped = std::min(std::max(count, minCount), maxCount);
  return Publish(new CCollectionCountParamWrapper(&target, &Containers::IConstCount::GetCount,
                                                  &Containers::ICount::SetCount, nullptr, nullptr, countChanged,
                                                  nullptr, nullptr),
                 MakeRecord(name, static_cast<float>(minCount), static_cast<float>(maxCount),
                            static_cast<float>(clamped), Objects::eParamTypeInteger, nullptr, nullptr));
}

// No event is handed over, so the wrapper is not told through one when the mode is set directly on
// the link.
CLinkModeParamWrapper* CreateModeParam(Objects::CCaptureParamLink& target, const char* name) {
  return Publish(new CLinkModeParamWrapper(&target, &Objects::CCaptureParamLink::IsDiffMode,
                                           &Objects::CCaptureParamLink::SetDiffMode, nullptr, nullptr, nullptr,
                                           nullptr, nullptr),
                 MakeBoolRecord(name, target.IsDiffMode(), "normal;diff"));
}

CConnectionModeParamWrapper* CreateModeParam(Objects::CCaptureParamConnection& target, const char* name) {
  return Publish(new CConnectionModeParamWrapper(&target, &Objects::CCaptureParamConnection::IsDiffMode,
                                                 &Objects::CCaptureParamConnection::SetDiffMode, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr),
                 MakeBoolRecord(name, target.IsDiffMode(), "normal;diff"));
}

// The wrapper type appears only in the template's return type and cannot be deduced, so it is
// named; the recorder type follows from the argument.
CCurvePauseParamWrapper* CreatePausedParam(Objects::CCurveFromParamOverTime& target, const char* name) {
  return CreatePaused<CCurvePauseParamWrapper>(target, name);
}

CSurfacePauseParamWrapper* CreatePausedParam(Objects::CCaptureSurfaceFromCurveOverTime& target, const char* name) {
  return CreatePaused<CSurfacePauseParamWrapper>(target, name);
}

// No setter is bound. The default is the count at creation, unclamped.
CForEachCountParamWrapper* CreateForEachCountParam(Containers::IConstCount& target, Core::IEventProvider* countChanged,
                                                   const char* name) {
  return Publish(new CForEachCountParamWrapper(&target, &Containers::IConstCount::GetCount, countChanged, nullptr,
                                               nullptr),
                 MakeRecord(name, 0.0f, kLargestPropertyCount, static_cast<float>(target.GetCount()),
                            Objects::eParamTypeInteger, nullptr, nullptr));
}

// The default ignores the model's current state: a wrapper made while the model is enabled has the
// getter returning true against a default of 0.
CAliveParamWrapper* CreateAliveParam(Core::IConstEnable& model) {
  return Publish(new CAliveParamWrapper(&model, &Core::IConstEnable::IsEnabled,
                                        &model.GetEnableChangedEventProvider(), nullptr, nullptr),
                 MakeBoolRecord("alive", false, "asleep;alive"));
}

}  // namespace DataModel
}  // namespace Nimbal
