#pragma once
// Named values stored in an XML document: the format of the plug-in state chunk,
// the preset files, the factory preset bank and the preferences file.
//
// CXmlBaseDataObject reads and writes the values below one element of a document
// it does not own; CXmlDataObject owns the document and moves it to and from text
// and files. Values are laid out below the element in one of three layouts, for a
// value named N with text T:
//   0  named elements   <N>T</N>                       (what every stored file uses)
//   1  typed elements   <INTEGER name="N">T</INTEGER>   (BOOL, INTEGER, FLOAT, DOUBLE,
//                                                        STRING, DATA, OBJECT)
//   2  attributes       N="T"; nested objects as child elements <N .../>
// A name that cannot be an XML name (such as "0") is written as in layout 1 in
// every layout, so that the document stays readable.
//
// Numbers are written and read in the "C" locale: floats with 11 significant
// digits, doubles with 20, bools as 1 and 0; infinities and NaN as "inf", "-inf",
// "nan" and "-nan", which read back as the same values. Reading is lenient: values are found
// by name in any order, and a text that holds no number reads as success and
// leaves the target unchanged. Data blocks are Base64 text.
//
// A data object is used by one thread at a time.

#include <memory>
#include <string>

#include "Nimbal/Serialization/DataStream.h"

class TiXmlDocument;
class TiXmlElement;

namespace Nimbal {
namespace Serialization {

class CXmlBaseDataObject : public virtual IReadWriteDataStream {
public:
  enum ELayout { eNamedElements = 0, eTypedElements = 1, eAttributes = 2 };

  // A stream over an element that somebody else owns; null makes every read and
  // write fail.
  CXmlBaseDataObject(TiXmlElement* element, int layout);
  ~CXmlBaseDataObject() override;
  CXmlBaseDataObject(const CXmlBaseDataObject&) = delete;
  CXmlBaseDataObject& operator=(const CXmlBaseDataObject&) = delete;

  bool ReadBool(const char* name, bool* value) const override;
  bool ReadInt(const char* name, int* value) const override;
  bool ReadFloat(const char* name, float* value) const override;
  bool ReadDouble(const char* name, double* value) const override;
  // An element without text reads as a new empty text.
  bool ReadString(const char* name, char** value) const override;
  // A text that is not Base64 of a valid length gives null (size untouched), and true.
  bool ReadData(const char* name, char** data, int* size) const override;
  bool ReadObject(const char* name, IDeSerialize& object) const override;
  // Child elements (and, in layout 2, attributes) below the element.
  int GetValueCount() const override;

  virtual bool Exists(const char* name) const;

  // Each write first removes the value of the same name. Writing below an element
  // at the deepest nesting level fails.
  bool WriteBool(const char* name, const bool& value) override;
  bool WriteInt(const char* name, const int& value) override;
  bool WriteFloat(const char* name, const float& value) override;
  bool WriteDouble(const char* name, const double& value) override;
  // Bytes that do not form UTF-8 are stored as the Latin-1 characters of the same
  // values, so that the document stays readable.
  bool WriteString(const char* name, const char* value) override;
  bool WriteData(const char* name, const void* data, int size) override;
  // The object's own result; what it wrote stays in the document either way.
  bool WriteObject(const char* name, const ISerialize& object) override;

  // Removes the value (one element of that name when a document holds several);
  // false only without an element.
  virtual bool Remove(const char* name);
  // Removes every child node (and, in layout 2, every attribute) of the element.
  virtual void Clear();

protected:
  void SetElement(TiXmlElement* element);
  TiXmlElement* GetElement() const { return m_element; }

private:
  class CIndex;

  bool UsesAttributes() const { return m_layout == eAttributes; }
  bool UsesTypedElement(const char* name) const;
  TiXmlElement* FindChild(const char* name) const;
  // The value's text, or null when the value has none (or is missing).
  const char* FindText(const char* name) const;
  // Appends a child element for the value, or null when the nesting is too deep.
  TiXmlElement* AppendChild(const char* name, const char* typedTag);
  bool WriteText(const char* name, const char* typedTag, const char* text);
  void ForgetIndex() const;

  TiXmlElement* m_element;
  int m_layout;
  mutable std::unique_ptr<CIndex> m_index;  // name lookup of large elements
};

// Owns the document of a data object; built before the stream part so that the
// root element exists when the stream takes it.
class CXmlDocHolder {
protected:
  // The declaration (version "1.0", encoding "utf-8") and a root element.
  explicit CXmlDocHolder(const char* rootName);
  ~CXmlDocHolder();
  CXmlDocHolder(const CXmlDocHolder&) = delete;
  CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

  TiXmlDocument& GetDocument() const { return *m_document; }
  TiXmlElement* GetRootElement() const;

private:
  std::unique_ptr<TiXmlDocument> m_document;
};

class CXmlDataObject : private CXmlDocHolder, public CXmlBaseDataObject {
public:
  // Every stored format uses layout 0. A root name that is no XML name becomes "Root".
  explicit CXmlDataObject(const char* rootName, int layout = eNamedElements);
  ~CXmlDataObject() override;

  // Replaces the document by the one in the first size bytes of data (the root's
  // name plays no part; what follows the root element is ignored). False, with an
  // empty document on which every read and write fails, when the text holds no
  // complete, well-formed element or nests deeper than 64 levels.
  bool LoadFromMemory(const char* data, int size);
  // As LoadFromMemory, for the content of a file (line ends become line feeds).
  bool LoadFile(const char* path);
  // *text receives the document on one line, as a new zero-terminated array the
  // caller frees with delete[].
  bool WriteToString(char** text) const;
  // Writes the indented document to a temporary file beside path and renames it
  // over path once every write, the flush to disk and the close succeeded. On
  // failure the old file is left as it was and the result is false.
  bool SaveFile(const char* path) const;

  // Why the last load or save failed; "" after a success.
  const char* GetErrorText() const { return m_errorText.c_str(); }

private:
  bool Load(const char* text, size_t size);

  mutable std::string m_errorText;
};

}  // namespace Serialization
}  // namespace Nimbal
