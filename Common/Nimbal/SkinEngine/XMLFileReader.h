#pragma once
// The XML reader the skin parser reads files with. It lives in a module of its
// own over Xerces-C (XMLReader/, libnimbal_xmlreader.so) that the parser opens
// on its first parse (XMLReaderLibrary.h): a bundle pays for the XML library
// and the network and cryptography libraries Debian builds it against only
// once a skin or model file is read, not when a host loads it. Both sides are
// built together, so the interface is plain C++; no exception crosses it.

namespace Nimbal {
namespace SkinEngine {

// What a read reports as it goes. Texts are UTF-8 and valid during the call.
class IXMLReadEvents {
public:
  enum EProblem { kWarning, kError, kFatalError };

  // `attributes` holds `count` name and value pairs: names at even indices.
  // False ends the read there: no further event is reported (the read's result
  // is kRead), so that a reader refusing what lies deeper need not wait for
  // the rest of a hostile file.
  virtual bool OnStartElement(const char* name, const char* const* attributes, int count) = 0;
  virtual void OnEndElement(const char* name) = 0;
  virtual void OnProblem(EProblem problem, unsigned long long line, const char* message) = 0;

protected:
  ~IXMLReadEvents() = default;
};

// One reader reads one file at a time; a file read from inside another's
// events takes a reader of its own.  [thread of the caller]
class IXMLFileReader {
public:
  enum EResult { kRead, kOutOfMemory, kInternalError };

  virtual ~IXMLFileReader() = default;
  // Reads the file at `path` (UTF-8) without validating it and without loading
  // anything outside it (DTDs, schemas, external entities resolve to nothing);
  // past `entityExpansionLimit` entity references the read stops with a fatal
  // error. kRead also when the document had errors: the events told them.
  virtual EResult Read(const char* path, unsigned long entityExpansionLimit, IXMLReadEvents& events) = 0;
  // The line being read (during Read's events), else 0.
  virtual unsigned long long GetLine() const = 0;
};

// The module's one exported function, by this name: a new reader (deleted by
// the caller), or null when the XML library cannot be set up or `version` is
// not kXMLFileReaderVersion.
typedef IXMLFileReader* (*PCreateXMLFileReader)(int version);
constexpr const char* kCreateXMLFileReaderName = "NimbalCreateXMLFileReader";
constexpr int kXMLFileReaderVersion = 2;

}  // namespace SkinEngine
}  // namespace Nimbal
