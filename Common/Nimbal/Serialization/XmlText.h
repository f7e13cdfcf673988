#pragma once
// The text side of the XML data object: what stored XML must look like before the
// parser sees it, and the two printed forms of a document (compact for state
// chunks, indented for files).
//
// The parser recurses once per nesting level and trusts its input more than it
// should, so stored text is checked first: the check mirrors how the parser splits
// the text into nodes, bounds the nesting and refuses the few constructs on which
// the parser would step over markup (malformed character references, broken UTF-8
// sequences). What our own printer writes always passes.
//
// The printers write what the parser's own printers write, except where that
// would not load back as the same document:
//  - every '&' of a text is escaped (the parser's printer passes "&#x..." through
//    unescaped, which changes such texts and can let a text break the document);
//  - a declaration value holding quotes or markup is written as ours instead;
//  - an element whose text stands beside other nodes is printed on one line even
//    in the indented form, so that its text does not gain white space per save.

#include <cstddef>
#include <string>

class TiXmlNode;

namespace Nimbal {
namespace Serialization {

// Deepest element nesting we write or read; the root element is at depth 1.
const int kMaxXmlDepth = 64;
// Most attributes on one element: the parser checks each new attribute against
// all earlier ones, so the count is bounded to keep reading linear.
const int kMaxXmlAttributes = 256;
// Largest stored document we read, in bytes: a plug-in state is a few KB, and
// the parser's texts grow to twice their length while it reads them, so this
// keeps any accepted document to a fraction of a second and well under 200 MB.
const size_t kMaxXmlTextSize = 16u * 1024u * 1024u;
// Most nodes (elements, texts, comments, CDATA sections, declarations) in a
// stored document: a plug-in state has 90 to 140 elements, under 1 000 with
// every MIDI table full. Bounded before the document is built, since each node
// costs the parser far more memory than its bytes.
const int kMaxXmlNodes = 20000;

// Checks the first size bytes of text (a zero byte ends it earlier) and finds the
// end of its first element: true with *firstElementEnd set to the number of bytes
// that hold the prolog and the first element, which is all the parser needs, and
// *firstElementStart (when given) to the offset of that element's '<'. False
// with a message in *error when the text holds no complete element, nests
// deeper than kMaxXmlDepth, holds more than kMaxXmlNodes nodes before its end,
// or holds what the parser would misread.  [any]
bool CheckXmlText(const char* text, size_t size, size_t* firstElementEnd, std::string* error,
                  size_t* firstElementStart = nullptr);

// True when name can be written as an element or attribute name that the parser
// reads back as the same bytes.  [any]
bool IsXmlName(const char* name);

// True when every multi-byte lead byte of text is followed by the continuation
// bytes the parser will take with it.  [any]
bool IsXmlSafeText(const char* text);

// Copies text, turning every byte that IsXmlSafeText refuses into the UTF-8 form
// of the same code point (as if it were Latin-1).  [any]
void MakeXmlSafeText(const char* text, std::string& out);

// Appends the node as one line: no line breaks and no indentation anywhere.  [any]
void PrintXmlCompact(const TiXmlNode& node, std::string& out);

// Appends the node as a file holds it: a document puts each top-level node on its
// own line; nested elements go on their own lines, indented by four spaces per
// level; an element that holds only text, or text beside other nodes, stays on
// one line.  [any]
void PrintXmlIndented(const TiXmlNode& node, std::string& out);

}  // namespace Serialization
}  // namespace Nimbal
