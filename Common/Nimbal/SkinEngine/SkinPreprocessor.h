#pragma once
// The skin language's preprocessor: the reserved elements (INCLUDE,
// INCLUDE_ONCE, DEFINE, UNDEFINE, TEMPLATE, VARIABLE, LOCAL_VARIABLE, REPEAT,
// SCRIPT), the variables and their expansion, element definitions, template
// playback and the element scopes that end local variables. It lives inside a
// skin parser, whose dispatch asks it at every element; its state lasts one
// parse.
//
// Used on the thread that parses; no lock.

#include <set>
#include <utility>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/SkinEngine/DefineParser.h"
#include "Nimbal/SkinEngine/TemplateParser.h"

namespace Nimbal {
namespace SkinEngine {

class CSkinParser;

class CSkinPreprocessor {
public:
  // The parser (which owns this) receives the reserved elements' handlers and
  // the replays; the log (not owned) must outlive both.
  CSkinPreprocessor(CSkinParser& parser, Core::IMessageLog* log);
  CSkinPreprocessor(const CSkinPreprocessor&) = delete;
  CSkinPreprocessor& operator=(const CSkinPreprocessor&) = delete;

  // Registers the reserved elements' handlers on the parser.
  void RegisterElements();
  // Clears the preprocessor at the start and at the end of a parse; only the
  // variables set between parses survive BeginParse.
  void BeginParse();
  void EndParse();

  // A variable for the next parse or the current one.
  void SetVariable(const char* name, const char* value) { m_variables.SetAttribute(name, value); }
  // Replaces variable references in every value, charged to the parse's
  // budget; false (and an error naming the element) when a value would grow
  // too long, which is then left as written.
  bool ExpandVariables(const char* element, Containers::INamedAttributes& attributes);

  // States of the dispatch.
  bool IsRecordingRepeat() const { return m_recordingRepeat; }
  bool IsInDefine() const { return m_inDefine; }
  bool IsInUndefine() const { return m_inUndefine; }
  bool IsInTemplate() const { return m_inTemplate; }
  CTemplateParser& GetRepeatParser() { return m_repeatParser; }
  CTemplateParser& GetTemplateParser() { return m_templateParser; }

  // A child of DEFINE: false (and an error) for a reserved or registered name.
  bool DefineElement(const char* name, const Containers::IConstNamedAttributes& attributes);
  void UndefineElement(const char* name) { m_definitions.Undefine(name); }
  // The base type of a defined element, else null.
  const char* GetBaseType(const char* name) const { return m_definitions.GetBaseType(name); }
  // Logs and gives false when the name's definitions loop or chain too long.
  bool CheckDefinitionChain(const char* name);
  void ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const {
    m_definitions.ApplyDefinition(name, attributes);
  }

  // Plays a template used by an element into the parser. False (and an error
  // once per parse) when templates nest too deeply; otherwise *paused is the
  // playback waiting for the element's content, or null.
  bool PlayTemplate(const char* name, CTemplateRootNode& root, const Containers::IConstNamedAttributes& attributes,
                    IParsedTemplateInstance** paused);
  // Plays the rest of a paused template after the element's content and deletes it.
  void ResumeTemplate(IParsedTemplateInstance* paused);
  // Plays recorded content (a collection's) into the parser as a replay.
  void Replay(IParsedTemplate& content, const Containers::IConstNamedAttributes& parameters);
  // Whether a template or REPEAT body is being replayed.
  bool IsReplaying() const { return m_replaying > 0; }

  // Element scopes: an element dispatched to a handler opens one; its end
  // removes the local variables declared inside it.
  void EnterElement() { ++m_depth; }
  void LeaveElement();

private:
  void PopLocalVariables();
  void ResetRepeatState();
  // Formula or integer text of a REPEAT attribute; false (and an error) when
  // it is neither.
  bool ReadIntegerAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, int* value);
  bool SetVariableFromElement(const Containers::IConstNamedAttributes& attributes);
  bool IncludeResolved(const char* value, bool once);

  // Reserved elements.
  bool OnIncludeStart(const Containers::IConstNamedAttributes& attributes);
  bool OnIncludeOnceStart(const Containers::IConstNamedAttributes& attributes);
  bool OnDefineStart(const Containers::IConstNamedAttributes& attributes);
  bool OnDefineEnd();
  bool OnUndefineStart(const Containers::IConstNamedAttributes& attributes);
  bool OnUndefineEnd();
  bool OnTemplateStart(const Containers::IConstNamedAttributes& attributes);
  bool OnTemplateEnd();
  bool OnVariableStart(const Containers::IConstNamedAttributes& attributes);
  bool OnLocalVariableStart(const Containers::IConstNamedAttributes& attributes);
  bool OnRepeatStart(const Containers::IConstNamedAttributes& attributes);
  bool OnRepeatEnd();
  bool OnScriptStart(const Containers::IConstNamedAttributes& attributes);

  void Log(int type, const char* text) { m_log->Log(type, text, 0); }

  CSkinParser& m_parser;
  Core::IMessageLog* m_log;
  CDefineParser m_definitions;
  bool m_inDefine = false;
  bool m_inUndefine = false;
  bool m_inTemplate = false;
  CTemplateParser m_templateParser;
  CTemplateParser m_repeatParser;
  // The REPEAT being recorded.
  int m_repeatCount = 0;
  int m_repeatStart = 0;
  Core::CCharString m_indexList;
  Core::CCharString m_indexName;
  bool m_recordingRepeat = false;
  std::set<Core::CCharString> m_includedOnce;
  // Template and REPEAT playbacks in progress.
  int m_templateNesting = 0;
  int m_replaying = 0;
  bool m_recursionReported = false;
  Containers::CNamedAttributes m_variables;
  // (scope level, name) of the variables that end with their enclosing element.
  std::vector<std::pair<int, Core::CCharString>> m_localVariables;
  int m_depth = 0;
};

}  // namespace SkinEngine
}  // namespace Nimbal
