#include "Nimbal/SkinEngine/XMLReader/XercesFileReader.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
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
#include <xercesc/util/XMLUni.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Nimbal {
namespace SkinEngine {

namespace {

// Set up once, by the first reader, and taken down when the module goes: the
// library counts its set-ups, so modules sharing it each give theirs back.
struct SXMLPlatform {
  SXMLPlatform() {
    try {
      xercesc::XMLPlatformUtils::Initialize();
      initialized = true;
    } catch (...) {
      initialized = false;
    }
  }
  ~SXMLPlatform() {
    if (initialized) xercesc::XMLPlatformUtils::Terminate();
  }
  bool initialized = false;
};

bool InitializeXMLPlatform() {
  // A function-local static is initialised exactly once, even with racing callers.
  static const SXMLPlatform s_platform;
  return s_platform.initialized;
}

// The reader's text as UTF-8 (never the process's code page, which is ASCII
// under the "C" locale). Null or untranscodable text gives "".
std::string Transcode(const XMLCh* text) {
  if (text == nullptr || *text == 0) return std::string();
  try {
    xercesc::TranscodeToStr utf8(text, "UTF-8", xercesc::XMLPlatformUtils::fgMemoryManager);
    return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
  } catch (...) {
    return std::string();
  }
}

}  // namespace

// The reader's callbacks, forwarded to the events. External entities and DTDs
// are never fetched: any the document names resolve to nothing.
class CXercesFileReader::CHandler : public xercesc::DefaultHandler {
public:
  CHandler(CXercesFileReader& reader, IXMLReadEvents& events) : m_reader(reader), m_events(events) {}

  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const xercesc::Attributes& attributes) override {
    const XMLSize_t count = attributes.getLength();
    m_texts.clear();
    for (XMLSize_t i = 0; i < count; ++i) {
      m_texts.push_back(Transcode(attributes.getQName(i)));
      m_texts.push_back(Transcode(attributes.getValue(i)));
    }
    m_pointers.clear();
    for (const std::string& text : m_texts) m_pointers.push_back(text.c_str());
    const std::string name = Transcode(qname);
    if (!m_events.OnStartElement(name.c_str(), m_pointers.data(), static_cast<int>(count))) m_stopped = true;
  }
  bool IsStopped() const { return m_stopped; }
  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override {
    m_events.OnEndElement(Transcode(qname).c_str());
  }
  void setDocumentLocator(const xercesc::Locator* const locator) override { m_reader.m_locator = locator; }
  void error(const xercesc::SAXParseException& e) override { Report(IXMLReadEvents::kError, e); }
  void fatalError(const xercesc::SAXParseException& e) override { Report(IXMLReadEvents::kFatalError, e); }
  void warning(const xercesc::SAXParseException& e) override { Report(IXMLReadEvents::kWarning, e); }
  xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
    static const XMLByte kNothing[1] = {0};
    return new xercesc::MemBufInputSource(kNothing, 0, "external-entity", false);
  }

private:
  void Report(IXMLReadEvents::EProblem problem, const xercesc::SAXParseException& e) {
    m_events.OnProblem(problem, e.getLineNumber(), Transcode(e.getMessage()).c_str());
  }

  CXercesFileReader& m_reader;
  IXMLReadEvents& m_events;
  // An element's attribute texts and the pointers handed over, kept between
  // elements so that their room is reused.
  std::vector<std::string> m_texts;
  std::vector<const char*> m_pointers;
  bool m_stopped = false;
};

IXMLFileReader::EResult CXercesFileReader::Read(const char* path, unsigned long entityExpansionLimit,
                                                IXMLReadEvents& events) {
  CHandler handler(*this, events);
  xercesc::SecurityManager security;
  security.setEntityExpansionLimit(entityExpansionLimit);
  std::unique_ptr<xercesc::SAX2XMLReader> reader;
  EResult result = kRead;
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
    // Read token by token, so that the events can end the read where they
    // refuse the rest.
    xercesc::XMLPScanToken token;
    bool more = reader->parseFirst(source, token);
    while (more && !handler.IsStopped()) more = reader->parseNext(token);
    if (handler.IsStopped()) reader->parseReset(token);
  } catch (const xercesc::OutOfMemoryException&) {
    result = kOutOfMemory;
  } catch (...) {
    result = kInternalError;
  }
  m_locator = nullptr;
  return result;
}

unsigned long long CXercesFileReader::GetLine() const {
  return m_locator != nullptr ? static_cast<unsigned long long>(m_locator->getLineNumber()) : 0;
}

}  // namespace SkinEngine
}  // namespace Nimbal

Nimbal::SkinEngine::IXMLFileReader* NimbalCreateXMLFileReader(int version) {
  using namespace Nimbal::SkinEngine;
  if (version != kXMLFileReaderVersion || !InitializeXMLPlatform()) return nullptr;
  return new CXercesFileReader;
}
