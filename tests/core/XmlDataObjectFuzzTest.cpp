// Damaged and hostile XML text through the checks, the parser and the data
// object: nothing may crash, read outside its buffers, or nest deeper than the
// bound, whatever the text holds; and whatever loads saves to text that loads.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Nimbal/Serialization/XmlText.h"

using namespace Nimbal::Serialization;

namespace {

// Counts levels of elements only: the document node, texts and comments add 0. For <a><b/></a>, b
// gives 1, a gives 2 and the document stays at 2.
int Depth(const TiXmlNode* node) {
  int deepest = 0;
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    const int depth = Depth(child);
    if (depth > deepest) deepest = depth;
  }
  return deepest + (node->ToElement() ? 1 : 0);
}

// Reads every value the data object has, as every kind, and below every object.
void ReadEverything(const IReadDataStream& stream, const TiXmlElement& element, int layout);

// Pairs a nested stream with the parsed element it belongs to, so that ReadEverything can go one
// level down with the names found there. It keeps a reference, so the parsed document must outlive
// it.
class CReadAll : public virtual IDeSerialize {
public:
  CReadAll(const TiXmlElement& element, int layout) : m_element(element), m_layout(layout) {}
  bool DeSerialize(const IReadDataStream& stream) override {
    ReadEverything(stream, m_element, m_layout);
    return true;
  }

private:
  const TiXmlElement& m_element;
  int m_layout;
};

// The names are gathered from child tags, from "name" attributes and from the element's own
// attributes, because where a name is stored depends on the layout. The set drops duplicates.
void ReadEverything(const IReadDataStream& stream, const TiXmlElement& element, int layout) {
  std::set<std::string> names;
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    names.insert(child->ValueStr());
    if (const char* name = child->Attribute("name")) names.insert(name);
  }
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) names.insert(a->Name());
  for (const std::string& name : names) {
    bool b;
    int i;
    float f;
    double d;
    // The results are ignored on purpose: most names do not hold a value of each kind, and what
    // counts is that the attempt does no harm. The outputs may stay unset and are not read.
    stream.ReadBool(name.c_str(), &b);
    stream.ReadInt(name.c_str(), &i);
    stream.ReadFloat(name.c_str(), &f);
    stream.ReadDouble(name.c_str(), &d);
    char* text = nullptr;
    // The buffer is the caller's only when the read succeeds, so it is freed only then.
    if (stream.ReadString(name.c_str(), &text)) delete[] text;
    char* data = nullptr;
    int size = 0;
    if (stream.ReadData(name.c_str(), &data, &size)) delete[] data;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
      // Layout 1 finds an object by its "name" attribute, the other layouts by its tag.
      const char* key = layout == 1 ? child->Attribute("name") : child->Value();
      if (key && name == key) {
        CReadAll nested(*child, layout);
        stream.ReadObject(name.c_str(), nested);
        // Only the first child with the name is entered; later ones with the same name are passed
        // over.
        break;
      }
    }
  }
}

// Builds a valid document holding numbers, text that needs escaping, a UTF-8 character, binary
// data and nested objects, so that mutations have many kinds of syntax to hit.
std::string Seed() {
  CXmlDataObject data("Preset");
  data.WriteInt("version", 2);
  data.WriteFloat("gain", 0.5f);
  data.WriteString("name", "a & <b> \"c\" caf\xc3\xa9");
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  data.WriteData("block", bytes, 5);
  struct CNested : ISerialize {
    int levels;
    explicit CNested(int l) : levels(l) {}
    bool Serialize(IWriteDataStream& s) const override {
      s.WriteInt("x", levels);
      if (levels > 0) s.WriteObject("n", CNested(levels - 1));
      return true;
    }
  };
  // Level 8 nests down to level 0, which gives nine objects inside each other, each with its own
  // x.
  data.WriteObject("deep", CNested(8));
  char* text = nullptr;
  data.WriteToString(&text);
  std::string seed = text;
  delete[] text;
  return seed;
}

TEST(XmlDataObjectFuzz, DamagedTextNeverEscapesTheChecks) {
  const char* fragments[] = {"<a>",  "</a>",      "<b/>", "&#x41;", "&#x", "&#",   ";",     "x",   "\xf0",
                             "\xc3", "\xa9",      "<!--", "-->",    "<![CDATA[", "]]>", "<?xml ", "?>", "'",
                             "\"",   "=",         ">",    "<",      "/",     " ",   "\r\n",  "<!DOCTYPE ", "&amp;",
                             "<n>",  "</n>",      "<e x='</e>'>", "<?xml x=\"a version=\"", "encoding='",
                             "standalone=", "text beside "};
  const std::string seed = Seed();
  // The fixed seed makes a failure repeat on the next run. Adding a fragment or another random()
  // call changes the texts of the rounds that follow.
  std::mt19937 random(20240611);
  for (int round = 0; round < 4000; ++round) {
    std::string text = seed;
    const int mutations = 1 + static_cast<int>(random() % 6);
    for (int m = 0; m < mutations; ++m) {
      // The + 1 lets an insertion land at the very end and avoids a modulo by zero once a cut has
      // emptied the text. Cases that need a character at this place test for it.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 5) {
        case 0:
          text.insert(at, fragments[random() % (sizeof(fragments) / sizeof(fragments[0]))]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + random() % 8);
          break;
        case 2:
          if (at < text.size()) text[at] = static_cast<char>(random() % 256);
          break;
        case 3: {  // repeat a slice: deep or wide nesting
          const size_t length = 1 + random() % 12;
          if (at + length <= text.size()) {
            const std::string slice = text.substr(at, length);
            const int times = 1 + static_cast<int>(random() % 200);
            // Up to 200 copies of up to 12 bytes; a slice that happens to be an opening tag
            // becomes that many more levels.
            for (int t = 0; t < times; ++t) text.insert(at, slice);
          }
          break;
        }
        // Cuts the text off at this place, possibly to nothing.
        default:
          text.resize(at);
      }
    }

    // Receives where the checked document stops. Only the text before it goes to the parser, here
    // and in the layout loop.
    size_t end = 0;
    std::string error;
    if (CheckXmlText(text.data(), text.size(), &end, &error)) {
      // What passes the checks parses within the bound, even where it fails.
      TiXmlDocument document;
      document.Parse(std::string(text, 0, end).c_str());
      ASSERT_LE(Depth(&document), kMaxXmlDepth) << text;
    }
    for (int layout = 0; layout < 3; ++layout) {
      CXmlDataObject data("Root", layout);
      // A refusal is a valid outcome for damaged text, so the round just goes on with the next
      // layout.
      if (!data.LoadFromMemory(text.data(), static_cast<int>(text.size()))) continue;
      TiXmlDocument document;
      // Parsed apart from the data object, to supply the names for ReadEverything and the tree for
      // the indented print.
      document.Parse(std::string(text, 0, end).c_str());
      ASSERT_TRUE(document.FirstChildElement());
      ReadEverything(data, *document.FirstChildElement(), layout);
      // Both printed forms load again and print the same from the first generation.
      char* printed = nullptr;
      ASSERT_TRUE(data.WriteToString(&printed));
      const std::string compact = printed;
      delete[] printed;
      CXmlDataObject again("Root", layout);
      // Loaded into a fresh object, so nothing left over from the first one can make the two
      // prints agree.
      ASSERT_TRUE(again.LoadFromMemory(compact.data(), static_cast<int>(compact.size()))) << compact;
      ASSERT_TRUE(again.WriteToString(&printed));
      EXPECT_EQ(compact, printed) << text;
      delete[] printed;
      std::string indented;
      PrintXmlIndented(document, indented);
      ASSERT_TRUE(again.LoadFromMemory(indented.data(), static_cast<int>(indented.size()))) << indented;
      TiXmlDocument reparsed;
      reparsed.Parse(indented.c_str());
      std::string reindented;
      PrintXmlIndented(reparsed, reindented);
      // Indented text is compared with its own next generation and not with the compact form,
      // since the two differ in white space.
      EXPECT_EQ(indented, reindented) << text;
    }
  }
}

}  // namespace
