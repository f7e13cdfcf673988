#pragma once
// Collection items of a GUI skin: each item is a set of widgets built by a
// skin UI element handler of its own from the collection's recorded content,
// at the place where the collection element stood. Item i + 1 continues where
// item i ended (the handler state after an item is the start of the next), and
// the layout group around the items is laid out once per count change. An
// item's model objects join the enclosing model and leave it with the item.
//
// Items, and the elements their content creates, are charged to the budget of
// the skin's parse, shared with the model side over every nesting level:
// nested collections multiply, and a skin must not be able to ask for
// millions of widgets. Main thread.

#include <memory>
#include <vector>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/SkinCollection.h"
#include "Nimbal/SkinEngine/SkinParseBudget.h"
#include "Nimbal/SkinEngine/TemplateParser.h"
#include "Nimbal/SkinEngine/UI/GUISkinData.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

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
  // Elements the item charged to the skin's budget, given back when it goes.
  int GetChargedElements() const { return m_charged; }
  void SetChargedElements(int count) { m_charged = count; }

private:
  CGUISkinData m_data;
  ISkinUI& m_parent;
  int m_charged = 0;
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
  // The budget of the skin's parse (null: none): every item is charged as one
  // `element` plus what its content creates, and gives that back when it
  // goes. Past the budget the item's slot stays empty.  [main]
  void SetBudget(const std::shared_ptr<CSkinParseBudget>& budget, const char* element);
  // The handler that made the factory, told when the factory goes first.  [main]
  void SetCreator(CSkinUIElementsHandler* creator) { m_creator = creator; }

  int GetCount() const override { return static_cast<int>(m_items.size()); }  // [main]
  void BeginResize(int delta) override;
  // Refused once the skin's budget is spent; the first refusal of the skin is
  // shown with an error naming the item. An item with errors, or whose
  // content the budget cut short, is kept and reported.  [main]
  void CreateItem(int index, const Containers::CNamedAttributes& attributes) override;
  void DeleteItem(int index) override;
  ISkinCollectionItem* GetItem(int index) override;
  void EndResize(int delta) override;

private:
  // Gives back what the item charged and destroys it.
  void ReleaseItem(size_t index);
  // Shows the skin's first refusal, naming the item.
  void ReportRefusal(int index, bool created);

  ISkinUI& m_owner;
  std::unique_ptr<IParsedTemplate> m_content;
  GUI::CResourcesManager* m_resources;
  Serialization::CMemDataObject m_parserState;
  bool m_savedLayoutEnabled = false;
  ISkinWidgetOpenList* m_openList = nullptr;
  std::vector<CHandlerState> m_states;
  std::vector<std::unique_ptr<CSkinUICollectionItem>> m_items;
  Core::CCharString m_collectionName;
  std::shared_ptr<CSkinParseBudget> m_budget;
  Core::CCharString m_element;
  CSkinUIElementsHandler* m_creator = nullptr;
};

}  // namespace SkinEngine
}  // namespace Nimbal
