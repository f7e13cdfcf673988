/*
 * Records elements as trees of nodes and plays them back to an element handler, pausing where the
 * using element's own content belongs. While recording, m_nodes is the stack of open nodes:
 * BeginDefinition pushes the root, each recorded start adds a child to the top node and pushes it,
 * and each end pops one. Instantiate plays a tree until it ends or reaches a content node; in that
 * case the half-played instance goes to the caller, who continues it with Resume. Trees can also
 * be written to and read from a data stream.
 */
#include "Nimbal/SkinEngine/TemplateParser.h"

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"
#include "Nimbal/Serialization/NamedAttributesSerializer.h"
#include "Nimbal/Serialization/SerializableNamedValue.h"

namespace Nimbal {
namespace SkinEngine {

namespace {
const char kId[] = "id";
}  // namespace

// Nodes.

CTemplateNode::CTemplateNode(const char* name, const Containers::IConstNamedAttributes* attributes) : m_name(name) {
  if (attributes) m_attributes.CopyFrom(*attributes);
}

CTemplateNode::~CTemplateNode() {}

bool CTemplateNode::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteString("name", m_name.GetString());
  // The write stands before the && so that the remaining fields are written even after one fails.
  result = stream.WriteObject("attributes", Serialization::CNamedAttributesSerializer(m_attributes)) && result;
  result = stream.WriteInt("childrenCount", GetChildCount()) && result;
  for (int i = 0; i < GetChildCount(); ++i) {
    result = stream.WriteObject(Serialization::MakeIndexedName("child", i).c_str(), *m_children[i]) && result;
  }
  return result;
}

bool CTemplateNode::DeSerialize(const Serialization::IReadDataStream& stream) {
  m_children.clear();
  char* name = nullptr;
  bool result = stream.ReadString("name", &name);
  m_name.Attach(name);
  Serialization::CNamedAttributesDeSerializer attributes(m_attributes);
  result = stream.ReadObject("attributes", attributes) && result;
  int count = 0;
  // Checked before any child is allocated, since the count comes from the stream.
  if (!stream.ReadInt("childrenCount", &count) || !Serialization::IsPlausibleCount(stream, count)) return false;
  // Reading recurses once per level, so the depth is bounded: a node at the limit may be a leaf
  // but may not have children.
  if (count > 0 && m_storedLevel >= Core::InputLimits::kMaxStoredTemplateDepth) return false;
  for (int i = 0; i < count; ++i) {
    CTemplateNode* child = new CTemplateNode(nullptr, nullptr);
    child->m_storedLevel = m_storedLevel + 1;
    // Owned by the tree before it is read, so a failed read leaves nothing to free here.
    m_children.emplace_back(child);
    if (!stream.ReadObject(Serialization::MakeIndexedName("child", i).c_str(), *child)) return false;
  }
  return result;
}

CParsedTemplateNodeInstance* CTemplateNode::CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                           IParserElementHandler& handler) {
  std::unique_ptr<CParsedTemplateNodeInstance> instance(new CParsedTemplateNodeInstance(*this, handler));
  // True means played to the end: null tells the caller that nothing is pending, and the instance
  // is deleted here.
  if (instance->Advance(parameters)) return nullptr;
  return instance.release();
}

CParsedTemplateNodeInstance* CTemplateContentNode::CreateInstance(const Containers::IConstNamedAttributes&,
                                                                  IParserElementHandler& handler) {
  // Never advanced here: the pending content instance is the pause.
  return new CParsedTemplateContentNodeInstance(*this, handler);
}

IParsedTemplateInstance* CTemplateRootNode::Instantiate(const Containers::IConstNamedAttributes& parameters,
                                                        IParserElementHandler& handler) {
  std::unique_ptr<CParsedTemplateRootNodeInstance> instance(new CParsedTemplateRootNodeInstance(*this, handler, parameters));
  ++m_depth;
  const bool complete = instance->Resume();
  --m_depth;
  if (complete) return nullptr;
  return instance.release();
}

// Playback.

bool CParsedTemplateNodeInstance::Advance(const Containers::IConstNamedAttributes& parameters) {
  // One node may need several calls. With children A, content and B, the first call sends the
  // start, plays A and stops with the content pending; a later call finishes the content, plays B
  // and sends the end. Start and end are thus sent once each.
  if (!m_started) {
    m_started = true;
    // Expanded in a copy, so the recorded values keep their parameter references for the next
    // playback.
    Containers::CNamedAttributes attributes(m_node->GetAttributes());
    m_handler->ExpandParameters(m_node->GetName(), parameters, attributes);
    m_handler->OnStartElement(m_node->GetName(), attributes);
  } else if (m_pending) {
    if (!m_pending->Advance(parameters)) return false;
    m_pending.reset();
  }
  if (!AdvanceChildren(parameters)) return false;
  m_handler->OnEndElement(m_node->GetName());
  return true;
}

bool CParsedTemplateNodeInstance::AdvanceChildren(const Containers::IConstNamedAttributes& parameters) {
  while (m_nextChild < m_node->GetChildCount()) {
    // The index moves on before the child plays, so after a pause the loop continues behind the
    // pending child and does not create it twice.
    CParsedTemplateNodeInstance* paused = m_node->GetChild(m_nextChild++)->CreateInstance(parameters, *m_handler);
    if (paused) {
      m_pending.reset(paused);
      return false;
    }
  }
  return true;
}

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(CTemplateRootNode& root, IParserElementHandler& handler,
                                                                 const Containers::IConstNamedAttributes& parameters)
    : CParsedTemplateNodeInstance(root, handler), m_parameters(root.GetAttributes()) {
  // The template's own attributes are the defaults and the caller's are copied over them: a
  // default w of 10 used with w 20 plays with 20. They are kept in the instance because a paused
  // playback needs them again in Resume.
  m_parameters.CopyFrom(parameters);
}

bool CParsedTemplateRootNodeInstance::Resume() {
  // Unlike Advance, this sends no start or end for the root itself, so only what was recorded
  // inside the template reaches the handler.
  if (m_pending) {
    if (!m_pending->Advance(m_parameters)) return false;
    m_pending.reset();
  }
  return AdvanceChildren(m_parameters);
}

// Templates by id.

bool CTemplateParser::CTemplatesMap::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteInt("itemsCount", static_cast<int>(m_templates.size()));
  int index = 0;
  for (const auto& entry : m_templates) {
    Serialization::TSerializableNamedPointer<CTemplateNode> item(entry.first.GetString(), entry.second.get());
    result = stream.WriteObject(Serialization::MakeIndexedName("item", index++).c_str(), item) && result;
  }
  return result;
}

bool CTemplateParser::CTemplatesMap::DeSerialize(const Serialization::IReadDataStream& stream) {
  int count = 0;
  if (!stream.ReadInt("itemsCount", &count) || !Serialization::IsPlausibleCount(stream, count)) return false;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CTemplateRootNode> root(new CTemplateRootNode(nullptr, nullptr));
    Serialization::TSerializableNamedPointer<CTemplateNode> item(nullptr, root.get());
    if (!stream.ReadObject(Serialization::MakeIndexedName("item", i).c_str(), item)) return false;
    // An id read twice keeps the later template. Templates read before a failure stay in the map.
    m_templates[Core::CCharString(item.GetName())] = std::move(root);
  }
  return true;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::Find(const char* id) { return FindRoot(id); }

CTemplateRootNode* CTemplateParser::CTemplatesMap::FindRoot(const char* id) {
  if (id == nullptr || m_templates.empty()) return nullptr;
  auto found = m_templates.find(Core::CCharString(id));
  return found == m_templates.end() ? nullptr : found->second.get();
}

IParsedTemplate* CTemplateParser::CTemplatesMap::Detach(const char* id) {
  if (id == nullptr) return nullptr;
  auto found = m_templates.find(Core::CCharString(id));
  if (found == m_templates.end()) return nullptr;
  // Released before the erase, which would otherwise delete the tree; the caller owns it from
  // here.
  CTemplateRootNode* root = found->second.release();
  m_templates.erase(found);
  return root;
}

void CTemplateParser::CTemplatesMap::Add(const char* id, CTemplateRootNode* root) {
  m_templates[Core::CCharString(id)].reset(root);
}

// Recording.

CTemplateParser::CTemplateParser(const char* elementName, const char* innerContentName, Core::IMessageLog* log)
    : m_elementName(elementName), m_innerContentName(innerContentName), m_log(log) {}

bool CTemplateParser::BeginDefinition(const Containers::IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute(kId);
  if (id == nullptr) {
    if (m_log) m_log->Log(Core::IMessageLog::kError, "id attribute missing in template definition.", 0);
    return false;
  }
  // The first definition stays. Nothing is pushed on refusal, so with no node open the elements
  // that follow are not recorded.
  if (m_templates.FindRoot(id)) {
    if (m_log) {
      Core::CCharString message("'");
      message += id;
      message += "': template already defined.";
      m_log->Log(Core::IMessageLog::kError, message.GetString(), 0);
    }
    return false;
  }
  CreateTemplate(id, attributes);
  return true;
}

void CTemplateParser::CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes) {
  Containers::CNamedAttributes defaults;
  defaults.CopyFrom(attributes);
  // The id names the template and is not a parameter: from id Box and w 10, only w stays as a
  // default.
  defaults.RemoveAttribute(kId);
  CTemplateRootNode* root = new CTemplateRootNode(id, &defaults);
  m_templates.Add(id, root);
  m_nodes.push_back(root);
}

bool CTemplateParser::EndDefinition() {
  if (!m_nodes.empty()) m_nodes.pop_back();
  m_innerContentUsed = false;
  return true;
}

void CTemplateParser::RecordStartElement(const char* name, const Containers::IConstNamedAttributes& attributes) {
  // Counted even when no definition is open, to match the decrement in RecordEndElement. The
  // definition's own element comes through BeginDefinition and is not counted, so 0 means no
  // nested element of that name is open. Inside a nested TEMPLATE the depth is 1, and a content
  // element there belongs to that template and is kept as a plain node.
  if (m_elementName.GetLength() > 0 && m_elementName == name) ++m_sameNameDepth;
  if (m_nodes.empty()) return;
  CTemplateNode* node;
  if (m_innerContentName.GetLength() > 0 && m_innerContentName == name && m_sameNameDepth == 0) {
    if (m_innerContentUsed) {
      if (m_log) {
        Core::CCharString message(m_innerContentName);
        message += ": cannot be used multiple times within a TEMPLATE";
        m_log->Log(Core::IMessageLog::kWarning, message.GetString(), 0);
      }
      node = new CTemplateNode(name, &attributes);
    } else {
      node = new CTemplateContentNode(name, &attributes);
      m_innerContentUsed = true;
    }
  } else {
    node = new CTemplateNode(name, &attributes);
  }
  m_nodes.back()->AddChild(node);
  // Pushed whatever its kind, because RecordEndElement pops one node for each end.
  m_nodes.push_back(node);
}

void CTemplateParser::RecordEndElement(const char* name) {
  if (!m_nodes.empty()) m_nodes.pop_back();
  if (m_elementName.GetLength() > 0 && m_elementName == name) --m_sameNameDepth;
}

void CTemplateParser::Reset() {
  // The stack only points into trees the map owns, so it is emptied along with them.
  m_nodes.clear();
  m_templates.Clear();
  m_sameNameDepth = 0;
  m_innerContentUsed = false;
}

}  // namespace SkinEngine
}  // namespace Nimbal
