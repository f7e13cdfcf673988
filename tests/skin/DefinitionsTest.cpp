/*
 * Checks how element definitions are stored, merged into an element's attributes and applied while
 * a skin is parsed. The first two tests drive CDefineParser directly, through its definitions and
 * their stored form. The later ones give the fixture's parser skin texts or single elements and
 * compare the events its recording handlers saw. In those events a start is the handler's name
 * with the merged attributes in parentheses, and an end is a slash and that name.
 */
#include <gtest/gtest.h>

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/DefineParser.h"
#include "skin/SkinTestSupport.h"

using Nimbal::Containers::CNamedAttributes;
using Nimbal::Core::IMessageLog;
using Nimbal::SkinEngine::CDefineParser;
using NimbalTest::CSkinFixture;
using NimbalTest::FormatAttributes;
using Strings = std::vector<std::string>;

namespace {

CNamedAttributes Attributes(const std::vector<std::pair<const char*, const char*>>& pairs) {
  CNamedAttributes attributes;
  for (const auto& pair : pairs) attributes.SetAttribute(pair.first, pair.second);
  return attributes;
}

TEST(DefineParser, ChecksStoresReplacesAndApplies) {
  NimbalTest::CSkinFixture sink;  // only for its log
  CDefineParser definitions(&sink.log);
  // Neither of these two is stored: the first lacks base_type, the second names itself as its
  // base. GetBaseType therefore still returns null for K.
  definitions.Define("K", Attributes({{"images", "40"}}));
  definitions.Define("K", Attributes({{"base_type", "K"}}));
  EXPECT_EQ(nullptr, definitions.GetBaseType("K"));

  definitions.Define("K", Attributes({{"base_type", "KNOB"}, {"images", "40"}, {"w", "1"}}));
  definitions.Define("K", Attributes({{"base_type", "K"}}));
  // This replaces the KNOB definition as a whole and logs the override notice, which carries the
  // prefix 1 where the refusals carry 0. The refused self-reference just above it logs no such
  // notice.
  definitions.Define("K", Attributes({{"base_type", "DIAL"}, {"images", "20"}}));
  definitions.Undefine("unknown");
  EXPECT_EQ((Strings{"0:K: invalid definition, the mandatory 'base_type' attribute is not defined",
                     "0:K: base_type cannot be the same as the defined element name.",
                     "0:K: base_type cannot be the same as the defined element name.",
                     "1:K: this element has already been defined. The new definition overrides the previous one."}),
            sink.Messages());

  // The element's own attributes win over the definition's, even when empty: images stays ""
  // instead of taking 20. Only base_type is added, and the return value names the element to use
  // in place of K.
  CNamedAttributes element = Attributes({{"images", ""}, {"x", "3"}});
  EXPECT_STREQ("DIAL", definitions.ApplyDefinition("K", element));
  // The old "w" went with the redefinition; the element's own empty value stays.
  EXPECT_EQ("base_type=DIAL,images=,x=3", FormatAttributes(element));
  CNamedAttributes untouched = Attributes({{"x", "3"}});
  EXPECT_EQ(nullptr, definitions.ApplyDefinition("OTHER", untouched));
  EXPECT_EQ("x=3", FormatAttributes(untouched));

  definitions.Undefine("K");
  EXPECT_EQ(nullptr, definitions.GetBaseType("K"));
}

TEST(DefineParser, StoredFormRoundTripsAndKeepsExistingNames) {
  CDefineParser definitions(nullptr);
  definitions.Define("A", Attributes({{"base_type", "KNOB"}, {"images", "40"}}));
  definitions.Define("B", Attributes({{"base_type", "A"}}));
  Nimbal::Serialization::CMemDataObject stored;
  ASSERT_TRUE(definitions.Serialize(stored));
  int count = 0;
  EXPECT_TRUE(stored.ReadInt("itemsCount", &count));
  EXPECT_EQ(2, count);

  CDefineParser copy(nullptr);
  // Loading merges into what is already there. A keeps OWN although the stored A says KNOB, while
  // B is new and is taken over.
  copy.Define("A", Attributes({{"base_type", "OWN"}}));
  ASSERT_TRUE(copy.DeSerialize(stored));
  EXPECT_STREQ("OWN", copy.GetBaseType("A"));
  EXPECT_STREQ("A", copy.GetBaseType("B"));

  CDefineParser fresh(nullptr);
  ASSERT_TRUE(fresh.DeSerialize(stored));
  CNamedAttributes element;
  // Applying to an empty element shows the full stored attribute list, so images has survived the
  // round trip as well as the base type.
  EXPECT_STREQ("KNOB", fresh.ApplyDefinition("A", element));
  EXPECT_EQ("base_type=KNOB,images=40", FormatAttributes(element));

  Nimbal::Serialization::CMemDataObject empty;
  // An object without itemsCount is refused, and so is one that claims a million items but holds
  // none. Both failures leave the two definitions loaded earlier in place.
  EXPECT_FALSE(fresh.DeSerialize(empty));
  Nimbal::Serialization::CMemDataObject overstated;
  overstated.WriteInt("itemsCount", 1000000);
  EXPECT_FALSE(fresh.DeSerialize(overstated));
  EXPECT_EQ(2, fresh.GetCount());
}

TEST(SkinDefinitions, DefinedElementsTakeDefaultsAndChain) {
  CSkinFixture skin;
  skin.Record({"SKIN", "KNOB"});
  skin.parser.SetVariable("n", "40");
  EXPECT_TRUE(skin.Parse(R"(<SKIN>
      <DEFINE><MY_KNOB base_type="KNOB" images="$n$" w="1"/><BIG base_type="MY_KNOB" w="2"/></DEFINE>
      <MY_KNOB/><MY_KNOB images="20"/><BIG/>
    </SKIN>)"));
  // BIG is resolved in two steps. Its own definition gives base_type=MY_KNOB and w=2, then
  // MY_KNOB's definition can only add images=40, because the other two names are taken. The KNOB
  // handler thus sees base_type=MY_KNOB.
  EXPECT_EQ((Strings{"SKIN()", "KNOB(base_type=KNOB,images=40,w=1)", "/KNOB", "KNOB(base_type=KNOB,images=20,w=1)",
                     "/KNOB", "KNOB(base_type=MY_KNOB,images=40,w=2)", "/KNOB", "/SKIN"}),
            skin.events);
  EXPECT_EQ(0, skin.log.GetCount());
}

TEST(SkinDefinitions, CyclesAndReservedNamesAreRefused) {
  CSkinFixture skin;
  skin.Record({"SKIN", "X"});
  EXPECT_FALSE(skin.Parse(R"(<SKIN>
      <DEFINE><A base_type="B"/><B base_type="A"/><INCLUDE base_type="X"/><ODD/></DEFINE>
      <A/><ODD/><X/>
    </SKIN>)"));
  // The cycle is reported when the element A is used, not when A and B are defined. X is still
  // handled afterwards, so one refused element does not stop the parse.
  EXPECT_EQ((Strings{"INCLUDE: you cannot redefine reserved elements. Please choose another name for your definition",
                     "ODD: invalid definition, the mandatory 'base_type' attribute is not defined",
                     "A: the element definitions of this name form a cycle; the element is ignored"}),
            skin.Messages(IMessageLog::kError));
  EXPECT_EQ((Strings{"SKIN()", "X()", "/X", "/SKIN"}), skin.events);
}

// Ends go where their starts went, whatever changed in between or however the
// nesting looks.
TEST(SkinDefinitions, EndsAreRoutedLikeTheirStarts) {
  struct Case {
    const char* text;
    Strings events;
  };
  // In the first row the outer A has neither handler nor definition when it starts, so its end is
  // dropped too, although A maps to B by then. The second A starts after the definition and gives
  // both B events.
  const Case cases[] = {
      // A definition made between an element's start and end.
      {R"(<SKIN><A><DEFINE><A base_type="B"/></DEFINE></A><A/></SKIN>)", {"SKIN()", "B(base_type=B)", "/B", "/SKIN"}},
      // An undefinition between start and end.
      {R"(<SKIN><DEFINE><A base_type="B"/></DEFINE><A><UNDEFINE><A/></UNDEFINE></A><A/></SKIN>)",
       {"SKIN()", "B(base_type=B)", "/B", "/SKIN"}},
      // A refused DEFINE child named like a reserved element does not end the DEFINE.
      {R"(<SKIN><DEFINE><DEFINE/><C base_type="B"/></DEFINE><C/></SKIN>)",
       {"SKIN()", "B(base_type=B)", "/B", "/SKIN"}},
      {R"(<SKIN><DEFINE><UNDEFINE/><C base_type="B"/></DEFINE><C/></SKIN>)",
       {"SKIN()", "B(base_type=B)", "/B", "/SKIN"}},
      // An UNDEFINE child named like a registered element.
      {R"(<SKIN><DEFINE><C base_type="B"/></DEFINE><UNDEFINE><B/><C/></UNDEFINE><B/><C/></SKIN>)",
       {"SKIN()", "B()", "/B", "/SKIN"}},
      // Grandchildren of DEFINE are definitions too, closed in order.
      {R"(<SKIN><DEFINE><C base_type="B" c="1"><D base_type="B"/></C></DEFINE><D/><C/></SKIN>)",
       {"SKIN()", "B(base_type=B)", "/B", "B(base_type=B,c=1)", "/B", "/SKIN"}},
  };
  for (const Case& c : cases) {
    // Definitions live in the parser, so a fixture per row keeps one row's definitions out of the
    // next.
    CSkinFixture skin;
    skin.Record({"SKIN", "B"});
    skin.Parse(c.text);
    EXPECT_EQ(c.events, skin.events) << c.text;
  }
}

TEST(SkinDefinitions, StrayEndsOutsideAParseAreTolerated) {
  CSkinFixture skin;
  skin.Record({"A"});
  // An end without a start falls back to the handler registered under its own name, and without a
  // handler it does nothing. Neither call upsets the matched pair that follows.
  EXPECT_TRUE(skin.parser.OnEndElement("A"));
  EXPECT_TRUE(skin.parser.OnEndElement("NOTHING"));
  EXPECT_TRUE(skin.parser.OnStartElement("A", CNamedAttributes()));
  EXPECT_TRUE(skin.parser.OnEndElement("A"));
  EXPECT_EQ((Strings{"/A", "A()", "/A"}), skin.events);
}

}  // namespace
