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
  m_parent.AddUIObject(&m_data);
}

CSkinUICollectionItem::~CSkinUICollectionItem() {
  Disconnect();
  m_data.TearDown();
}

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
  parserState.Serialize(m_parserState);
  m_states.push_back(state);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory() {
  if (m_creator) m_creator->ForgetCollectionFactory(this);
  while (!m_items.empty()) {
    if (m_items.back()) ReleaseCollectionItem();
    m_items.pop_back();
  }
}

void CSkinUICollectionItemFactory::BeginResize(int delta) {
  if (Layout::IGroupLayoutCell* group = m_states.front().layoutGroup) {
    m_savedLayoutEnabled = group->IsLayoutEnabled();
    group->EnableLayout(false);
  }
  if (delta > 0) {
    m_states.resize(m_states.size() + static_cast<size_t>(delta), m_states.back());
    m_items.resize(m_items.size() + static_cast<size_t>(delta));
  }
}

void CSkinUICollectionItemFactory::EndResize(int delta) {
  if (Layout::IGroupLayoutCell* group = m_states.front().layoutGroup) group->EnableLayout(m_savedLayoutEnabled);
  if (delta < 0) {
    const size_t count = std::min(m_items.size(), static_cast<size_t>(-delta));
    m_items.resize(m_items.size() - count);
    m_states.resize(m_states.size() - std::min(m_states.size() - 1, count));
  }
}

bool CSkinUICollectionItemFactory::ChargeCollectionItem(int index) {
  if (m_counter && !m_counter->TryAdd()) {
    if (!m_counter->TakeReport()) return false;
    const std::string text = std::string(m_collectionName.GetString()) + "[" + std::to_string(index) +
                             "]: Too many collection items in the skin (at most " +
                             std::to_string(CCollectionItemCounter::kMaxItems) + "); the item is not created.";
    CoreUtilities::CMemMessageLog log;
    log.Log(Core::IMessageLog::kError, text.c_str(), 0);
    ShowSkinParsingReport(log, nullptr, false, false);
    return false;
  }
  return true;
}

void CSkinUICollectionItemFactory::ReleaseCollectionItem() {
  if (m_counter) m_counter->Remove();
}

void CSkinUICollectionItemFactory::CreateItem(int index, const Containers::CNamedAttributes& attributes) {
  if (index < 0 || index >= GetCount()) return;
  if (!ChargeCollectionItem(index)) return;
  std::unique_ptr<CSkinUICollectionItem> item(new CSkinUICollectionItem(m_owner));
  if (m_content) {
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    parser.GetPublicState().DeSerialize(m_parserState);
    CSkinUIElementsHandler handler(&log, &parser, &item->GetSkinData(), m_resources, &m_owner);
    handler.SetItemCounter(m_counter);
    handler.SetOpenList(m_openList);
    handler.SetState(m_states[static_cast<size_t>(index)]);
    handler.SetRootWidgetFlag(false);
    handler.OnModelStart(Containers::CNamedAttributes());
    std::unique_ptr<IParsedTemplateInstance> paused(m_content->Instantiate(attributes, parser));
    if (paused) paused->Resume();
    handler.BuildWidgets();
    if (static_cast<size_t>(index) + 1 < m_states.size()) m_states[static_cast<size_t>(index) + 1] = handler.GetState();
    if (log.GetCount(Core::IMessageLog::kError) > 0) ShowSkinParsingReport(log, nullptr, false, false);
  }
  m_items[static_cast<size_t>(index)] = std::move(item);
}

void CSkinUICollectionItemFactory::DeleteItem(int index) {
  if (index < 0 || index >= GetCount()) return;
  std::unique_ptr<CSkinUICollectionItem>& item = m_items[static_cast<size_t>(index)];
  if (!item) return;
  if (m_openList) item->GetSkinData().RemoveFromOpenList(*m_openList);
  item.reset();
  ReleaseCollectionItem();
}

ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int index) {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace SkinEngine
}  // namespace Nimbal
