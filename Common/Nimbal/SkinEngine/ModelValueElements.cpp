/*
 * Works in two passes over the MODEL elements. The pre-parse handlers report to the exposure which
 * identifiers an element refers to; the parse handlers then ask it for the flags of their own
 * identifier and build the object only when these are not 0. A built object goes to the model, and
 * link commands queued on the factory connect its sources later, so a source may be declared
 * further down in the skin. The two passes have to agree on the attributes they read: a source
 * that pass 1 did not report may never be created, and the later look-up would then not find it.
 */
#include "Nimbal/SkinEngine/ModelValueElements.h"

#include <memory>
#include <string>

#include "Nimbal/CoreUtilities/DestroyAdapter.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/OverTimeRecorder.h"
#include "Nimbal/DataModel/Objects/ParametrizedCaptureObject.h"
#include "Nimbal/DataModel/Objects/ValueAtPointParam.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "Nimbal/SkinEngine/EventConnector.h"
#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"
#include "Nimbal/SkinEngine/FormulaVariables.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using namespace DataModel::Objects;

namespace {

// Five seconds, used by both recorders when the element gives no duration_ms.
const int kDefaultRecordDurationMs = 5000;

// The pointer is tested first, so a missing attribute and an empty one both count as no text.
bool HasText(const char* text) { return text && *text; }

// Only a missing attribute gets the fallback; one that is present but empty is returned as it
// stands.
const char* Attribute(const IConstNamedAttributes& attributes, const char* name, const char* fallback) {
  const char* text = attributes.GetAttribute(name);
  return text ? text : fallback;
}

// Logs and returns false in one step, so a handler can leave with "return Fail(...)".
bool Fail(CSkinModelFactory& factory, const char* message) {
  factory.Log(Core::IMessageLog::kError, message);
  return false;
}

// ---- Pass 1: references only ----

bool PreParseObject(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // PARAM, STRING and CURVE name no source objects, so their own identifier is all that pass 1 has
  // to report.
  factory.ReferencePersistentOrExposedId(attributes);
  return true;
}

// Compiles the formula as pass 1 does (the variables are always "x" and "y")
// and refers to every name it uses.
template <class I>
bool PreParseFormula(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                     Math::TIParametrizedFunction<I>* (*compile)(const char*)) {
  // An element without an id passes here, and none of its formula's names are reported; the parse
  // handler is the one that fails it.
  if (!HasText(attributes.GetAttribute("id"))) return true;
  // This compiled copy serves only to list names and is freed on return; pass 2 compiles the text
  // again for the object itself.
  std::unique_ptr<Math::TIParametrizedFunction<I>> formula(compile(attributes.GetAttribute("formula")));
  // The result is held back rather than returned at once, so the element's own identifier is still
  // referenced when the formula is reported as bad.
  const bool compiled = ReportFormulaVariables(*factory.GetExposure(), formula.get());
  factory.ReferencePersistentOrExposedId(attributes);
  return compiled;
}

// Binds the variable name to give the one-argument signature PreParseFormula expects. A constant
// has no variable, so ParseParametrizedConstant is passed there directly.
Math::TIParametrizedFunction<Math::IFunction>* CompileCurveOfX(const char* formula) {
  return ParseFunction(formula, "x");
}

Math::TIParametrizedFunction<Math::IBinaryFunction>* CompileSurfaceOfXY(const char* formula) {
  return ParseBinaryFunction(formula, "x", "y");
}

bool PreParseFormulaParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseFormula<Math::IConstant>(factory, attributes, &ParseParametrizedConstant);
}

bool PreParseFormulaCurve(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseFormula<Math::IFunction>(factory, attributes, &CompileCurveOfX);
}

bool PreParseFormulaSurface(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseFormula<Math::IBinaryFunction>(factory, attributes, &CompileSurfaceOfXY);
}

// Exposes the objects named by the given attributes, then references the element's own identifier.
// It does not check that the attributes are present; the parse handlers do that.
bool PreParseIds(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                 std::initializer_list<const char*> names) {
  for (const char* name : names) factory.ExposeAttributeId(attributes, name);
  factory.ReferencePersistentOrExposedId(attributes);
  return true;
}

bool PreParseCurveValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseIds(factory, attributes, {"curve_id", "x_param_id"});
}

// The same three attributes that OnSurfaceValueParam looks up. A source attribute added there has
// to be listed here too, or its object may have no flags in pass 2 and not be created.
bool PreParseSurfaceValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseIds(factory, attributes, {"surface_id", "x_param_id", "y_param_id"});
}

bool PreParseParamRecorder(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseIds(factory, attributes, {"param_id"});
}

bool PreParseCurveRecorder(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  return PreParseIds(factory, attributes, {"curve_id"});
}

// ---- Pass 2 ----

bool OnParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create parameter, id field is empty.");
  // Flags of 0 mean that nothing refers to this parameter or its sub-names. That is no error, so
  // the handler succeeds without creating anything.
  const int flags = factory.GetExposure()->GetParamFlags(id);
  if (flags == 0) return true;
  CCaptureParam* param = new CCaptureParam();
  // A failure here is remembered, not returned: the parameter is still added and recorded, so
  // references to it can be resolved.
  const bool infoOk = factory.ReadParamInfo(param->GetParamInfo(), attributes, nullptr);
  // Has to follow ReadParamInfo, which supplies the default, and comes before the script is
  // connected, so this first assignment does not run the script.
  param->SetValue(param->GetInfo().GetDefault());
  if (!factory.GetModel()->AddParam(id, param, flags, true)) return false;
  factory.RecordPersistentAndExposed(id, attributes);
  // From here the parameter stays in the model although the element fails; it just gets no
  // value-changed script.
  if (!infoOk) return false;
  ISkinScriptHost* scripts = factory.GetScriptHost();
  const char* script = attributes.GetAttribute("on_value_changed_script");
  if (scripts && script) {
    // Without a handler from the host the parameter still works and the element succeeds.
    if (Core::ICommand* handler = scripts->CreateValueChangedHandler(id, script)) {
      // The model takes the handler through an adapter, because the event provider is only given a
      // plain pointer to it.
      factory.GetModel()->AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(handler));
      param->GetValueChangedEventProvider().Connect(handler);
      // Gives the model the means to undo the connection; the connector refers to both the
      // parameter's provider and the handler, so it depends on the two of them.
      factory.GetModel()->AddDisconnectable(new CEventConnector(&param->GetValueChangedEventProvider(), handler),
                                            true);
    }
  }
  return true;
}

bool OnString(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create string, id field is empty.");
  // A string asks for its flags with GetFlags, while parameters, curves and surfaces use the
  // variant for their kind.
  const int flags = factory.GetExposure()->GetFlags(id);
  if (flags == 0) return true;
  CCaptureString* text = new CCaptureString();
  // The default goes into the information first, since the value set below is read back from
  // there.
  text->GetStringInfo().SetDefault(attributes.GetAttribute("default"));
  factory.ReadNameAndComment(text->GetStringInfo(), attributes, nullptr);
  text->SetValue(text->GetInfo().GetDefault());
  // A taken identifier is reported by the dictionary; the element still succeeds.
  factory.GetModel()->AddString(id, static_cast<ICaptureString*>(text), flags, true);
  factory.RecordPersistentAndExposed(id, attributes);
  return true;
}

bool OnCurve(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create curve, id field is empty.");
  const int flags = factory.GetExposure()->GetCurveFlags(id);
  if (flags == 0) return true;
  CCaptureCurve* curve = new CCaptureCurve();
  // One attribute list describes both axes, told apart by the prefixes "x_" and "y_".
  bool result = factory.ReadParamInfo(curve->GetCurveInfo().GetXInfo(), attributes, "x_");
  // The call stands left of && so that the Y attributes are read even when the X ones failed. The
  // same order is used wherever results are combined below.
  result = factory.ReadParamInfo(curve->GetCurveInfo().GetYInfo(), attributes, "y_") && result;
  // The curve starts flat at the Y default: with a default of 0.5 it gives 0.5 for any x until
  // something else is set.
  curve->SetValue(Math::CConstantFunction(curve->GetInfo().GetYInfo().GetDefault()));
  result = factory.GetModel()->AddCurve(id, static_cast<ICaptureCurve*>(curve), flags, true) && result;
  factory.RecordPersistentAndExposed(id, attributes);
  return result;
}

// The deferred commands that bind each variable of a formula object, values
// first, then curves, then surfaces.
template <class Object>
void QueueFormulaVariables(CSkinModelFactory& factory, Object* object) {
  // Nothing to bind without a formula.
  if (!object->GetFormula()) return;
  const SFormulaVariables variables = ListFormulaVariables(*object->GetFormula());
  ISkinDynamicObjectsDictionary* dictionary = factory.GetDictionary();
  // A formula listing the values a and b and the curve c queues three commands, in the order a, b,
  // c. They hold a plain pointer to the object, which therefore has to live until they have run.
  for (const std::string& name : variables.values) {
    factory.AddLinkCommand(new TConnectByRefWithIdCommand<Object, IConstCaptureParam>(
        dictionary, object, &Object::ConnectValueParameter, name.c_str()));
  }
  for (const std::string& name : variables.curves) {
    factory.AddLinkCommand(new TConnectByRefWithIdCommand<Object, IConstCaptureCurve>(
        dictionary, object, &Object::ConnectCurveParameter, name.c_str()));
  }
  for (const std::string& name : variables.surfaces) {
    factory.AddLinkCommand(new TConnectByRefWithIdCommand<Object, IConstCaptureSurface>(
        dictionary, object, &Object::ConnectSurfaceParameter, name.c_str()));
  }
}

// An added formula object is recorded and gets its variables' commands.
template <class Object>
bool FinishFormulaObject(CSkinModelFactory& factory, const char* id, const IConstNamedAttributes& attributes,
                         Object* object, bool added) {
  // Only an object the model accepted gets commands, as they would otherwise point to an object
  // nobody publishes.
  if (added) {
    factory.RecordPersistentAndExposed(id, attributes);
    QueueFormulaVariables(factory, object);
  }
  return added;
}

bool OnFormulaParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create param, id field is empty.");
  // Owned here until the object takes it over, so the early returns below free it.
  std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
      ParseParametrizedConstant(attributes.GetAttribute("formula")));
  // Checked before the flags, so a bad formula fails the element even when nothing refers to its
  // identifier.
  if (!formula) return Fail(factory, "Cannot create param, invalid formula.");
  const int flags = factory.GetExposure()->GetParamFlags(id);
  if (flags == 0) return true;
  // release() passes ownership of the formula to the new parameter. No start value is set, because
  // the value comes from the formula.
  CParametrizedCaptureParam* param = new CParametrizedCaptureParam(formula.release());
  const bool infoOk = factory.ReadParamInfo(param->GetParamInfo(), attributes, nullptr);
  const bool added =
      factory.GetModel()->AddConstParam(id, static_cast<SkinModelTypes::IConstParamWrapper*>(param), flags, true);
  // Finishing comes first in the &&, so variables are bound even when the information was faulty;
  // that failure only shows in the result.
  return FinishFormulaObject(factory, id, attributes, param, added) && infoOk;
}

bool OnFormulaCurve(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create curve, id field is empty.");
  // The formula's free variable is called "x" unless the element names another; other names in the
  // text are looked up as objects.
  std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
      ParseFunction(attributes.GetAttribute("formula"), Attribute(attributes, "variable", "x")));
  if (!formula) return Fail(factory, "Cannot create curve, invalid formula.");
  const int flags = factory.GetExposure()->GetCurveFlags(id);
  if (flags == 0) return true;
  CParametrizedCaptureCurve* curve = new CParametrizedCaptureCurve(formula.release());
  bool result = factory.ReadParamInfo(curve->GetCurveInfo().GetXInfo(), attributes, "x_");
  result = factory.ReadParamInfo(curve->GetCurveInfo().GetYInfo(), attributes, "y_") && result;
  const bool added =
      factory.GetModel()->AddConstCurve(id, static_cast<SkinModelTypes::IConstCurveWrapper*>(curve), flags, true);
  return FinishFormulaObject(factory, id, attributes, curve, added) && result;
}

bool OnFormulaSurface(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create surface, id field is empty.");
  // As for a curve, but with two free variables, each of which can be renamed on its own.
  std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
      ParseBinaryFunction(attributes.GetAttribute("formula"), Attribute(attributes, "x_variable", "x"),
                          Attribute(attributes, "y_variable", "y")));
  if (!formula) return Fail(factory, "Cannot create surface, invalid formula.");
  const int flags = factory.GetExposure()->GetSurfaceFlags(id);
  if (flags == 0) return true;
  CParametrizedCaptureSurface* surface = new CParametrizedCaptureSurface(formula.release());
  CSurfaceInfo& info = surface->GetSurfaceInfo();
  // All three axes are read whatever the earlier ones returned; one failure makes the whole result
  // false.
  bool result = factory.ReadParamInfo(info.GetXInfo(), attributes, "x_");
  result = factory.ReadParamInfo(info.GetYInfo(), attributes, "y_") && result;
  result = factory.ReadParamInfo(info.GetZInfo(), attributes, "z_") && result;
  const bool added = factory.GetModel()->AddConstSurface(
      id, static_cast<SkinModelTypes::IConstSurfaceWrapper*>(surface), flags, true);
  return FinishFormulaObject(factory, id, attributes, surface, added) && result;
}

bool OnCurveValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create curve, id field is empty.");
  const int flags = factory.GetExposure()->GetParamFlags(id);
  if (flags == 0) return true;
  ISkinModel& model = *factory.GetModel();
  // The not-found objects stand in as sources from the start, so the parameter has something to
  // read before the link commands run and when a look-up fails.
  CCaptureCurveValueParam* param = new CCaptureCurveValueParam(&model.GetNotFoundCurve(), &model.GetNotFoundParam());
  // Added before the sources are examined, so a missing source attribute below fails the element
  // but leaves the parameter published.
  if (!model.AddConstParam(id, static_cast<SkinModelTypes::IConstParamWrapper*>(param), flags, true)) return false;
  const char* curveId = attributes.GetAttribute("curve_id");
  const char* xId = attributes.GetAttribute("x_param_id");
  // Only an absent attribute counts as missing; an empty one is queued and looked up like any
  // other identifier.
  if (curveId) {
    factory.AddLinkCommand(new TConnectCommand<CCaptureCurveValueParam, IConstCaptureCurve>(
        factory.GetDictionary(), param, &CCaptureCurveValueParam::SetCurve, curveId));
    if (xId) {
      factory.AddLinkCommand(new TConnectCommand<CCaptureCurveValueParam, IConstCaptureParam>(
          factory.GetDictionary(), param, &CCaptureCurveValueParam::SetXParam, xId));
      return true;
    }
  }
  // Reached when either attribute is absent. With only curve_id given, the curve command is
  // already queued and X stays on the not-found parameter.
  return Fail(factory, "Cannot create curve, an id field is missing.");
}

bool OnSurfaceValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create surface, id field is empty.");
  const int flags = factory.GetExposure()->GetParamFlags(id);
  if (flags == 0) return true;
  ISkinModel& model = *factory.GetModel();
  CCaptureSurfaceValueParam* param = new CCaptureSurfaceValueParam(
      &model.GetNotFoundSurface(), &model.GetNotFoundParam(), &model.GetNotFoundParam());
  if (!model.AddConstParam(id, static_cast<SkinModelTypes::IConstParamWrapper*>(param), flags, true)) return false;
  typedef TConnectCommand<CCaptureSurfaceValueParam, IConstCaptureParam> CParamCommand;
  // With surface_id and y_param_id but no x_param_id, only the surface is queued: the Y identifier
  // is not used, both coordinates stay on the not-found parameter, and the element fails.
  const char* surfaceId = attributes.GetAttribute("surface_id");
  const char* xId = attributes.GetAttribute("x_param_id");
  const char* yId = attributes.GetAttribute("y_param_id");
  // Each is queued only when the ones before it were there.
  if (surfaceId) {
    factory.AddLinkCommand(new TConnectCommand<CCaptureSurfaceValueParam, IConstCaptureSurface>(
        factory.GetDictionary(), param, &CCaptureSurfaceValueParam::SetSurface, surfaceId));
    if (xId) {
      factory.AddLinkCommand(
          new CParamCommand(factory.GetDictionary(), param, &CCaptureSurfaceValueParam::SetXParam, xId));
      if (yId) {
        factory.AddLinkCommand(
            new CParamCommand(factory.GetDictionary(), param, &CCaptureSurfaceValueParam::SetYParam, yId));
        return true;
      }
    }
  }
  return Fail(factory, "Cannot create surface, an id field is missing.");
}

// The settings both recorders read before they are added; false when the
// refresh-time property could not be published.
template <class Recorder, class Info>
bool ReadRecorder(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Recorder& recorder,
                  Info& info) {
  recorder.SetDuration(CNamedAttributes::GetIntAttribute(attributes, "duration_ms", kDefaultRecordDurationMs));
  // Kept for the caller, so that name, comment and paused state are still read after a failure.
  const bool refresh = factory.ReadRefreshTimeAttribute(recorder, attributes, nullptr);
  info.SetComment(attributes.GetAttribute("comment"));
  info.SetName(attributes.GetAttribute("name"));
  // A recorder runs unless the element says paused="true"; a missing attribute leaves it running.
  recorder.SetPaused(CNamedAttributes::IsAttributeEqual(attributes, "paused", "true"));
  return refresh;
}

// The recorder's source: looked up at the MODEL close, or a missing-attribute
// error (the recorder then keeps recording the not-found object).
template <class Recorder, class Source, class M>
bool QueueRecorderSource(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Recorder* recorder,
                         const char* attribute, M member, const char* missing) {
  // Recorder and Source are named by the caller, since Source cannot be deduced from the
  // arguments; the type of the member pointer can.
  const char* sourceId = attributes.GetAttribute(attribute);
  if (!sourceId) return Fail(factory, missing);
  factory.AddLinkCommand(new TConnectCommand<Recorder, Source>(factory.GetDictionary(), recorder, member, sourceId));
  return true;
}

// Makes the recorder's paused state available as a parameter when its name is referred to. The
// lambda may hold the recorder by reference because PublishModelProperty calls it before
// returning.
template <class Recorder>
bool PublishPaused(CSkinModelFactory& factory, const char* id, Recorder& recorder) {
  return PublishModelProperty(factory, DataModel::MakePropertyName(id, nullptr, "paused"),
                              [&recorder](const char* name) { return DataModel::CreatePausedParam(recorder, name); });
}

bool OnCurveFromParamOverTime(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create curve, id field is empty.");
  const int flags = factory.GetExposure()->GetCurveFlags(id);
  if (flags == 0) return true;
  ISkinModel& model = *factory.GetModel();
  // The timer provider comes from the model, and the not-found parameter is what gets recorded
  // until Connect supplies the real source.
  CCurveFromParamOverTime* curve = new CCurveFromParamOverTime(model.GetTimerProvider(), &model.GetNotFoundParam());
  // The settings are in place before the curve is published, so nobody can look it up with the
  // duration or paused state unset.
  const bool refresh = ReadRecorder(factory, attributes, *curve, curve->GetCurveInfo());
  if (!model.AddConstCurve(id, static_cast<SkinModelTypes::IConstCurveWrapper*>(curve), flags, true)) return false;
  factory.RecordPersistentAndExposed(id, attributes);
  // The result is held back so that a missing param_id does not keep the paused property from
  // being published.
  bool result = QueueRecorderSource<CCurveFromParamOverTime, IConstCaptureParam>(
      factory, attributes, curve, "param_id", &CCurveFromParamOverTime::Connect,
      "Cannot create curve, an id field is missing.");
  // A refresh-time failure ends the element here: the curve stays in the model with its source
  // queued, but without a paused property.
  if (!refresh) return false;
  return PublishPaused(factory, id, *curve) && result;
}

bool OnSurfaceFromCurveOverTime(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return false;
  const int flags = factory.GetExposure()->GetSurfaceFlags(id);
  if (flags == 0) return true;
  ISkinModel& model = *factory.GetModel();
  CCaptureSurfaceFromCurveOverTime* surface =
      new CCaptureSurfaceFromCurveOverTime(model.GetTimerProvider(), &model.GetNotFoundCurve());
  // Same sequence as the parameter recorder: settings, add, record, queue the source, then publish
  // paused. Here the source is a curve, and the recording is a surface.
  const bool refresh = ReadRecorder(factory, attributes, *surface, surface->GetSurfaceInfo());
  if (!model.AddConstSurface(id, static_cast<SkinModelTypes::IConstSurfaceWrapper*>(surface), flags, true)) {
    return false;
  }
  factory.RecordPersistentAndExposed(id, attributes);
  bool result = QueueRecorderSource<CCaptureSurfaceFromCurveOverTime, IConstCaptureCurve>(
      factory, attributes, surface, "curve_id", &CCaptureSurfaceFromCurveOverTime::Connect,
      "Cannot create surface, an id field is missing.");
  if (!refresh) return false;
  return PublishPaused(factory, id, *surface) && result;
}

}  // namespace

// Ties each element name to its pass 1 and pass 2 handler. The pre-parse handler has to report the
// source attributes that the parse handler beside it reads, so the two are changed together.
void RegisterModelValueElements(CSkinModelFactory& factory) {
  factory.AddElement({"PARAM", &PreParseObject, {}, &OnParam, {}});
  factory.AddElement({"STRING", &PreParseObject, {}, &OnString, {}});
  factory.AddElement({"CURVE", &PreParseObject, {}, &OnCurve, {}});
  factory.AddElement({"FORMULA_PARAM", &PreParseFormulaParam, {}, &OnFormulaParam, {}});
  factory.AddElement({"FORMULA_CURVE", &PreParseFormulaCurve, {}, &OnFormulaCurve, {}});
  factory.AddElement({"FORMULA_SURFACE", &PreParseFormulaSurface, {}, &OnFormulaSurface, {}});
  factory.AddElement({"CURVE_VALUE_PARAM", &PreParseCurveValueParam, {}, &OnCurveValueParam, {}});
  factory.AddElement({"SURFACE_VALUE_PARAM", &PreParseSurfaceValueParam, {}, &OnSurfaceValueParam, {}});
  factory.AddElement({"CURVE_FROM_PARAM_OVER_TIME", &PreParseParamRecorder, {}, &OnCurveFromParamOverTime, {}});
  factory.AddElement({"SURFACE_FROM_CURVE_OVER_TIME", &PreParseCurveRecorder, {}, &OnSurfaceFromCurveOverTime, {}});
}

}  // namespace SkinEngine
}  // namespace Nimbal
