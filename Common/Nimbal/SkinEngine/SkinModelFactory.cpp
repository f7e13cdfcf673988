/*
 * Turns parser events into objects of a skin model and then links those objects together. Handlers
 * are kept in a table and installed in the parser for a pre-parse or a parse pass; during the
 * parse they may queue commands instead of resolving identifiers at once. OnModelEnd drains the
 * three queues in a fixed order, applies the persistent and exposed lists, clears the pass state
 * and enables the model. With a link model set, identifiers and references are looked up there,
 * and the model's own objects are added to it before linking.
 */
#include "Nimbal/SkinEngine/SkinModelFactory.h"

#include <string>

#include "Nimbal/Core/CharStringTokenizer.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "Nimbal/SkinEngine/EntryRemovedDisconnector.h"
#include "Nimbal/SkinEngine/SkinCollection.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;

namespace {

// The parser owns its handlers; these bind one element handler to a factory.
class CStartCommand : public CSkinParser::IStartHandler {
public:
  CStartCommand(CSkinModelFactory& factory, CSkinModelFactory::StartHandler handler)
      : m_factory(factory), m_handler(std::move(handler)) {}
  bool Execute(const Containers::IConstNamedAttributes& attributes) override { return m_handler(m_factory, attributes); }

private:
  // The command keeps a plain reference, so the factory must be alive whenever the parser runs
  // this handler.
  CSkinModelFactory& m_factory;
  CSkinModelFactory::StartHandler m_handler;
};

class CEndCommand : public CSkinParser::IEndHandler {
public:
  CEndCommand(CSkinModelFactory& factory, CSkinModelFactory::EndHandler handler)
      : m_factory(factory), m_handler(std::move(handler)) {}
  bool Execute() override { return m_handler(m_factory); }

private:
  CSkinModelFactory& m_factory;
  CSkinModelFactory::EndHandler m_handler;
};

const char kFatalError[] = "Fatal error: model parsing failed";

// Runs and destroys the commands in order. A command may queue further ones,
// so the queue is taken from its front until it is empty.
template <class C, class Run>
void Drain(std::list<std::unique_ptr<C>>& queue, Run run) {
  while (!queue.empty()) {
    // The command leaves the queue before it runs, so it can append to the same list without
    // disturbing its own entry. It is destroyed at the end of this iteration, before the next one
    // starts.
    std::unique_ptr<C> command = std::move(queue.front());
    queue.pop_front();
    run(*command);
  }
}

}  // namespace

CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                     ISkinModel* linkModel, ISkinScriptHost* scriptHost)
    : m_log(log),
      m_parser(parser),
      m_model(model),
      m_linkModel(linkModel),
      m_scriptHost(scriptHost),
      m_dictionary(nullptr),
      m_exposure(nullptr),
      m_preParsed(false),
      m_pendingForEach(nullptr),
      m_pendingCollection(nullptr),
      m_opener(nullptr) {
  SelectSources();
  RegisterModelElements(*this);
  // AddElement has already installed the elements' parse handlers at this point; this call is what
  // adds the handlers of MODEL itself.
  RegisterParseHandlers();
}

CSkinModelFactory::~CSkinModelFactory() { Clear(); }

// The two pointers are cached, so they must be selected again whenever m_linkModel changes, as
// SetModel does. Looking in the link model lets an item's commands find objects of the parent and
// of other items as well as its own.
void CSkinModelFactory::SelectSources() {
  ISkinModel* source = m_linkModel ? m_linkModel : m_model;
  m_dictionary = &source->GetAllObjects();
  m_exposure = &source->GetExposure();
}

void CSkinModelFactory::SetModel(ISkinModel* linkModel) {
  m_linkModel = linkModel;
  SelectSources();
}

// Names are compared as text, not by pointer. The table stores the name pointer itself, so the
// string must live as long as the factory; a string literal does.
void CSkinModelFactory::AddElement(const SElementHandlers& handlers) {
  bool replaced = false;
  for (SElementHandlers& element : m_elements) {
    if (std::string(element.name) == handlers.name) {
      element = handlers;
      replaced = true;
    }
  }
  if (!replaced) m_elements.push_back(handlers);
  if (handlers.parseStart) m_parser->SetStartElementHandler(handlers.name, new CStartCommand(*this, handlers.parseStart));
  if (handlers.parseEnd) m_parser->SetEndElementHandler(handlers.name, new CEndCommand(*this, handlers.parseEnd));
}

void CSkinModelFactory::RegisterHandlers(bool preParse) {
  for (const SElementHandlers& element : m_elements) {
    const StartHandler& start = preParse ? element.preParseStart : element.parseStart;
    const EndHandler& end = preParse ? element.preParseEnd : element.parseEnd;
    // An empty handler is skipped because calling an empty std::function would throw once the
    // element is met.
    if (start) m_parser->SetStartElementHandler(element.name, new CStartCommand(*this, start));
    if (end) m_parser->SetEndElementHandler(element.name, new CEndCommand(*this, end));
  }
}

void CSkinModelFactory::RegisterPreParseHandlers() { RegisterHandlers(true); }

void CSkinModelFactory::RegisterParseHandlers() {
  m_parser->SetStartElementHandler("MODEL", new CStartCommand(*this, &CSkinModelFactory::OnModelStart));
  m_parser->SetEndElementHandler("MODEL", new CEndCommand(*this, &CSkinModelFactory::OnModelEnd));
  RegisterHandlers(false);
}

void CSkinModelFactory::RegisterDefinitions() {
  std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_definitions.CreateNameIterator());
  std::unique_ptr<Containers::IConstValueIterator<const char*>> values(m_definitions.CreateValueIterator());
  // Names and values are walked in step, which relies on both iterators using the same order; the
  // loop stops as soon as either one ends.
  for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
    m_parser->SetVariable(names->GetCurrent(), values->GetCurrent());
  }
}

// Both passes start here, so the parser is reset before their handlers and definitions are set.
void CSkinModelFactory::BeginPass(const char* message) {
  m_parser->Reset();
  m_parser->SetRootElementName("MODEL");
  Log(Core::IMessageLog::kInformation, message);
}

bool CSkinModelFactory::PreParse(const char* path) {
  BeginPass("Pre-Parsing the model...");
  RegisterPreParseHandlers();
  RegisterDefinitions();
  m_preParsed = m_parser->ParseFile(path);
  return m_preParsed;
}

bool CSkinModelFactory::Parse(const char* path, bool preParse) {
  // Parse(path, true) on a fresh factory takes the second branch and records the real references
  // first. Parse(path, false), or a call after a successful PreParse, adds "*" instead, and from
  // then on any name counts as referred to.
  if (m_preParsed || !preParse) {
    m_exposure->AddReference("*");
  } else if (!PreParse(path)) {
    Log(Core::IMessageLog::kError, kFatalError);
    return false;
  }
  BeginPass("Parsing the model...");
  RegisterParseHandlers();
  RegisterDefinitions();
  if (m_parser->ParseFile(path)) return true;
  Log(Core::IMessageLog::kError, kFatalError);
  return false;
}

// The element table, the definitions and the pending collection pointers are kept, so the factory
// can start another pass without being set up again.
void CSkinModelFactory::Clear() {
  m_persistentIds.Empty();
  m_exposedIds.Empty();
  m_preParsed = false;
  m_preLinkCommands.clear();
  m_collectionCountCommands.clear();
  m_linkCommands.clear();
}

void CSkinModelFactory::AddPreLinkCommand(ILinkCommand* command) { m_preLinkCommands.emplace_back(command); }

void CSkinModelFactory::AddCollectionCountCommand(Core::ICommand* command) {
  m_collectionCountCommands.emplace_back(command);
}

void CSkinModelFactory::AddLinkCommand(ILinkCommand* command) { m_linkCommands.emplace_back(command); }

void CSkinModelFactory::ExposeAttributeId(const IConstNamedAttributes& attributes, const char* name) {
  if (const char* value = attributes.GetAttribute(name)) m_exposure->AddReference(value);
}

void CSkinModelFactory::Log(int type, const char* text) const {
  if (m_log) m_log->Log(type, text, 0);
}

void CSkinModelFactory::LogElementMessage(int type, const char* text) const {
  Log(type, (std::string(m_parser->GetCurrentElementName()) + text).c_str());
}

// An object's own attribute wins over the model-wide one. With refresh_time_ms at 100 and
// level_refresh_time at 20, the object "level" gets 20 and the other polled objects get 100. The
// value -1 stands for an absent attribute, so an object with neither keeps its period.
void CSkinModelFactory::ApplyRefreshTimes(const IConstNamedAttributes& attributes) {
  const int modelTime = CNamedAttributes::GetIntAttribute(attributes, "refresh_time_ms", -1);
  CDynamicObjectsDictionary& objects = m_model->GetAllObjects();
  std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.CreateIdIterator());
  for (ids->First(); !ids->IsDone(); ids->Next()) {
    const char* id = ids->GetCurrent();
    // Objects that do not offer IRefreshTime are passed over.
    Core::IRefreshTime* polled = Runtime::GetInterface<Core::IRefreshTime>(*objects.Find(id));
    if (!polled) continue;
    const int own = CNamedAttributes::GetIntAttribute(attributes, (std::string(id) + "_refresh_time").c_str(), -1);
    if (own != -1) {
      polled->SetRefreshTime(own);
    } else if (modelTime != -1) {
      polled->SetRefreshTime(modelTime);
    }
  }
}

void CSkinModelFactory::PublishAlive() {
  m_model->AddConstParam("alive", static_cast<SkinModelTypes::IConstParamWrapper*>(DataModel::CreateAliveParam(*m_model)),
                         7, true);
}

bool CSkinModelFactory::OnModelStart(const IConstNamedAttributes& attributes) {
  // Objects polled on a period (the plug-in's outputs) are in the model before
  // the parse; the skin may set their periods one by one or all at once.
  ApplyRefreshTimes(attributes);
  m_model->SetId(attributes.GetAttribute("id"));
  // A reference to a sub-name such as "alive.info" is enough to publish the object. Models with a
  // link model, such as collection items, do not publish it, so they do not compete for the same
  // identifier there.
  if (m_exposure->GetParamFlags("alive") != 0 && !m_linkModel) PublishAlive();
  return true;
}

// Persistence and exposure problems are warnings: the result stays as it is.
void CSkinModelFactory::MakeListedObjects(const Core::CCharString& ids, bool persistent) {
  Core::CCharStringTokenizer fields(ids, ';');
  for (fields.First(); !fields.IsAtEnd(); fields.Next()) {
    const char* id = fields.GetToken().GetString();
    if (persistent) {
      bool done = m_model->MakePersistent(id, true);
      // The link model is asked only if the item's own model agreed, and a refusal by either one
      // leads to the same warning. Exposing, in the other branch, concerns the own model alone.
      if (done && m_linkModel) done = m_linkModel->MakePersistent(id, true);
      if (!done) {
        Log(Core::IMessageLog::kWarning,
            (std::string(id) + ": cannot make object persistent (already persistent or unknown object).").c_str());
      }
    } else if (!m_model->Expose(id)) {
      Log(Core::IMessageLog::kWarning,
          (std::string(id) + ": cannot expose object (already exposed or unknown object).").c_str());
    }
  }
}

void CSkinModelFactory::WatchBinding(ILinkCommand& command) {
  // The queues hold commands of several kinds; those that are not connect bindings have nothing to
  // watch and are left alone.
  auto* binding = dynamic_cast<IConnectBinding*>(&command);
  if (!binding) return;
  Core::IDisconnect* target = binding->GetDisconnectTarget();
  Runtime::IDynamicObject* object = m_dictionary->Find(binding->GetBoundId());
  if (!target || !object) return;
  // An item's links to its own objects go with the item; only bindings that
  // cross to objects of other items (or, for the top model, to any item) can dangle.
  if (m_linkModel && m_model->GetAllObjects().Find(binding->GetBoundId()) == object) return;
  m_model->AddDisconnectable(new CEntryRemovedDisconnector(*m_dictionary, object, *target), true);
}

// Setting a collection clears the pending one of the other kind, which keeps at most one of the
// two set. Passing null clears this kind alone.
void CSkinModelFactory::SetPendingCollection(CSkinCollection* collection) {
  m_pendingCollection = collection;
  if (collection) m_pendingForEach = nullptr;
}

void CSkinModelFactory::SetPendingForEach(CForEachSkinCollection* collection) {
  m_pendingForEach = collection;
  if (collection) m_pendingCollection = nullptr;
}

namespace {

// Gives the item factory to the pending collection (clearing it), or destroys it.
template <class Collection>
bool HandOverContent(Collection*& pending, ISkinCollectionItemFactory* itemFactory) {
  Collection* collection = pending;
  // The pending pointer is a reference to the factory's member, so clearing it here makes the
  // hand-over a one-time event: a second item factory finds no collection and is deleted.
  pending = nullptr;
  if (collection && itemFactory) {
    collection->SetItemFactory(itemFactory);
  } else {
    delete itemFactory;
  }
  return true;
}

}  // namespace

bool CSkinModelFactory::SetCollectionContent(ISkinCollectionItemFactory* itemFactory) {
  return HandOverContent(m_pendingCollection, itemFactory);
}

bool CSkinModelFactory::SetForEachContent(ISkinCollectionItemFactory* itemFactory) {
  return HandOverContent(m_pendingForEach, itemFactory);
}

bool CSkinModelFactory::OnModelEnd() {
  bool result = true;
  if (m_linkModel) {
    // The objects of a collection item become visible to the parent model.
    CDynamicObjectsDictionary& objects = m_model->GetAllObjects();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.CreateIdIterator());
    for (ids->First(); !ids->IsDone(); ids->Next()) {
      const char* id = ids->GetCurrent();
      // Add stands to the left of && so that it runs for each object even after an earlier one was
      // refused. A refusal makes the result false but does not stop the loop.
      result = m_linkModel->GetAllObjects().Add(id, objects.Find(id), false) && result;
    }
  }

  Log(Core::IMessageLog::kInformation, "Pre-Linking objects (managing dynamic collections)...");
  auto runLink = [this, &result](ILinkCommand& command) {
    // The command runs before its outcome is merged into the result, so one missing identifier
    // does not keep later commands from running. Only a binding that succeeded is watched.
    const bool found = command.Execute();
    if (found) WatchBinding(command);
    result = found && result;
  };
  Drain(m_preLinkCommands, runLink);
  Log(Core::IMessageLog::kInformation, "Setting up collections count...");
  // Counts are set between the two link queues. Items created in this step run their own
  // OnModelEnd and add their objects to the dictionary, so the link commands that follow can find
  // them.
  Drain(m_collectionCountCommands, [](Core::ICommand& command) { command.Execute(); });
  Log(Core::IMessageLog::kInformation, "Linking objects...");
  Drain(m_linkCommands, runLink);

  Log(Core::IMessageLog::kInformation, "Storing objects information...");
  // The lists are applied after linking and before Clear, which empties them.
  MakeListedObjects(m_persistentIds, true);
  MakeListedObjects(m_exposedIds, false);
  // The script host is told once per top-level model; items, which have a link model, do not
  // report.
  if (!m_linkModel && m_scriptHost) m_scriptHost->OnModelComplete(*m_model);

  Log(Core::IMessageLog::kInformation, "Cleaning...");
  // This also resets the pre-parsed state, so a later Parse that asks for a pre-parse runs one
  // again.
  Clear();
  // Enabling comes last, when the links are in place, and happens even if the result is false.
  m_model->SetEnabled(true);
  return result;
}

}  // namespace SkinEngine
}  // namespace Nimbal
