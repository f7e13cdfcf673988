/*
 * Turns action and identifier list elements into model objects and factory records, in two passes.
 * The first pass only records references, which decide through the exposure flags whether the
 * second creates an action at all. For an action the second pass builds a command, hands it to the
 * model, connects its address at once when literal or by a queued link command otherwise, and then
 * registers the action that wraps it.
 */
#include "Nimbal/SkinEngine/ModelActionElements.h"

#include <string>

#include "Nimbal/CoreUtilities/DestroyAdapter.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "Nimbal/SkinEngine/OpenUrlFunctionWrapperCommand.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::IConstNamedAttributes;
using DataModel::Objects::IConstCaptureString;

namespace {

const char kOpenUrl[] = "OpenUrl";

bool HasText(const char* text) { return text && *text; }

// Logs and returns false, so a handler can report and fail in one statement.
bool Fail(CSkinModelFactory& factory, const char* message) {
  factory.Log(Core::IMessageLog::kError, message);
  return false;
}

// A non-literal address names a string object, which must then exist.
bool PreParseAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* function = attributes.GetAttribute("function");
  const char* argUrl = attributes.GetAttribute("arg_url");
  if (function && std::string(function) == kOpenUrl && argUrl &&
      !COpenUrlFunctionWrapperCommand::GetLiteral(argUrl, nullptr)) {
    factory.GetExposure()->AddReference(argUrl);
  }
  // A missing or unknown function is no failure in this pass; OnAction reports it in the second.
  return true;
}

bool OnAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  if (!HasText(id)) return Fail(factory, "Cannot create action, id field is empty.");
  // Zero flags mean that the action is not wanted. The test comes before the other attributes are
  // checked, so an unreferenced action with an unknown function does not fail the parse.
  if (factory.GetExposure()->GetFlags(id) == 0) return true;
  const char* function = attributes.GetAttribute("function");
  if (!HasText(function)) return Fail(factory, "Cannot create action, 'function' field is empty.");
  if (std::string(function) != kOpenUrl) return Fail(factory, (std::string(function) + ": unkown function").c_str());
  const char* argUrl = attributes.GetAttribute("arg_url");
  if (!argUrl) return Fail(factory, "Cannot create action, 'file_name' field is empty.");

  // The command outlives the parse: it reports to the model's own log, not
  // to the parse's.
  auto* command =
      new COpenUrlFunctionWrapperCommand(factory.GetDocumentOpener(), factory.GetDictionary()->GetMessageLog());
  ISkinModel& model = *factory.GetModel();
  // The command is registered with false here and given to the CAction below with true, so just
  // one of the two is told to own it.
  model.AddDisconnectable(command, false);
  Core::CCharString literal;
  if (COpenUrlFunctionWrapperCommand::GetLiteral(argUrl, &literal)) {
    auto* text = new DataModel::Objects::CConstCaptureString(literal.GetString());
    // The literal is wrapped in a string object owned by the model, so that both branches feed the
    // command through the same Connect.
    model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::Objects::CConstCaptureString>(text));
    command->Connect(*text);
  } else {
    // The string object may be declared later in the document, so the lookup by name waits for the
    // link phase.
    factory.AddLinkCommand(new TConnectByRefCommand<COpenUrlFunctionWrapperCommand, IConstCaptureString>(
        factory.GetDictionary(), command, &COpenUrlFunctionWrapperCommand::Connect, argUrl));
  }
  // A taken identifier is reported by the dictionary; the model still owns the action.
  model.AddAction(id, new DataModel::Objects::CAction(command, true), true);
  return true;
}

bool PreParseIdLists(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  if (const char* ids = attributes.GetAttribute("object_ids")) factory.ReferenceIdList(ids);
  if (const char* ids = attributes.GetAttribute("param_ids")) factory.ReferenceIdList(ids);
  return true;
}

bool OnPersistentList(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* ids = attributes.GetAttribute("param_ids");
  // param_ids wins when both are present. An empty param_ids still counts as present: it hides
  // object_ids and records nothing.
  if (!ids) ids = attributes.GetAttribute("object_ids");
  if (HasText(ids)) factory.AddPersistentId(ids);
  return true;
}

bool OnExposedList(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* ids = attributes.GetAttribute("object_ids");
  if (HasText(ids)) factory.AddExposedId(ids);
  return true;
}

}  // namespace

// The four handlers are first pass open and close, then second pass open and close. These elements
// do all their work at the open, so their close slots stay empty.
void RegisterModelActionElements(CSkinModelFactory& factory) {
  factory.AddElement({"FUNCTION_INVOKE_ACTION", &PreParseAction, {}, &OnAction, {}});
  factory.AddElement({"PERSISTENT_PARAMS", &PreParseIdLists, {}, &OnPersistentList, {}});
  factory.AddElement({"PERSISTENT_OBJECTS", &PreParseIdLists, {}, &OnPersistentList, {}});
  factory.AddElement({"EXPOSED_OBJECTS", &PreParseIdLists, {}, &OnExposedList, {}});
}

}  // namespace SkinEngine
}  // namespace Nimbal
