/*
 * Creates the links, connections and animators that carry values between a model's objects. The
 * first pass only refers to the identifiers at both ends, so that the objects are there in the
 * second. The second pass gives the new link to the model, queues commands that look up its ends
 * by name in the link phase, and reads the remaining attributes straight into the link. Single
 * links share CreateLink, multiple links share SetUpMultipleLink. The queued commands hold plain
 * pointers, so a link has to belong to the model before they are queued.
 */
#include "Nimbal/SkinEngine/ModelLinkElements.h"

#include <memory>
#include <string>

#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/CaptureCurveLink.h"
#include "Nimbal/DataModel/Objects/CaptureParamAnimation.h"
#include "Nimbal/DataModel/Objects/CaptureParamConnection.h"
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimeLink.h"
#include "Nimbal/DataModel/Objects/CaptureParamToStringLink.h"
#include "Nimbal/DataModel/Objects/CaptureStringLink.h"
#include "Nimbal/Math/FunctionsAggregate.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/MultipleLinkReader.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using namespace DataModel::Objects;

namespace {

bool Is(const IConstNamedAttributes& attributes, const char* name, const char* text) {
  return CNamedAttributes::IsAttributeEqual(attributes, name, text);
}

// ---- Pass 1: references only ----

bool PreParseLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  Core::CCharString from;
  Core::CCharString to;
  // Missing ends are passed over here and the result stays true. The second pass reads them with
  // the same ReadLinkIds and fails there.
  if (factory.ReadLinkIds(attributes, from, to)) {
    factory.GetExposure()->AddReference(from.GetString());
    factory.GetExposure()->AddReference(to.GetString());
  }
  return true;
}

// The ends of a multiple link are identifier lists, so they go through ReferenceIdList;
// AddReference would take a whole list for one name.
bool PreParseMultipleLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  Core::CCharString from;
  Core::CCharString to;
  if (factory.ReadLinkIds(attributes, from, to)) {
    factory.ReferenceIdList(from.GetString());
    factory.ReferenceIdList(to.GetString());
  }
  return true;
}

// Same scheme as PreParseLink, but a connection has its own pair of identifiers, read by
// ReadConnectionIds here and in OnParamConnection.
bool PreParseConnection(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  Core::CCharString id1;
  Core::CCharString id2;
  if (factory.ReadConnectionIds(attributes, id1, id2)) {
    factory.GetExposure()->AddReference(id1.GetString());
    factory.GetExposure()->AddReference(id2.GetString());
  }
  return true;
}

bool PreParseAnimator(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // The animated parameter goes through ExposeAttributeId, where the ends of links are only
  // referred to.
  factory.ExposeAttributeId(attributes, "param_id");
  factory.ReferencePersistentOrExposedId(attributes);
  return true;
}

// ---- Pass 2 ----

// The steps every single link starts with: both ends present, the link given
// to the model, its two commands queued, its trigger condition. Null when an
// end is missing (logged).
template <class Link, class Source, class Target>
Link* CreateLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Link* created) {
  // Holds the link until both ends are known, so a link with a missing end is deleted here and
  // never reaches the model.
  std::unique_ptr<Link> link(created);
  Core::CCharString from;
  Core::CCharString to;
  if (!factory.ReadLinkIds(attributes, from, to)) return nullptr;
  Link* result = link.release();
  // Ownership passes to the model before the commands below store the pointer.
  factory.GetModel()->AddLink(result, true);
  // The ends are looked up when the commands run, so a link may stand before the objects it joins.
  // The source is queued ahead of the target.
  factory.AddLinkCommand(
      new TConnectCommand<Link, Source>(factory.GetDictionary(), result, &Link::SetSource, from.GetString()));
  factory.AddLinkCommand(
      new TConnectCommand<Link, Target>(factory.GetDictionary(), result, &Link::SetTarget, to.GetString()));
  result->SetModifyTrigger(Is(attributes, "trigger_condition", "modify"));
  return result;
}

// Creates a parameter link whose value passes through either a formula or a response curve. The
// formula wins: when it is present, response_curve is not read, even if the formula turns out to
// be invalid.
bool OnParamLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CCaptureParamLink* link =
      CreateLink<CCaptureParamLink, IConstCaptureParam, ICaptureParam>(factory, attributes, new CCaptureParamLink());
  if (!link) return false;
  link->SetDiffMode(Is(attributes, "mode", "diff"));
  bool formulaOk = true;
  if (const char* formula = attributes.GetAttribute("formula")) {
    const char* variable = attributes.GetAttribute("variable");
    // The variable's name defaults to "x", so formula="x*x" needs no variable attribute, while
    // formula="v*v" needs variable="v".
    Math::IFunction* transfer = ParseFunctionOfVariable(formula, variable ? variable : "x");
    if (transfer) {
      link->SetTransform(transfer, true);
    } else {
      factory.Log(Core::IMessageLog::kError, "Cannot create curve for link, invalid formula.");
      // The failure is only remembered, so that the remaining attributes are still read and their
      // errors logged in the same parse. The link stays in the model without a transform.
      formulaOk = false;
    }
  } else {
    link->SetResponseCurve(CSkinModelFactory::ReadResponseCurve(attributes, "response_curve"));
  }
  // Both reads are stored before they are combined; joined directly with &&, a failed first read
  // would skip the second.
  const bool reverse = factory.ReadReverseAttribute(*link, attributes, nullptr);
  const bool enabled = factory.ReadEnabledAttribute(*link, attributes, nullptr);
  link->SetNormalized(Is(attributes, "normalized", "true"));
  bool result = formulaOk && reverse && enabled;
  // Only the attribute's presence counts: an empty id publishes ".mode".
  if (const char* id = attributes.GetAttribute("id")) {
    // The mode is published only when everything before succeeded. An id of "l" gives the
    // parameter "l.mode".
    if (result) {
      // The lambda keeps a plain pointer to the link, which the model already owns.
      result = PublishModelProperty(factory, DataModel::MakePropertyName(id, nullptr, "mode"), [link](const char* name) {
        return DataModel::CreateModeParam(*link, name);
      });
    }
  }
  return result;
}

bool OnParamToStringLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CCaptureParamToStringLink* link = CreateLink<CCaptureParamToStringLink, IConstCaptureParam, ICaptureString>(
      factory, attributes, new CCaptureParamToStringLink());
  if (!link) return false;
  // The result is kept until the end, so that the format attributes are applied even when this
  // read fails.
  const bool enabled = factory.ReadEnabledAttribute(*link, attributes, nullptr);
  factory.ReadValueFormatAttributes(link->GetFormatter(), attributes);
  return enabled;
}

bool OnCurveLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CCaptureCurveLink* link =
      CreateLink<CCaptureCurveLink, IConstCaptureCurve, ICaptureCurve>(factory, attributes, new CCaptureCurveLink());
  // A null link has already been logged by CreateLink; the && keeps it from being dereferenced.
  return link && factory.ReadEnabledAttribute(*link, attributes, nullptr);
}

bool OnStringLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CCaptureStringLink* link = CreateLink<CCaptureStringLink, IConstCaptureString, ICaptureString>(
      factory, attributes, new CCaptureStringLink());
  return link && factory.ReadEnabledAttribute(*link, attributes, nullptr);
}

bool OnParamAnimatedLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // This link works over time, so it is built with the model's timer provider.
  CCaptureParamTimeLink* link = CreateLink<CCaptureParamTimeLink, IConstCaptureParam, ICaptureParam>(
      factory, attributes, new CCaptureParamTimeLink(factory.GetModel()->GetTimerProvider()));
  if (!link) return false;
  const bool refresh = factory.ReadRefreshTimeAttribute(*link, attributes, nullptr);
  // -1 marks an absent attribute and leaves the link's own duration in place; a written "-1" has
  // the same effect. A 0 is passed on.
  const int duration = CNamedAttributes::GetIntAttribute(attributes, "duration_ms", -1);
  if (duration != -1) link->SetDuration(duration);
  const bool enabled = factory.ReadEnabledAttribute(*link, attributes, nullptr);
  return refresh && enabled;
}

bool OnParamMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CMultipleCaptureParamLink* link = new CMultipleCaptureParamLink();
  // Unlike a single link, this one goes to the model before its ends are read. When the set-up
  // fails it stays there, and the settings below are still applied.
  factory.GetModel()->AddLink(link, true);
  const bool setUp = SetUpMultipleLink(factory, attributes, *link);
  link->SetMuxFunction(CSkinModelFactory::ReadMuxFunction(attributes));
  link->SetNormalized(Is(attributes, "normalized", "true"));
  const bool reverse = factory.ReadReverseAttribute(*link, attributes, nullptr);
  // Presence switches the threshold on, not its value: trigger_min="0" enables a minimum of 0,
  // while leaving it out keeps the minimum as constructed.
  if (attributes.GetAttribute("trigger_min")) {
    link->EnableTriggerMin(true);
    link->SetTriggerMin(CNamedAttributes::GetFloatAttribute(attributes, "trigger_min", 0.0f));
  }
  if (attributes.GetAttribute("trigger_max")) {
    link->EnableTriggerMax(true);
    link->SetTriggerMax(CNamedAttributes::GetFloatAttribute(attributes, "trigger_max", 0.0f));
  }
  return setUp && reverse;
}

bool OnCurveMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CMultipleCaptureCurveLink* link = new CMultipleCaptureCurveLink();
  factory.GetModel()->AddLink(link, true);
  const bool setUp = SetUpMultipleLink(factory, attributes, *link);
  std::unique_ptr<Math::IFunction> operation(CSkinModelFactory::ReadCurveOperation(attributes));
  // Only an aggregate function can combine several curves. A null or different operation fails the
  // cast and leaves the link's combine function untouched, without an error.
  if (auto* combine = dynamic_cast<Math::TNFunctionsAggregate<Math::IFunction>*>(operation.get())) {
    link->SetCombineFunction(*combine);
  }
  return setUp;
}

bool OnStringMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  CMultipleCaptureStringLink* link = new CMultipleCaptureStringLink();
  factory.GetModel()->AddLink(link, true);
  const bool setUp = SetUpMultipleLink(factory, attributes, *link);
  // Passed on as read, so an absent attribute reaches the link as null.
  link->SetSeparator(attributes.GetAttribute("separator"));
  return setUp;
}

bool OnParamConnection(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  Core::CCharString id1;
  Core::CCharString id2;
  // Checked before anything is created, so a failure leaves nothing to free.
  if (!factory.ReadConnectionIds(attributes, id1, id2)) return false;
  CCaptureParamConnection* connection = new CCaptureParamConnection();
  factory.GetModel()->AddLink(connection, true);
  // Both ends use the modifiable interface, where the source of a parameter link is const.
  typedef TConnectCommand<CCaptureParamConnection, ICaptureParam> CCommand;
  factory.AddLinkCommand(
      new CCommand(factory.GetDictionary(), connection, &CCaptureParamConnection::SetFirst, id1.GetString()));
  factory.AddLinkCommand(
      new CCommand(factory.GetDictionary(), connection, &CCaptureParamConnection::SetSecond, id2.GetString()));
  connection->SetResponseCurve(CSkinModelFactory::ReadResponseCurve(attributes, "response_curve"));
  connection->SetDiffMode(Is(attributes, "mode", "diff"));
  // The test is negated, so the constraint is on unless the attribute says "false".
  connection->SetConstraint(!Is(attributes, "constraint", "false"));
  const bool reverse = factory.ReadReverseAttribute(*connection, attributes, nullptr);
  const bool enabled = factory.ReadEnabledAttribute(*connection, attributes, nullptr);
  bool result = reverse && enabled;
  connection->SetNormalized(Is(attributes, "normalized", "true"));
  if (const char* id = attributes.GetAttribute("id")) {
    // As for a parameter link, the mode is published only when the attributes were read without
    // failure, and an empty id still counts as an id.
    if (result) {
      result = PublishModelProperty(factory, DataModel::MakePropertyName(id, nullptr, "mode"),
                               [connection](const char* name) { return DataModel::CreateModeParam(*connection, name); });
    }
  }
  return result;
}

// Creates an animator, which is a parameter under its own id and at the same time a link that
// drives the parameter named by param_id. It is therefore added to the model twice.
bool OnParamAnimator(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  const char* paramId = attributes.GetAttribute("param_id");
  // Checked before the flags, so an animator with a missing id fails the parse even when nothing
  // refers to it.
  if (!id || !*id || !paramId || !*paramId) {
    factory.Log(Core::IMessageLog::kError, "Cannot create parameter animator, id field is empty.");
    return false;
  }
  const int flags = factory.GetExposure()->GetParamFlags(id);
  // Nothing asked for this animator, so leaving it out is a success.
  if (flags == 0) return true;
  CCaptureParamAnimation* animation = new CCaptureParamAnimation(factory.GetModel()->GetTimerProvider());
  if (!factory.GetModel()->AddParam(id, static_cast<SkinModelTypes::IParamWrapper*>(animation), flags, true)) {
    // Returns before the animation is added as a link or a command is queued, so neither can hold
    // a refused animation.
    return false;
  }
  factory.RecordPersistentAndExposed(id, attributes);
  // AddParam was already passed true for ownership, so the link list gets false; a second true
  // would give the object two owners.
  factory.GetModel()->AddLink(animation, false);
  // An animator has one end only, so a single Connect replaces the source and target commands of a
  // link.
  factory.AddLinkCommand(new TConnectByRefCommand<CCaptureParamAnimation, ICaptureParam>(
      factory.GetDictionary(), animation, &CCaptureParamAnimation::Connect, paramId));
  const bool refresh = factory.ReadRefreshTimeAttribute(*animation, attributes, nullptr);
  const bool enabled = factory.ReadEnabledAttribute(*animation, attributes, nullptr);
  // The same -1 marker as in OnParamAnimatedLink.
  const int duration = CNamedAttributes::GetIntAttribute(attributes, "duration_ms", -1);
  if (duration != -1) animation->SetDuration(duration);
  return refresh && enabled;
}

}  // namespace

// The first pass handler has to fit the way the second reads its identifiers: single ids for
// links, lists for multiple links, a pair for connections. With the wrong one the ends would not
// be referred to, and the link phase could look up objects that were not created.
void RegisterModelLinkElements(CSkinModelFactory& factory) {
  factory.AddElement({"PARAM_LINK", &PreParseLink, {}, &OnParamLink, {}});
  factory.AddElement({"PARAM_TO_STRING_LINK", &PreParseLink, {}, &OnParamToStringLink, {}});
  factory.AddElement({"CURVE_LINK", &PreParseLink, {}, &OnCurveLink, {}});
  factory.AddElement({"STRING_LINK", &PreParseLink, {}, &OnStringLink, {}});
  factory.AddElement({"PARAM_ANIMATED_LINK", &PreParseLink, {}, &OnParamAnimatedLink, {}});
  factory.AddElement({"PARAM_MULTI_LINK", &PreParseMultipleLink, {}, &OnParamMultiLink, {}});
  factory.AddElement({"CURVE_MULTI_LINK", &PreParseMultipleLink, {}, &OnCurveMultiLink, {}});
  factory.AddElement({"STRING_MULTI_LINK", &PreParseMultipleLink, {}, &OnStringMultiLink, {}});
  factory.AddElement({"PARAM_CONNECTION", &PreParseConnection, {}, &OnParamConnection, {}});
  factory.AddElement({"PARAM_ANIMATOR", &PreParseAnimator, {}, &OnParamAnimator, {}});
}

}  // namespace SkinEngine
}  // namespace Nimbal
