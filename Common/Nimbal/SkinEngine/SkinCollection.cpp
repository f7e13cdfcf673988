/*
 * Keeps the number of instantiated items equal to a stored count and tells listeners about each
 * resize. SetCount and OnSourceChanged both bound a number and hand it to ChangeCount, which
 * stores it and lets UpdateItems create or delete items through the factory. A foreach collection
 * takes its count from its sources' events: their count-changed event makes it disconnect items
 * early, and their later changed event makes it delete them.
 */
#include "Nimbal/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Nimbal {
namespace SkinEngine {

namespace {

int Bounded(int count) { return std::min(std::max(count, 0), kMaxCollectionItems); }

std::string ItemId(const char* name, int index) {
  return std::string(name ? name : "") + "[" + std::to_string(index) + "]";
}

}  // namespace

// ---- CSkinCollectionBase ----

CSkinCollectionBase::CSkinCollectionBase(const char* name) : m_count(0), m_name(name), m_itemName("item_id") {}

CSkinCollectionBase::~CSkinCollectionBase() {
  if (m_count != 0) {
    // With a count of 0 UpdateItems can only delete, so it never needs AddItemAttributes, whose
    // override is gone once this destructor runs.
    m_count = 0;
    UpdateItems();
  }
  m_factory.reset();
}

void CSkinCollectionBase::SetItemName(const char* name) { m_itemName = name; }

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory) {
  m_factory.reset(factory);
  UpdateItems();
}

void CSkinCollectionBase::AddItemAttributes(Containers::CNamedAttributes&, int) {}

void CSkinCollectionBase::ChangeCount(int count) {
  if (count == m_count) return;
  m_count = count;
  UpdateItems();
  m_countProperty.Notify();
}

void CSkinCollectionBase::UpdateItems() {
  if (!m_factory) return;
  // The comparison is with the factory's own count, not with an earlier m_count, so a factory set
  // late catches up: a count of 4 and an empty factory create items 0 to 3.
  const int n = m_factory->GetCount();
  const int m = m_count;
  if (n == m) return;
  m_countChanged.Notify(m);
  m_factory->BeginResize(m - n);
  for (int i = n; i < m; ++i) {
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute(m_itemName.GetString(), ItemId(m_name.GetString(), i).c_str());
    AddItemAttributes(attributes, i);
    m_factory->CreateItem(i, attributes);
  }
  // Every surplus item lets go of the others before any of them is deleted.
  for (int i = m; i < n; ++i) {
    if (ISkinCollectionItem* item = m_factory->GetItem(i)) item->Disconnect();
  }
  for (int i = m; i < n; ++i) m_factory->DeleteItem(i);
  m_factory->EndResize(m - n);
  m_changed.Notify();
}

void CSkinCollectionBase::Disconnect() {
  if (!m_factory) return;
  for (int i = 0; i < m_factory->GetCount(); ++i) {
    if (ISkinCollectionItem* item = m_factory->GetItem(i)) item->Disconnect();
  }
}

// ---- CSkinCollection ----

CSkinCollection::CSkinCollection(const char* name)
    : CSkinCollectionBase(name), m_minCount(0), m_maxCount(kMaxCollectionItems) {}

void CSkinCollection::SetCountRange(int minCount, int maxCount) {
  m_minCount = Bounded(minCount);
  m_maxCount = Bounded(maxCount);
}

void CSkinCollection::SetCount(int count) { ChangeCount(Bounded(ClampCollectionCount(*this, count))); }

// ---- CForEachSkinCollection ----

CForEachSkinCollection::CForEachSkinCollection(const char* name)
    : CSkinCollectionBase(name),
      m_countCommand(this, &CForEachSkinCollection::OnSourceCountChanged),
      m_changedCommand(this, &CForEachSkinCollection::OnSourceChanged) {}

// The sources are borrowed and would otherwise keep referring to the two commands, which are
// destroyed with this object.
CForEachSkinCollection::~CForEachSkinCollection() { Disconnect(); }

void CForEachSkinCollection::AddCollection(const char* name, DataModel::IConstCollection& collection) {
  m_sources.push_back(SSource{Core::CCharString(name), &collection});
  collection.GetChangedEvent().Connect(m_changedCommand);
  collection.GetCountChangedEvent().Connect(m_countCommand);
  // Called directly, because the items the source already has raised their events before the
  // commands were connected.
  OnSourceChanged();
}

void CForEachSkinCollection::OnSourceCountChanged(int count) {
  // The source's items from `count` on are about to go: ours that refer to them
  // let go now and are deleted once the source has changed.
  ISkinCollectionItemFactory* factory = GetItemFactory();
  if (!factory) return;
  // When a source goes from 5 items to 3, our items 3 and 4 disconnect here; they are deleted when
  // OnSourceChanged lowers the count.
  for (int i = std::max(count, 0); i < factory->GetCount(); ++i) {
    if (ISkinCollectionItem* item = factory->GetItem(i)) item->Disconnect();
  }
}

void CForEachSkinCollection::OnSourceChanged() {
  // INT_MAX is the neutral start of a minimum: sources with 5 and 3 items give 3, and having no
  // source gives 0.
  int count = m_sources.empty() ? 0 : INT_MAX;
  for (const SSource& source : m_sources) count = std::min(count, source.collection->GetCount());
  ChangeCount(Bounded(count));
}

void CForEachSkinCollection::AddItemAttributes(Containers::CNamedAttributes& attributes, int index) {
  for (const SSource& source : m_sources) {
    const std::string name = std::string(source.name.GetString()) + "_" + GetItemName();
    attributes.SetAttribute(name.c_str(), ItemId(source.name.GetString(), index).c_str());
  }
}

void CForEachSkinCollection::Disconnect() {
  // The stored count is left alone, so after a disconnect the items still exist and the base
  // destructor finds them to delete.
  CSkinCollectionBase::Disconnect();
  for (const SSource& source : m_sources) {
    source.collection->GetChangedEvent().Disconnect(&m_changedCommand);
    source.collection->GetCountChangedEvent().Disconnect(&m_countCommand);
  }
  m_sources.clear();
}

}  // namespace SkinEngine
}  // namespace Nimbal
