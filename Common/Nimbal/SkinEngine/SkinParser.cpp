#include "Nimbal/SkinEngine/SkinParser.h"

#include <climits>
#include <cmath>
#include <cstring>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"
#include "Nimbal/SkinEngine/XMLNamedAttributes.h"
#include "Nimbal/SkinEngine/XMLPlatform.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;
using Core::IMessageLog;
using System::CFilePath;

const char kInclude[] = "INCLUDE";
const char kDefine[] = "DEFINE";
const char kUndefine[] = "UNDEFINE";
const char kIncludeOnce[] = "INCLUDE_ONCE";
const char kTemplate[] = "TEMPLATE";
const char kTemplateInnerContent[] = "TEMPLATE_INNER_CONTENT";
const char kVariable[] = "VARIABLE";
const char kLocalVariable[] = "LOCAL_VARIABLE";
const char kRepeat[] = "REPEAT";
const char kScript[] = "SCRIPT";
const char kFile[] = "file";
const char kId[] = "id";
const char kTrue[] = "true";
const char kOverride[] = "override";
const char kFormula[] = "formula";
const char kValue[] = "value";
const char kSrc[] = "src";
const char kIndexName[] = "index_name";
const char kRepeatTemplate[] = "RepeatTemplate";
const char kRecordedContent[] = "RecordedContent";

// Entity references a skin may expand in all; enough for hand-written entities,
// far too few for a nested-entity bomb.
const XMLSize_t kEntityExpansionLimit = 128;

CCharString Join(const char* a, const char* b, const char* c = nullptr) {
  CCharString text(a);
  text += b;
  if (c) text += c;
  return text;
}

// Truncation toward zero that saturates at the int limits; NaN gives 0.
int SaturatingInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

// A constant formula's value, or false when the text does not compile.
bool EvaluateConstant(const char* text, float* value) {
  std::unique_ptr<Math::IConstant> constant(ParseConstant(text));
  if (!constant) return false;
  *value = constant->Evaluate();
  return true;
}

char* JoinParts(const CSkinParser::CNameParts& parts, int first, int end) {
  CCharString joined("");
  for (int i = first; i < end; ++i) joined += parts[i];
  return joined.Duplicate();
}

}  // namespace

// The XML reader's callbacks, forwarded to the parser. External entities and
// DTDs are never fetched: any the document names resolve to nothing.
class CSkinParser::CXMLHandler : public xercesc::DefaultHandler {
public:
  explicit CXMLHandler(CSkinParser& parser) : m_parser(parser) {}

  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const xercesc::Attributes& attributes) override {
    CCharString name;
    CXMLNamedAttributes::Transcode(qname, name);
    m_parser.m_currentElementName = name;
    CXMLNamedAttributes set;
    const XMLSize_t count = attributes.getLength();
    for (XMLSize_t i = 0; i < count; ++i) set.SetXMLAttribute(attributes.getQName(i), attributes.getValue(i));
    m_parser.OnStartElement(name.GetString(), set);
  }
  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override {
    CCharString name;
    CXMLNamedAttributes::Transcode(qname, name);
    m_parser.OnEndElement(name.GetString());
  }
  void setDocumentLocator(const xercesc::Locator* const locator) override { m_parser.m_locator = locator; }
  void error(const xercesc::SAXParseException& e) override {
    m_parser.m_parseResult = false;
    m_parser.ReportXMLError(IMessageLog::kError, "line %d: ", e.getLineNumber(), e.getMessage());
  }
  void fatalError(const xercesc::SAXParseException& e) override {
    m_parser.m_parseResult = false;
    m_parser.ReportXMLError(IMessageLog::kError, "Fatal error line %d: ", e.getLineNumber(), e.getMessage());
  }
  void warning(const xercesc::SAXParseException& e) override {
    m_parser.ReportXMLError(IMessageLog::kWarning, "%d: ", e.getLineNumber(), e.getMessage());
  }
  xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
    static const XMLByte kNothing[1] = {0};
    return new xercesc::MemBufInputSource(kNothing, 0, "external-entity", false);
  }

private:
  CSkinParser& m_parser;
};

// Public state.

bool CSkinParser::CPublicState::Serialize(Serialization::IWriteDataStream& stream) const {
  const bool root = stream.WriteString("rootFilePath", m_parser->m_rootFolder.GetString());
  return stream.WriteString("currentFile", m_parser->m_currentFile.GetString()) && root;
}

bool CSkinParser::CPublicState::DeSerialize(const Serialization::IReadDataStream& stream) {
  char* text = nullptr;
  const bool root = stream.ReadString("rootFilePath", &text);
  m_parser->m_rootFolder.Attach(root ? text : nullptr);
  text = nullptr;
  const bool current = stream.ReadString("currentFile", &text);
  m_parser->m_currentFile.Attach(current ? text : nullptr);
  return root && current;
}

// Life and set-up.

CSkinParser::CSkinParser(IMessageLog* log)
    : m_log(log),
      m_definitions(log),
      m_templateParser(kTemplate, kTemplateInnerContent, log),
      m_repeatParser(kRepeat, "", log),
      m_publicState(*this) {
  m_fileExists.reserve(100);
  m_startHandlers.reserve(100);
  m_endHandlers.reserve(100);
  RegisterReservedElements();
}

CSkinParser::~CSkinParser() {
  ClearFileExistsCache();
  for (CRoute& route : m_routes) delete route.instance;
}

void CSkinParser::Reset() {
  m_startHandlers.clear();
  m_endHandlers.clear();
  RegisterReservedElements();
}

void CSkinParser::RegisterReservedElements() {
  typedef Core::TArgReturnCommand<CSkinParser, bool, const IConstNamedAttributes&> CStart;
  typedef Core::TReturnCommand<CSkinParser, bool> CEnd;
  SetStartElementHandler(kInclude, new CStart(this, &CSkinParser::OnIncludeStart));
  SetStartElementHandler(kIncludeOnce, new CStart(this, &CSkinParser::OnIncludeOnceStart));
  SetStartElementHandler(kDefine, new CStart(this, &CSkinParser::OnDefineStart));
  SetEndElementHandler(kDefine, new CEnd(this, &CSkinParser::OnDefineEnd));
  SetStartElementHandler(kUndefine, new CStart(this, &CSkinParser::OnUndefineStart));
  SetEndElementHandler(kUndefine, new CEnd(this, &CSkinParser::OnUndefineEnd));
  SetStartElementHandler(kTemplate, new CStart(this, &CSkinParser::OnTemplateStart));
  SetEndElementHandler(kTemplate, new CEnd(this, &CSkinParser::OnTemplateEnd));
  SetStartElementHandler(kVariable, new CStart(this, &CSkinParser::OnVariableStart));
  SetStartElementHandler(kLocalVariable, new CStart(this, &CSkinParser::OnLocalVariableStart));
  SetStartElementHandler(kRepeat, new CStart(this, &CSkinParser::OnRepeatStart));
  SetEndElementHandler(kRepeat, new CEnd(this, &CSkinParser::OnRepeatEnd));
  SetStartElementHandler(kScript, new CStart(this, &CSkinParser::OnScriptStart));
}

void CSkinParser::SetRootElementName(const char* name) { m_rootElementName = name; }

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

void CSkinParser::SetVariable(const char* name, const char* value) { m_variables.SetAttribute(name, value); }

void CSkinParser::SetDataFolder(const char* folder) {
  m_dataFolder = folder;
  if (m_dataFolder.GetLength() > 0 && m_dataFolder.GetString()[m_dataFolder.GetLength() - 1] != '/') m_dataFolder += "/";
}

// Parsing.

bool CSkinParser::ParseFile(const char* path) {
  if (m_parsing) {
    // Only INCLUDE may read a file inside a running parse.
    Log(IMessageLog::kError, "Internal error");
    return false;
  }
  const bool platform = InitializeXMLPlatform();
  if (!platform) Log(IMessageLog::kError, "Unknown internal error");
  BeginParse();
  bool result = false;
  if (platform) {
    CFilePath normalized(path);
    normalized.Normalize();
    m_rootFolder.Attach(normalized.GetDirectory());
    result = IncludeFile(path);
  }
  EndParse();
  return result;
}

void CSkinParser::ResetRepeatState() {
  m_repeatCount = 0;
  m_repeatStart = 0;
  m_indexList.Empty();
  m_indexName.Empty();
  m_recordingRepeat = false;
}

void CSkinParser::BeginParse() {
  m_parsing = true;
  m_repeatParser.Reset();
  ResetRepeatState();
  m_includedOnce.clear();
  m_rootSeen = false;
  m_inDefine = m_inUndefine = m_inTemplate = false;
  m_templateNesting = m_replaying = m_replayedElements = 0;
  m_budgetReported = m_recursionReported = false;
  m_depth = 0;
  m_parseResult = true;
  m_nestingReported = false;
}

void CSkinParser::EndParse() {
  m_definitions.Clear();
  // Open playbacks refer into the templates: they go first.
  for (CRoute& route : m_routes) delete route.instance;
  m_routes.clear();
  m_templateParser.Reset();
  m_repeatParser.Reset();
  ResetRepeatState();
  m_variables.Clear();
  m_includedOnce.clear();
  m_inDefine = m_inUndefine = m_inTemplate = false;
  m_rootFolder.Empty();
  m_depth = 0;
  m_contentRecorder.reset();
  m_recorderAttributes = nullptr;
  m_localVariables.clear();
  m_includeChain.clear();
  m_locator = nullptr;
  m_parsing = false;
}

bool CSkinParser::IncludeFile(const char* path) {
  CFilePath key(path);
  key.RemoveDotSegments();
  for (const CCharString& open : m_includeChain) {
    if (open == key.GetString()) {
      Log(IMessageLog::kError, Join(path, ": this file is already being read; the include would never end").GetString());
      return false;
    }
  }
  if (static_cast<int>(m_includeChain.size()) >= kMaxIncludeDepth) {
    Log(IMessageLog::kError, Join(path, ": includes are nested too deeply").GetString());
    return false;
  }
  CCharString savedFile(m_currentFile);
  const xercesc::Locator* savedLocator = m_locator;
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
      CCharString name(m_routes.back().name);
      OnEndElement(name.GetString());
    }
    m_includeChain.pop_back();
    result = result && m_parseResult;
  }
  m_currentFile = savedFile;
  m_locator = savedLocator;
  return result;
}

bool CSkinParser::ReadXML(const char* path) {
  CXMLHandler handler(*this);
  xercesc::SecurityManager security;
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  std::unique_ptr<xercesc::SAX2XMLReader> reader;
  bool result = true;
  try {
    reader.reset(xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
    // Skins have no grammar to validate against, and nothing outside the file
    // (DTDs, schemas, external entities) is ever loaded.
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDynamic, false);
    reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setEntityResolver(&handler);
    xercesc::TranscodeFromStr widePath(reinterpret_cast<const XMLByte*>(path), strlen(path), "UTF-8");
    xercesc::LocalFileInputSource source(widePath.str());
    reader->parse(source);
  } catch (const xercesc::OutOfMemoryException&) {
    Log(IMessageLog::kError, "Out of memory");
    result = false;
  } catch (...) {
    Log(IMessageLog::kError, "Internal error");
    result = false;
  }
  m_locator = nullptr;
  if (!result) m_parseResult = false;
  return result;
}

void CSkinParser::ReportXMLError(int type, const char* format, unsigned long long line, const XMLCh* message) {
  CCharString text;
  text.Format(format, static_cast<int>(static_cast<unsigned>(line)));
  CCharString messageText;
  CXMLNamedAttributes::Transcode(message, messageText);
  text += messageText;
  CFilePath file(m_currentFile.GetString());
  file.MakeRelative(m_rootFolder.GetString());
  text += " (";
  text += file.GetString();
  text += ")";
  Log(type, text.GetString());
}

// Dispatch.

bool CSkinParser::OnStartElement(const char* name, const IConstNamedAttributes& attributes) {
  const bool result = DispatchStart(name ? name : "", attributes);
  m_parseResult = m_parseResult && result;
  return result;
}

bool CSkinParser::OnEndElement(const char* name) {
  const bool result = DispatchEnd(name ? name : "");
  m_parseResult = m_parseResult && result;
  return result;
}

bool CSkinParser::DispatchStart(const char* name, const IConstNamedAttributes& attributes) {
  if (static_cast<int>(m_routes.size()) >= kMaxOpenElements) {
    if (!m_nestingReported) {
      m_nestingReported = true;
      Log(IMessageLog::kError, Join(name, ": elements are nested too deeply; deeper elements are ignored").GetString());
    }
    m_routes.push_back(CRoute{kRouteRefused, CCharString(name), CCharString()});
    return false;
  }
  if (m_replaying > 0 && !CountReplayedElement(name)) {
    m_routes.push_back(CRoute{kRouteRefused, CCharString(name), CCharString()});
    return false;
  }

  if (m_recordingRepeat) {
    m_routes.push_back(CRoute{kRouteRepeatRecord, CCharString(name), CCharString()});
    m_repeatParser.RecordStartElement(name, attributes);
    return true;
  }

  if (m_inDefine) {
    ++m_depth;
    m_routes.push_back(CRoute{kRouteDefineChild, CCharString(name), CCharString()});
    if (m_startHandlers.count(CCharString(name)) != 0) {
      Log(IMessageLog::kError,
          Join(name, ": you cannot redefine reserved elements. Please choose another name for your definition").GetString());
      return false;
    }
    CNamedAttributes expanded;
    expanded.CopyFrom(attributes);
    ExpandVariables(name, expanded);
    m_definitions.Define(name, expanded);
    return true;
  }

  if (m_inTemplate) {
    m_routes.push_back(CRoute{kRouteTemplateRecord, CCharString(name), CCharString()});
    m_templateParser.RecordStartElement(name, attributes);
    return true;
  }

  if (m_inUndefine) {
    ++m_depth;
    m_routes.push_back(CRoute{kRouteUndefineChild, CCharString(name), CCharString()});
    m_definitions.Undefine(name);
    return true;
  }

  if (m_rootElementName.GetLength() > 0) {
    bool refused = false;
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
    if (refused) {
      m_routes.push_back(CRoute{kRouteRefused, CCharString(name), CCharString()});
      return false;
    }
  }

  if (const char* baseType = m_definitions.GetBaseType(name)) {
    if (!CheckDefinitionChain(name)) {
      m_routes.push_back(CRoute{kRouteRefused, CCharString(name), CCharString()});
      return false;
    }
    CCharString base(baseType);
    CNamedAttributes completed;
    completed.CopyFrom(attributes);
    m_definitions.ApplyDefinition(name, completed);
    OnStartElement(base.GetString(), completed);
    // Pushed after the base element's own entry, so the end reaches it first.
    m_routes.push_back(CRoute{kRouteDefinition, CCharString(name), base});
    return true;
  }

  CNamedAttributes expanded;
  expanded.CopyFrom(attributes);
  ExpandVariables(name, expanded);

  if (CTemplateRootNode* found = m_templateParser.GetTemplates().FindRoot(name)) {
    if (m_templateNesting >= kMaxTemplateNesting) {
      // Once per parse: a template that uses itself twice meets the limit very often.
      if (!m_recursionReported) {
        m_recursionReported = true;
        Log(IMessageLog::kError,
            Join("Recursion detected: '", name, " has been recursively instantiated more than 256 times.").GetString());
      }
      m_routes.push_back(CRoute{kRouteTemplateInstance, CCharString(name), CCharString()});
      return false;
    }
    ++m_depth;
    ++m_templateNesting;
    ++m_replaying;
    IParsedTemplateInstance* instance = found->Instantiate(expanded, *this);
    --m_replaying;
    --m_templateNesting;
    --m_depth;
    PopLocalVariables();
    CRoute route{kRouteTemplateInstance, CCharString(name), CCharString()};
    route.instance = instance;
    m_routes.push_back(std::move(route));
    return true;
  }

  if (m_contentRecorder) {
    m_routes.push_back(CRoute{kRouteContentRecord, CCharString(name), CCharString()});
    m_contentRecorder->RecordStartElement(name, expanded);
    return true;
  }

  ++m_depth;
  m_routes.push_back(CRoute{kRouteRegistered, CCharString(name), CCharString()});
  auto handler = m_startHandlers.find(CCharString(name));
  if (handler != m_startHandlers.end()) return handler->second->Execute(expanded);
  Log(IMessageLog::kInformation, Join("Skipping '", name, "': unknown tag").GetString());
  return true;
}

bool CSkinParser::DispatchEnd(const char* name) {
  if (m_routes.empty()) {
    // An end without its start (a replay into a fresh parser): only the handler.
    auto handler = m_endHandlers.find(CCharString(name));
    return handler == m_endHandlers.end() || handler->second->Execute();
  }
  CRoute route = std::move(m_routes.back());
  m_routes.pop_back();
  switch (route.route) {
    case kRouteRefused:
      return true;
    case kRouteRepeatRecord:
      m_repeatParser.RecordEndElement(route.name.GetString());
      return true;
    case kRouteTemplateRecord:
      m_templateParser.RecordEndElement(route.name.GetString());
      return true;
    case kRouteContentRecord:
      if (m_contentRecorder) m_contentRecorder->RecordEndElement(route.name.GetString());
      return true;
    case kRouteDefinition:
      OnEndElement(route.baseType.GetString());
      return true;
    case kRouteTemplateInstance:
      if (route.instance) {
        // The rest of the template after its inner content; a resumed playback
        // counts as nesting like the first part.
        std::unique_ptr<IParsedTemplateInstance> instance(route.instance);
        ++m_templateNesting;
        ++m_replaying;
        instance->Resume();
        --m_replaying;
        --m_templateNesting;
      }
      return true;
    case kRouteDefineChild:
    case kRouteUndefineChild:
      --m_depth;
      PopLocalVariables();
      return true;
    case kRouteRegistered:
      break;
  }
  bool result = true;
  auto handler = m_endHandlers.find(route.name);
  if (handler != m_endHandlers.end()) result = handler->second->Execute();
  --m_depth;
  PopLocalVariables();
  return result;
}

bool CSkinParser::CountReplayedElement(const char* name) {
  if (++m_replayedElements <= kMaxReplayedElements) return true;
  m_replayedElements = kMaxReplayedElements + 1;
  if (!m_budgetReported) {
    m_budgetReported = true;
    CCharString text;
    text.Format("%s: more than %d elements replayed from templates and REPEAT; the rest is ignored", name,
                static_cast<int>(kMaxReplayedElements));
    Log(IMessageLog::kError, text.GetString());
  }
  return false;
}

void CSkinParser::ExpandVariables(const char* name, Containers::INamedAttributes& attributes) {
  bool tooLong = false;
  CNamedAttributes::ExpandAttributesVariables(m_variables, attributes, '$', kMaxExpandedLength, &tooLong);
  if (tooLong) {
    CCharString text;
    text.Format("%s: an attribute would be longer than %d bytes with its variables expanded; it is left as written",
                name, static_cast<int>(kMaxExpandedLength));
    Log(IMessageLog::kError, text.GetString());
    m_parseResult = false;
  }
}

bool CSkinParser::CheckDefinitionChain(const char* name) {
  std::vector<const char*> chain;
  for (const char* current = name; current != nullptr; current = m_definitions.GetBaseType(current)) {
    for (const char* seen : chain) {
      if (Core::StringsEqual(seen, current)) {
        Log(IMessageLog::kError, Join(name, ": the element definitions of this name form a cycle; the element is ignored").GetString());
        return false;
      }
    }
    if (static_cast<int>(chain.size()) >= kMaxDefinitionChain) {
      Log(IMessageLog::kError, Join(name, ": the chain of element definitions of this name is too long; the element is ignored").GetString());
      return false;
    }
    chain.push_back(current);
  }
  return true;
}

void CSkinParser::PopLocalVariables() {
  while (!m_localVariables.empty() && m_localVariables.back().first > m_depth) {
    m_variables.RemoveAttribute(m_localVariables.back().second.GetString());
    m_localVariables.pop_back();
  }
}

// Reserved elements.

bool CSkinParser::OnIncludeStart(const IConstNamedAttributes& attributes) {
  const char* value = attributes.GetAttribute(kFile);
  char* path = ResolvePath(value ? value : "");
  if (path == nullptr) return false;
  const bool result = IncludeFile(path);
  delete[] path;
  return result;
}

bool CSkinParser::OnDefineStart(const IConstNamedAttributes&) {
  m_inDefine = true;
  return true;
}

bool CSkinParser::OnDefineEnd() {
  m_inDefine = false;
  return true;
}

bool CSkinParser::OnUndefineStart(const IConstNamedAttributes&) {
  m_inUndefine = true;
  return true;
}

bool CSkinParser::OnUndefineEnd() {
  m_inUndefine = false;
  return true;
}

bool CSkinParser::OnIncludeOnceStart(const IConstNamedAttributes& attributes) {
  const char* value = attributes.GetAttribute(kFile);
  char* path = ResolvePath(value ? value : "");
  if (path == nullptr) return false;
  std::unique_ptr<char[]> owned(path);
  if (!m_includedOnce.insert(CCharString(path)).second) return true;
  return IncludeFile(path);
}

bool CSkinParser::OnTemplateStart(const IConstNamedAttributes& attributes) {
  m_inTemplate = true;
  return m_templateParser.BeginDefinition(attributes);
}

bool CSkinParser::OnTemplateEnd() {
  m_templateParser.EndDefinition();
  m_inTemplate = false;
  return true;
}

bool CSkinParser::SetVariableFromElement(const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute(kId);
  if (id == nullptr || *id == '\0') {
    Log(IMessageLog::kError, "mandatory id for VARIABLE attribute empty or missing");
    return false;
  }
  if (m_variables.GetAttribute(id) && !CNamedAttributes::IsAttributeEqual(attributes, kOverride, kTrue)) {
    Log(IMessageLog::kWarning, Join(id, " variable already in use. New definition will overwrite previous one.").GetString());
  }
  CCharString value;
  if (const char* formula = attributes.GetAttribute(kFormula)) {
    float x = 0.0f;
    if (!EvaluateConstant(formula, &x)) {
      CCharString text(id);
      text += ":'";
      text += formula;
      text += "' is an invalid formula.";
      Log(IMessageLog::kError, text.GetString());
      return false;
    }
    const double wide = x;
    if (wide >= -2147483648.0 && wide <= 2147483647.0 && static_cast<double>(static_cast<int>(wide)) == wide) {
      Core::IntegerToString(static_cast<int>(wide), value);
    } else {
      // Format keeps to the "C" locale whatever the process uses.
      value.Format("%.11g", wide);
    }
  } else {
    // Neither formula nor value: the empty text.
    value = attributes.GetAttribute(kValue);
  }
  if (value.GetLength() > kMaxExpandedLength) {
    CCharString text;
    text.Format("%s: a variable may hold at most %d bytes; the variable is unchanged", id,
                static_cast<int>(kMaxExpandedLength));
    Log(IMessageLog::kError, text.GetString());
    return false;
  }
  m_variables.SetAttribute(id, value.GetString());
  return true;
}

bool CSkinParser::OnVariableStart(const IConstNamedAttributes& attributes) { return SetVariableFromElement(attributes); }

bool CSkinParser::OnLocalVariableStart(const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute(kId);
  const bool existed = id != nullptr && m_variables.GetAttribute(id) != nullptr;
  const bool result = SetVariableFromElement(attributes);
  // The depth already counts this element: the scope is the enclosing one.
  if (!existed && id != nullptr && *id != '\0' && m_variables.GetAttribute(id) != nullptr) {
    m_localVariables.emplace_back(m_depth - 1, CCharString(id));
  }
  return result;
}

bool CSkinParser::ReadIntegerAttribute(const IConstNamedAttributes& attributes, const char* name, int* value) {
  const char* found = attributes.GetAttribute(name);
  const char* text = found ? found : "";
  long number = 0;
  if (Core::ParseLong(text, &number) == Core::StringLength(text)) {
    *value = static_cast<int>(number);
    return true;
  }
  float x = 0.0f;
  if (EvaluateConstant(text, &x)) {
    *value = SaturatingInt(x);
    return true;
  }
  CCharString message;
  message.Format("Line %d:'", m_locator ? static_cast<int>(static_cast<unsigned>(m_locator->getLineNumber())) : 0);
  message += text;
  message += "' is an invalid formula.";
  Log(IMessageLog::kError, message.GetString());
  *value = 0;
  return false;
}

bool CSkinParser::OnRepeatStart(const IConstNamedAttributes& attributes) {
  bool result = ReadIntegerAttribute(attributes, "count", &m_repeatCount);
  result = ReadIntegerAttribute(attributes, "start", &m_repeatStart) && result;
  const char* indexList = attributes.GetAttribute("index_list");
  m_indexList = indexList;
  if (indexList && attributes.GetAttribute("count")) {
    Log(IMessageLog::kWarning, "REPEAT: index_list attribute overrides count attribute");
  }
  m_recordingRepeat = true;
  CNamedAttributes definition;
  definition.SetAttribute(kId, kRepeatTemplate);
  m_repeatParser.BeginDefinition(definition);
  const char* indexName = attributes.GetAttribute(kIndexName);
  m_indexName = indexName ? indexName : "index";
  return result;
}

bool CSkinParser::OnRepeatEnd() {
  m_repeatParser.EndDefinition();
  m_recordingRepeat = false;
  std::unique_ptr<IParsedTemplate> body(m_repeatParser.GetTemplatesMap().Detach(kRepeatTemplate));
  // Copies: REPEATs nested in the body run while it is replayed and reuse the state.
  int count = m_repeatCount;
  const int start = m_repeatStart;
  const CCharString indexList(m_indexList);
  const CCharString indexName(m_indexName);
  m_repeatParser.Reset();
  ResetRepeatState();
  if (!body) return true;

  std::vector<CCharString> indices;
  if (indexList.GetLength() > 0) {
    int from = 0;
    for (;;) {
      const int separator = indexList.FindChar(';', from);
      CCharString field;
      field.Append(indexList.GetString() + from, (separator < 0 ? indexList.GetLength() : separator) - from);
      indices.push_back(field);
      if (separator < 0) break;
      from = separator + 1;
    }
    count = static_cast<int>(indices.size());
  }
  bool result = true;
  if (count > kMaxRepeatCount) {
    CCharString text;
    text.Format("REPEAT: %d copies asked, at most %d are made", count, static_cast<int>(kMaxRepeatCount));
    Log(IMessageLog::kError, text.GetString());
    count = kMaxRepeatCount;
    result = false;
  }
  if (m_templateNesting >= kMaxTemplateNesting) {
    Log(IMessageLog::kError, "REPEAT: nested too deeply in templates and REPEAT bodies; its body is ignored");
    return false;
  }
  for (int i = 0; i < count && !m_budgetReported; ++i) {
    CNamedAttributes parameters;
    if (indices.empty()) {
      CCharString index;
      index.Format("%lld", static_cast<long long>(start) + i);
      parameters.SetAttribute(indexName.GetString(), index.GetString());
    } else {
      parameters.SetAttribute(indexName.GetString(), indices[i].GetString());
    }
    ++m_depth;
    ++m_templateNesting;
    ++m_replaying;
    std::unique_ptr<IParsedTemplateInstance> paused(body->Instantiate(parameters, *this));
    if (paused) paused->Resume();
    --m_replaying;
    --m_templateNesting;
    --m_depth;
    PopLocalVariables();
  }
  return result;
}

bool CSkinParser::OnScriptStart(const IConstNamedAttributes& attributes) {
  if (attributes.GetAttribute(kSrc) == nullptr) {
    Log(IMessageLog::kError, "SCRIPT: missing mandatory src attribute.");
    return false;
  }
  Log(IMessageLog::kWarning, "SCRIPT: current engine does not supports scripts.");
  return true;
}

// Content recording.

void CSkinParser::StartContentRecording(CNamedAttributes* attributes) {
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
  IParsedTemplate* recorded = m_contentRecorder->GetTemplatesMap().Detach(kRecordedContent);
  m_contentRecorder.reset();
  if (attributes) *attributes = m_recorderAttributes;
  m_recorderAttributes = nullptr;
  return recorded;
}

// File attributes.

bool CSkinParser::FileExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  CCharString key(path);
  auto found = m_fileExists.find(key);
  if (found != m_fileExists.end()) return found->second;
  const bool exists = CFilePath::Exists(path);
  m_fileExists.emplace(std::move(key), exists);
  return exists;
}

void CSkinParser::ClearFileExistsCache() { m_fileExists.clear(); }

char* CSkinParser::ResolvePath(const char* value) {
  CFilePath path(m_rootFolder.GetString());
  path.Append("/");
  path.Append(value);
  path.Normalize();
  CFilePath folded(path.GetString());
  folded.RemoveDotSegments();
  const bool inside = (m_rootFolder.GetLength() > 0 && folded.IsInside(m_rootFolder.GetString())) ||
                      (m_dataFolder.GetLength() > 0 && folded.IsInside(m_dataFolder.GetString()));
  if (!inside) {
    Log(IMessageLog::kError, Join(value, ": this path leads outside the skin's folder and is refused").GetString());
    return nullptr;
  }
  return folded.Detach();
}

char* CSkinParser::ResolveAttribute(const IConstNamedAttributes& attributes, const char* name) {
  const char* value = attributes.GetAttribute(name);
  return value ? ResolvePath(value) : nullptr;
}

char* CSkinParser::GetFileAttribute(const IConstNamedAttributes& attributes, const char* name, const char* nameSuffix,
                                    const char* fileSuffix) {
  CCharString fullName(name);
  fullName += nameSuffix;
  if (attributes.GetAttribute(fullName.GetString())) return ResolveAttribute(attributes, fullName.GetString());
  char* base = ResolveAttribute(attributes, name);
  if (base == nullptr) return nullptr;
  CFilePath path;
  path.Attach(base);
  path.InsertBeforeExtension(fileSuffix);
  return path.Detach();
}

char* CSkinParser::GetJoinedFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  std::unique_ptr<char[]> name(JoinParts(parts, 0, parts.GetCount()));
  return ResolveAttribute(attributes, name.get());
}

char* CSkinParser::FindExistingFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  const int count = parts.GetCount();
  for (int k = count - 1; k >= 0; --k) {
    std::unique_ptr<char[]> name(JoinParts(parts, 0, k + 1));
    if (attributes.GetAttribute(name.get()) == nullptr) continue;
    char* resolved = ResolveAttribute(attributes, name.get());
    if (resolved == nullptr) continue;
    CFilePath path;
    path.Attach(resolved);
    std::unique_ptr<char[]> suffix(JoinParts(parts, k + 1, count));
    if (suffix[0] != '\0') path.InsertBeforeExtension(suffix.get());
    if (FileExists(path.GetString())) return path.Detach();
  }
  return nullptr;
}

char* CSkinParser::GetFirstFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  std::unique_ptr<char[]> joined(JoinParts(parts, 0, parts.GetCount()));
  if (attributes.GetAttribute(joined.get())) return ResolveAttribute(attributes, joined.get());
  for (int n = parts.GetCount(); n >= 1; --n) {
    CNameParts first;
    first.Resize(n);
    for (int i = 0; i < n; ++i) first[i] = parts[i];
    if (char* found = FindExistingFileAttribute(attributes, first)) return found;
  }
  return nullptr;
}

char* CSkinParser::GetFirstFileAttributeWithSuffixes(const IConstNamedAttributes& attributes, const CNameParts& names,
                                                     const CNameParts& suffixes) {
  const int nameCount = names.GetCount();
  const int suffixCount = suffixes.GetCount();
  CCharString full("");
  for (int i = 0; i < nameCount; ++i) full += names[i];
  for (int i = 0; i < suffixCount; ++i) full += suffixes[i];
  if (attributes.GetAttribute(full.GetString())) return ResolveAttribute(attributes, full.GetString());
  for (int n = nameCount; n >= 1; --n) {
    for (int j = 0; j < suffixCount; ++j) {
      CNameParts parts;
      parts.Resize(n + suffixCount - j);
      int count = 0;
      for (int i = 0; i < n; ++i) parts[count++] = names[i];
      for (int i = j; i < suffixCount; ++i) parts[count++] = suffixes[i];
      if (char* found = FindExistingFileAttribute(attributes, parts)) return found;
    }
  }
  return nullptr;
}

}  // namespace SkinEngine
}  // namespace Nimbal
