#pragma once
// The skin parser: reads a skin file (XML) element by element, runs the skin
// language's preprocessor on the stream and hands every other element to the
// handler registered under its name. One parse yields a success flag plus the
// messages written to the caller's log; a failing element never stops the parse.
//
// A parser is used by one thread at a time; several parsers may run on several
// threads at once. The XML reader is a module opened by the first parse
// (XMLReaderLibrary.h), which sets the XML library up once per process,
// and the process locale is never touched.
//
// Skins are untrusted: every path a skin names stays inside the root skin's
// folder tree or the data folder set with SetDataFolder, as text and after
// following links (SkinFileAttributes.h), only files (never folders) are read,
// includes may not form a
// cycle and nest at most kMaxIncludeDepth files deep, at most kMaxOpenElements
// elements are open at once (replayed ones included) and chains of element
// definitions are at most kMaxDefinitionChain long and never cyclic.
//
// Recorded content is bounded too: templates nest at most kMaxTemplateNesting
// deep counted over all templates (and REPEAT bodies), a REPEAT makes at most
// kMaxRepeatCount copies, and the parse's budget (SkinParseBudget.h) bounds
// the elements played from recorded content and the text expansion produces,
// shared with the parsers that build the parse's collection items. Each
// refusal is an error message; the parse goes on, except past the open-element
// limit, where the reading of the files stops at once (the file is refused).

#include <memory>
#include <unordered_map>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/SkinEngine/ParserElementHandler.h"
#include "Nimbal/SkinEngine/SkinFileAttributes.h"
#include "Nimbal/SkinEngine/SkinParseBudget.h"
#include "Nimbal/SkinEngine/SkinPreprocessor.h"
#include "Nimbal/SkinEngine/TemplateParser.h"
#include "Nimbal/SkinEngine/XMLFileReader.h"

namespace Nimbal {
namespace SkinEngine {

class CSkinParser : public IParserElementHandler {
public:
  typedef Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&> IStartHandler;
  typedef Core::TIReturnCommand<bool> IEndHandler;
  // A skin attribute name as parts whose concatenation is the full name, for
  // example ("image", "_hover"); parts after the first may also be file-name suffixes.
  typedef CSkinFileAttributes::CNameParts CNameParts;

  // The bounds of Core/InputLimits.h this parser applies.
  enum {
    kMaxIncludeDepth = Core::InputLimits::kMaxIncludeDepth,
    kMaxOpenElements = Core::InputLimits::kMaxOpenElements,
    kMaxDefinitionChain = Core::InputLimits::kMaxDefinitionChain,
    kMaxTemplateNesting = Core::InputLimits::kMaxTemplateNesting,
    kMaxRepeatCount = Core::InputLimits::kMaxRepeatCount,
    kMaxReplayedElements = Core::InputLimits::kMaxCreatedElements,
    kMaxExpandedLength = Core::InputLimits::kMaxExpandedLength,
  };

  // The root folder and the current file as stored data ("rootFilePath",
  // "currentFile"), so that a parser replaying recorded content resolves file
  // names like the parser that recorded it.
  class CPublicState : public virtual Serialization::ISerializable {
  public:
    explicit CPublicState(CSkinParser& parser) : m_parser(&parser) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  private:
    CSkinParser* m_parser;
  };

  // The log (not owned) must outlive the parser.
  explicit CSkinParser(Core::IMessageLog* log);
  CSkinParser(const CSkinParser&) = delete;
  CSkinParser& operator=(const CSkinParser&) = delete;
  ~CSkinParser() override;

  // Set-up between parses.

  // Drops every registered handler and registers the reserved elements again.
  void Reset();
  // The name the document element must have; empty or null accepts any.
  void SetRootElementName(const char* name);
  // The parser owns the command; a handler registered under the name before is
  // destroyed. A null name destroys the command and gives false.
  bool SetStartElementHandler(const char* name, IStartHandler* command);
  bool SetEndElementHandler(const char* name, IEndHandler* command);
  // A variable of the skin language for the next parse (variables end with it).
  void SetVariable(const char* name, const char* value);
  // A second folder tree that paths named by skins may reach (the bundle's data
  // folder, where skins share images); null or empty: none.
  void SetDataFolder(const char* folder);

  // Reads the file through the preprocessor and the handlers. False when the
  // file is missing or malformed or when any element failed. Nothing of the
  // preprocessor (variables, definitions, templates) survives the call.
  bool ParseFile(const char* path);

  // Queries for element handlers while a parse runs.

  // The element most recently read from the file (replays do not change it).
  const char* GetCurrentElementName() const { return m_currentElementName.GetString(); }
  // The root folder (with its trailing "/") and the file being read.
  const char* GetRootFolder() const { return m_files.GetRootFolder(); }
  const char* GetCurrentFile() const { return m_currentFile.GetString(); }
  CPublicState& GetPublicState() { return m_publicState; }

  // Content recording for collections: from now until the end of the current
  // element, nested elements are recorded (after definitions, variables and
  // templates were applied) instead of dispatched. The attribute set is kept
  // for the caller, not owned. Nothing happens while a recording runs.
  void StartContentRecording(Containers::CNamedAttributes* attributes);
  // The recorded content and the kept attribute set, both now owned by the
  // caller; null (and a null set) when nothing was recorded.
  IParsedTemplate* EndContentRecording(Containers::CNamedAttributes** attributes);

  // The budget of the running parse (a new one for each ParseFile unless one
  // is shared). Collection item factories keep the shared budget of the parse
  // that recorded their content and hand it to the parsers that build items.  [main]
  CSkinParseBudget& GetBudget() { return *m_budget; }
  const std::shared_ptr<CSkinParseBudget>& GetSharedBudget() const { return m_budget; }
  void ShareBudget(const std::shared_ptr<CSkinParseBudget>& budget);
  // The bounds of the budgets later parses create (InputLimits by default).  [main]
  void SetBudgetLimits(int maxElements, long long maxExpandedBytes);
  // Charges elements created for this parser (a collection item itself) to the
  // budget; false when refused.  [main]
  bool ChargeElements(const char* element, int count);
  // Elements this parser charged to the budget so far, replays included: what a
  // collection item gives back when it is destroyed.
  int GetChargedElements() const { return m_chargedElements; }
  // Plays recorded content into this parser, each element charged to the
  // budget. False when the budget refused any.  [main]
  bool ReplayContent(IParsedTemplate& content, const Containers::IConstNamedAttributes& parameters);

  // File attributes. Every result is a new[] text for the caller, or null. A
  // value is resolved against the root folder, even when it starts with "/";
  // a value leading outside the allowed folders gives null and an error.

  // Cached test: each distinct path reaches the file system once until the
  // cache is cleared. Null or empty: false.
  bool FileExists(const char* path);
  void ClearFileExistsCache();
  // Attribute name+nameSuffix, else attribute name with fileSuffix inserted
  // before the file's extension. No existence test.
  char* GetFileAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                         const char* nameSuffix, const char* fileSuffix);
  // The attribute named by all parts joined. No existence test.
  char* GetJoinedFileAttribute(const Containers::IConstNamedAttributes& attributes, const CNameParts& parts);
  // The longest attribute name parts[0..k] present whose file, with the
  // remaining parts inserted before its extension, exists.
  char* FindExistingFileAttribute(const Containers::IConstNamedAttributes& attributes, const CNameParts& parts);
  // The joined attribute when present, else the first existing file found by
  // FindExistingFileAttribute over fewer and fewer parts.
  char* GetFirstFileAttribute(const Containers::IConstNamedAttributes& attributes, const CNameParts& parts);
  // Names followed by suffixes: the full attribute when present, else existing
  // files over fewer names and, for each, fewer leading suffixes.
  char* GetFirstFileAttributeWithSuffixes(const Containers::IConstNamedAttributes& attributes, const CNameParts& names,
                                          const CNameParts& suffixes);

  // The dispatch; recorded content replays into it.  [main]
  bool OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes) override;
  bool OnEndElement(const char* name) override;
  void ExpandParameters(const char* name, const Containers::IConstNamedAttributes& parameters,
                        Containers::INamedAttributes& attributes) override;

private:
  class CXMLEvents;
  friend class CXMLEvents;
  friend class CSkinPreprocessor;

  // How an element's start was dispatched, so that its end goes the same way
  // whatever changed in between.
  enum ERoute {
    kRouteRefused,
    kRouteDefineChild,
    kRouteUndefineChild,
    kRouteDefinition,
    kRouteRegistered,
    kRouteRepeatRecord,
    kRouteTemplateRecord,
    kRouteTemplateInstance,
    kRouteContentRecord,
  };
  struct CRoute {
    ERoute route;
    Core::CCharString name;
    // The base type a defined element was dispatched as.
    Core::CCharString baseType;
    // The paused playback of a template element (owned), or null.
    IParsedTemplateInstance* instance = nullptr;
  };

  typedef std::unordered_map<Core::CCharString, std::unique_ptr<IStartHandler>, Core::CCharStringHash,
                             Core::CCharStringEquals>
      CStartHandlers;
  typedef std::unordered_map<Core::CCharString, std::unique_ptr<IEndHandler>, Core::CCharStringHash,
                             Core::CCharStringEquals>
      CEndHandlers;

  bool DispatchStart(const char* name, const Containers::IConstNamedAttributes& attributes);
  bool DispatchEnd(const char* name);
  void PushRoute(ERoute route, const char* name) { m_routes.push_back(CRoute{route, Core::CCharString(name), {}}); }
  bool HasStartHandler(const char* name) const { return m_startHandlers.count(Core::CCharString(name)) != 0; }
  // Charges one replayed element; false when the budget refused it.
  bool CountReplayedElement(const char* name) { return ChargeElements(name, 1); }
  // The XML reader's line, 0 when no file is being read.
  int GetCurrentLine() const;

  void BeginParse();
  void EndParse();
  // Reads one file into the current parse (the root file and every include).
  bool IncludeFile(const char* path);
  bool ReadXML(const char* path);
  void ReportXMLError(int type, const char* format, unsigned long long line, const char* message);

  void Log(int type, const char* text) { m_log->Log(type, text, 0); }

  CSkinFileAttributes m_files;
  CStartHandlers m_startHandlers;
  CEndHandlers m_endHandlers;
  Core::IMessageLog* m_log;
  CSkinPreprocessor m_preprocessor;
  bool m_parseResult = true;
  bool m_parsing = false;
  Core::CCharString m_currentElementName;
  bool m_rootSeen = false;
  std::unique_ptr<CTemplateParser> m_contentRecorder;
  Containers::CNamedAttributes* m_recorderAttributes = nullptr;
  std::shared_ptr<CSkinParseBudget> m_budget;
  // Whether the budget came from ShareBudget (and outlives this parse).
  bool m_budgetShared = false;
  int m_chargedElements = 0;
  int m_maxElements = Core::InputLimits::kMaxCreatedElements;
  long long m_maxExpandedBytes = Core::InputLimits::kMaxExpandedBytes;
  // The reader of the file being read, null between files.
  const IXMLFileReader* m_reader = nullptr;
  Core::CCharString m_rootElementName;
  Core::CCharString m_currentFile;
  // Files being read, outermost first, compared after folding "." and "..".
  std::vector<Core::CCharString> m_includeChain;
  std::vector<CRoute> m_routes;
  // Set when the open-element limit was passed; the XML reading stops then.
  bool m_nestingReported = false;
  CPublicState m_publicState;
};

}  // namespace SkinEngine
}  // namespace Nimbal
