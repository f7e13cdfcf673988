/*
 * Keeps named values in a TinyXML element tree and turns that tree into XML text and back. Scalar
 * reads find their text through FindText and parse it, while writes go through WriteText, which
 * removes the old value and appends a new one. Nested objects are read and written through a
 * temporary view over the child element. The views and the name index hold plain pointers into the
 * tree, so code that removes or replaces elements must also reset them. Loading checks the text
 * before parsing it, and saving builds the whole text before it touches the file.
 */
#include "Nimbal/Serialization/XmlDataObject.h"

#include <tinyxml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "Nimbal/Core/Base64.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/Serialization/XmlText.h"

namespace Nimbal {
namespace Serialization {

namespace {

// Elements scanned by one lookup before the element gets a name index.
const int kIndexThreshold = 32;

// Numbers are read as a stream extraction in the classic locale reads them:
// leading white space skipped, the longest valid prefix taken; no number, or one
// out of the target's range, is a failure.
template <class T>
bool ParseNumber(const char* text, T* value) {
  std::istringstream stream{std::string(text)};
  stream.imbue(std::locale::classic());
  T parsed{};
  stream >> parsed;
  // An out-of-range number still leaves the nearest limit in parsed, so the caller's value is
  // assigned only after this test and keeps its default on failure.
  if (stream.fail()) return false;
  *value = parsed;
  return true;
}

// The word must be lower-case letters, because | 0x20 lowers only the text's side. The terminating
// zero becomes a blank and matches no letter, so a short text ends the loop in time. Only the
// beginning is compared: "Infinity" passes for "inf".
bool StartsWithWord(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    if ((*text | 0x20) != *word) return false;
  }
  return true;
}

// The words the writer prints for infinities and NaN ("inf", "-inf", "nan",
// "-nan"), which a stream extraction does not take; any case, as strtod takes them.
template <class T>
bool ParseNonFinite(const char* text, T* value) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  // The sign is kept apart and applied with copysign, which also sets the sign of a NaN, so "-nan"
  // comes back negative.
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  T parsed;
  if (StartsWithWord(text, "inf")) {
    parsed = std::numeric_limits<T>::infinity();
  } else if (StartsWithWord(text, "nan")) {
    parsed = std::numeric_limits<T>::quiet_NaN();
  } else {
    return false;
  }
  *value = std::copysign(parsed, negative ? T(-1) : T(1));
  return true;
}

template <class T>
bool ParseFloatingPoint(const char* text, T* value) {
  // Words are tried only after the extraction failed. A number too large for the target, such as
  // "1e999" for a double, fails both ways and leaves the value alone.
  return ParseNumber(text, value) || ParseNonFinite(text, value);
}

// General notation with the given significant digits, as printf's %.<digits>g
// prints it in the "C" locale.
bool FormatNumber(double value, int digits, char* text, size_t capacity) {
  // std::to_chars writes no terminating zero, so one byte of the capacity is held back for it.
  const std::to_chars_result result =
      std::to_chars(text, text + capacity - 1, value, std::chars_format::general, digits);
  if (result.ec != std::errc()) return false;
  *result.ptr = '\0';
  return true;
}

// Counts the node itself and its element ancestors. The document is no element and ends the walk,
// so a root element has depth 1 and null has 0.
int ElementDepth(const TiXmlNode* node) {
  int depth = 0;
  for (; node && node->ToElement(); node = node->Parent()) ++depth;
  return depth;
}

std::string ErrorMessage(const char* what, int error) {
  return std::string(what) + ": " + std::system_category().message(error);
}

// Replaces path only once the complete content is safely on disk beside it.
bool WriteFileAtomically(const char* path, const std::string& content, std::string* error) {
  std::string target = path;
  struct stat info;
  if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    // Replace the file the link points to, not the link.
    if (char* resolved = realpath(path, nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  bool exists = false;
  mode_t mode = 0;
  if (stat(target.c_str(), &info) == 0) {
    // A rename would put an ordinary file in the place of a device or pipe, so such targets are
    // refused.
    if (!S_ISREG(info.st_mode)) {
      *error = "not a regular file: " + target;
      return false;
    }
    exists = true;
    mode = info.st_mode & 07777;
  }

  // The temporary file has to be in the target's own folder, since rename cannot cross file
  // systems. "a/b.xml" splits into "a/" and "b.xml"; a path without a slash gives an empty folder,
  // which means the current one.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  static std::atomic<unsigned> s_counter{0};
  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a name that is already taken; only then is the next counter value tried, while
  // other errors end the loop at once. The process id separates processes and the atomic counter
  // separates threads. Cutting the base to 100 bytes keeps a long target name from making the
  // temporary one too long.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "." + base.substr(0, 100) + "." + std::to_string(getpid()) + "-" +
                std::to_string(s_counter++) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = ErrorMessage("cannot create a file beside the target", errno);
    return false;
  }
  if (exists) (void)fchmod(fd, mode);  // keep the old file's permissions where we may

  int failure = 0;
  const char* what = "cannot write the file";
  // One write may take only part of the data, so the loop goes on from what was accepted. An
  // interrupted call advances nothing and is repeated.
  for (size_t written = 0; written < content.size() && !failure;) {
    const ssize_t count = write(fd, content.data() + written, content.size() - written);
    if (count < 0) {
      if (errno != EINTR) failure = errno;
    } else {
      written += static_cast<size_t>(count);
    }
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file. close can report a late write error as well, but the first failure is the one
  // kept.
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  if (!failure && rename(temporary.c_str(), target.c_str()) != 0) {
    failure = errno;
    what = "cannot replace the file";
  }
  if (failure) {
    // The target still has its old content here. The error code was saved in failure beforehand,
    // so unlink cannot overwrite it.
    unlink(temporary.c_str());
    *error = ErrorMessage(what, failure);
    return false;
  }
  return true;
}

}  // namespace

// First child element of each name, for elements with many children: keyed by tag
// and by the "name" attribute of typed elements.
class CXmlBaseDataObject::CIndex {
public:
  CIndex(const TiXmlElement& parent, int layout) : m_layout(layout) {
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
      Add(const_cast<TiXmlElement*>(child));
    }
  }
  void Add(TiXmlElement* child) {
    const char* name = child->Attribute("name");
    // emplace keeps the entry already there, so with duplicate names the first child wins, just as
    // in the linear scan of FindChild. Children added later come last in the element, which keeps
    // this true.
    if (name) m_byName.emplace(name, child);
    // In layout 0 an element with a "name" attribute stands for a name that is not
    // an XML name; it never answers for its tag.
    if (!(m_layout == eNamedElements && name)) m_byTag.emplace(child->ValueStr(), child);
  }
  TiXmlElement* Find(const char* name, bool byNameAttribute) const {
    const auto& map = byNameAttribute ? m_byName : m_byTag;
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
  }

private:
  int m_layout;
  std::unordered_map<std::string, TiXmlElement*> m_byTag;
  std::unordered_map<std::string, TiXmlElement*> m_byName;
};

CXmlBaseDataObject::CXmlBaseDataObject(TiXmlElement* element, int layout)
    : m_element(element), m_layout(layout == eTypedElements || layout == eAttributes ? layout : eNamedElements) {}

CXmlBaseDataObject::~CXmlBaseDataObject() {}

// The index points to children of the previous element and must go with it.
void CXmlBaseDataObject::SetElement(TiXmlElement* element) {
  m_element = element;
  ForgetIndex();
}

void CXmlBaseDataObject::ForgetIndex() const { m_index.reset(); }

// In the named layout a name that cannot be a tag, such as "my value" with its blank, goes into a
// "name" attribute instead. The attribute layout gives false here, so its child elements carry the
// name as their tag.
bool CXmlBaseDataObject::UsesTypedElement(const char* name) const {
  return m_layout == eTypedElements || (m_layout == eNamedElements && !IsXmlName(name));
}

TiXmlElement* CXmlBaseDataObject::FindChild(const char* name) const {
  if (!m_element || !name) return nullptr;
  const bool byNameAttribute = UsesTypedElement(name);
  if (m_index) return m_index->Find(name, byNameAttribute);
  TiXmlElement* found = nullptr;
  int scanned = 0;
  for (TiXmlElement* child = m_element->FirstChildElement(); child && !found; child = child->NextSiblingElement()) {
    ++scanned;
    const char* nameAttribute = child->Attribute("name");
    if (byNameAttribute) {
      if (nameAttribute && std::strcmp(nameAttribute, name) == 0) found = child;
    } else if (!(m_layout == eNamedElements && nameAttribute) && child->ValueStr() == name) {
      found = child;
    }
  }
  // What counts is the children scanned, not those present: with 40 children, a hit on the fifth
  // builds nothing, while a missing name scans all 40 and builds the index. A const read can
  // therefore change m_index, so reads of one object need the same locking as writes.
  if (scanned >= kIndexThreshold) m_index.reset(new CIndex(*m_element, m_layout));
  return found;
}

const char* CXmlBaseDataObject::FindText(const char* name) const {
  if (!m_element || !name) return nullptr;
  if (UsesAttributes()) return m_element->Attribute(name);
  const TiXmlElement* child = FindChild(name);
  if (!child) return nullptr;
  const TiXmlNode* first = child->FirstChild();
  // Null stands both for a missing child and for one that does not begin with text. Readers that
  // must tell these apart ask Exists as well.
  return first && first->ToText() ? first->Value() : nullptr;
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool* value) const {
  const char* text = FindText(name);
  if (!text || !value) return false;
  int parsed = 0;
  // The result reports that text was found, not that it was usable: "1" sets true, while "2" or
  // "yes" leaves the caller's value, and all three return true.
  if (ParseNumber(text, &parsed) && (parsed == 0 || parsed == 1)) *value = parsed == 1;
  return true;
}

bool CXmlBaseDataObject::ReadInt(const char* name, int* value) const {
  const char* text = FindText(name);
  if (!text || !value) return false;
  // The parse result is ignored on purpose of the contract: "abc" keeps the caller's default and
  // still returns true, "12abc" gives 12.
  ParseNumber(text, value);
  return true;
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float* value) const {
  const char* text = FindText(name);
  if (!text || !value) return false;
  ParseFloatingPoint(text, value);
  return true;
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double* value) const {
  const char* text = FindText(name);
  if (!text || !value) return false;
  ParseFloatingPoint(text, value);
  return true;
}

bool CXmlBaseDataObject::ReadString(const char* name, char** value) const {
  // Exists is asked first so that an element without text reads as an empty string and not as
  // missing. The caller owns the copy.
  if (!value || !Exists(name)) return false;
  const char* text = FindText(name);
  *value = Core::DuplicateText(text ? text : "");
  return true;
}

bool CXmlBaseDataObject::ReadData(const char* name, char** data, int* size) const {
  if (!data || !size || !Exists(name)) return false;
  const char* text = FindText(name);
  *data = text ? Core::Base64Decode(text, size) : nullptr;
  return true;
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& object) const {
  TiXmlElement* child = FindChild(name);
  if (!child) return false;
  // The view lives only for this call, so the object must not keep a reference to it. It passes
  // the layout on to deeper levels.
  CXmlBaseDataObject view(child, m_layout);
  return object.DeSerialize(view);
}

int CXmlBaseDataObject::GetValueCount() const {
  if (!m_element) return 0;
  int count = 0;
  for (const TiXmlElement* child = m_element->FirstChildElement(); child; child = child->NextSiblingElement()) ++count;
  // In this layout scalars are attributes and nested objects are child elements, so both are
  // counted. Elsewhere an attribute such as "name" only labels its element and holds no value.
  if (m_layout == eAttributes) {
    for (const TiXmlAttribute* attribute = m_element->FirstAttribute(); attribute; attribute = attribute->Next()) {
      ++count;
    }
  }
  return count;
}

bool CXmlBaseDataObject::Exists(const char* name) const {
  if (!m_element || !name) return false;
  if (UsesAttributes() && m_element->Attribute(name)) return true;
  return FindChild(name) != nullptr;
}

// Appends without looking for an existing child of that name, so callers run Remove first. The
// depth test comes before the allocation, and a refusal leaves nothing to free.
TiXmlElement* CXmlBaseDataObject::AppendChild(const char* name, const char* typedTag) {
  if (ElementDepth(m_element) + 1 > kMaxXmlDepth) return nullptr;
  TiXmlElement* child;
  if (UsesTypedElement(name)) {
    child = new TiXmlElement(typedTag);
    child->SetAttribute("name", name);
  } else {
    child = new TiXmlElement(name);
  }
  m_element->LinkEndChild(child);
  // Adding to the index rather than dropping it spares a rebuild when many values are written in a
  // row.
  if (m_index) m_index->Add(child);
  return child;
}

bool CXmlBaseDataObject::WriteText(const char* name, const char* typedTag, const char* text) {
  if (!m_element || !name || !text || !IsXmlSafeText(name)) return false;
  // An attribute needs a real XML name.
  if (UsesAttributes() && !IsXmlName(name)) return false;
  // The checks above come first so that a refused name or a null text leaves the old value in
  // place.
  Remove(name);
  // Declared outside the branch because text may point into it until the tree has taken its copy.
  std::string safe;
  if (!IsXmlSafeText(text)) {
    MakeXmlSafeText(text, safe);
    text = safe.c_str();
  }
  if (UsesAttributes()) {
    // Counted after Remove, so replacing a value in an element that is at the limit still
    // succeeds.
    int attributes = 0;
    for (const TiXmlAttribute* a = m_element->FirstAttribute(); a; a = a->Next()) ++attributes;
    if (attributes >= kMaxXmlAttributes) return false;
    m_element->SetAttribute(name, text);
    return true;
  }
  TiXmlElement* child = AppendChild(name, typedTag);
  if (!child) return false;
  child->LinkEndChild(new TiXmlText(text));
  return true;
}

bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value) {
  return WriteText(name, "BOOL", value ? "1" : "0");
}

bool CXmlBaseDataObject::WriteInt(const char* name, const int& value) {
  char text[16];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text) - 1, value);
  if (result.ec != std::errc()) return false;
  *result.ptr = '\0';
  return WriteText(name, "INTEGER", text);
}

bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value) {
  char text[64];
  // Nine significant digits are enough to bring a float back exactly, so 11 lose nothing: 0.1f is
  // written as 0.10000000149.
  if (!FormatNumber(static_cast<double>(value), 11, text, sizeof(text))) return false;
  return WriteText(name, "FLOAT", text);
}

bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value) {
  char text[64];
  // A double needs 17 significant digits to come back exactly; 20 cover that, and with sign, point
  // and exponent still fit the buffer.
  if (!FormatNumber(value, 20, text, sizeof(text))) return false;
  return WriteText(name, "DOUBLE", text);
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* value) {
  return WriteText(name, "STRING", value);
}

bool CXmlBaseDataObject::WriteData(const char* name, const void* data, int size) {
  // Null data is accepted with size 0 only, as an empty block.
  if (size < 0 || (!data && size > 0)) return false;
  char* text = Core::Base64Encode(static_cast<const unsigned char*>(data), static_cast<unsigned>(size));
  const bool result = WriteText(name, "DATA", text);
  delete[] text;
  return result;
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& object) {
  if (!m_element || !name || !IsXmlSafeText(name)) return false;
  if (m_layout == eAttributes && !IsXmlName(name)) return false;
  Remove(name);
  TiXmlElement* child = AppendChild(name, "OBJECT");
  if (!child) return false;
  // The child is already linked, so ElementDepth sees every ancestor while the object writes its
  // own nested values. If Serialize fails, what it wrote so far stays in the tree.
  CXmlBaseDataObject view(child, m_layout);
  return object.Serialize(view);
}

bool CXmlBaseDataObject::Remove(const char* name) {
  if (!m_element) return false;
  if (!name) return true;
  // In the attribute layout a name may stand for a scalar (attribute) or an object (child), so
  // both places are emptied; this lets a write change the kind of a value.
  if (UsesAttributes()) m_element->RemoveAttribute(name);
  if (TiXmlElement* child = FindChild(name)) {
    m_element->RemoveChild(child);
    // RemoveChild deletes the element, which would leave a dangling pointer in the index. Dropping
    // the whole index also lets a later child of the same name be found.
    ForgetIndex();
  }
  return true;
}

void CXmlBaseDataObject::Clear() {
  if (!m_element) return;
  m_element->Clear();
  // Clearing the element removes only its child nodes. The attributes hold values in this layout
  // alone; in the others the element's "name" attribute is its label and has to stay.
  if (m_layout == eAttributes) {
    while (const TiXmlAttribute* attribute = m_element->FirstAttribute()) m_element->RemoveAttribute(attribute->Name());
  }
  ForgetIndex();
}

CXmlDocHolder::CXmlDocHolder(const char* rootName) {
  // Texts keep their white space: what is written is read back unchanged. The
  // parser is linked into this library alone, so the setting is ours.
  static const bool s_keepWhiteSpace = (TiXmlBase::SetCondenseWhiteSpace(false), true);
  (void)s_keepWhiteSpace;
  m_document.reset(new TiXmlDocument());
  m_document->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
  // A root that is no XML name would make the document unreadable.
  m_document->LinkEndChild(new TiXmlElement(IsXmlName(rootName) ? rootName : "Root"));
}

CXmlDocHolder::~CXmlDocHolder() {}

// Null when the document has been cleared or holds no element.
TiXmlElement* CXmlDocHolder::GetRootElement() const { return m_document->FirstChildElement(); }

// GetRootElement needs the document, so CXmlDocHolder must be constructed first. Bases are
// constructed in the order the class declares them, not in the order of this list.
CXmlDataObject::CXmlDataObject(const char* rootName, int layout)
    : CXmlDocHolder(rootName), CXmlBaseDataObject(GetRootElement(), layout) {}

CXmlDataObject::~CXmlDataObject() {}

// Expects a cleared document and a null element, as both callers leave them, so a failure here
// needs no further reset of the element.
bool CXmlDataObject::Load(const char* text, size_t size) {
  TiXmlDocument& document = GetDocument();
  size_t end = 0;
  if (!CheckXmlText(text, size, &end, &m_errorText)) return false;
  // The parser reads a zero-terminated text: give it exactly the prolog and the
  // first element. A text that ends there but for blanks and its zero (a state
  // chunk, a file's last line end) is read where it is rather than copied.
  size_t rest = end;
  while (rest < size && (text[rest] == ' ' || text[rest] == '\t' || text[rest] == '\r' || text[rest] == '\n')) ++rest;
  // With "<a/>", a line feed and a zero (size 6), end is 4 and rest stops at the zero at 5, so the
  // text is parsed in place. With "<a/>xyz" rest stops at the x and the first 4 bytes are copied.
  // Without a zero inside size the text is copied too, so the parser cannot run past the buffer.
  std::string prefix;
  if (rest >= size || text[rest] != '\0') prefix.assign(text, end);
  document.Parse(prefix.empty() ? text : prefix.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  TiXmlElement* root = document.FirstChildElement();
  if (document.Error() || !root) {
    char message[200];
    std::snprintf(message, sizeof(message), "%s (line %d, column %d)",
                  document.Error() ? document.ErrorDesc() : "XML text holds no element", document.ErrorRow(),
                  document.ErrorCol());
    m_errorText = message;
    // A half-parsed document is not kept.
    document.Clear();
    document.ClearError();
    return false;
  }
  SetElement(root);
  return true;
}

bool CXmlDataObject::LoadFromMemory(const char* data, int size) {
  GetDocument().Clear();
  GetDocument().ClearError();
  // Clearing the document deleted the elements, so the pointer and the index are reset before
  // anything can fail. After a failed load, reads then find nothing.
  SetElement(nullptr);
  m_errorText.clear();
  if (!data || size <= 0) {
    m_errorText = "no XML text";
    return false;
  }
  return Load(data, static_cast<size_t>(size));
}

bool CXmlDataObject::LoadFile(const char* path) {
  GetDocument().Clear();
  GetDocument().ClearError();
  SetElement(nullptr);
  m_errorText.clear();
  if (!path) {
    m_errorText = "no file path";
    return false;
  }
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    m_errorText = ErrorMessage("cannot open the file", errno);
    return false;
  }
  // Read at most one byte more than a document may have, whatever the file is.
  std::string content;
  char block[65536];
  size_t count;
  // The size is tested before each read, so content can end up to one block above the limit before
  // the loop stops.
  while (content.size() <= kMaxXmlTextSize && (count = std::fread(block, 1, sizeof(block), file)) > 0) {
    content.append(block, count);
  }
  const bool readFailed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int readError = errno;
  std::fclose(file);
  if (readFailed) {
    m_errorText = ErrorMessage("cannot read the file", readError);
    return false;
  }
  // Line ends become line feeds, as the parser's own file loading makes them.
  std::string text;
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    // A carriage return with its line feed becomes one line feed, and so does a lone carriage
    // return.
    if (content[i] == '\r') {
      text += '\n';
      if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
    } else {
      text += content[i];
    }
  }
  // Swapping with an empty string frees the memory, which clear need not do, so the raw copy is
  // gone before the tree is built.
  std::string().swap(content);
  // With its terminating zero, so that the parser reads the text in place.
  return Load(text.c_str(), text.size() + 1);
}

// The text is zero-terminated and allocated with new[], so the caller releases it with delete[].
bool CXmlDataObject::WriteToString(char** text) const {
  if (!text) return false;
  std::string out;
  PrintXmlCompact(GetDocument(), out);
  *text = new char[out.size() + 1];
  std::memcpy(*text, out.c_str(), out.size() + 1);
  return true;
}

bool CXmlDataObject::SaveFile(const char* path) const {
  m_errorText.clear();
  if (!path || !*path) {
    m_errorText = "no file path";
    return false;
  }
  // An empty document (after a failed load) never replaces a file.
  if (!GetElement()) {
    m_errorText = "no document to save";
    return false;
  }
  std::string out;
  PrintXmlIndented(GetDocument(), out);
  return WriteFileAtomically(path, out, &m_errorText);
}

}  // namespace Serialization
}  // namespace Nimbal
