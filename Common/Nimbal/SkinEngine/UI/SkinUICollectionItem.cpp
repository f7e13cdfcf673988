/*
 * Creates and removes the items of a collection by replaying its recorded content, each time with
 * a fresh parser and handler. The factory keeps m_states one entry longer than m_items: entry i is
 * where item i starts, and the last is where the next new item would start. A growing resize runs
 * BeginResize, CreateItem in ascending order, then EndResize, because each item hands its closing
 * state to the next. A shrinking one deletes the items before EndResize drops their slots.
 */
#include "Nimbal/SkinEngine/UI/SkinUICollectionItem.h"

#include <algorithm>
#include <string>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/Layout/LayoutCell.h"
#include "Nimbal/SkinEngine/SkinModelCollectionItem.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "Nimbal/SkinEngine/UI/SkinParsingReportBox.h"

namespace Nimbal {
namespace SkinEngine {

// ---- CSkinUICollectionItem ----

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI& parent)
    : m_data(parent.GetModel().GetTimerProvider(), parent.GetModel().GetThreadInvoker(), nullptr), m_parent(parent) {
  // The parent is given the address of m_data, so an item must not move in memory; the factory
  // therefore holds items by pointer.
  m_parent.AddUIObject(&m_data);
}

CSkinUICollectionItem::~CSkinUICollectionItem() {
  Disconnect();
  m_data.TearDown();
}

// The order matters: RemoveObjectsOf works from the item's own model to find what to take out of
// the parent's, so it runs before Clear touches the item's data.
void CSkinUICollectionItem::Disconnect() {
  m_parent.RemoveUIObject(&m_data);
  RemoveObjectsOf(m_parent.GetModel(), m_data.GetModel());
  m_data.Clear();
}

// ---- CSkinUICollectionItemFactory ----

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(ISkinUI& owner, IParsedTemplate* content,
                                                           GUI::CResourcesManager* resources,
                                                           const CHandlerState& state,
                                                           const Serialization::ISerialize& parserState)
    : m_owner(owner), m_content(content), m_resources(resources) {
  // Kept in serialized form, so that every later item can load it into its own parser without
  // needing the recording parser.
  parserState.Serialize(m_parserState);
  m_states.push_back(state);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory() {
  if (m_creator) m_creator->ForgetCollectionFactory(this);
  // Newest first, as a shrink would.
  while (!m_items.empty()) {
    ReleaseItem(m_items.size() - 1);
    m_items.pop_back();
  }
}

void CSkinUICollectionItemFactory::SetBudget(const std::shared_ptr<CSkinParseBudget>& budget, const char* element) {
  m_budget = budget;
  m_element = element;
}

void CSkinUICollectionItemFactory::ReleaseItem(size_t index) {
  // The charge is stored in the item, so it is refunded before the reset. An empty slot has
  // nothing to give back.
  if (m_budget && m_items[index]) m_budget->RefundElements(m_items[index]->GetChargedElements());
  m_items[index].reset();
}

// Switches the group's layout off until EndResize restores the saved setting. There is room for
// one saved value only, so resizes must not be nested.
void CSkinUICollectionItemFactory::BeginResize(int delta) {
  if (Layout::IGroupLayoutCell* group = m_states.front().layoutGroup) {
    m_savedLayoutEnabled = group->IsLayoutEnabled();
    group->EnableLayout(false);
  }
  if (delta > 0) {
    // New slots start as copies of the last state. With 2 items and a delta of 3, the states go
    // from 3 to 6 and the items from 2 to 5.
    m_states.resize(m_states.size() + static_cast<size_t>(delta), m_states.back());
    m_items.resize(m_items.size() + static_cast<size_t>(delta));
  }
}

void CSkinUICollectionItemFactory::EndResize(int delta) {
  if (Layout::IGroupLayoutCell* group = m_states.front().layoutGroup) group->EnableLayout(m_savedLayoutEnabled);
  if (delta < 0) {
    // Drops slots only and refunds nothing, so the items must have gone through DeleteItem first.
    // With 5 items and a delta of -2, 3 items and 4 states remain; the first state is never
    // dropped.
    const size_t count = std::min(m_items.size(), static_cast<size_t>(-delta));
    m_items.resize(m_items.size() - count);
    m_states.resize(m_states.size() - std::min(m_states.size() - 1, count));
  }
}

void CSkinUICollectionItemFactory::ReportRefusal(int index, bool created) {
  if (!m_budget || !m_budget->TakeElementRefusalReport()) return;
  const std::string text = std::string(m_collectionName.GetString()) + "[" + std::to_string(index) +
                           "]: the skin would create more than " + std::to_string(m_budget->GetMaxElements()) +
                           " elements from templates, REPEAT and collections; " +
                           (created ? "the item is incomplete." : "the item is not created.");
  CoreUtilities::CMemMessageLog log;
  log.Log(Core::IMessageLog::kError, text.c_str(), 0);
  ShowSkinParsingReport(log, nullptr, false, false);
}

void CSkinUICollectionItemFactory::CreateItem(int index, const Containers::CNamedAttributes& attributes) {
  if (index < 0 || index >= GetCount()) return;
  CoreUtilities::CMemMessageLog log;
  CSkinParser parser(&log);
  // Compared again after the replay: a changed count means that the budget refused something while
  // this item was being built.
  const int refusals = m_budget ? m_budget->GetElementRefusals() : 0;
  if (m_budget) {
    parser.ShareBudget(m_budget);
    if (!parser.ChargeElements(m_element.GetString(), 1)) {
      ReportRefusal(index, false);
      return;
    }
  }
  std::unique_ptr<CSkinUICollectionItem> item(new CSkinUICollectionItem(m_owner));
  if (m_content) {
    // The recorded public state has to be in place before the replay, since this parser starts out
    // fresh.
    parser.GetPublicState().DeSerialize(m_parserState);
    CSkinUIElementsHandler handler(&log, &parser, &item->GetSkinData(), m_resources, &m_owner);
    handler.SetOpenList(m_openList);
    handler.SetState(m_states[static_cast<size_t>(index)]);
    handler.SetRootWidgetFlag(false);
    handler.OnModelStart(Containers::CNamedAttributes());
    parser.ReplayContent(*m_content, attributes);
    handler.BuildWidgets();
    // Taken after BuildWidgets, when the handler has finished the item. The last item writes too:
    // with 3 items, index 2 fills entry 3, from which a later BeginResize copies.
    if (static_cast<size_t>(index) + 1 < m_states.size()) m_states[static_cast<size_t>(index) + 1] = handler.GetState();
    if (log.GetCount(Core::IMessageLog::kError) > 0) ShowSkinParsingReport(log, nullptr, false, false);
  }
  // A refusal inside the item, nested items included, is shown once for the
  // skin; the innermost item met it first and has shown it already.
  if (m_budget && m_budget->GetElementRefusals() != refusals) ReportRefusal(index, true);
  item->SetChargedElements(parser.GetChargedElements());
  // An earlier item in this slot lives until its replacement is built. It is released explicitly
  // because the assignment alone would destroy it without refunding its charge.
  ReleaseItem(static_cast<size_t>(index));
  m_items[static_cast<size_t>(index)] = std::move(item);
}

void CSkinUICollectionItemFactory::DeleteItem(int index) {
  if (index < 0 || index >= GetCount()) return;
  std::unique_ptr<CSkinUICollectionItem>& item = m_items[static_cast<size_t>(index)];
  if (!item) return;
  // The open commands still queued borrow the item's widgets, so they leave the list before the
  // widgets are destroyed.
  if (m_openList) item->GetSkinData().RemoveFromOpenList(*m_openList);
  ReleaseItem(static_cast<size_t>(index));
}

// Null for an index out of range and also for a slot left empty by a refusal or by DeleteItem.
ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int index) {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace SkinEngine
}  // namespace Nimbal
