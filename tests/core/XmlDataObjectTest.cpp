/*
 * Checks that CXmlDataObject keeps named values as XML and gives them back when its text is loaded
 * again. The usual path is to write values through IWriteDataStream, turn the document into text
 * with ToText, load that text into a second object with Load, and read it through IReadDataStream.
 * WriteSample and ExpectSample are the two ends of that path, so a change to one needs the same
 * change in the other and in the literal texts of the layout cases. Other tests load hand-written
 * XML to pin down lenient reading, damaged input and the nesting bound.
 */
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Nimbal/Serialization/XmlText.h"
#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/NamedAttributesSerializer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "support/CommaLocale.h"
#include "support/SerializeFunctions.h"

using namespace Nimbal::Serialization;
using NimbalTest::CDeSerializeWith;
using NimbalTest::CSerializeWith;

namespace {

// The text arrives in an array that the caller releases with delete[], so it is copied into a
// std::string first. EXPECT_TRUE lets the helper carry on after a failure, and a pointer that is
// still null then turns into "<null>", which shows up plainly in the caller's comparison.
std::string ToText(const CXmlDataObject& data) {
  char* text = nullptr;
  EXPECT_TRUE(data.WriteToString(&text));
  std::string result = text ? text : "<null>";
  delete[] text;
  return result;
}

// The length travels beside the pointer, so a zero byte within the text is handed over as part of
// it. The test that appends '\0' to a good document depends on this.
bool Load(CXmlDataObject& data, const std::string& text) {
  return data.LoadFromMemory(text.data(), static_cast<int>(text.size()));
}

// The text of a string value, or "<missing>".
std::string StringOf(const IReadDataStream& stream, const char* name) {
  // The caller owns the returned array here too. A failed read gives "<missing>" while a present
  // but empty value gives "", and several tests rely on telling the two apart.
  char* text = nullptr;
  if (!stream.ReadString(name, &text)) return "<missing>";
  std::string result = text ? text : "<null>";
  delete[] text;
  return result;
}

// The space before ?> belongs to the printed form. Texts are compared byte for byte, so it must
// stay.
const char kDeclaration[] = R"(<?xml version="1.0" encoding="utf-8" ?>)";
const unsigned char kFiveBytes[] = {1, 2, 3, 4, 5};
// Holds the five characters that XML has predefined escapes for, including both kinds of quote, so
// a single value exercises the escaping of element text and of attribute values.
const char kEscapes[] = "a & <b> \"c\" 'd'";

// One value of every kind, and nested objects two levels deep.
void WriteSample(IWriteDataStream& data) {
  EXPECT_TRUE(data.WriteInt("version", 2));
  EXPECT_TRUE(data.WriteFloat("gain", 0.5f));
  // 0.1 has no exact binary form, unlike 0.5, so it shows how many digits are written: the float
  // prints as 0.10000000149 and the double below as 0.10000000000000000555. Each must read back to
  // exactly the value that went in.
  EXPECT_TRUE(data.WriteFloat("tenth", 0.1f));
  EXPECT_TRUE(data.WriteDouble("precise", 0.1));
  EXPECT_TRUE(data.WriteBool("on", true));
  EXPECT_TRUE(data.WriteBool("off", false));
  EXPECT_TRUE(data.WriteString("name", kEscapes));
  EXPECT_TRUE(data.WriteData("block", kFiveBytes, 5));
  EXPECT_TRUE(data.WriteData("empty", nullptr, 0));
  // The callbacks are built from the inside out because nested captures deeper by reference. Both
  // are locals that outlive the WriteObject call that runs them. The && in nested makes a failed
  // inner write fail the whole object.
  CSerializeWith deeper([](IWriteDataStream& s) { return s.WriteInt("x", -1); });
  CSerializeWith nested([&](IWriteDataStream& s) { return s.WriteInt("inner", 7) && s.WriteObject("deeper", deeper); });
  EXPECT_TRUE(data.WriteObject("nested", nested));
}

// emptyBlockHasText: whether the 0-byte block still holds a (empty) text.
void ExpectSample(const IReadDataStream& data, bool emptyBlockHasText) {
  int i = 0;
  EXPECT_TRUE(data.ReadInt("version", &i));
  EXPECT_EQ(2, i);
  float f = 0;
  EXPECT_TRUE(data.ReadFloat("gain", &f));
  EXPECT_EQ(0.5f, f);
  EXPECT_TRUE(data.ReadFloat("tenth", &f));
  EXPECT_EQ(0.1f, f);
  double d = 0;
  EXPECT_TRUE(data.ReadDouble("precise", &d));
  EXPECT_EQ(0.1, d);
  bool b = false;
  EXPECT_TRUE(data.ReadBool("on", &b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(data.ReadBool("off", &b));
  EXPECT_FALSE(b);
  EXPECT_EQ(kEscapes, StringOf(data, "name"));

  char* bytes = nullptr;
  int size = -1;
  EXPECT_TRUE(data.ReadData("block", &bytes, &size));
  // ASSERT_EQ leaves this helper when the size is wrong, because the memcmp below reads five bytes
  // whatever the block holds. It ends only the helper; the calling test carries on.
  ASSERT_EQ(5, size);
  EXPECT_EQ(0, std::memcmp(bytes, kFiveBytes, 5));
  delete[] bytes;
  bytes = nullptr;
  // Both outputs are reset to values that a successful read of an empty block would change. That
  // lets the branches below tell "read as 0 bytes" (non-null pointer, size 0) from "nothing
  // stored" (null, still -1), though ReadData returns true in both.
  size = -1;
  EXPECT_TRUE(data.ReadData("empty", &bytes, &size));
  if (emptyBlockHasText) {
    EXPECT_NE(nullptr, bytes);
    EXPECT_EQ(0, size);
  } else {
    EXPECT_EQ(nullptr, bytes);
    EXPECT_EQ(-1, size);  // untouched
  }
  delete[] bytes;

  // Reads in the same nesting as WriteSample wrote. The starting zeros differ from the expected 7
  // and -1, so a callback that never ran would be noticed.
  int inner = 0, x = 0;
  CDeSerializeWith deeper([&](const IReadDataStream& s) { return s.ReadInt("x", &x); });
  CDeSerializeWith nested([&](const IReadDataStream& s) { return s.ReadInt("inner", &inner) && s.ReadObject("deeper", deeper); });
  EXPECT_TRUE(data.ReadObject("nested", nested));
  EXPECT_EQ(7, inner);
  EXPECT_EQ(-1, x);
}

TEST(XmlDataObject, NewDocumentIsTheDeclarationAndAnEmptyRoot) {
  CXmlDataObject data("Preset");
  const std::string text = ToText(data);
  EXPECT_EQ(std::string(kDeclaration) + "<Preset />", text);
  CXmlDataObject loaded("Root");
  EXPECT_TRUE(Load(loaded, text));
  EXPECT_STREQ("", loaded.GetErrorText());
  EXPECT_EQ(text, ToText(loaded));
  EXPECT_EQ(0, loaded.GetValueCount());
}

// One way of laying out the same values. Layout 0 uses the value's name as the tag, layout 1 uses
// a tag for the kind and puts the name in an attribute, and layout 2 stores plain values as
// attributes and objects as child elements.
struct LayoutCase {
  int layout;
  const char* body;
  bool emptyBlockKeepsText;  // after a reload
  const char* emptyBlock;    // how the empty block is printed before a reload ...
  const char* emptyElement;  // ... and after it, when its empty text is gone
};

class XmlLayout : public ::testing::TestWithParam<LayoutCase> {};

// Saves, loads and saves again. The second save may differ from the first in one place, the empty
// block: in layout 0 <empty></empty> becomes <empty /> because the reload finds no text in it. A
// third object then loads the changed text and must print it unaltered, so the form is stable from
// there on.
TEST_P(XmlLayout, RoundTripsEveryKindByteForByte) {
  const LayoutCase& c = GetParam();
  CXmlDataObject data("Preset", c.layout);
  WriteSample(data);
  const std::string text = ToText(data);
  EXPECT_EQ(std::string(kDeclaration) + c.body, text);
  ExpectSample(data, true);

  CXmlDataObject loaded("Root", c.layout);
  ASSERT_TRUE(Load(loaded, text)) << loaded.GetErrorText();
  ExpectSample(loaded, c.emptyBlockKeepsText);
  std::string reloaded = text;
  // std::string::replace throws if find returns npos, so emptyBlock has to occur in the body of
  // the same case.
  reloaded.replace(reloaded.find(c.emptyBlock), std::strlen(c.emptyBlock), c.emptyElement);
  EXPECT_EQ(reloaded, ToText(loaded));
  CXmlDataObject again("Root", c.layout);
  ASSERT_TRUE(Load(again, reloaded));
  EXPECT_EQ(reloaded, ToText(again));
}

// The bodies list the values in the order WriteSample writes them. In layout 2 the name attribute
// stands in single quotes because its value contains a double quote, yet both quotes are escaped
// inside it as well. The last argument names the cases Layout0, Layout1 and Layout2 in the test
// output.
INSTANTIATE_TEST_SUITE_P(
    Layouts, XmlLayout,
    ::testing::Values(
        LayoutCase{0,
                   "<Preset><version>2</version><gain>0.5</gain><tenth>0.10000000149</tenth>"
                   "<precise>0.10000000000000000555</precise><on>1</on><off>0</off>"
                   "<name>a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;</name><block>AQIDBAU=</block>"
                   "<empty></empty><nested><inner>7</inner><deeper><x>-1</x></deeper></nested></Preset>",
                   false, "<empty></empty>", "<empty />"},
        LayoutCase{1,
                   "<Preset><INTEGER name=\"version\">2</INTEGER><FLOAT name=\"gain\">0.5</FLOAT>"
                   "<FLOAT name=\"tenth\">0.10000000149</FLOAT>"
                   "<DOUBLE name=\"precise\">0.10000000000000000555</DOUBLE><BOOL name=\"on\">1</BOOL>"
                   "<BOOL name=\"off\">0</BOOL>"
                   "<STRING name=\"name\">a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;</STRING>"
                   "<DATA name=\"block\">AQIDBAU=</DATA><DATA name=\"empty\"></DATA>"
                   "<OBJECT name=\"nested\"><INTEGER name=\"inner\">7</INTEGER>"
                   "<OBJECT name=\"deeper\"><INTEGER name=\"x\">-1</INTEGER></OBJECT></OBJECT></Preset>",
                   false, "<DATA name=\"empty\"></DATA>", "<DATA name=\"empty\" />"},
        LayoutCase{2,
                   "<Preset version=\"2\" gain=\"0.5\" tenth=\"0.10000000149\" precise=\"0.10000000000000000555\""
                   " on=\"1\" off=\"0\" name='a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;' block=\"AQIDBAU=\""
                   " empty=\"\"><nested inner=\"7\"><deeper x=\"-1\" /></nested></Preset>",
                   true, "", ""}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "Layout" + std::to_string(info.param.layout); });

// Passes one data object to another as the object to write, then reads it back into a fresh store.
// The numbered ItemName and Item pairs carry names and values separately, so names never become
// tags here. Version 2 is stored as its four bytes 02 00 00 00, which is AgAAAA== in Base64, and
// "x" with its closing zero as eAA=.
TEST(XmlDataObject, StoresAnInMemoryDataObjectAsItemsWithTypeAndValue) {
  CSerializeWith inner([](IWriteDataStream& s) { return s.WriteBool("on", true); });
  CMemDataObject store;
  EXPECT_TRUE(store.WriteInt("version", 2));
  EXPECT_TRUE(store.WriteString("name", "x"));
  EXPECT_TRUE(store.WriteObject("inner", inner));
  CXmlDataObject data("Preset");
  EXPECT_TRUE(data.WriteObject("state", store));
  const std::string text = ToText(data);
  // Every value is its kind code and its bytes in Base64 (a text with its zero).
  EXPECT_EQ(std::string(kDeclaration) +
                "<Preset><state><ItemsCount>3</ItemsCount>"
                "<ItemName0>inner</ItemName0><Item0><type>0</type><value><ItemsCount>1</ItemsCount>"
                "<ItemName0>on</ItemName0><Item0><type>1</type><value>AQ==</value></Item0></value></Item0>"
                "<ItemName1>name</ItemName1><Item1><type>5</type><value>eAA=</value></Item1>"
                "<ItemName2>version</ItemName2><Item2><type>2</type><value>AgAAAA==</value></Item2>"
                "</state></Preset>",
            text);

  CXmlDataObject loaded("Root");
  ASSERT_TRUE(Load(loaded, text));
  CMemDataObject read;
  EXPECT_TRUE(loaded.ReadObject("state", read));
  int version = 0;
  EXPECT_TRUE(read.ReadInt("version", &version));
  EXPECT_EQ(2, version);
  EXPECT_EQ("x", StringOf(read, "name"));
  bool on = false;
  // The nested object survives as an object: after the round trip it can still be read from the
  // store through a callback, just like one that was written directly.
  CDeSerializeWith reader([&](const IReadDataStream& s) { return s.ReadBool("on", &on); });
  EXPECT_TRUE(read.ReadObject("inner", reader));
  EXPECT_TRUE(on);
}

// A rewritten value moves to the end instead of keeping its place: version was written before name
// but is printed after it once it is set to 2. The old element is gone even when the kind changes,
// so name never appears twice as it goes from string to object and back.
TEST(XmlDataObject, RewritingAValueReplacesIt) {
  CXmlDataObject data("Preset");
  EXPECT_TRUE(data.WriteInt("version", 1));
  EXPECT_TRUE(data.WriteString("name", "x"));
  EXPECT_TRUE(data.WriteInt("version", 2));
  EXPECT_EQ(std::string(kDeclaration) + "<Preset><name>x</name><version>2</version></Preset>", ToText(data));
  // Whatever the kinds.
  CSerializeWith object([](IWriteDataStream& s) { return s.WriteBool("b", true); });
  EXPECT_TRUE(data.WriteObject("name", object));
  EXPECT_TRUE(data.WriteString("name", "y"));
  EXPECT_EQ(std::string(kDeclaration) + "<Preset><version>2</version><name>y</name></Preset>", ToText(data));
  EXPECT_TRUE(data.Remove("version"));
  // Removing a name that is not there counts as success, so callers need not ask Exists first.
  EXPECT_TRUE(data.Remove("missing"));
  EXPECT_FALSE(data.Exists("version"));
  EXPECT_TRUE(data.Exists("name"));
  data.Clear();
  EXPECT_EQ(std::string(kDeclaration) + "<Preset />", ToText(data));
}

TEST(XmlDataObject, ReadsNumbersLenientlyAndAcceptsAnyRootName) {
  CXmlDataObject data("Root");
  ASSERT_TRUE(Load(data, R"(<?xml version="1.0" encoding="utf-8" ?>
<Settings>
    <spaced>  12abc</spaced>
    <half>0.5</half>
    <word>true</word>
    <two>2</two>
    <big>99999999999</big>
    <huge>1e40</huge>
    <plus>+7</plus>
    <comma>0,5</comma>
    <three>3</three>
    <empty></empty>
    <object><inner>1</inner></object>
</Settings>
)")) << data.GetErrorText();

  // ReadInt takes the longest integer at the start of the text and ignores the rest: "  12abc"
  // gives 12, "0.5" gives 0 and "1e40" gives 1. Text without a number, or with one too large for
  // an int such as 99999999999, leaves the target alone. The call still returns true in these
  // cases, so a caller has to set its default beforehand.
  struct IntCase {
    const char* name;
    int expected;  // the start value 55 when the text leaves the target unchanged
  };
  for (const IntCase& c : {IntCase{"spaced", 12}, IntCase{"half", 0}, IntCase{"word", 55}, IntCase{"two", 2},
                           IntCase{"big", 55}, IntCase{"plus", 7}, IntCase{"comma", 0}, IntCase{"huge", 1}}) {
    int value = 55;
    EXPECT_TRUE(data.ReadInt(c.name, &value)) << c.name;
    EXPECT_EQ(c.expected, value) << c.name;
  }
  struct FloatCase {
    const char* name;
    float expected;  // start value 9
  };
  // 1e40 is a valid number but exceeds the float range, so the target keeps its 9. The same text
  // reads correctly as a double below.
  for (const FloatCase& c : {FloatCase{"half", 0.5f}, FloatCase{"three", 3.0f}, FloatCase{"comma", 0.0f},
                             FloatCase{"huge", 9.0f}, FloatCase{"word", 9.0f}}) {
    float value = 9.0f;
    EXPECT_TRUE(data.ReadFloat(c.name, &value)) << c.name;
    EXPECT_EQ(c.expected, value) << c.name;
  }
  double huge = 0;
  EXPECT_TRUE(data.ReadDouble("huge", &huge));
  EXPECT_EQ(1e40, huge);
  // A bool is the integer 0 or 1; anything else leaves it unchanged.
  for (bool start : {false, true}) {
    // Both start values are tried because an unchanged false could not be told from a text that
    // was read as false.
    bool value = start;
    EXPECT_TRUE(data.ReadBool("word", &value));
    EXPECT_EQ(start, value);
    EXPECT_TRUE(data.ReadBool("two", &value));
    EXPECT_EQ(start, value);
  }
  // No text: numbers fail, a string is empty.
  int untouched = 55;
  EXPECT_FALSE(data.ReadInt("empty", &untouched));
  EXPECT_FALSE(data.ReadInt("object", &untouched));
  EXPECT_FALSE(data.ReadInt("missing", &untouched));
  EXPECT_EQ(55, untouched);
  EXPECT_EQ("", StringOf(data, "empty"));
  EXPECT_EQ("", StringOf(data, "object"));
  EXPECT_EQ("<missing>", StringOf(data, "missing"));
  char* block = nullptr;
  int size = 3;
  // ReadData reports success because the value exists, but it sets neither output when the text
  // cannot be decoded. The non-zero starting size makes that visible.
  EXPECT_TRUE(data.ReadData("spaced", &block, &size));  // not Base64 of a valid length
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(3, size);
  // An object read from a text value sees no values.
  int inner = 55;
  CDeSerializeWith reader([&](const IReadDataStream& s) { return s.ReadInt("inner", &inner); });
  EXPECT_FALSE(data.ReadObject("two", reader));
  EXPECT_EQ(55, inner);
  EXPECT_TRUE(data.ReadObject("object", reader));
  EXPECT_EQ(1, inner);
}

// With a decimal comma in the process locale, numbers must still be written with a point and read
// with one. The locale object lives until the test returns, so writing, loading and reading all
// run under it. Without an installed locale of that kind the test is skipped, since it would prove
// nothing.
TEST(XmlDataObject, NumbersUseTheCLocaleWhateverTheProcessLocale) {
  NimbalTest::CCommaLocale locale;
  if (!locale.IsActive()) GTEST_SKIP() << "no locale with a comma decimal separator is installed";
  CXmlDataObject data("Preset");
  EXPECT_TRUE(data.WriteFloat("f", 0.5f));
  EXPECT_TRUE(data.WriteDouble("d", 1.25));
  EXPECT_TRUE(data.WriteInt("i", 1234567));
  EXPECT_EQ(std::string(kDeclaration) + "<Preset><f>0.5</f><d>1.25</d><i>1234567</i></Preset>", ToText(data));

  CXmlDataObject loaded("Root");
  // "1.234" is aimed at locales that group thousands with a point. Read with grouping it would be
  // 1234; here the integer ends at the point and gives 1.
  ASSERT_TRUE(Load(loaded, "<Preset><f>0.75</f><d>2.5e3</d><c>0,5</c><i>1.234</i></Preset>"));
  float f = 0;
  EXPECT_TRUE(loaded.ReadFloat("f", &f));
  EXPECT_EQ(0.75f, f);
  double d = 0;
  EXPECT_TRUE(loaded.ReadDouble("d", &d));
  EXPECT_EQ(2500.0, d);
  EXPECT_TRUE(loaded.ReadFloat("c", &f));
  EXPECT_EQ(0.0f, f);  // the comma ends the number
  int i = 0;
  EXPECT_TRUE(loaded.ReadInt("i", &i));
  EXPECT_EQ(1, i);  // no grouping
}

// On reading, the tag is no type check. The value is looked up by its name attribute and its text
// converted to what the caller asks for, so FLOAT 2.75 read as an int gives 2 and INTEGER 3 read
// as a float gives 3.
TEST(XmlDataObject, TypedElementsAreFoundByNameWhateverTheirTag) {
  CXmlDataObject typed("Root", 1);
  ASSERT_TRUE(Load(typed, R"(<Presets><FLOAT name="gain">2.75</FLOAT><INTEGER name="count">3</INTEGER></Presets>)"));
  int gain = 0;
  EXPECT_TRUE(typed.ReadInt("gain", &gain));
  EXPECT_EQ(2, gain);
  float count = 0;
  EXPECT_TRUE(typed.ReadFloat("count", &count));
  EXPECT_EQ(3.0f, count);

  CXmlDataObject attributes("Root", 2);
  ASSERT_TRUE(Load(attributes, R"(<Presets a="1"><child b="2" /></Presets>)"));
  EXPECT_TRUE(attributes.Exists("a"));
  EXPECT_TRUE(attributes.Exists("child"));
  EXPECT_EQ("", StringOf(attributes, "child"));  // a child element without an attribute of that name
  // The count takes in the root's own attribute a and its child element. The attribute b belongs
  // to the child and is not counted.
  EXPECT_EQ(2, attributes.GetValueCount());
}

// In layout 0 a value's name is normally its tag, but "0" and "a b" cannot be tags. Such values
// take the typed form with a name attribute, while the rest of the document keeps the plain form,
// so both forms stand side by side and lookup has to handle the mix.
TEST(XmlDataObject, NamesThatAreNotXmlNamesStayReadable) {
  // Attribute sets store their entries under "0", "1", ...
  CXmlDataObject data("Preset");
  CSerializeWith entry([](IWriteDataStream& s) { return s.WriteString("name", "k") && s.WriteString("value", "v"); });
  EXPECT_TRUE(data.WriteInt("count", 1));
  EXPECT_TRUE(data.WriteObject("0", entry));
  EXPECT_TRUE(data.WriteInt("a b", 5));
  // Written as a plain <OBJECT>9</OBJECT>, it differs from the typed element for "0" only by
  // having no name attribute. Lookup must check that attribute: otherwise "OBJECT" could find the
  // object called "0", or removing "0" could take this value along.
  EXPECT_TRUE(data.WriteInt("OBJECT", 9));  // an XML name equal to a typed tag
  const std::string text = ToText(data);
  EXPECT_EQ(std::string(kDeclaration) +
                "<Preset><count>1</count><OBJECT name=\"0\"><name>k</name><value>v</value></OBJECT>"
                "<INTEGER name=\"a b\">5</INTEGER><OBJECT>9</OBJECT></Preset>",
            text);
  CXmlDataObject loaded("Root");
  ASSERT_TRUE(Load(loaded, text)) << loaded.GetErrorText();
  std::string name, value;
  CDeSerializeWith reader([&](const IReadDataStream& s) {
    name = StringOf(s, "name");
    value = StringOf(s, "value");
    return true;
  });
  EXPECT_TRUE(loaded.ReadObject("0", reader));
  EXPECT_EQ("k", name);
  EXPECT_EQ("v", value);
  int i = 0;
  EXPECT_TRUE(loaded.ReadInt("a b", &i));
  EXPECT_EQ(5, i);
  EXPECT_TRUE(loaded.ReadInt("OBJECT", &i));
  EXPECT_EQ(9, i);
  EXPECT_TRUE(loaded.Remove("0"));
  EXPECT_FALSE(loaded.Exists("0"));
  EXPECT_TRUE(loaded.Exists("OBJECT"));
  // Attributes have no such way out.
  CXmlDataObject attributes("Preset", 2);
  EXPECT_FALSE(attributes.WriteInt("0", 1));
}

// Runs a real serializer over the numbered names that the test above writes by hand, in the
// default layout, where "0" and "1" are not usable as tags.
TEST(XmlDataObject, StoresAttributeSetsWhoseEntriesAreNumbered) {
  Nimbal::Containers::CNamedAttributes attributes;
  attributes.SetAttribute("base_type", "KNOB");
  attributes.SetAttribute("size", "32");
  CXmlDataObject data("Preset");
  EXPECT_TRUE(data.WriteObject("definition", CNamedAttributesSerializer(attributes)));
  CXmlDataObject loaded("Root");
  ASSERT_TRUE(Load(loaded, ToText(data))) << loaded.GetErrorText();
  Nimbal::Containers::CNamedAttributes read;
  CNamedAttributesDeSerializer reader(read);
  EXPECT_TRUE(loaded.ReadObject("definition", reader));
  EXPECT_STREQ("KNOB", read.GetAttribute("base_type"));
  EXPECT_STREQ("32", read.GetAttribute("size"));
}

TEST(XmlDataObject, TextsComeBackUnchanged) {
  const char* texts[] = {
      "&#x41; is not an A",           // an escape the parser's own printer would pass through
      "&#x<b>",                       // ... and one that would break the document
      "  two  spaces  ",              // white space is kept
      "line\nbreak\ttab\rreturn",     // control characters travel as references
      "caf\xc3\xa9 \xe2\x82\xac",     // UTF-8
      "]]> <!-- --> <?pi?>",
  };
  CXmlDataObject data("Preset");
  for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
    EXPECT_TRUE(data.WriteString(("t" + std::to_string(i)).c_str(), texts[i]));
  }
  CXmlDataObject loaded("Root");
  ASSERT_TRUE(Load(loaded, ToText(data))) << loaded.GetErrorText();
  for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
    EXPECT_EQ(texts[i], StringOf(loaded, ("t" + std::to_string(i)).c_str()));
  }
}

TEST(XmlDataObject, BytesThatAreNotUtf8AreStoredAsLatin1) {
  CXmlDataObject data("Preset");
  EXPECT_TRUE(data.WriteString("name", "caf\xe9<"));  // a Latin-1 e-acute before markup
  // Values and names are treated differently. A value is repaired, so the byte E9 is stored as the
  // UTF-8 pair C3 A9 and reads back in that form, while a bad name makes the write fail.
  EXPECT_FALSE(data.WriteInt("bad\xe9name", 1));      // a name must be UTF-8
  CXmlDataObject loaded("Root");
  ASSERT_TRUE(Load(loaded, ToText(data))) << loaded.GetErrorText();
  EXPECT_EQ("caf\xc3\xa9<", StringOf(loaded, "name"));
}

// Leaves three groups by i % 3: multiples of 3 were rewritten to -i, those with remainder 1 were
// removed, and the rest were never touched. So v3 reads as -3, v4 is missing and v5 is still 5,
// with 200 of 300 values left. Both the edited object and a freshly loaded one are searched, since
// lookup must hold after edits as well as after a load.
TEST(XmlDataObject, ManyValuesAreFoundAfterRewritesAndRemovals) {
  CXmlDataObject data("Preset");
  const int count = 300;
  for (int i = 0; i < count; ++i) EXPECT_TRUE(data.WriteInt(("v" + std::to_string(i)).c_str(), i));
  for (int i = 0; i < count; i += 3) EXPECT_TRUE(data.WriteInt(("v" + std::to_string(i)).c_str(), -i));
  for (int i = 1; i < count; i += 3) EXPECT_TRUE(data.Remove(("v" + std::to_string(i)).c_str()));
  CXmlDataObject loaded("Root");
  ASSERT_TRUE(Load(loaded, ToText(data)));
  for (const CXmlDataObject* d : {&data, &loaded}) {
    EXPECT_EQ(count - count / 3, d->GetValueCount());
    for (int i = 0; i < count; ++i) {
      int value = 12345;
      const bool found = d->ReadInt(("v" + std::to_string(i)).c_str(), &value);
      EXPECT_EQ(i % 3 != 1, found) << i;
      if (found) {
        EXPECT_EQ(i % 3 == 0 ? -i : i, value) << i;
      }
    }
  }
}

TEST(XmlDataObject, IncompleteOrMalformedTextLoadsNothing) {
  CXmlDataObject source("Preset");
  WriteSample(source);
  const std::string text = ToText(source);
  CXmlDataObject data("Root");
  // Every cut before the end of the root element fails; what follows the root is ignored.
  for (size_t length = 0; length < text.size(); ++length) {
    ASSERT_FALSE(data.LoadFromMemory(text.data(), static_cast<int>(length))) << length;
  }
  EXPECT_TRUE(Load(data, text + "<trailing><garbage"));
  EXPECT_TRUE(Load(data, text + std::string(1, '\0')));

  // A parse error after a good start keeps nothing of what was parsed.
  EXPECT_FALSE(Load(data, "<Preset><a>1</a><b>2</c></Preset>"));
  // A failed load leaves the object without a usable document: reads, writes and removals fail,
  // the count is 0 and the text is empty. It does not go back to what the previous good load held.
  EXPECT_STRNE("", data.GetErrorText());
  int a = 0;
  EXPECT_FALSE(data.ReadInt("a", &a));
  EXPECT_FALSE(data.Exists("a"));
  EXPECT_FALSE(data.WriteInt("a", 1));
  EXPECT_FALSE(data.Remove("a"));
  EXPECT_EQ(0, data.GetValueCount());
  EXPECT_EQ("", ToText(data));
  EXPECT_FALSE(data.LoadFromMemory(nullptr, 5));
  // A later good load brings the data object back.
  EXPECT_TRUE(Load(data, "<Preset><a>1</a></Preset>"));
  EXPECT_TRUE(data.ReadInt("a", &a));
  EXPECT_EQ(1, a);
}

// Same value, bit for bit, except that any NaN equals a NaN of the same sign.
template <class T>
bool SameValue(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  // Comparing bytes instead of using == keeps 0 and -0 apart, so a lost minus sign on zero fails
  // the test.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
std::vector<T> ExtremeValues() {
  using Limits = std::numeric_limits<T>;
  // Covers both zeros, the smallest subnormals, a value inside the subnormal range (min / 3), the
  // limits of the normal range, both infinities, NaN with either sign, and 1/3, which needs the
  // full number of digits to come back exactly.
  return {T(0),           -T(0),          Limits::denorm_min(),  -Limits::denorm_min(), Limits::min() / 3,
          Limits::min(),  Limits::max(),  -Limits::max(),        Limits::infinity(),    -Limits::infinity(),
          Limits::quiet_NaN(), -Limits::quiet_NaN(), T(1) / 3,  Limits::lowest()};
}

TEST(XmlDataObject, ExtremeAndNonFiniteNumbersComeBackExactly) {
  const std::vector<float> floats = ExtremeValues<float>();
  const std::vector<double> doubles = ExtremeValues<double>();
  for (int layout = 0; layout < 3; ++layout) {
    CXmlDataObject data("Preset", layout);
    for (size_t i = 0; i < floats.size(); ++i) {
      ASSERT_TRUE(data.WriteFloat(("f" + std::to_string(i)).c_str(), floats[i]));
      ASSERT_TRUE(data.WriteDouble(("d" + std::to_string(i)).c_str(), doubles[i]));
    }
    // A formula constant beyond the float range is stored as the float it became.
    ASSERT_TRUE(data.WriteFloat("constant", static_cast<float>(1e39)));
    const std::string text = ToText(data);
    CXmlDataObject loaded("Root", layout);
    ASSERT_TRUE(Load(loaded, text)) << loaded.GetErrorText();
    for (size_t i = 0; i < floats.size(); ++i) {
      float f = 12345;
      double d = 12345;
      EXPECT_TRUE(loaded.ReadFloat(("f" + std::to_string(i)).c_str(), &f));
      EXPECT_TRUE(loaded.ReadDouble(("d" + std::to_string(i)).c_str(), &d));
      EXPECT_TRUE(SameValue(floats[i], f)) << "layout " << layout << ": " << floats[i] << " came back as " << f;
      EXPECT_TRUE(SameValue(doubles[i], d)) << "layout " << layout << ": " << doubles[i] << " came back as " << d;
    }
    float constant = 0;
    EXPECT_TRUE(loaded.ReadFloat("constant", &constant));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), constant);
    // Loading and saving again must give the same bytes, so repeated saves cannot let a number
    // drift.
    EXPECT_EQ(text, ToText(loaded));
  }
}

TEST(XmlDataObject, ReadsTheWordsForInfinityAndNaNInAnyCase) {
  CXmlDataObject data("Root");
  ASSERT_TRUE(Load(data, "<R><a> INF</a><b>-Infinity</b><c>+nan</c><d>-NaN(1)</d><e>info</e><f>in</f></R>"));
  const double inf = std::numeric_limits<double>::infinity();
  double d = 0;
  EXPECT_TRUE(data.ReadDouble("a", &d));
  EXPECT_EQ(inf, d);
  EXPECT_TRUE(data.ReadDouble("b", &d));
  EXPECT_EQ(-inf, d);
  EXPECT_TRUE(data.ReadDouble("c", &d));
  EXPECT_TRUE(std::isnan(d) && !std::signbit(d));
  float f = 0;
  EXPECT_TRUE(data.ReadFloat("d", &f));
  EXPECT_TRUE(std::isnan(f) && std::signbit(f));
  // "info" starts with "inf", so it reads as infinity and the trailing "o" is ignored, while "in"
  // below matches no word and leaves the target as it was.
  EXPECT_TRUE(data.ReadFloat("e", &f));  // the longest valid prefix, as strtod reads it
  EXPECT_EQ(std::numeric_limits<float>::infinity(), f);
  f = 3;
  EXPECT_TRUE(data.ReadFloat("f", &f));  // no number: unchanged
  EXPECT_EQ(3.0f, f);
  int i = 4;
  EXPECT_TRUE(data.ReadInt("a", &i));  // integers have no such words
  EXPECT_EQ(4, i);
}

// Declarations the parser reads with values that cannot be written back as they
// are; the saved text must load again and save to the same text.
TEST(XmlDataObject, WhateverLoadsSavesToTextThatLoadsAgain) {
  const char* cases[] = {
      R"(<?xml x="a version="b>c"?><R/>)",
      R"(<?xml x="a encoding="b>c"?><R><v>1</v></R>)",
      R"(<?xml version='say "hi"' encoding="utf-8"?><R/>)",
      R"(<?xml version="1.0" standalone='"'?><R/>)",
      R"(<?xml x="a version="<"?><R/>)",
      R"(<?xml version=1.0?><R/>)",
      R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?><R/>)",
  };
  for (const char* text : cases) {
    CXmlDataObject data("Root");
    if (!Load(data, text)) continue;  // refusing is fine; saving what loaded must work
    int v = 0;
    // The result is ignored on purpose, as only one case has a v. Without one, v and w both stay 0
    // and compare equal; with it, both must be 1.
    data.ReadInt("v", &v);
    const std::string compact = ToText(data);
    CXmlDataObject again("Root");
    ASSERT_TRUE(Load(again, compact)) << text << " saved as " << compact << ": " << again.GetErrorText();
    EXPECT_EQ(compact, ToText(again)) << text;
    int w = 0;
    again.ReadInt("v", &w);
    EXPECT_EQ(v, w) << text;
  }
  CXmlDataObject data("Root");
  ASSERT_TRUE(Load(data, R"(<?xml x="a version="b>c"?><R/>)"));
  // This declaration has no usable version, so the saved text carries a plain version="1.0" in its
  // place and the odd attribute is dropped.
  EXPECT_EQ(R"(<?xml version="1.0" ?><R />)", ToText(data));
}

// Nested(2, "<e/>") gives <e><e><e/></e></e>, so the innermost element adds one level to the
// count.
std::string Nested(int levels, const char* innermost = "") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<e>";
  text += innermost;
  for (int i = 0; i < levels; ++i) text += "</e>";
  return text;
}

TEST(XmlDataObject, NestingIsBoundedAt64Levels) {
  CXmlDataObject data("Root");
  EXPECT_TRUE(Load(data, Nested(64)));
  EXPECT_TRUE(Load(data, Nested(63, "<e/>")));
  EXPECT_FALSE(Load(data, Nested(65)));
  EXPECT_NE(nullptr, std::strstr(data.GetErrorText(), "64")) << data.GetErrorText();
  EXPECT_FALSE(Load(data, Nested(64, "<e/>")));
  // Far deeper than recursive parsing could be expected to bear, so the refusal has to come as an
  // ordinary failed load and not as an exhausted stack.
  EXPECT_FALSE(Load(data, Nested(100000)));

  // Writing refuses to go deeper, and what was written stays loadable.
  CXmlDataObject deep("Preset");
  int levels = 0;
  const CSerializeWith* self = nullptr;
  // The callback writes itself as its own child through self, since a lambda cannot name the
  // object that holds it. The recursion ends only when WriteObject refuses a level. The child is
  // tried even if the int was not written, so levels depends on the depth bound for objects alone.
  CSerializeWith nest([&](IWriteDataStream& s) {
    ++levels;
    const bool wrote = s.WriteInt("level", levels);
    return s.WriteObject("child", *self) && wrote;
  });
  // Must be set before the first WriteObject, because the callback dereferences self as soon as it
  // runs.
  self = &nest;
  EXPECT_FALSE(deep.WriteObject("child", nest));
  EXPECT_EQ(kMaxXmlDepth - 1, levels);  // objects at depths 2 to 64
  CXmlDataObject loaded("Root");
  EXPECT_TRUE(Load(loaded, ToText(deep))) << loaded.GetErrorText();
}

}  // namespace
