/*
 * Records what stands inside collection elements and turns it into item factories. In the first
 * pass the close handler replays the recording once with wildcard identifiers and then drops it.
 * In the second the open handler starts a recording, creates the collection, makes it the
 * factory's pending one and queues its link phase commands; the close handler ends the recording
 * and gives it to that pending collection. Open and close share state only through the parser's
 * recording and the factory's pending collection, so they must stay paired.
 */
#include "Nimbal/SkinEngine/ModelCollectionElements.h"

#include <climits>
#include <memory>
#include <string>

#include "Nimbal/Core/CharStringTokenizer.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/SkinCollection.h"
#include "Nimbal/SkinEngine/SkinModelCollectionItem.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

const char kDefaultItemName[] = "item_id";

// The fallback stands in for an absent attribute only; one that is present but empty is returned
// as it is.
const char* Attribute(const IConstNamedAttributes& attributes, const char* name, const char* fallback) {
  const char* text = attributes.GetAttribute(name);
  return text ? text : fallback;
}

std::string Wildcard(const char* id) { return std::string(id) + "[*]"; }

// ---- Pass 1 ----

bool PreParseOpen(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // The close handler receives no attributes, so a copy of the element's travels with the
  // recording and comes back from EndContentRecording.
  auto* copy = new CNamedAttributes();
  copy->CopyFrom(attributes);
  factory.GetParser()->StartContentRecording(copy);
  return true;
}

// Replays the content once so that item references are recorded as patterns
// matching every item's names.
bool PreParseClose(CSkinModelFactory& factory, bool forEach) {
  CNamedAttributes* copy = nullptr;
  // Both the content and the attribute copy belong to this function from here on and are freed on
  // return, since the second pass makes its own recording.
  std::unique_ptr<IParsedTemplate> content(factory.GetParser()->EndContentRecording(&copy));
  std::unique_ptr<CNamedAttributes> attributes(copy);
  if (!content) return true;
  CNamedAttributes none;
  const IConstNamedAttributes& element = attributes ? *attributes : none;
  const char* itemName = Attribute(element, "item_name", kDefaultItemName);
  CNamedAttributes parameters;
  // A collection with id "c" and no item_name replays with item_id set to "c[*]". Without an id
  // the pattern is just "[*]".
  parameters.SetAttribute(itemName, Wildcard(Attribute(element, "id", "")).c_str());
  if (forEach) {
    const Core::CCharString sources(Attribute(element, "collection_id", ""));
    Core::CCharStringTokenizer fields(sources, ';');
    for (fields.First(); !fields.IsAtEnd(); fields.Next()) {
      const char* source = fields.GetToken().GetString();
      // Items of a FOREACH can also name the matching item of each source. With id "f" and
      // collection_id "a;b" the replay gets item_id = "f[*]", a_item_id = "a[*]" and b_item_id =
      // "b[*]".
      parameters.SetAttribute((std::string(source) + "_" + itemName).c_str(), Wildcard(source).c_str());
    }
  }
  // A refusal of the budget fails the parse by itself.
  factory.GetParser()->ReplayContent(*content, parameters);
  return true;
}

bool PreParseCollectionClose(CSkinModelFactory& factory) { return PreParseClose(factory, false); }
bool PreParseForEachClose(CSkinModelFactory& factory) { return PreParseClose(factory, true); }

// ---- Pass 2 ----

// Collections are always disconnected with the model's other objects, also
// when their identifier was taken or empty, so that their items let go before
// anything is destroyed.
template <class Collection, class Published>
void AddToModel(CSkinModelFactory& factory, const char* id, Collection* collection) {
  ISkinModel& model = *factory.GetModel();
  if (*id == '\0') {
    // Without an identifier there is nothing to publish, so this registration is the one that
    // passes ownership.
    model.AddDisconnectable(collection, true);
  } else if (!model.AddCollection(id, static_cast<Published*>(collection), true)) {
    // The refused AddCollection call already carried true, so false is passed here to avoid a
    // second owner. The callers go on using the collection in either case.
    model.AddDisconnectable(collection, false);
  }
}

bool OnCollectionOpen(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // Recording starts before any check, so that the content is not read as model elements even when
  // this handler fails. No attribute copy is needed, as everything is read here.
  factory.GetParser()->StartContentRecording(nullptr);
  const char* id = attributes.GetAttribute("id");
  // Only an absent id is refused. An empty one goes on, and AddToModel then registers the
  // collection without a name.
  if (!id) {
    factory.Log(Core::IMessageLog::kError, "Cannot create collection, id field is empty.");
    return false;
  }
  auto* collection = new CSkinCollection(id);
  // OnCollectionClose reaches this collection only through the factory's pending slot.
  factory.SetPendingCollection(collection);
  if (const char* itemName = attributes.GetAttribute("item_name")) collection->SetItemName(itemName);
  AddToModel<CSkinCollection, DataModel::ICollection>(factory, id, collection);

  // The range must be set before the next steps: the clamp receives the collection, and the count
  // parameter takes its limits from it. Without attributes the range is 0 to INT_MAX and the
  // requested count 0.
  collection->SetCountRange(CNamedAttributes::GetIntAttribute(attributes, "min_count", 0),
                            CNamedAttributes::GetIntAttribute(attributes, "max_count", INT_MAX));
  const int count = ClampCollectionCount(*collection, CNamedAttributes::GetIntAttribute(attributes, "count", 0));
  const bool result = PublishModelProperty(factory, DataModel::MakePropertyName(id, nullptr, "count"),
                                           [collection, count](const char* name) {
                                             return DataModel::CreateCollectionCountParam(
                                                 *collection, &collection->GetCountPropertyEvent(), name, count,
                                                 collection->GetMinCount(), collection->GetMaxCount());
                                           });
  factory.RecordPersistentAndExposed(id, attributes);
  // Applied in the link phase, once every FOREACH knows its sources.
  factory.AddCollectionCountCommand(new Core::TArgCommandWrapper<Core::TArgCommand<CSkinCollection, int>>(
      collection, &CSkinCollection::SetCount, count));
  // A failed publication is returned only now, after the count command was queued, so the
  // collection is set up completely either way.
  return result;
}

bool OnForEachOpen(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // As for COLLECTION, recording starts before the check that can fail.
  factory.GetParser()->StartContentRecording(nullptr);
  const char* sources = attributes.GetAttribute("collection_id");
  if (!sources) {
    factory.Log(Core::IMessageLog::kError, "Cannot create \"foreach\" collection, collection_id field is empty.");
    return false;
  }
  // The id is optional here, unlike that of a COLLECTION; what a FOREACH cannot do without is its
  // sources.
  const char* id = Attribute(attributes, "id", "");
  auto* collection = new CForEachSkinCollection(id);
  factory.SetPendingForEach(collection);
  if (const char* itemName = attributes.GetAttribute("item_name")) collection->SetItemName(itemName);
  // Published through the const interface, whereas a COLLECTION is published through the
  // modifiable one.
  AddToModel<CForEachSkinCollection, DataModel::IConstCollection>(factory, id, collection);

  bool result = true;
  const std::string name = DataModel::MakePropertyName(id, nullptr, "count");
  const int flags = factory.GetExposure()->GetParamFlags(name.c_str());
  // The count parameter is created only when something asked for it, and as a const parameter: no
  // initial count is read for a FOREACH.
  if (flags != 0) {
    DataModel::CForEachCountParamWrapper* count =
        DataModel::CreateForEachCountParam(*collection, &collection->GetCountPropertyEvent(), name.c_str());
    result = factory.GetModel()->AddConstParam(name.c_str(), static_cast<SkinModelTypes::IConstParamWrapper*>(count),
                                               flags, true);
  }
  const Core::CCharString list(sources);
  Core::CCharStringTokenizer fields(list, ';');
  // One command per source, in list order: "a;b" queues a, then b. They go to the pre-link queue,
  // not among the ordinary link commands, because the sources have to be known before counts are
  // applied.
  for (fields.First(); !fields.IsAtEnd(); fields.Next()) {
    factory.AddPreLinkCommand(new TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>(
        factory.GetDictionary(), collection, &CForEachSkinCollection::AddCollection, fields.GetToken().GetString()));
  }
  return result;
}

// Ends the recording begun by the open handler and wraps it in an item factory. Null when there
// was no content, which both callers treat as success.
CSkinModelCollectionItemFactory* TakeContent(CSkinModelFactory& factory, const char* element) {
  IParsedTemplate* content = factory.GetParser()->EndContentRecording(nullptr);
  if (!content) return nullptr;
  // A link model set on the factory takes precedence over the model being built.
  ISkinModel& linkModel = factory.GetLinkModel() ? *factory.GetLinkModel() : *factory.GetModel();
  auto* items = new CSkinModelCollectionItemFactory(linkModel, content, factory.GetParser()->GetPublicState());
  items->SetDocumentOpener(factory.GetDocumentOpener());
  // Items are created after this parse step, so they carry the parser's shared budget with them,
  // together with the element name.
  items->SetBudget(factory.GetParser()->GetSharedBudget(), element);
  return items;
}

bool OnCollectionClose(CSkinModelFactory& factory) {
  CSkinModelCollectionItemFactory* items = TakeContent(factory, "COLLECTION");
  return !items || factory.SetCollectionContent(items);
}

bool OnForEachClose(CSkinModelFactory& factory) {
  CSkinModelCollectionItemFactory* items = TakeContent(factory, "FOREACH");
  return !items || factory.SetForEachContent(items);
}

}  // namespace

// All four slots are filled: each open handler starts a recording that the close handler of the
// same pass ends.
void RegisterModelCollectionElements(CSkinModelFactory& factory) {
  factory.AddElement({"COLLECTION", &PreParseOpen, &PreParseCollectionClose, &OnCollectionOpen, &OnCollectionClose});
  factory.AddElement({"FOREACH", &PreParseOpen, &PreParseForEachClose, &OnForEachOpen, &OnForEachClose});
}

}  // namespace SkinEngine
}  // namespace Nimbal
