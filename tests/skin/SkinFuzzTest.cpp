/*
 * Damages valid skins at random and parses them one after another with a single parser, then
 * parses a good skin and expects exact events and an empty log. Reusing one fixture is the point:
 * a definition, variable or open element left behind by a broken parse would show in the last one.
 */
#include <gtest/gtest.h>

#include <random>

#include "skin/SkinTestSupport.h"

using NimbalTest::CSkinFixture;

namespace {

// Valid skins exercising the preprocessor; the mutations start from these.
const char* const kSeeds[] = {
    R"(<SKIN><DEFINE><K base_type="KNOB" images="40"/><L base_type="K"/></DEFINE>
<INCLUDE file="part.xml"/><K x="1"/><L/><UNDEFINE><K/></UNDEFINE><K/></SKIN>)",
    R"(<SKIN><VARIABLE id="w" formula="2*3"/><LOCAL_VARIABLE id="h" value="$w$"/>
<TEMPLATE id="BOX" color="red"><PANEL c="$color$"><TEMPLATE_INNER_CONTENT/></PANEL><KNOB/></TEMPLATE>
<BOX color="$w$"><KNOB a="$h$"/></BOX><REPEAT count="3" index_name="i"><KNOB n="$i$"/>
<REPEAT index_list="a;b" index_name="j"><PANEL v="$i$$j$"/></REPEAT></REPEAT></SKIN>)",
    R"(<SKIN><TEMPLATE id="T"><T/></TEMPLATE><T/><INCLUDE_ONCE file="part.xml"/><INCLUDE_ONCE file="part.xml"/>
<SCRIPT src="x"/><COLLECTION><KNOB/></COLLECTION></SKIN>)",
};

// Fragments that unbalance the structure when inserted, along with a two-byte UTF-8 character and
// the byte FF, which is never valid in UTF-8.
const char* const kTokens[] = {"<", ">", "/>", "</", "\"", "$", "$w$", "=", "<KNOB>", "</KNOB>", "<REPEAT count=\"9\">",
                               "</REPEAT>", "<TEMPLATE id=\"X\">", "</TEMPLATE>", "<X>", "</X>", "<DEFINE>", "</DEFINE>",
                               "<INCLUDE file=\"main.xml\"/>", "&amp;", "\xC3\xA9", "\xFF", "<![CDATA[x]]>", "<!-- c -->"};

// Makes one to four edits: erase up to 8 bytes, insert a token, overwrite one byte, or copy up to
// 40 bytes to another place. An erase can empty the text, and the loop then stops, because the
// position is taken modulo the size. Lengths that run past the end are cut off by the string
// functions.
std::string Mutate(const std::string& text, std::mt19937& random) {
  std::string result = text;
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !result.empty(); ++e) {
    const size_t at = random() % result.size();
    switch (random() % 4) {
      case 0: result.erase(at, 1 + random() % 8); break;
      case 1: result.insert(at, kTokens[random() % (sizeof(kTokens) / sizeof(kTokens[0]))]); break;
      case 2: result[at] = static_cast<char>(random() % 256); break;
      case 3: {
        const size_t from = random() % result.size();
        result.insert(at, result.substr(from, 1 + random() % 40));
        break;
      }
    }
  }
  return result;
}

// Mutated skins never crash or hang the parser, and it parses a good skin
// normally afterwards: nothing of a broken parse survives.
TEST(SkinFuzz, MutatedSkinsAreHandledAndLeaveNoState) {
  // The fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 random(20261216u);
  CSkinFixture skin;
  skin.Record({"SKIN", "KNOB", "PANEL", "COLLECTION"});
  skin.Write("part.xml", "<PANEL><KNOB/></PANEL>");
  for (const char* seed : kSeeds) {
    for (int i = 0; i < 150; ++i) {
      skin.Write("part.xml", Mutate("<PANEL><KNOB k=\"$w$\"/></PANEL>", random));
      // The result is ignored, since a damaged skin may still be valid. Three seeds with 150
      // rounds give 450 parses, and the included file is damaged anew for each.
      skin.Parse(Mutate(seed, random));
    }
  }
  skin.events.clear();
  skin.log.Clear();
  skin.Write("part.xml", "<PANEL/>");
  // The seeds define a variable "w", so "$w$" staying unexpanded shows that variables do not
  // outlive their parse.
  EXPECT_TRUE(skin.Parse("<SKIN><INCLUDE file=\"part.xml\"/><KNOB a=\"$w$\"/></SKIN>"));
  EXPECT_EQ((std::vector<std::string>{"SKIN()", "PANEL()", "/PANEL", "KNOB(a=$w$)", "/KNOB", "/SKIN"}), skin.events);
  EXPECT_EQ(0, skin.log.GetCount());
}

}  // namespace
