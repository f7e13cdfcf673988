#pragma once
// Collection items of a MODEL section: each item is a small skin model of its
// own, filled by replaying the collection's recorded content through a fresh
// parser and model factory, with the item's identifier (and, for a FOREACH,
// its sources' item identifiers) as template parameters. The item's objects
// join the link model (the collection's model) at the item's link phase and
// leave it when the item is disconnected; identifiers missing from the item's
// model are looked up in the link model. Main thread.

#include <memory>
#include <vector>

#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/OpenUrlFunctionWrapperCommand.h"
#include "Nimbal/SkinEngine/SkinCollection.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinParseBudget.h"
#include "Nimbal/SkinEngine/TemplateParser.h"

namespace Nimbal {
namespace SkinEngine {

// Removes from `model` every object of `other`'s all-objects dictionary that
// `model` holds under the same identifier; others are passed over.  [main]
void RemoveObjectsOf(ISkinModel& model, ISkinModel& other);

class CSkinModelCollectionItem : public virtual ISkinCollectionItem {
public:
  // The link model is borrowed; the item's model uses its timers and invoker.
  explicit CSkinModelCollectionItem(ISkinModel& linkModel);
  CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
  CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;
  // Disconnects, then destroys the item's model.
  ~CSkinModelCollectionItem() override;

  // Takes the item's objects out of the link model, then cuts the item's own
  // links and disconnectables.  [main]
  void Disconnect() override;
  CSkinModel& GetModel() { return m_model; }
  // Elements the item charged to its parse's budget, given back when it goes.
  int GetChargedElements() const { return m_charged; }
  void SetChargedElements(int count) { m_charged = count; }

private:
  ISkinModel& m_linkModel;
  CSkinModel m_model;
  int m_charged = 0;
};

class CSkinModelCollectionItemFactory : public virtual ISkinCollectionItemFactory {
public:
  // content: adopted. parserState: the recording parser's public state, copied
  // so that items resolve file names as at the element.
  CSkinModelCollectionItemFactory(ISkinModel& linkModel, IParsedTemplate* content, const Serialization::ISerialize& parserState);
  CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
  CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;
  ~CSkinModelCollectionItemFactory() override;

  // What URL actions inside items open with (null: nothing is opened).  [main]
  void SetDocumentOpener(COpenUrlFunctionWrapperCommand::DocumentOpener opener) { m_opener = opener; }
  // The budget of the parse that recorded the content (null: none): every item
  // is charged as one `element` plus what its content creates, and gives that
  // back when deleted. Past the budget the item's slot stays empty.  [main]
  void SetBudget(const std::shared_ptr<CSkinParseBudget>& budget, const char* element);

  int GetCount() const override { return static_cast<int>(m_items.size()); }  // [main]
  void BeginResize(int delta) override;
  // Messages of an item's model are dropped; an item with errors is kept.  [main]
  void CreateItem(int index, const Containers::CNamedAttributes& attributes) override;
  void DeleteItem(int index) override;
  ISkinCollectionItem* GetItem(int index) override;
  void EndResize(int delta) override;

private:
  void ReleaseItem(size_t index);

  ISkinModel& m_linkModel;
  std::vector<std::unique_ptr<CSkinModelCollectionItem>> m_items;
  std::unique_ptr<IParsedTemplate> m_content;
  Serialization::CMemDataObject m_parserState;
  COpenUrlFunctionWrapperCommand::DocumentOpener m_opener;
  std::shared_ptr<CSkinParseBudget> m_budget;
  Core::CCharString m_element;
};

}  // namespace SkinEngine
}  // namespace Nimbal
