/*
 * Checks the functions that guard and print XML around TinyXML. The printers are compared with
 * TinyXML's own output, except for the escaping of ampersands, which is tested against literal
 * text. CheckXmlText is tested as a scan of raw text before a document is built: it finds where
 * the first element starts and ends, and refuses text that is broken, ambiguous or too large. The
 * last tests cover which names can serve as XML names and how broken UTF-8 is repaired.
 */
#include "Nimbal/Serialization/XmlText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <sstream>
#include <string>

using namespace Nimbal::Serialization;

namespace {

// What the parser's own printers make of a document.
std::string ParserCompact(const TiXmlDocument& document) {
  std::ostringstream out;
  out << document;
  return out.str();
}

std::string ParserIndented(const TiXmlDocument& document) {
  FILE* file = std::tmpfile();
  EXPECT_NE(nullptr, file);
  if (!file) return "";
  document.Print(file, 0);
  std::string text;
  // The C standard requires a repositioning call between writing to a stream and reading from it,
  // and reading has to begin at the first byte anyway. The file from tmpfile is removed when it is
  // closed.
  std::rewind(file);
  char block[4096];
  size_t count;
  while ((count = std::fread(block, 1, sizeof(block), file)) > 0) text.append(block, count);
  std::fclose(file);
  return text;
}

TEST(XmlText, PrintsAsTheParserPrints) {
  // Every kind of node, attributes with both quotes, escapes, CDATA.
  const char* source = R"(<?xml version="1.0" encoding="utf-8" standalone="yes" ?>
<!-- head -->
<!DOCTYPE Preset>
<Preset a="1" b='say "hi"' c="&lt;&amp;&gt;">
    <empty />
    <text>one &amp; two</text>
    <blank></blank>
    <nested><x>1</x><y z="2" /><!-- inner --></nested>
    <cdata><![CDATA[<raw> & ]]></cdata>
    <cdataMixed><u /><![CDATA[x]]></cdataMixed>
    <control>tab&#x09;line&#x0A;</control>
</Preset>
)";
  TiXmlDocument document;
  document.Parse(source);
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();

  std::string compact;
  PrintXmlCompact(document, compact);
  EXPECT_EQ(ParserCompact(document), compact);

  std::string indented;
  PrintXmlIndented(document, indented);
  EXPECT_EQ(ParserIndented(document), indented);
}

TEST(XmlText, PrintsTextBesideOtherNodesOnOneLine) {
  TiXmlDocument document;
  document.Parse("<a><b><mixed>before<m>x</m>after</mixed><c><d/></c></b></a>");
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  std::string indented;
  PrintXmlIndented(document, indented);
  // Each level indents by four spaces, but an element that contains text is printed on one line
  // with all its children. A line break added beside "before" or "after" would become part of the
  // text.
  EXPECT_EQ(
      "<a>\n"
      "    <b>\n"
      "        <mixed>before<m>x</m>after</mixed>\n"
      "        <c>\n"
      "            <d />\n"
      "        </c>\n"
      "    </b>\n"
      "</a>\n",
      indented);
}

TEST(XmlText, EscapesEveryAmpersand) {
  TiXmlElement element("a");
  element.SetAttribute("v", "&#x41;");
  // LinkEndChild takes ownership of the new node, so nothing deletes it here. The node is built
  // directly and not parsed, so its value is the literal characters &#x41; and not the letter A.
  element.LinkEndChild(new TiXmlText("&#x41;&#x"));
  std::string out;
  PrintXmlCompact(element, out);
  EXPECT_EQ(R"(<a v="&amp;#x41;">&amp;#x41;&amp;#x</a>)", out);
}

TEST(XmlText, FindsTheEndOfTheFirstElement) {
  struct Case {
    const char* text;
    size_t end;
  };
  // The end is the offset just past the first element. In the third case the byte order mark takes
  // 3 bytes, the declaration 21, the line break 1, the comment 10 and the DOCTYPE 12, which puts
  // <a at 47; the element is 21 bytes long, giving 68. The '>' and "/>" inside its attribute
  // values must not end the tag.
  const Case cases[] = {
      {"<a/>", 4},
      {"<a/>trailing<b>", 4},
      {"\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE a><a x='>' y=\"/>\">t</a><b/>", 68},
      {"<a><![CDATA[</a>]]><!-- </a> --><?pi x?></a>", 44},
      {"<a>&amp;&#x41;&#65;&unknown; &</a>", 34},
      {"<a><b></b><c/></a>\n", 18},
      {"<a/>\xe9", 4},  // what the parser never reads needs no whole UTF-8
  };
  for (const Case& c : cases) {
    size_t end = 0;
    std::string error;
    EXPECT_TRUE(CheckXmlText(c.text, std::string(c.text).size(), &end, &error)) << c.text << ": " << error;
    EXPECT_EQ(c.end, end) << c.text;
  }
}

TEST(XmlText, RefusesWhatTheParserWouldMisread) {
  std::string manyAttributes = "<a";
  // The <= adds one attribute more than the bound. The names a0, a1 and so on all differ, so the
  // text cannot be refused for a repeated attribute.
  for (int i = 0; i <= kMaxXmlAttributes; ++i) manyAttributes += " a" + std::to_string(i) + "=''";
  manyAttributes += "/>";
  const std::string cases[] = {
      "",
      "no element",
      "<a>",
      "<a><b></b>",
      "<a x='unterminated></a>",
      "<!-- <a/>",
      "<a>&#x</a>x;</a>",         // the parser would decode across the end tag
      "<a>&#</a>#1;</a>",
      "<a>&#x;</a>",
      "<a>&#12a;</a>",
      "<a b='&#x</a>x;'/>",
      "<?xml version=\"1>0\"?><a/>",  // a quoted '>' ends the declaration for some readings only
      "<?xml <a/>?><a/>",
      "<a>\xe9</a>",               // a UTF-8 lead byte swallows the end tag
      "<a>\xf0\x9f\x98</a>",
      "<a b=\"\xc3\"/>",
      std::string("<a>1\0</a>", 9),  // the parser stops at a zero byte
      "<a <b/></a>",
      manyAttributes,
  };
  for (const std::string& text : cases) {
    // An arbitrary start value that must survive, showing that end is not written when the text is
    // refused.
    size_t end = 77;
    std::string error;
    EXPECT_FALSE(CheckXmlText(text.data(), text.size(), &end, &error)) << text;
    EXPECT_NE("", error) << text;
    EXPECT_EQ(77u, end) << text;
  }
  EXPECT_FALSE(CheckXmlText(nullptr, 10, nullptr, nullptr));
}

// A root holding `count` - 1 children, each `child`, laid out with `between`.
std::string RootWith(int count, const std::string& child, const std::string& between = "") {
  std::string text = "<r>";
  for (int i = 1; i < count; ++i) text += between + child;
  return text + between + "</r>";
}

TEST(XmlText, BoundsTheNodesAndBytesOfADocumentBeforeItIsBuilt) {
  struct Case {
    const char* what;
    std::string text;
    bool taken;
  };
  const Case cases[] = {
      {"elements at the bound", RootWith(kMaxXmlNodes, "<a/>"), true},
      {"one element more", RootWith(kMaxXmlNodes + 1, "<a/>"), false},
      {"blanks between elements are no nodes", RootWith(kMaxXmlNodes, "<a/>", "\n    "), true},
      {"texts count", RootWith(kMaxXmlNodes / 2 + 1, "<a/>", "t"), false},
      {"comments count", RootWith(kMaxXmlNodes + 1, "<!--c-->"), false},
      {"CDATA counts", RootWith(kMaxXmlNodes + 1, "<![CDATA[x]]>"), false},
      {"what follows the first element is not read", RootWith(10, "<a/>") + RootWith(kMaxXmlNodes + 1, "<a/>"), true},
  };
  // Blanks make no nodes, so only the size can be the reason to refuse this text. The two tags
  // push it past the bound.
  std::string large = "<r>" + std::string(kMaxXmlTextSize, ' ') + "</r>";
  std::string error;
  EXPECT_FALSE(CheckXmlText(large.data(), large.size(), nullptr, &error));
  EXPECT_EQ("XML text larger than 16 MiB", error);
  for (const Case& c : cases) {
    size_t end = 0;
    std::string error;
    EXPECT_EQ(c.taken, CheckXmlText(c.text.data(), c.text.size(), &end, &error)) << c.what;
    if (!c.taken) {
      // A result of 0 from find means that the message begins with this text. The byte position
      // after it differs between the cases and is left unchecked.
      EXPECT_EQ(0u, error.find("XML text holds more than 20000 nodes (byte ")) << c.what << ": " << error;
    }
  }
}

TEST(XmlText, FindsTheStartOfTheFirstElement) {
  const std::string text = "<?xml version=\"1.0\"?>\n<!-- c --><Preset><a/></Preset>";
  size_t end = 0, start = 0;
  std::string error;
  ASSERT_TRUE(CheckXmlText(text.data(), text.size(), &end, &error, &start)) << error;
  // The declaration (21 bytes), line break (1) and comment (10) put the start at 32, and the 21
  // bytes of the element then end at 53.
  EXPECT_EQ(text.find("<Preset>"), start);
  EXPECT_EQ(text.size(), end);
}

TEST(XmlText, KnowsWhichNamesAreXmlNames) {
  struct Case {
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"version", true},  {"Item0", true},       {"_x", true},   {"a-b.c:d", true}, {"caf\xc3\xa9", true},
      {"\xc3\xa9t\xc3\xa9", true}, {"0", false}, {"", false},    {"a b", false},    {"-a", false},
      {"a<b", false},     {"caf\xe9", false},     {"a&b", false}, {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, IsXmlName(c.name)) << (c.name ? c.name : "null");
}

TEST(XmlText, MakesBrokenUtf8Safe) {
  std::string out;
  MakeXmlSafeText("caf\xe9 \xc3\xa9 \xe2\x82", out);
  // Only a lead byte without its full sequence is converted: E9 becomes C3 A9, the complete pair
  // C3 A9 stays, and in the cut-off E2 82 the E2 becomes C3 A2 while 82 is left alone. Stray
  // continuation bytes pass as they are, as the last check shows.
  EXPECT_EQ("caf\xc3\xa9 \xc3\xa9 \xc3\xa2\x82", out);
  EXPECT_TRUE(IsXmlSafeText(out.c_str()));
  EXPECT_FALSE(IsXmlSafeText("\xe2\x82"));
  EXPECT_TRUE(IsXmlSafeText("\x80 lone continuation bytes \xbf"));
}

}  // namespace
