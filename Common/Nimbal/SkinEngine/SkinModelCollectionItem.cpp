/*
 * Builds the entries of a collection, giving each its own model whose objects are also published
 * in the shared link model. A resize takes three steps: BeginResize appends empty slots,
 * CreateItem or DeleteItem fills or empties single slots, and EndResize drops slots from the end.
 * CreateItem charges the shared budget and stores the charge in the item, so that ReleaseItem can
 * refund the same amount later.
 */
#include "Nimbal/SkinEngine/SkinModelCollectionItem.h"

#include <algorithm>
#include <string>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"
#include "Nimbal/SkinEngine/SkinParser.h"

namespace Nimbal {
namespace SkinEngine {

void RemoveObjectsOf(ISkinModel& model, ISkinModel& other) {
  CDynamicObjectsDictionary& objects = other.GetAllObjects();
  // Identifiers copied first: removal notifies listeners, which may change things.
  std::vector<std::string> ids;
  std::unique_ptr<Containers::IConstValueIterator<const char*>> it(objects.CreateIdIterator());
  for (it->First(); !it->IsDone(); it->Next()) ids.emplace_back(it->GetCurrent());
  for (const std::string& id : ids) {
    Runtime::IDynamicObject* object = objects.Find(id.c_str());
    // The pointers are compared because the link model may hold a different object under the same
    // identifier, for example one from another item. Matching by name alone would remove that one.
    if (object && model.GetAllObjects().Find(id.c_str()) == object) model.RemoveObject(id.c_str());
  }
}

// ---- CSkinModelCollectionItem ----

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& linkModel)
    : m_linkModel(linkModel), m_model(linkModel.GetTimerProvider(), linkModel.GetThreadInvoker(), nullptr) {}

// m_model is destroyed after this body has run, so its objects are withdrawn from the link model
// while they still exist.
CSkinModelCollectionItem::~CSkinModelCollectionItem() { Disconnect(); }

void CSkinModelCollectionItem::Disconnect() {
  RemoveObjectsOf(m_linkModel, m_model);
  m_model.DisconnectObjects();
}

// ---- CSkinModelCollectionItemFactory ----

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel& linkModel, IParsedTemplate* content,
                                                                 const Serialization::ISerialize& parserState)
    : m_linkModel(linkModel), m_content(content), m_opener(nullptr) {
  parserState.Serialize(m_parserState);
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory() {
  // Newest first, as a shrink would.
  while (!m_items.empty()) {
    ReleaseItem(m_items.size() - 1);
    m_items.pop_back();
  }
}

void CSkinModelCollectionItemFactory::SetBudget(const std::shared_ptr<CSkinParseBudget>& budget, const char* element) {
  m_budget = budget;
  m_element = element;
}

void CSkinModelCollectionItemFactory::ReleaseItem(size_t index) {
  // The charge is read from the item, so the refund must come before the reset. An empty slot
  // refunds nothing, so releasing it twice does not refund twice.
  if (m_budget && m_items[index]) m_budget->RefundElements(m_items[index]->GetChargedElements());
  m_items[index].reset();
}

void CSkinModelCollectionItemFactory::BeginResize(int delta) {
  if (delta > 0) m_items.resize(m_items.size() + static_cast<size_t>(delta));
}

void CSkinModelCollectionItemFactory::EndResize(int delta) {
  // The std::min keeps the unsigned subtraction from wrapping: with 3 slots and a delta of -5 the
  // new size is 0.
  if (delta < 0) m_items.resize(m_items.size() - std::min(m_items.size(), static_cast<size_t>(-delta)));
}

void CSkinModelCollectionItemFactory::CreateItem(int index, const Containers::CNamedAttributes& attributes) {
  if (index < 0 || index >= GetCount()) return;
  CoreUtilities::CMemMessageLog log;
  CSkinParser parser(&log);
  if (m_budget) {
    parser.ShareBudget(m_budget);
    // A refused charge returns before anything is built, and the slot keeps what it held.
    if (!parser.ChargeElements(m_element.GetString(), 1)) return;
  }
  std::unique_ptr<CSkinModelCollectionItem> item(new CSkinModelCollectionItem(m_linkModel));
  if (m_content) {
    parser.GetPublicState().DeSerialize(m_parserState);
    // Constructing the factory installs the element handlers in the parser, so it must come before
    // the replay. OnModelStart and OnModelEnd are called by hand around the replay; the latter
    // publishes the item's objects and runs the queued link commands.
    CSkinModelFactory factory(&log, &parser, &item->GetModel(), &m_linkModel, nullptr);
    factory.SetDocumentOpener(m_opener);
    factory.OnModelStart(Containers::CNamedAttributes());
    parser.ReplayContent(*m_content, attributes);
    factory.OnModelEnd();
  }
  item->SetChargedElements(parser.GetChargedElements());
  ReleaseItem(static_cast<size_t>(index));
  m_items[static_cast<size_t>(index)] = std::move(item);
}

void CSkinModelCollectionItemFactory::DeleteItem(int index) {
  if (index >= 0 && index < GetCount()) ReleaseItem(static_cast<size_t>(index));
}

ISkinCollectionItem* CSkinModelCollectionItemFactory::GetItem(int index) {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace SkinEngine
}  // namespace Nimbal
