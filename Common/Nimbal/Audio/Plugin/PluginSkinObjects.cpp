/*
 * Walks a plug-in's connections and builds polled proxies for the objects whose names the exposure
 * record asks for, handing them to the skin model. RegisterPluginSkinObjects drives it: input
 * parameters first, then the output vectors, then MIDI. PublishPolled serves inputs and outputs
 * alike, while a MIDI mapping first needs a wrapper that presents each of its fields as a
 * parameter. Change commands are attached once a proxy exists, through helpers the model owns too.
 * The proxies work on the plug-in's objects by reference, so those objects must outlive them.
 */
#include "Nimbal/Audio/Plugin/PluginSkinObjects.h"

#include <cstdio>
#include <string>

#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Audio/Plugin/PluginSettingParams.h"
#include "Nimbal/CoreUtilities/CallbackHelper.h"
#include "Nimbal/CoreUtilities/DestroyAdapter.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/ObjectIds.h"
#include "Nimbal/SkinEngine/SkinModel.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

const char* const kSurfaceOutputPrefix = "dsp.output_surface";

namespace {

using DataModel::Objects::CCaptureParamTimerProxy;
using DataModel::Objects::CConstCaptureParamTimerProxy;
using SkinEngine::ISkinModel;
using SkinEngine::ISkinModelExposure;

// Joins prefix, index and suffix: ("midi.input", 2, ".") gives "midi.input2.". Sixteen characters
// hold any 32-bit index with its sign and terminator.
std::string IndexedName(const char* prefix, int index, const char* suffix = "") {
  char number[16];
  std::snprintf(number, sizeof(number), "%d", index);
  return std::string(prefix) + number + suffix;
}

int GetMask(ISkinModelExposure* exposure, EExposureQuery query, const std::string& name) {
  return GetExposureMask(exposure, query, name.c_str());
}

template <class T>
void Adopt(ISkinModel& model, T* object) {
  // Passes ownership to the model through an adapter. An object goes either here or to an add call
  // whose last argument is true; doing both would delete it twice.
  model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<T>(object));
}

// Connects the command to the proxy's value-changed event for the model's
// lifetime. Adopted after the proxy, so the model destroys it first.
template <class Proxy>
void Subscribe(ISkinModel& model, Proxy& proxy, Core::ICommand* command) {
  // Callers pass optional commands straight through; a null one creates no helper at all.
  if (!command) return;
  Adopt(model, new CoreUtilities::CCallbackHelper(&proxy.GetValueChangedEventProvider(), command));
}

// The add operations of the model, one per proxy kind.
bool Publish(ISkinModel& m, const char* id, CCaptureParamTimerProxy* p, int mask) {
  // The cast names the interface under which the model takes the proxy, and the final true hands
  // over ownership. The overloads let PublishPolled choose the add operation by proxy type alone.
  return m.AddParam(id, static_cast<SkinEngine::SkinModelTypes::IParamTimerProxy*>(p), mask, true);
}
bool Publish(ISkinModel& m, const char* id, CConstCaptureParamTimerProxy* p, int mask) {
  return m.AddConstParam(id, static_cast<SkinEngine::SkinModelTypes::IConstParamTimerProxy*>(p), mask, true);
}
bool Publish(ISkinModel& m, const char* id, DataModel::CConstCaptureCurveTimerProxy* p, int mask) {
  return m.AddConstCurve(id, static_cast<SkinEngine::SkinModelTypes::IConstCurveTimerProxy*>(p), mask, true);
}
bool Publish(ISkinModel& m, const char* id, DataModel::CConstCaptureStringTimerProxy* p, int mask) {
  return m.AddConstString(id, static_cast<SkinEngine::SkinModelTypes::IConstStringTimerProxy*>(p), mask, true);
}
bool Publish(ISkinModel& m, const char* id, DataModel::CConstCaptureSurfaceTimerProxy* p, int mask) {
  return m.AddConstSurface(id, static_cast<SkinEngine::SkinModelTypes::IConstSurfaceTimerProxy*>(p), mask, true);
}

// Creates the polled proxy of one plug-in object when its name or its pause
// switch is referred to, publishes both as referred, and returns the proxy
// (null when nothing refers to it). A proxy referred to only through its pause
// switch is adopted by the model without being published: handing it to an
// add operation with mask 0 would delete it under the switch.
template <class Proxy, class Source>
Proxy* PublishPolled(ISkinModel& model, ISkinModelExposure* exposure, EExposureQuery query, const std::string& name,
                     Source& source) {
  // The object and its switch are asked about separately. If only "dsp.input0.paused" is referred
  // to, mask is 0 and pauseMask is not: the proxy is still created and polled, but only the switch
  // gets a name in the model.
  const int mask = GetMask(exposure, query, name);
  const std::string pauseName = name + ".paused";
  const int pauseMask = GetMask(exposure, eParamQuery, pauseName);
  if (mask == 0 && pauseMask == 0) return nullptr;
  Proxy* proxy = new Proxy(source, model.GetTimerProvider());
  if (mask != 0) {
    Publish(model, name.c_str(), proxy, mask);
  } else {
    Adopt(model, proxy);
  }
  if (pauseMask != 0) {
    // The switch acts on the proxy it is given, so it can only be made once the proxy exists and
    // has an owner.
    model.AddParam(pauseName.c_str(), CreatePauseParam(*proxy, pauseName.c_str()), pauseMask, true);
  }
  return proxy;
}

// Publishes a whole vector under prefix and index, so the third curve becomes "dsp.output_curve2".
// A null vector publishes nothing. The returned proxies are ignored because outputs have no
// commands to attach.
template <class Proxy, class Vector>
void PublishOutputs(ISkinModel& model, ISkinModelExposure* exposure, EExposureQuery query, const char* prefix,
                    const Vector* outputs) {
  if (!outputs) return;
  for (int n = 0; n < outputs->GetCount(); ++n) {
    // Gives the proxy a mutable reference to an element of a const vector. The reference has to be
    // stripped before the const, since remove_const leaves a reference to a const type unchanged.
    auto& source = const_cast<typename std::remove_const<
        typename std::remove_reference<decltype(outputs->GetAt(n))>::type>::type&>(outputs->GetAt(n));
    PublishPolled<Proxy>(model, exposure, query, IndexedName(prefix, n), source);
  }
}

// The five fields of the mappings of one direction; a controller holding more
// settings than there are parameters publishes only those with a parameter.
template <class Params>
void PublishMIDISettings(ISkinModel& model, ISkinModelExposure* exposure, const char* prefix,
                         Containers::IVector<IMIDICCSetting>& settings, const Params& params,
                         Core::ICommand* first, Core::ICommand* second, Core::ICommand* own) {
  // Settings and parameters are paired by index, so the loop must stay within both; this count
  // keeps GetAt(n) valid for params as well.
  const int count = GetMappedMIDICCSettingsCount(settings, params.GetCount());
  for (int n = 0; n < count; ++n) {
    const IConstParamInfo& info = params.GetAt(n).GetInfo();
    for (int f = 0; f < eMIDICCFieldCount; ++f) {
      const EMIDICCSettingField field = static_cast<EMIDICCSettingField>(f);
      // For index 1 and the field named "cc" this gives "midi.input1.cc". The mask is asked for
      // before anything is created, so an unreferenced field costs only the lookup.
      const std::string name = IndexedName(prefix, n, ".") + GetMIDICCSettingFieldName(field);
      const int mask = GetMask(exposure, eParamQuery, name);
      if (mask == 0) continue;
      IPublishedSettingParam* wrapper = CreateMIDICCSettingParam(settings.GetAt(n), info, field);
      if (!wrapper) continue;
      // The proxy takes the wrapper by reference and does not own it, so the wrapper is given to
      // the model separately, before the proxy is built on it.
      Adopt(model, wrapper);
      CCaptureParamTimerProxy* proxy = new CCaptureParamTimerProxy(*wrapper, model.GetTimerProvider());
      Publish(model, name.c_str(), proxy, mask);
      Subscribe(model, *proxy, first);
      Subscribe(model, *proxy, second);
      // The caller's direction decides this command: third for input mappings, fourth for output
      // mappings. Unlike input parameters, mapping fields are subscribed without a check of the
      // parameter type.
      Subscribe(model, *proxy, own);
    }
  }
}

void PublishMIDI(IMIDIController& midi, ISkinModel& model, ISkinModelExposure* exposure,
                 const IPluginGUIConnections& connections, Core::ICommand* first, Core::ICommand* second,
                 Core::ICommand* third, Core::ICommand* fourth) {
  // The last-message proxy needs a timer by reference, so without a provider its three names are
  // left out, while the mappings below are still processed.
  if (System::ITimerProvider* timers = model.GetTimerProvider()) {
    auto* lastMessage = new CConstMIDICCMessageTimerProxy(midi.GetLastMessage(), *timers);
    Adopt(model, lastMessage);
    auto* object = new Runtime::CDynamicObject();
    // False because the model already owns lastMessage through Adopt; the dynamic object only
    // exposes its refresh time. It is added whatever the record says, unlike the channel and
    // number below.
    object->AddInterface<Core::IRefreshTime>(lastMessage, false);
    model.GetAllObjects().Add("midi.last_message", object, true);
    const char* const channelName = "midi.last_message.channel";
    const char* const ccName = "midi.last_message.cc";
    // Both parameters read from the one lastMessage proxy, so they share its polling. A mask of 0
    // skips the creation.
    if (const int mask = GetMask(exposure, eParamQuery, channelName)) {
      model.AddConstParam(channelName, CreateLastMessageChannelParam(*lastMessage, "Channel", 1), mask, true);
    }
    if (const int mask = GetMask(exposure, eParamQuery, ccName)) {
      model.AddConstParam(ccName, CreateLastMessageNumberParam(*lastMessage, "CC"), mask, true);
    }
  }
  if (InputParams* inputs = connections.GetInputParams()) {
    PublishMIDISettings(model, exposure, "midi.input", midi.GetInputSettings(), *inputs, first, second, third);
  }
  if (OutputParams* outputs = connections.GetOutputParams()) {
    PublishMIDISettings(model, exposure, "midi.output", midi.GetOutputSettings(), *outputs, first, second, fourth);
  }
}

}  // namespace

// A result of 0 means the name is not referred to, which callers take as the signal to create
// nothing under it.
int GetExposureMask(SkinEngine::ISkinModelExposure* exposure, EExposureQuery query, const char* name) {
  if (!exposure) return 7;
  switch (query) {
    case eCurveQuery:
      return exposure->GetCurveFlags(name);
    case eStringQuery:
      return exposure->GetFlags(name);
    case eSurfaceQuery:
      return exposure->GetSurfaceFlags(name);
    default:
      return exposure->GetParamFlags(name);
  }
}

void RegisterPluginSkinObjects(const IPluginGUIConnections& connections, SkinEngine::ISkinModel& model,
                               SkinEngine::ISkinModelExposure* exposure, Core::ICommand* first,
                               Core::ICommand* second, Core::ICommand* third, Core::ICommand* fourth) {
  if (InputParams* inputs = connections.GetInputParams()) {
    for (int n = 0; n < inputs->GetCount(); ++n) {
      CCaptureParamTimerProxy* proxy = PublishPolled<CCaptureParamTimerProxy>(
          model, exposure, eParamQuery, IndexedName("dsp.input", n), inputs->GetAt(n));
      // Null means that neither the input nor its pause switch is referred to. An input wanted
      // only for its switch does have a proxy, so its changes still reach the commands.
      if (!proxy) continue;
      Subscribe(model, *proxy, first);
      if (proxy->GetInfo().GetType() != DataModel::Objects::eParamTypeResetTrigger) Subscribe(model, *proxy, second);
    }
  }
  OutputParams* outputs = connections.GetOutputParams();
  // A null output vector ends the registration here, before curves, strings, surfaces and MIDI; an
  // empty one lets them go on.
  if (!outputs) return;
  PublishOutputs<CConstCaptureParamTimerProxy>(model, exposure, eParamQuery, "dsp.output", outputs);
  PublishOutputs<DataModel::CConstCaptureCurveTimerProxy>(model, exposure, eCurveQuery, "dsp.output_curve",
                                                          connections.GetCurves());
  PublishOutputs<DataModel::CConstCaptureStringTimerProxy>(model, exposure, eStringQuery, "dsp.output_string",
                                                           connections.GetStrings());
  PublishOutputs<DataModel::CConstCaptureSurfaceTimerProxy>(model, exposure, eSurfaceQuery, kSurfaceOutputPrefix,
                                                            connections.GetSurfaces());
  if (IMIDIController* midi = connections.GetMIDIController()) {
    PublishMIDI(*midi, model, exposure, connections, first, second, third, fourth);
  }
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
