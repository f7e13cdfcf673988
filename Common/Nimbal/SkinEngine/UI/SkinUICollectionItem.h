#pragma once
// Collection items of a GUI skin: each item is a set of widgets built by a
// skin UI element handler of its own from the collection's recorded content,
// at the place where the collection element stood. Item i + 1 continues where
// item i ended (the handler state after an item is the start of the next), and
// the layout group around the items is laid out once per count change. An
// item's model objects join the enclosing model and leave it with the item.
//
// Items count against one budget per skin, over every nesting level: nested
// collections multiply, and a skin must not be able to ask for millions of
// widgets. Main thread.

#include <memory>
#include <vector>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/SkinCollection.h"
#include "Nimbal/SkinEngine/TemplateParser.h"
#include "Nimbal/SkinEngine/UI/GUISkinData.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

// The live UI collection items of one skin.
class CCollectionItemCounter {
public:
  enum { kMaxItems = 1024 };
  int GetCount() const { return m_count; }
  bool TryAdd() {
    if (m_count >= kMaxItems) return false;
    ++m_count;
    return true;
  }
  void Remove() {
    if (m_count > 0) --m_count;
  }
  // True the first time only: a refusal is reported once per skin.
  bool TakeReport() {
    const bool first = !m_reported;
    m_reported = true;
    return first;
  }

private:
  int m_count = 0;
  bool m_reported = false;
};

class CSkinUICollectionItem : public virtual ISkinCollectionItem {
public:
  // The item's UI data uses the parent model's timers and invoker and joins
  // the parent's UI objects; the parent is borrowed.
  explicit CSkinUICollectionItem(ISkinUI& parent);
  CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
  CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;
  // Disconnects, then tears the UI data down (widgets, cells, model).
  ~CSkinUICollectionItem() override;

  // Leaves the parent's UI objects, takes the item's objects out of the
  // parent's model, then clears the item's UI data.  [main]
  void Disconnect() override;
  CGUISkinData& GetSkinData() { return m_data; }

private:
  CGUISkinData m_data;
  ISkinUI& m_parent;
};

class CSkinUICollectionItemFactory : public virtual ISkinCollectionItemFactory {
public:
  typedef CSkinUIElementsHandler::CHandlerState CHandlerState;

  // owner: the UI data the items belong to (borrowed). content: adopted.
  // state: the builder's context where the element stood. parserState: the
  // recording parser's public state, copied.
  CSkinUICollectionItemFactory(ISkinUI& owner, IParsedTemplate* content, GUI::CResourcesManager* resources,
                               const CHandlerState& state, const Serialization::ISerialize& parserState);
  CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
  CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;
  ~CSkinUICollectionItemFactory() override;

  // The list the items' open commands go to until the skin is built (null:
  // items open their own widgets).  [main]
  void SetWidgetOpenList(ISkinWidgetOpenList* list) { m_openList = list; }
  ISkinWidgetOpenList* GetWidgetOpenList() const { return m_openList; }
  // The collection's name, for messages.  [main]
  void SetCollectionName(const char* name) { m_collectionName = name; }
  // The skin's budget of items, shared by every level.  [main]
  void SetItemCounter(const std::shared_ptr<CCollectionItemCounter>& counter) { m_counter = counter; }
  // The handler that made the factory, told when the factory goes first.  [main]
  void SetCreator(CSkinUIElementsHandler* creator) { m_creator = creator; }

  int GetCount() const override { return static_cast<int>(m_items.size()); }  // [main]
  void BeginResize(int delta) override;
  // Refused, with an error naming the collection, once the skin's budget of
  // items is spent; an item with errors is kept and reported.  [main]
  void CreateItem(int index, const Containers::CNamedAttributes& attributes) override;
  void DeleteItem(int index) override;
  ISkinCollectionItem* GetItem(int index) override;
  void EndResize(int delta) override;

private:
  // The one place items are charged against the skin's budget.
  bool ChargeCollectionItem(int index);
  void ReleaseCollectionItem();

  ISkinUI& m_owner;
  std::unique_ptr<IParsedTemplate> m_content;
  GUI::CResourcesManager* m_resources;
  Serialization::CMemDataObject m_parserState;
  bool m_savedLayoutEnabled = false;
  ISkinWidgetOpenList* m_openList = nullptr;
  std::vector<CHandlerState> m_states;
  std::vector<std::unique_ptr<CSkinUICollectionItem>> m_items;
  Core::CCharString m_collectionName;
  std::shared_ptr<CCollectionItemCounter> m_counter;
  CSkinUIElementsHandler* m_creator = nullptr;
};

}  // namespace SkinEngine
}  // namespace Nimbal
