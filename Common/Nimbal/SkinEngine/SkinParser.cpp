#include "Nimbal/SkinEngine/SkinParser.h"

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
const char kFile[] = "file";

// Entity references a skin may expand in all; enough for hand-written entities,
// far too few for a nested-entity bomb.
const XMLSize_t kEntityExpansionLimit = 128;

CCharString Join(const char* a, const char* b, const char* c = nullptr) {
  CCharString text(a);
  text += b;
  if (c) text += c;
  return text;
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

CSkinParser::CSkinParser(IMessageLog* log) : m_log(log), m_definitions(log), m_publicState(*this) {
  m_fileExists.reserve(100);
  m_startHandlers.reserve(100);
  m_endHandlers.reserve(100);
  RegisterReservedElements();
}

CSkinParser::~CSkinParser() { ClearFileExistsCache(); }

void CSkinParser::Reset() {
  m_startHandlers.clear();
  m_endHandlers.clear();
  RegisterReservedElements();
}

void CSkinParser::RegisterReservedElements() {
  typedef Core::TArgReturnCommand<CSkinParser, bool, const IConstNamedAttributes&> CStart;
  typedef Core::TReturnCommand<CSkinParser, bool> CEnd;
  SetStartElementHandler(kInclude, new CStart(this, &CSkinParser::OnIncludeStart));
  SetStartElementHandler(kDefine, new CStart(this, &CSkinParser::OnDefineStart));
  SetEndElementHandler(kDefine, new CEnd(this, &CSkinParser::OnDefineEnd));
  SetStartElementHandler(kUndefine, new CStart(this, &CSkinParser::OnUndefineStart));
  SetEndElementHandler(kUndefine, new CEnd(this, &CSkinParser::OnUndefineEnd));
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

void CSkinParser::BeginParse() {
  m_parsing = true;
  m_rootSeen = false;
  m_inDefine = m_inUndefine = false;
  m_depth = 0;
  m_parseResult = true;
  m_nestingReported = false;
}

void CSkinParser::EndParse() {
  m_definitions.Clear();
  m_variables.Clear();
  m_inDefine = m_inUndefine = false;
  m_rootFolder.Empty();
  m_depth = 0;
  m_routes.clear();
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
    CNamedAttributes::ExpandAttributesVariables(m_variables, expanded, '$');
    m_definitions.Define(name, expanded);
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
  CNamedAttributes::ExpandAttributesVariables(m_variables, expanded, '$');

  ++m_depth;
  m_routes.push_back(CRoute{kRouteRegistered, CCharString(name), CCharString()});
  auto handler = m_startHandlers.find(CCharString(name));
  if (handler != m_startHandlers.end() && handler->second) return handler->second->Execute(expanded);
  if (handler == m_startHandlers.end()) Log(IMessageLog::kInformation, Join("Skipping '", name, "': unknown tag").GetString());
  return true;
}

bool CSkinParser::DispatchEnd(const char* name) {
  if (m_routes.empty()) {
    // An end without its start (a replay into a fresh parser): only the handler.
    auto handler = m_endHandlers.find(CCharString(name));
    return handler == m_endHandlers.end() || !handler->second || handler->second->Execute();
  }
  CRoute route = std::move(m_routes.back());
  m_routes.pop_back();
  switch (route.route) {
    case kRouteRefused:
      return true;
    case kRouteDefinition:
      OnEndElement(route.baseType.GetString());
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
  if (handler != m_endHandlers.end() && handler->second) result = handler->second->Execute();
  --m_depth;
  PopLocalVariables();
  return result;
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
