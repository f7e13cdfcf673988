#pragma once
// Recorded element content played back later: TEMPLATE bodies (named and
// parametrised), REPEAT bodies and the content of collections. The recorder
// turns start and end tags into a tree of nodes; playback feeds the tree to an
// element handler, replacing parameter references ($name$) in attribute values,
// and pauses at a TEMPLATE_INNER_CONTENT node until resumed.
//
// Used on the thread that parses; no lock.

#include <memory>
#include <unordered_map>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/SkinEngine/ParserElementHandler.h"

namespace Nimbal {
namespace SkinEngine {

// A paused playback; the caller owns it.
class IParsedTemplateInstance {
public:
  // Plays the rest; true when the playback is complete.
  virtual bool Resume() = 0;
  virtual ~IParsedTemplateInstance() {}
};

class IParsedTemplate {
public:
  // Plays the recorded children into the handler with the template's default
  // parameters overwritten by `parameters`. Null when the playback completed,
  // else the paused instance (the caller resumes and deletes it).
  virtual IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                               IParserElementHandler& handler) = 0;
  // Instantiations of this template in progress (the synchronous part only).
  virtual int GetInstantiationDepth() const = 0;
  virtual ~IParsedTemplate() {}
};

class CParsedTemplateNodeInstance;

// One recorded element. Stored as "name", object "attributes",
// "childrenCount" and objects "child0", "child1", ...
class CTemplateNode : public virtual Serialization::ISerializable {
public:
  // Stored trees deeper than this are refused when read.
  enum { kMaxStoredDepth = Core::InputLimits::kMaxStoredTemplateDepth };

  CTemplateNode(const char* name, const Containers::IConstNamedAttributes* attributes);
  CTemplateNode(const CTemplateNode&) = delete;
  CTemplateNode& operator=(const CTemplateNode&) = delete;
  ~CTemplateNode() override;

  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Positioned before the first child and advanced once; null when that
  // completed the element, else the paused instance (owned by the caller).
  virtual CParsedTemplateNodeInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                      IParserElementHandler& handler);
  // Rebuilds every child as a plain node.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  const char* GetName() const { return m_name.GetString(); }
  const Containers::CNamedAttributes& GetAttributes() const { return m_attributes; }
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  CTemplateNode* GetChild(int index) const { return m_children[index].get(); }
  // Takes ownership.
  void AddChild(CTemplateNode* child) { m_children.emplace_back(child); }

protected:
  Core::CCharString m_name;
  Containers::CNamedAttributes m_attributes;
  std::vector<std::unique_ptr<CTemplateNode>> m_children;
  // How deep below a stored root this node is read.
  int m_storedLevel = 0;
};

// The place of the using element's own content: playback pauses here.
class CTemplateContentNode : public CTemplateNode {
public:
  using CTemplateNode::CTemplateNode;
  CParsedTemplateNodeInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                              IParserElementHandler& handler) override;
};

// A template: its id as name, the defining element's other attributes as the
// parameters' defaults, its body as children. The root itself is never played.
class CTemplateRootNode : public CTemplateNode, public IParsedTemplate {
public:
  using CTemplateNode::CTemplateNode;
  IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                       IParserElementHandler& handler) override;
  int GetInstantiationDepth() const override { return m_depth; }

private:
  int m_depth = 0;
};

// A playback position in one node. Instances refer to nodes they do not own.
class CParsedTemplateNodeInstance {
public:
  CParsedTemplateNodeInstance(CTemplateNode& node, IParserElementHandler& handler) : m_node(&node), m_handler(&handler) {}
  CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
  CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;
  virtual ~CParsedTemplateNodeInstance() {}
  // Plays on (the start tag on the first call); true when the end tag was played.
  virtual bool Advance(const Containers::IConstNamedAttributes& parameters);

protected:
  // Plays the remaining children; false when one paused.
  bool AdvanceChildren(const Containers::IConstNamedAttributes& parameters);

  CTemplateNode* m_node;
  IParserElementHandler* m_handler;
  int m_nextChild = 0;
  bool m_started = false;
  std::unique_ptr<CParsedTemplateNodeInstance> m_pending;
};

class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance {
public:
  using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;
  bool Advance(const Containers::IConstNamedAttributes&) override { return true; }
};

class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public IParsedTemplateInstance {
public:
  CParsedTemplateRootNodeInstance(CTemplateRootNode& root, IParserElementHandler& handler,
                                  const Containers::IConstNamedAttributes& parameters);
  bool Resume() override;

private:
  Containers::CNamedAttributes m_parameters;
};

// Templates by id.
class IParsedTemplatesMap : public virtual Serialization::ISerializable {
public:
  // Null when absent.
  virtual IParsedTemplate* Find(const char* id) = 0;
  // Removes the entry and hands the template to the caller; null when absent.
  virtual IParsedTemplate* Detach(const char* id) = 0;
};

class CTemplateParser {
public:
  // Stored as "itemsCount" and objects "item0", ... holding "name" and "value".
  class CTemplatesMap : public IParsedTemplatesMap {
  public:
    CTemplatesMap() { m_templates.reserve(100); }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    IParsedTemplate* Find(const char* id) override;
    IParsedTemplate* Detach(const char* id) override;
    CTemplateRootNode* FindRoot(const char* id);
    void Add(const char* id, CTemplateRootNode* root);
    void Clear() { m_templates.clear(); }

  private:
    std::unordered_map<Core::CCharString, std::unique_ptr<CTemplateRootNode>, Core::CCharStringHash,
                       Core::CCharStringEquals>
        m_templates;
  };

  // elementName: the defining element ("TEMPLATE", "REPEAT" or ""), whose
  // nested namesakes are recorded, not ended on; innerContentName: the pause
  // marker or "". The log (not owned) may be null.
  CTemplateParser(const char* elementName, const char* innerContentName, Core::IMessageLog* log);
  CTemplateParser(const CTemplateParser&) = delete;
  CTemplateParser& operator=(const CTemplateParser&) = delete;
  virtual ~CTemplateParser() {}

  // The defining element's start: false (and an error) without "id" or with an
  // id already defined; the body is then dropped.
  virtual bool BeginDefinition(const Containers::IConstNamedAttributes& attributes);
  virtual bool EndDefinition();
  virtual void RecordStartElement(const char* name, const Containers::IConstNamedAttributes& attributes);
  virtual void RecordEndElement(const char* name);
  virtual void CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

  IParsedTemplatesMap& GetTemplatesMap() { return m_templates; }
  CTemplatesMap& GetTemplates() { return m_templates; }
  // Whether a definition's body is being recorded.
  bool IsRecording() const { return !m_nodes.empty(); }
  // Drops every template and the recording state.
  void Reset();

private:
  CTemplatesMap m_templates;
  Core::CCharString m_elementName;
  Core::CCharString m_innerContentName;
  Core::IMessageLog* m_log;
  std::vector<CTemplateNode*> m_nodes;
  int m_sameNameDepth = 0;
  bool m_innerContentUsed = false;
};

}  // namespace SkinEngine
}  // namespace Nimbal
