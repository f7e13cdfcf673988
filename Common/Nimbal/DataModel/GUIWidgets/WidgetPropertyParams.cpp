/*
 * Builds parameter wrappers around properties of widgets, viewers and controls. Each factory binds
 * a new wrapper to its target's member functions and change events, then has Publish fill in the
 * record made by MakeRecord. Most defaults are read from the target at that moment, and later
 * changes of the property leave the record as it is. The wrappers keep pointers to target and
 * events, so the target must outlive them.
 */
#include "Nimbal/DataModel/GUIWidgets/WidgetPropertyParams.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Objects::CParamInfo;

namespace {

// 2^31: the float nearest to the largest int.
const float kLargestCount = 2147483648.0f;

// The record is a temporary of the calling factory, so its content is taken over before the
// factory returns. The template hands back the wrapper's concrete type.
template <class W>
W* Publish(W* wrapper, const CParamInfo& record) {
  wrapper->GetInfoRecord().CopyFrom(record);
  return wrapper;
}

CParamInfo MakeRecord(const char* name, float min, float max, float defaultValue, int type,
                      const char* valueTexts = nullptr) {
  return MakePropertyRecord(name, min, max, defaultValue, type, nullptr, valueTexts);
}

}  // namespace

// Only a getter is bound, so there is no way to write. The two nulls stand where
// CreateViewerValueParam passes its capture events.
CMouseOverParamWrapper* CreateMouseOverParam(GUI::IWidgetBase& widget, const char* name) {
  return Publish(new CMouseOverParamWrapper(&widget, &GUI::IWidgetBase::IsMouseOver, &widget.GetMouseOverChangedEvent(),
                                            nullptr, nullptr),
                 MakeRecord(name, 0.0f, 1.0f, 0.0f, Objects::eParamTypeBoolean));
}

// The nulls take the places of the capture methods and capture events that CreateControlValueParam
// fills: setting the focus has no gesture around it.
CFocusParamWrapper* CreateFocusParam(GUI::IObject& widget, const char* name) {
  return Publish(new CFocusParamWrapper(&widget, &GUI::IObject::HasFocus, &GUI::IObject::SetFocus, nullptr, nullptr,
                                        &widget.GetFocusChangedEvent(), nullptr, nullptr),
                 MakeRecord(name, 0.0f, 1.0f, 0.0f, Objects::eParamTypeBoolean));
}

// A widget at opacity 0.5 when this runs gets a default of 0.5.
COpacityParamWrapper* CreateOpacityParam(GUI::IObject& widget, const char* name) {
  return Publish(new COpacityParamWrapper(&widget, &GUI::IObject::GetOpacity, &GUI::IObject::SetOpacity, nullptr,
                                          nullptr, &widget.GetOpacityChangedEvent(), nullptr, nullptr),
                 MakeRecord(name, 0.0f, 1.0f, widget.GetOpacity(), Objects::eParamTypeFloat));
}

// Listeners can therefore be notified while the flag still reads the same. The name is fixed here,
// unlike in the other factories.
CPushedParamWrapper* CreatePushedParam(CPushableWidgetState& state) {
  // The state value changes with every look (hover, focus ...), not only with the pushed flag.
  return Publish(
      new CPushedParamWrapper(&state, &CPushableWidgetState::IsPushed, &CPushableWidgetState::SetPushed, nullptr,
                              nullptr, &state.GetValueChangedEventProvider(), nullptr, nullptr),
      MakeRecord("Pushed", 0.0f, 1.0f, state.IsPushed() ? 1.0f : 0.0f, Objects::eParamTypeBoolean, "up;down"));
}

// The range starts at 1 and maxZoom is taken unchecked, so the caller must pass at least 1 to keep
// the range in order.
CViewerConfigParamWrapper* CreateZoomParam(Controls::IParamViewerConfig& config, const char* name, float maxZoom) {
  typedef Controls::IParamViewerConfig C;
  return Publish(new CViewerConfigParamWrapper(&config, &C::GetZoom, &C::SetZoom, nullptr, nullptr,
                                               &config.GetZoomChangedEventProvider(), nullptr, nullptr),
                 MakeRecord(name, 1.0f, maxZoom, config.GetZoom(), Objects::eParamTypeFloat));
}

// Zoom and offset share one wrapper type; only the bound members and the event tell them apart.
CViewerConfigParamWrapper* CreateOffsetParam(Controls::IParamViewerConfig& config, const char* name) {
  typedef Controls::IParamViewerConfig C;
  return Publish(new CViewerConfigParamWrapper(&config, &C::GetOffset, &C::SetOffset, nullptr, nullptr,
                                               &config.GetOffsetChangedEventProvider(), nullptr, nullptr),
                 MakeRecord(name, 0.0f, 1.0f, config.GetOffset(), Objects::eParamTypeFloat));
}

// The count passes through a float in the record, which is exact up to 16777216; 16777217 would
// already be rounded to 16777216.
CPositionsCountParamWrapper* CreatePositionsCountParam(Controls::IParamViewerConfig& config, const char* name) {
  typedef Controls::IParamViewerConfig C;
  // No change event of its own: the wrapper announces its writes.
  return Publish(new CPositionsCountParamWrapper(&config, &C::GetEffectivePositionsCount, &C::SetPositionsCount,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr),
                 MakeRecord(name, 0.0f, kLargestCount, static_cast<float>(config.GetEffectivePositionsCount()),
                            Objects::eParamTypeInteger));
}

// The position can't be set through this wrapper, yet the viewer's capture events are relayed, so
// a listener can tell when a gesture starts and ends.
CViewerValueParamWrapper* CreateViewerValueParam(Controls::IParamViewer& viewer, const char* name) {
  return Publish(new CViewerValueParamWrapper(
                     &viewer, &Controls::IParamViewer::GetPosition, &viewer.GetPositionChangedEventProvider(),
                     &viewer.GetBeginCaptureEventProvider(), &viewer.GetEndCaptureEventProvider()),
                 MakeRecord(name, 0.0f, 1.0f, viewer.GetPosition(), Objects::eParamTypeFloat));
}

// The one factory here that binds capture methods: a caller can open a gesture, write positions
// and close it through the wrapper.
CControlValueParamWrapper* CreateControlValueParam(Controls::CParamControl& control, const char* name) {
  typedef Controls::CParamControl C;
  return Publish(
      new CControlValueParamWrapper(&control, &C::GetPosition, &C::SetPosition, &C::BeginCapture, &C::EndCapture,
                                    &control.GetPositionChangedEventProvider(), &control.GetBeginCaptureEventProvider(),
                                    &control.GetEndCaptureEventProvider()),
      MakeRecord(name, 0.0f, 1.0f, control.GetPosition(), Objects::eParamTypeFloat));
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
