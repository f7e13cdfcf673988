#include "Nimbal/Serialization/XmlText.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

namespace Nimbal {
namespace Serialization {

namespace {

// The parser's notion of letters: ASCII letters, and every byte from 127 on.
bool IsNameStartByte(unsigned char c) {
  return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameByte(unsigned char c) {
  return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes the parser takes together with the byte c when it reads text as UTF-8.
int SequenceLength(unsigned char c) { return TiXmlBase::utf8ByteTable[c]; }

bool HasContinuation(const unsigned char* p, size_t available, int length) {
  if (available < static_cast<size_t>(length)) return false;
  for (int k = 1; k < length; ++k) {
    if (p[k] < 0x80) return false;
  }
  return true;
}

class CTextScanner {
public:
  CTextScanner(const unsigned char* text, size_t size, std::string* error)
      : m_p(text), m_n(size), m_error(error) {}

  bool Scan(size_t* firstElementEnd, size_t* firstElementStart);

private:
  bool ScanMarkup(size_t* firstElementEnd, size_t* firstElementStart);
  bool Fail(const char* what, size_t offset) {
    if (m_error) {
      char message[160];
      std::snprintf(message, sizeof(message), "%s (byte %zu)", what, offset);
      *m_error = message;
    }
    return false;
  }
  bool Incomplete() {
    return Fail(m_depth > 0 ? "XML text ends inside an element" : "XML text holds no complete element", m_n);
  }
  bool StartsWith(size_t i, const char* prefix) const {
    const size_t length = std::strlen(prefix);
    return m_n - i >= length && std::memcmp(m_p + i, prefix, length) == 0;
  }
  // Offset just past the next occurrence of end at or after i, or 0 when none.
  size_t After(size_t i, const char* end) const {
    const size_t length = std::strlen(end);
    for (; i + length <= m_n; ++i) {
      if (std::memcmp(m_p + i, end, length) == 0) return i + length;
    }
    return 0;
  }
  bool SkipReference(size_t* i);
  bool SkipProcessingInstruction(size_t* i);
  // Element start tag at *i; sets *opened when it is not an empty-element tag.
  bool SkipStartTag(size_t* i, bool* opened);
  // Counts one more node, the one starting at offset; false past the bound.
  bool CountNode(size_t offset) {
    if (++m_nodes <= kMaxXmlNodes) return true;
    char what[64];
    std::snprintf(what, sizeof(what), "XML text holds more than %d nodes", kMaxXmlNodes);
    return Fail(what, offset);
  }

  const unsigned char* m_p;
  size_t m_n;
  std::string* m_error;
  int m_depth = 0;
  int m_nodes = 0;
};

// The parser decodes a numeric reference by searching the next ';' and walking
// back over digits, so anything but "&#x<hex>;" or "&#<digits>;" could hide markup.
bool CTextScanner::SkipReference(size_t* i) {
  size_t k = *i + 1;
  if (k >= m_n || m_p[k] != '#') {
    *i = k;  // a named entity or a plain '&': the parser takes no markup with it
    return true;
  }
  ++k;
  const bool hex = k < m_n && m_p[k] == 'x';
  if (hex) ++k;
  const size_t digits = k;
  while (k < m_n && (hex ? IsHexDigit(m_p[k]) : (m_p[k] >= '0' && m_p[k] <= '9'))) ++k;
  if (k >= m_n) return Incomplete();
  if (k == digits || m_p[k] != ';') return Fail("malformed XML character reference", *i);
  *i = k + 1;
  return true;
}

// A declaration or processing instruction ends at its first '>' for the parser,
// except inside the quoted values it honours; refusing quoted '>' (and any '<' or
// '&') makes every reading agree.
bool CTextScanner::SkipProcessingInstruction(size_t* i) {
  unsigned char quote = 0;
  for (size_t k = *i + 2; k < m_n; ++k) {
    const unsigned char c = m_p[k];
    if (c == '<' || c == '&') return Fail("unsupported XML declaration", *i);
    if (quote) {
      if (c == quote) quote = 0;
      else if (c == '>') return Fail("unsupported XML declaration", *i);
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      *i = k + 1;
      return true;
    }
  }
  return Incomplete();
}

bool CTextScanner::SkipStartTag(size_t* i, bool* opened) {
  int attributes = 0;
  for (size_t k = *i + 1; k < m_n; ++k) {
    const unsigned char c = m_p[k];
    if (c == '"' || c == '\'') {
      ++k;
      while (k < m_n && m_p[k] != c) {
        if (m_p[k] == '&') {
          if (!SkipReference(&k)) return false;
        } else {
          ++k;
        }
      }
      if (k >= m_n) return Incomplete();
    } else if (c == '<') {
      return Fail("malformed XML tag", *i);
    } else if (c == '=') {
      if (++attributes > kMaxXmlAttributes) return Fail("too many XML attributes on one element", *i);
    } else if (c == '/' && k + 1 < m_n && m_p[k + 1] == '>') {
      *i = k + 2;
      *opened = false;
      return true;
    } else if (c == '>') {
      *i = k + 1;
      *opened = true;
      return true;
    }
  }
  return Incomplete();
}

bool CTextScanner::Scan(size_t* firstElementEnd, size_t* firstElementStart) {
  if (!ScanMarkup(firstElementEnd, firstElementStart)) return false;
  // Only what the parser reads needs whole UTF-8 sequences; a broken one may
  // have hidden markup from the scan above, and is refused either way.
  for (size_t i = 0; i < *firstElementEnd; ++i) {
    const int length = SequenceLength(m_p[i]);
    if (length > 1 && !HasContinuation(m_p + i, m_n - i, length)) return Fail("broken UTF-8 sequence in XML text", i);
  }
  return true;
}

bool CTextScanner::ScanMarkup(size_t* firstElementEnd, size_t* firstElementStart) {
  size_t i = 0;
  // Inside a run of text that holds more than blanks: one text node.
  bool inText = false;
  while (i < m_n) {
    if (m_p[i] != '<') {
      const unsigned char c = m_p[i];
      if (m_depth > 0 && !inText && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        if (!CountNode(i)) return false;
        inText = true;
      }
      if (c == '&' && m_depth > 0) {
        if (!SkipReference(&i)) return false;
      } else {
        ++i;
      }
      continue;
    }
    inText = false;
    size_t end = 0;
    if (!StartsWith(i, "</") && !CountNode(i)) return false;
    if (StartsWith(i, "<?")) {
      if (!SkipProcessingInstruction(&i)) return false;
      continue;
    } else if (StartsWith(i, "<!--")) {
      end = After(i + 4, "-->");
    } else if (StartsWith(i, "<![CDATA[")) {
      end = After(i + 9, "]]>");
    } else if (StartsWith(i, "</")) {
      end = After(i + 2, ">");
      if (end && m_depth > 0 && --m_depth == 0) {
        *firstElementEnd = end;
        return true;
      }
    } else if (i + 1 < m_n && IsNameStartByte(m_p[i + 1])) {
      bool opened = false;
      const size_t start = i;
      if (!SkipStartTag(&i, &opened)) return false;
      if (m_depth + 1 > kMaxXmlDepth) return Fail("XML elements nested deeper than 64 levels", start);
      if (m_depth == 0 && firstElementStart) *firstElementStart = start;
      if (opened) {
        ++m_depth;
      } else if (m_depth == 0) {
        *firstElementEnd = i;
        return true;
      }
      continue;
    } else {
      end = After(i + 1, ">");  // "<!DOCTYPE ...>" and anything else the parser skips
    }
    if (!end) return Incomplete();
    i = end;
  }
  return Incomplete();
}

// As the parser's own encoding, but every '&' is escaped.
void EncodeText(const std::string& text, std::string& out) {
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c < 32) {
          char reference[8];
          std::snprintf(reference, sizeof(reference), "&#x%02X;", static_cast<unsigned>(c));
          out += reference;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

void PrintAttributes(const TiXmlElement& element, std::string& out) {
  for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const std::string& value = attribute->ValueStr();
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    out += ' ';
    EncodeText(attribute->NameTStr(), out);
    out += '=';
    out += quote;
    EncodeText(value, out);
    out += quote;
  }
}

// The parser honours quotes in a declaration only around the three values it
// knows, so a value that holds a quote or markup cannot be written back in a form
// that every reading agrees on: such a value is written as ours ("1.0", "utf-8")
// or left out (standalone).
bool IsPlainDeclarationValue(const char* value) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p) {
    if (*p < 0x20 || *p == '"' || *p == '\'' || *p == '<' || *p == '>' || *p == '&') return false;
  }
  return true;
}

void PrintDeclarationValue(const char* name, const char* value, const char* fallback, std::string& out) {
  if (!IsPlainDeclarationValue(value)) value = fallback;
  if (*value) out.append(name).append("=\"").append(value).append("\" ");
}

void PrintDeclaration(const TiXmlDeclaration& declaration, std::string& out) {
  out += "<?xml ";
  PrintDeclarationValue("version", declaration.Version(), "1.0", out);
  PrintDeclarationValue("encoding", declaration.Encoding(), "utf-8", out);
  PrintDeclarationValue("standalone", declaration.Standalone(), "", out);
  out += "?>";
}

// Text beside other nodes is printed exactly as it stands: the parser keeps the
// white space around such text, so added line breaks would grow on every load.
bool HasMixedContent(const TiXmlNode& element) {
  if (element.FirstChild() == element.LastChild()) return false;
  for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
    if (child->ToText() && !child->ToText()->CDATA()) return true;
  }
  return false;
}

void Indent(int depth, std::string& out) {
  for (int i = 0; i < depth; ++i) out += "    ";
}

void PrintIndented(const TiXmlNode& node, int depth, std::string& out) {
  switch (node.Type()) {
    case TiXmlNode::TINYXML_DOCUMENT:
      for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        PrintIndented(*child, depth, out);
        out += '\n';
      }
      break;
    case TiXmlNode::TINYXML_ELEMENT: {
      Indent(depth, out);
      if (HasMixedContent(node)) {
        PrintXmlCompact(node, out);
        break;
      }
      out += '<';
      out += node.ValueStr();
      PrintAttributes(*node.ToElement(), out);
      const TiXmlNode* first = node.FirstChild();
      if (!first) {
        out += " />";
      } else if (first == node.LastChild() && first->ToText()) {
        out += '>';
        PrintIndented(*first, depth + 1, out);
        out.append("</").append(node.ValueStr()).append(">");
      } else {
        out += '>';
        for (const TiXmlNode* child = first; child; child = child->NextSibling()) {
          if (!child->ToText()) out += '\n';
          PrintIndented(*child, depth + 1, out);
        }
        out += '\n';
        Indent(depth, out);
        out.append("</").append(node.ValueStr()).append(">");
      }
      break;
    }
    case TiXmlNode::TINYXML_TEXT:
      if (node.ToText()->CDATA()) {
        out += '\n';
        Indent(depth, out);
        out.append("<![CDATA[").append(node.ValueStr()).append("]]>\n");
      } else {
        EncodeText(node.ValueStr(), out);
      }
      break;
    case TiXmlNode::TINYXML_COMMENT:
      Indent(depth, out);
      out.append("<!--").append(node.ValueStr()).append("-->");
      break;
    case TiXmlNode::TINYXML_UNKNOWN:
      Indent(depth, out);
      out.append("<").append(node.ValueStr()).append(">");
      break;
    case TiXmlNode::TINYXML_DECLARATION:
      PrintDeclaration(*node.ToDeclaration(), out);
      break;
    default:
      break;
  }
}

}  // namespace

bool CheckXmlText(const char* text, size_t size, size_t* firstElementEnd, std::string* error,
                  size_t* firstElementStart) {
  if (!text) {
    if (error) *error = "no XML text";
    return false;
  }
  if (size > kMaxXmlTextSize) {
    if (error) *error = "XML text larger than 16 MiB";
    return false;
  }
  CTextScanner scanner(reinterpret_cast<const unsigned char*>(text), strnlen(text, size), error);
  size_t end = 0, start = 0;
  if (!scanner.Scan(&end, &start)) return false;
  if (firstElementEnd) *firstElementEnd = end;
  if (firstElementStart) *firstElementStart = start;
  return true;
}

bool IsXmlName(const char* name) {
  if (!name || !IsNameStartByte(static_cast<unsigned char>(*name))) return false;
  for (const char* p = name; *p; ++p) {
    if (!IsNameByte(static_cast<unsigned char>(*p))) return false;
  }
  return IsXmlSafeText(name);
}

bool IsXmlSafeText(const char* text) {
  if (!text) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; p[i]; ++i) {
    const int length = SequenceLength(p[i]);
    if (length > 1 && !HasContinuation(p + i, strnlen(text + i, 4), length)) return false;
  }
  return true;
}

void MakeXmlSafeText(const char* text, std::string& out) {
  out.clear();
  if (!text) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; p[i]; ++i) {
    const int length = SequenceLength(p[i]);
    if (length > 1 && !HasContinuation(p + i, strnlen(text + i, 4), length)) {
      out += static_cast<char>(0xC0 | (p[i] >> 6));
      out += static_cast<char>(0x80 | (p[i] & 0x3F));
    } else {
      out += static_cast<char>(p[i]);
    }
  }
}

void PrintXmlCompact(const TiXmlNode& node, std::string& out) {
  switch (node.Type()) {
    case TiXmlNode::TINYXML_DOCUMENT:
      for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) PrintXmlCompact(*child, out);
      break;
    case TiXmlNode::TINYXML_ELEMENT:
      out += '<';
      out += node.ValueStr();
      PrintAttributes(*node.ToElement(), out);
      if (!node.FirstChild()) {
        out += " />";
      } else {
        out += '>';
        for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) PrintXmlCompact(*child, out);
        out.append("</").append(node.ValueStr()).append(">");
      }
      break;
    case TiXmlNode::TINYXML_TEXT:
      if (node.ToText()->CDATA()) {
        out.append("<![CDATA[").append(node.ValueStr()).append("]]>");
      } else {
        EncodeText(node.ValueStr(), out);
      }
      break;
    case TiXmlNode::TINYXML_COMMENT:
      out.append("<!--").append(node.ValueStr()).append("-->");
      break;
    case TiXmlNode::TINYXML_UNKNOWN:
      out.append("<").append(node.ValueStr()).append(">");
      break;
    case TiXmlNode::TINYXML_DECLARATION:
      PrintDeclaration(*node.ToDeclaration(), out);
      break;
    default:
      break;
  }
}

void PrintXmlIndented(const TiXmlNode& node, std::string& out) { PrintIndented(node, 0, out); }

}  // namespace Serialization
}  // namespace Nimbal
