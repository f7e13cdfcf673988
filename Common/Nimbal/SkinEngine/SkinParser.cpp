/*
 * Turns a skin file into calls on registered handlers and gathers the outcome in one success flag.
 * ParseFile sets up the per-parse state, IncludeFile reads the root file and nested ones through
 * the XML reader, and the reader's events reach DispatchStart and DispatchEnd, as do elements
 * replayed from recordings. A start picks a destination (refusal, recorder, definition, template
 * or handler) and stacks it in m_routes; the matching end pops that entry and follows it. Failures
 * collect in m_parseResult, which is set back to true only by BeginParse, so later elements are
 * still processed.
 */
#include "Nimbal/SkinEngine/SkinParser.h"

#include <memory>
#include <string>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/SkinEngine/XMLReaderLibrary.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;
using Core::IMessageLog;
using System::CFilePath;

const char kId[] = "id";
// Both the id under which StartContentRecording opens its one template and the key
// EndContentRecording detaches it by, so the two uses must stay equal.
const char kRecordedContent[] = "RecordedContent";

// Entity references a skin may expand in all; enough for hand-written entities,
// far too few for a nested-entity bomb.
const unsigned long kEntityExpansionLimit = 128;

// The result is a temporary: GetString() on it is valid only until the end of the calling
// statement, which is enough for the Log calls here.
CCharString Join(const char* a, const char* b, const char* c = nullptr) {
  CCharString text(a);
  text += b;
  if (c) text += c;
  return text;
}

}  // namespace

// The XML reader's events, forwarded to the parser.
class CSkinParser::CXMLEvents : public IXMLReadEvents {
public:
  explicit CXMLEvents(CSkinParser& parser) : m_parser(parser) {}

  // The attributes arrive as a flat array of name and value pairs: a count of 2 reads entries 0 to
  // 3. A failing element does not stop the reader, because the dispatch result is only folded into
  // m_parseResult.
  bool OnStartElement(const char* name, const char* const* attributes, int count) override {
    m_parser.m_currentElementName = name;
    CNamedAttributes set;
    for (int i = 0; i < count; ++i) set.SetAttribute(attributes[2 * i], attributes[2 * i + 1]);
    m_parser.OnStartElement(name, set);
    // Past the nesting limit the rest of the file is refused unread: the XML
    // reader's cost per start tag grows with the open elements.
    return !m_parser.m_nestingReported;
  }
  void OnEndElement(const char* name) override { m_parser.OnEndElement(name); }
  void OnProblem(EProblem problem, unsigned long long line, const char* message) override {
    switch (problem) {
      case kError:
        m_parser.m_parseResult = false;
        m_parser.ReportXMLError(IMessageLog::kError, "line %d: ", line, message);
        break;
      case kFatalError:
        m_parser.m_parseResult = false;
        m_parser.ReportXMLError(IMessageLog::kError, "Fatal error line %d: ", line, message);
        break;
      case kWarning:
        m_parser.ReportXMLError(IMessageLog::kWarning, "%d: ", line, message);
        break;
    }
  }

private:
  CSkinParser& m_parser;
};

// Public state.

bool CSkinParser::CPublicState::Serialize(Serialization::IWriteDataStream& stream) const {
  // Kept in a variable rather than chained with &&, so that the current file is written even when
  // the root folder fails.
  const bool root = stream.WriteString("rootFilePath", m_parser->m_files.GetRootFolder());
  return stream.WriteString("currentFile", m_parser->m_currentFile.GetString()) && root;
}

// Both texts are read even if the first is missing. The root folder text is freed on return, so
// SetRootFolder may not rely on it later, while Attach hands the second buffer to m_currentFile.
bool CSkinParser::CPublicState::DeSerialize(const Serialization::IReadDataStream& stream) {
  char* text = nullptr;
  const bool root = stream.ReadString("rootFilePath", &text);
  std::unique_ptr<char[]> rootFolder(root ? text : nullptr);
  m_parser->m_files.SetRootFolder(rootFolder.get());
  text = nullptr;
  const bool current = stream.ReadString("currentFile", &text);
  m_parser->m_currentFile.Attach(current ? text : nullptr);
  return root && current;
}

// Life and set-up.

CSkinParser::CSkinParser(IMessageLog* log)
    : m_files(log),
      m_log(log),
      m_preprocessor(*this, log),
      m_budget(std::make_shared<CSkinParseBudget>()),
      m_publicState(*this) {
  m_startHandlers.reserve(100);
  m_endHandlers.reserve(100);
  m_preprocessor.RegisterElements();
}

// Entries are normally gone after EndParse, but elements replayed into this parser outside
// ParseFile can leave some open. Their playbacks are raw owned pointers and have to be deleted
// here, while the templates still exist.
CSkinParser::~CSkinParser() {
  ClearFileExistsCache();
  for (CRoute& route : m_routes) delete route.instance;
}

// The maps are emptied before the reserved elements are registered, since the reverse order would
// remove those as well. Folders, root element name and budget stay as they are.
void CSkinParser::Reset() {
  m_startHandlers.clear();
  m_endHandlers.clear();
  m_preprocessor.RegisterElements();
}

void CSkinParser::SetRootElementName(const char* name) { m_rootElementName = name; }

// Ownership is taken before the name is tested, so the command is destroyed on the null-name path
// too.
bool CSkinParser::SetStartElementHandler(const char* name, IStartHandler* command) {
  std::unique_ptr<IStartHandler> owned(command);
  if (name == nullptr) return false;
  m_startHandlers[CCharString(name)] = std::move(owned);
  return true;
}

bool CSkinParser::SetEndElementHandler(const char* name, IEndHandler* command) {
  std::unique_ptr<IEndHandler> owned(command);
  if (name == nullptr) return false;
  m_endHandlers[CCharString(name)] = std::move(owned);
  return true;
}

void CSkinParser::SetVariable(const char* name, const char* value) { m_preprocessor.SetVariable(name, value); }

void CSkinParser::SetDataFolder(const char* folder) { m_files.SetDataFolder(folder); }

// Parsing.

bool CSkinParser::ParseFile(const char* path) {
  if (m_parsing) {
    // Only INCLUDE may read a file inside a running parse.
    Log(IMessageLog::kError, "Internal error");
    return false;
  }
  // The reader made by this probe is dropped at once; ReadXML creates its own for each file.
  std::string reason;
  // Without the XML reader module, one message and nothing read.
  const bool platform = CreateXMLFileReader(&reason) != nullptr;
  if (!platform) Log(IMessageLog::kError, reason.c_str());
  // BeginParse and EndParse run even when no reader is available, so the preprocessor's state ends
  // with this call and the previous parse's results are not mistaken for this one's.
  BeginParse();
  bool result = false;
  if (platform) {
    CFilePath normalized(path);
    normalized.Normalize();
    std::unique_ptr<char[]> folder(normalized.GetDirectory());
    m_files.SetRootFolder(folder.get());
    result = IncludeFile(path);
    // Refusals inside collection items reach no handler's result.
    if (m_budget->IsExceeded()) result = false;
  }
  EndParse();
  return result;
}

void CSkinParser::BeginParse() {
  m_parsing = true;
  m_preprocessor.BeginParse();
  m_rootSeen = false;
  // A shared budget keeps its counts from earlier work, so a refusal already in it makes ParseFile
  // return false as well. An own budget is replaced by a new object instead of being reset,
  // because collection item factories may still hold the old one.
  if (!m_budgetShared) {
    m_budget = std::make_shared<CSkinParseBudget>(m_maxElements, m_maxExpandedBytes);
    m_budget->SetLog(m_log);
  }
  m_chargedElements = 0;
  m_parseResult = true;
  m_nestingReported = false;
}

void CSkinParser::EndParse() {
  // Open playbacks refer into the templates: they go first.
  for (CRoute& route : m_routes) delete route.instance;
  m_routes.clear();
  m_preprocessor.EndParse();
  m_files.SetRootFolder("");
  m_contentRecorder.reset();
  m_recorderAttributes = nullptr;
  m_includeChain.clear();
  m_reader = nullptr;
  // Items made later by this parse's collections charge the budget silently.
  if (!m_budgetShared) m_budget->SetLog(nullptr);
  m_parsing = false;
}

// The chain test compares folded paths: while "skins/main.xml" is open, "skins/a/../main.xml" is
// refused. A refused or missing file gives false without touching m_parseResult, so the caller has
// to pass the failure on.
bool CSkinParser::IncludeFile(const char* path) {
  CFilePath key(path);
  key.RemoveDotSegments();
  for (const CCharString& open : m_includeChain) {
    if (open == key.GetString()) {
      Log(IMessageLog::kError, Join(path, ": this file is already being read; the include would never end").GetString());
      return false;
    }
  }
  // The root file is in the chain too, so it uses up one of the kMaxIncludeDepth places.
  if (static_cast<int>(m_includeChain.size()) >= kMaxIncludeDepth) {
    Log(IMessageLog::kError, Join(path, ": includes are nested too deeply").GetString());
    return false;
  }
  // Both are put back at the end. ReadXML leaves m_reader null, so without the restore
  // GetCurrentLine would give 0 for the rest of the including file.
  CCharString savedFile(m_currentFile);
  const IXMLFileReader* savedReader = m_reader;
  CFilePath normalized(path);
  normalized.Normalize();
  m_currentFile = normalized.GetString();
  bool result;
  if (!FileExists(path)) {
    Log(IMessageLog::kError, Join(path, ": file does not exist").GetString());
    result = false;
  } else {
    m_includeChain.push_back(CCharString(key.GetString()));
    const size_t openBefore = m_routes.size();
    result = ReadXML(path);
    // A malformed file can leave elements open: close them here, so that the
    // including file's ends meet their own starts.
    while (m_routes.size() > openBefore) {
      // Copied because DispatchEnd removes the entry that holds this text. One call can close two
      // entries, since the end of a defined element also ends its base element.
      CCharString name(m_routes.back().name);
      OnEndElement(name.GetString());
    }
    m_includeChain.pop_back();
    // m_parseResult covers the whole parse so far, so an include also gives false when something
    // failed before it began.
    result = result && m_parseResult;
  }
  m_currentFile = savedFile;
  m_reader = savedReader;
  return result;
}

// The result says only whether the reader got through the file; failed elements show in
// m_parseResult, which IncludeFile adds.
bool CSkinParser::ReadXML(const char* path) {
  std::string reason;
  std::unique_ptr<IXMLFileReader> reader = CreateXMLFileReader(&reason);
  if (!reader) {
    Log(IMessageLog::kError, reason.c_str());
    m_parseResult = false;
    return false;
  }
  CXMLEvents events(*this);
  m_reader = reader.get();
  const IXMLFileReader::EResult read = reader->Read(path, kEntityExpansionLimit, events);
  // Cleared before the local reader is destroyed, so GetCurrentLine never follows a dangling
  // pointer.
  m_reader = nullptr;
  if (read == IXMLFileReader::kOutOfMemory) Log(IMessageLog::kError, "Out of memory");
  if (read == IXMLFileReader::kInternalError) Log(IMessageLog::kError, "Internal error");
  if (read != IXMLFileReader::kRead) m_parseResult = false;
  return read == IXMLFileReader::kRead;
}

void CSkinParser::ReportXMLError(int type, const char* format, unsigned long long line, const char* message) {
  CCharString text;
  text.Format(format, static_cast<int>(static_cast<unsigned>(line)));
  text += message;
  CFilePath file(m_currentFile.GetString());
  file.MakeRelative(m_files.GetRootFolder());
  text += " (";
  text += file.GetString();
  text += ")";
  Log(type, text.GetString());
}

// Dispatch.

bool CSkinParser::OnStartElement(const char* name, const IConstNamedAttributes& attributes) {
  // Dispatch runs whatever m_parseResult holds; a success never clears an earlier failure.
  // Replayed and base elements pass through here too, so their failures count even where a caller
  // ignores the result.
  const bool result = DispatchStart(name ? name : "", attributes);
  m_parseResult = m_parseResult && result;
  return result;
}

bool CSkinParser::OnEndElement(const char* name) {
  const bool result = DispatchEnd(name ? name : "");
  m_parseResult = m_parseResult && result;
  return result;
}

// Each path leaves an entry in m_routes for the end to pop, also when it fails; a path without one
// would make later ends meet the wrong starts. The order of the tests matters: REPEAT, definition
// and template bodies are captured with attributes as written, before variables are expanded, and
// handlers come last.
bool CSkinParser::DispatchStart(const char* name, const IConstNamedAttributes& attributes) {
  // The limit counts entries, not elements: a defined element takes one for itself and one for its
  // base. Refused elements are stacked as well, so the vector can grow past the limit.
  if (static_cast<int>(m_routes.size()) >= kMaxOpenElements) {
    if (!m_nestingReported) {
      m_nestingReported = true;
      Log(IMessageLog::kError, Join(name, ": elements are nested too deeply; deeper elements are ignored").GetString());
    }
    PushRoute(kRouteRefused, name);
    return false;
  }
  // Elements read straight from a file are not charged, only those played from recordings.
  if (m_preprocessor.IsReplaying() && !CountReplayedElement(name)) {
    PushRoute(kRouteRefused, name);
    return false;
  }

  // An element whose handler switches recording on was itself stacked as kRouteRegistered, so its
  // end still reaches the end handler and is not recorded.
  if (m_preprocessor.IsRecordingRepeat()) {
    PushRoute(kRouteRepeatRecord, name);
    m_preprocessor.GetRepeatParser().RecordStartElement(name, attributes);
    return true;
  }

  if (m_preprocessor.IsInDefine()) {
    // Each EnterElement needs the LeaveElement that DispatchEnd makes for this route, so the entry
    // is stacked even if DefineElement then fails.
    m_preprocessor.EnterElement();
    PushRoute(kRouteDefineChild, name);
    return m_preprocessor.DefineElement(name, attributes);
  }

  if (m_preprocessor.IsInTemplate()) {
    PushRoute(kRouteTemplateRecord, name);
    m_preprocessor.GetTemplateParser().RecordStartElement(name, attributes);
    return true;
  }

  if (m_preprocessor.IsInUndefine()) {
    m_preprocessor.EnterElement();
    PushRoute(kRouteUndefineChild, name);
    m_preprocessor.UndefineElement(name);
    return true;
  }

  if (m_rootElementName.GetLength() > 0) {
    bool refused = false;
    // m_rootSeen lasts for the parse, not for one file, so an included file cannot use the root
    // name again.
    if (!m_rootSeen) {
      m_rootSeen = true;
      if (m_rootElementName != name) {
        Log(IMessageLog::kError, Join("Invalid file: root element must be '", m_rootElementName.GetString(), "'").GetString());
        refused = true;
      }
    } else if (m_rootElementName == name) {
      Log(IMessageLog::kError, Join("Invalid file: '", name, "' is reserved for root element").GetString());
      refused = true;
    }
    // Only this element is dropped; its children are dispatched in their own right.
    if (refused) {
      PushRoute(kRouteRefused, name);
      return false;
    }
  }

  // The base may itself be defined, in which case the nested call repeats this step; the chain
  // check comes first to keep that recursion finite. For B defined as A, the start stacks A and
  // then B's definition entry; the end of B pops that entry and then ends A. A failure of the base
  // is already in m_parseResult, hence the plain true.
  if (const char* baseType = m_preprocessor.GetBaseType(name)) {
    if (!m_preprocessor.CheckDefinitionChain(name)) {
      PushRoute(kRouteRefused, name);
      return false;
    }
    CCharString base(baseType);
    CNamedAttributes completed;
    completed.CopyFrom(attributes);
    m_preprocessor.ApplyDefinition(name, completed);
    OnStartElement(base.GetString(), completed);
    // Pushed after the base element's own entry, so the end reaches it first.
    m_routes.push_back(CRoute{kRouteDefinition, CCharString(name), base});
    return true;
  }

  // Done after definitions, so variables in values a definition supplied are expanded too. A
  // refused expansion fails the parse, but the element is still dispatched.
  CNamedAttributes expanded;
  expanded.CopyFrom(attributes);
  if (!m_preprocessor.ExpandVariables(name, expanded)) m_parseResult = false;

  // The entry is stacked after playing, unlike the others. If template T opens A and pauses, the
  // stack is A, T, and T's children go above both. The end of T pops T, and the resumed playback
  // can then close A.
  if (CTemplateRootNode* found = m_preprocessor.GetTemplateParser().GetTemplates().FindRoot(name)) {
    IParsedTemplateInstance* paused = nullptr;
    const bool played = m_preprocessor.PlayTemplate(name, *found, expanded, &paused);
    CRoute route{kRouteTemplateInstance, CCharString(name), CCharString()};
    route.instance = paused;
    m_routes.push_back(std::move(route));
    return played;
  }

  // Since templates are tested earlier, a template element is recorded as the elements it plays,
  // not under its own name.
  if (m_contentRecorder) {
    PushRoute(kRouteContentRecord, name);
    m_contentRecorder->RecordStartElement(name, expanded);
    return true;
  }

  m_preprocessor.EnterElement();
  // Stacked before the handler runs, because a handler may dispatch more elements, for example by
  // including a file, and their entries must lie above this one.
  PushRoute(kRouteRegistered, name);
  auto handler = m_startHandlers.find(CCharString(name));
  if (handler != m_startHandlers.end()) return handler->second->Execute(expanded);
  Log(IMessageLog::kInformation, Join("Skipping '", name, "': unknown tag").GetString());
  return true;
}

// The name passed in matters only when nothing is open; otherwise the name stored at the start is
// used.
bool CSkinParser::DispatchEnd(const char* name) {
  if (m_routes.empty()) {
    // An end without its start (a replay into a fresh parser): only the handler.
    auto handler = m_endHandlers.find(CCharString(name));
    return handler == m_endHandlers.end() || handler->second->Execute();
  }
  // Taken off the stack before acting, since the action may push or pop entries itself. It also
  // means that EndParse no longer deletes a playback handed to ResumeTemplate.
  CRoute route = std::move(m_routes.back());
  m_routes.pop_back();
  switch (route.route) {
    case kRouteRefused:
      return true;
    case kRouteRepeatRecord:
      m_preprocessor.GetRepeatParser().RecordEndElement(route.name.GetString());
      return true;
    case kRouteTemplateRecord:
      m_preprocessor.GetTemplateParser().RecordEndElement(route.name.GetString());
      return true;
    case kRouteContentRecord:
      if (m_contentRecorder) m_contentRecorder->RecordEndElement(route.name.GetString());
      return true;
    case kRouteDefinition:
      OnEndElement(route.baseType.GetString());
      return true;
    case kRouteTemplateInstance:
      if (route.instance) m_preprocessor.ResumeTemplate(route.instance);
      return true;
    case kRouteDefineChild:
    case kRouteUndefineChild:
      m_preprocessor.LeaveElement();
      return true;
    case kRouteRegistered:
      break;
  }
  bool result = true;
  auto handler = m_endHandlers.find(route.name);
  if (handler != m_endHandlers.end()) result = handler->second->Execute();
  m_preprocessor.LeaveElement();
  return result;
}

// A null budget is ignored. After a real one, BeginParse no longer creates budgets and EndParse
// leaves the log of the shared one alone.
void CSkinParser::ShareBudget(const std::shared_ptr<CSkinParseBudget>& budget) {
  if (!budget) return;
  m_budget = budget;
  m_budgetShared = true;
}

// Read only when BeginParse creates a budget, so neither the current budget nor a shared one
// changes.
void CSkinParser::SetBudgetLimits(int maxElements, long long maxExpandedBytes) {
  m_maxElements = maxElements;
  m_maxExpandedBytes = maxExpandedBytes;
}

// The parser's own count grows only after the budget accepted the charge, so giving back
// GetChargedElements() never returns more than was taken.
bool CSkinParser::ChargeElements(const char* element, int count) {
  if (!m_budget->ChargeElements(element, count)) return false;
  m_chargedElements += count;
  return true;
}

bool CSkinParser::ReplayContent(IParsedTemplate& content, const IConstNamedAttributes& parameters) {
  // Comparing readings keeps older refusals out of the answer: 2 before and 2 after gives true,
  // although IsExceeded() is true. Refused expansions count as well as refused elements; handler
  // failures show only in m_parseResult.
  const int refusals = m_budget->GetRefusals();
  m_preprocessor.Replay(content, parameters);
  return m_budget->GetRefusals() == refusals;
}

void CSkinParser::ExpandParameters(const char* name, const IConstNamedAttributes& parameters,
                                   Containers::INamedAttributes& attributes) {
  // There is no return value to carry a refusal, so it goes into m_parseResult.
  if (!m_budget->ExpandAttributes(name, parameters, attributes)) m_parseResult = false;
}

int CSkinParser::GetCurrentLine() const {
  return m_reader ? static_cast<int>(static_cast<unsigned>(m_reader->GetLine())) : 0;
}

// Content recording.

void CSkinParser::StartContentRecording(CNamedAttributes* attributes) {
  // A second start leaves the running recording and its attribute set untouched, so the set passed
  // then is not kept.
  if (m_contentRecorder) return;
  m_contentRecorder.reset(new CTemplateParser("", "", nullptr));
  CNamedAttributes definition;
  definition.SetAttribute(kId, kRecordedContent);
  m_contentRecorder->BeginDefinition(definition);
  m_recorderAttributes = attributes;
}

IParsedTemplate* CSkinParser::EndContentRecording(CNamedAttributes** attributes) {
  if (!m_contentRecorder) {
    if (attributes) *attributes = nullptr;
    return nullptr;
  }
  m_contentRecorder->EndDefinition();
  // The template has to be detached before the recorder is reset, because the map holding it
  // belongs to the recorder.
  IParsedTemplate* recorded = m_contentRecorder->GetTemplatesMap().Detach(kRecordedContent);
  m_contentRecorder.reset();
  if (attributes) *attributes = m_recorderAttributes;
  m_recorderAttributes = nullptr;
  return recorded;
}

// File attributes.

bool CSkinParser::FileExists(const char* path) { return m_files.FileExists(path); }

// Neither BeginParse nor EndParse calls this; a caller that changes files between parses has to.
void CSkinParser::ClearFileExistsCache() { m_files.ClearFileExistsCache(); }

// The root folder used here is set by ParseFile or CPublicState::DeSerialize and replaced in
// EndParse, so the lookups below belong inside a parse or after restoring that state.
char* CSkinParser::GetFileAttribute(const IConstNamedAttributes& attributes, const char* name, const char* nameSuffix,
                                    const char* fileSuffix) {
  return m_files.GetFileAttribute(attributes, name, nameSuffix, fileSuffix);
}

char* CSkinParser::GetJoinedFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  return m_files.GetJoinedFileAttribute(attributes, parts);
}

char* CSkinParser::FindExistingFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  return m_files.FindExistingFileAttribute(attributes, parts);
}

char* CSkinParser::GetFirstFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  return m_files.GetFirstFileAttribute(attributes, parts);
}

char* CSkinParser::GetFirstFileAttributeWithSuffixes(const IConstNamedAttributes& attributes, const CNameParts& names,
                                                     const CNameParts& suffixes) {
  return m_files.GetFirstFileAttributeWithSuffixes(attributes, names, suffixes);
}

}  // namespace SkinEngine
}  // namespace Nimbal
