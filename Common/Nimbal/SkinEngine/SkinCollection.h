#pragma once
// Skin collections: a recorded piece of skin instantiated once per item. A
// COLLECTION holds as many items as its count says; a FOREACH holds one item
// per index common to its source collections. Items are made, kept and
// destroyed by an item factory (model items here, UI items in the skin UI
// builder). When the count changes the count-changed event fires first (with
// the new count), then the missing items are created in index order, or the
// surplus ones are all disconnected and then deleted, then the changed event
// fires. A FOREACH relies on that order: it disconnects its surplus items
// before its source's items go.
//
// Counts are bounded: never below 0 and never above kMaxCollectionItems, so a
// skin or a saved state cannot index from a negative start or exhaust memory.
// Main thread (the thread that sets the count); no locks.

#include <memory>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/SkinEngine/CollectionCountRange.h"

namespace Nimbal {
namespace SkinEngine {

// The most items one collection creates.
const int kMaxCollectionItems = Core::InputLimits::kMaxCollectionItems;

class ISkinCollectionItem : public virtual Core::IDisconnect {
public:
  ~ISkinCollectionItem() override {}
};

class ISkinCollectionItemFactory : public virtual Containers::IConstCount {
public:
  // GetCount: the number of item slots.
  ~ISkinCollectionItemFactory() override {}
  // Before and after a resize by delta (slots are added before, removed after).  [main]
  virtual void BeginResize(int delta) = 0;
  virtual void CreateItem(int index, const Containers::CNamedAttributes& attributes) = 0;  // [main]
  virtual void DeleteItem(int index) = 0;                                                  // [main]
  virtual ISkinCollectionItem* GetItem(int index) = 0;                                     // [main]
  virtual void EndResize(int delta) = 0;
};

class CSkinCollectionBase : public virtual DataModel::IConstCollection, public virtual Containers::IConstCount {
public:
  // name: the prefix of the item identifiers ("name[i]"); may be empty or null.
  explicit CSkinCollectionBase(const char* name);
  CSkinCollectionBase(const CSkinCollectionBase&) = delete;
  CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
  // A collection with items brings its count to 0 (both events fire), then
  // deletes the factory.
  ~CSkinCollectionBase() override;

  int GetCount() const override { return m_count; }                                        // [main]
  Core::TArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }  // [main]
  Core::CEventProvider& GetChangedEvent() override { return m_changed; }                   // [main]
  // Disconnects every item.  [main]
  void Disconnect() override;
  // Fires after every change of the stored count, with or without a factory
  // (what a published count parameter follows).  [main]
  Core::CEventProvider& GetCountPropertyEvent() { return m_countProperty; }

  const char* GetName() const { return m_name.GetString(); }  // [main]
  // The attribute that carries an item's identifier into its content.  [main]
  void SetItemName(const char* name);
  const char* GetItemName() const { return m_itemName.GetString(); }
  // Adopts the factory (deleting an earlier one) and brings the items to the count.  [main]
  void SetItemFactory(ISkinCollectionItemFactory* factory);
  ISkinCollectionItemFactory* GetItemFactory() const { return m_factory.get(); }
  // Brings the items to the count.  [main]
  void UpdateItems();

protected:
  // Further attributes of item `index` (none here).
  virtual void AddItemAttributes(Containers::CNamedAttributes& attributes, int index);
  // Stores a count already bounded, brings the items to it, announces it.
  void ChangeCount(int count);

private:
  int m_count;
  Core::CCharString m_name;
  Core::CCharString m_itemName;
  std::unique_ptr<ISkinCollectionItemFactory> m_factory;
  Core::TArgEventProvider<int> m_countChanged;
  Core::CEventProvider m_changed;
  Core::CEventProvider m_countProperty;
};

// The collection of a COLLECTION element: its count is set from outside, kept
// within [min count, max count] and [0, kMaxCollectionItems].
class CSkinCollection : public CSkinCollectionBase,
                        public virtual DataModel::ICollection,
                        public virtual ICollectionCountRange {
public:
  explicit CSkinCollection(const char* name);

  int GetCount() const override { return CSkinCollectionBase::GetCount(); }  // [main]
  // Bounded as described; a count already held changes nothing.  [main]
  void SetCount(int count) override;
  // The bounds, themselves kept within [0, kMaxCollectionItems]; a max below
  // the min wins (the count is raised to the min, then lowered to the max).  [main]
  void SetCountRange(int minCount, int maxCount);
  int GetMinCount() const override { return m_minCount; }
  int GetMaxCount() const override { return m_maxCount; }

private:
  int m_minCount;
  int m_maxCount;
};

// The collection of a FOREACH element: one item per index common to its
// sources (the smallest source count). Item i also receives, per source s,
// the attribute "s_<item name>" = "s[i]".
class CForEachSkinCollection : public CSkinCollectionBase {
public:
  explicit CForEachSkinCollection(const char* name);
  ~CForEachSkinCollection() override;

  // Adds a source (borrowed) and follows it.  [main]
  void AddCollection(const char* name, DataModel::IConstCollection& collection);
  // Disconnects the items and stops following the sources, forgetting them.  [main]
  void Disconnect() override;

protected:
  void AddItemAttributes(Containers::CNamedAttributes& attributes, int index) override;

private:
  struct SSource {
    Core::CCharString name;
    DataModel::IConstCollection* collection;
  };
  void OnSourceCountChanged(int count);
  void OnSourceChanged();

  std::vector<SSource> m_sources;
  Core::TArgCommand<CForEachSkinCollection, int> m_countCommand;
  Core::TCommand<CForEachSkinCollection> m_changedCommand;
};

}  // namespace SkinEngine
}  // namespace Nimbal
