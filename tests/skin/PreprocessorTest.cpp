/*
 * Feeds small skins to the preprocessor and compares what reaches the element handlers and which
 * messages are logged. The fixture records an event such as "A(x=1)" when a recorded element
 * starts and "/A" when it ends; elements that are not recorded leave no event. The first tests
 * cover messages, variables, REPEAT and includes, the later ones the limits on recursion, created
 * elements, attribute length and expanded text. A refused construct makes the parse return false,
 * yet the elements after it must still run, which is why those tests look at the last events.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/Core/MessageLog.h"
#include "skin/SkinTestSupport.h"

using Nimbal::Core::IMessageLog;
using Nimbal::SkinEngine::CSkinParser;
using NimbalTest::CSkinFixture;
using Strings = std::vector<std::string>;

namespace {

// Every message of the preprocessor, each from its own small skin.
TEST(SkinPreprocessor, MessagesAndResults) {
  // The body is placed between SKIN tags. In this table messages beginning with "0:" go with a
  // parse that fails, and those beginning with "1:" with one that still succeeds.
  struct Case {
    const char* body;
    bool result;
    Strings messages;
  };
  const Case cases[] = {
      {R"(<VARIABLE value="1"/>)", false, {"0:mandatory id for VARIABLE attribute empty or missing"}},
      {R"(<LOCAL_VARIABLE id="" value="1"/>)", false, {"0:mandatory id for VARIABLE attribute empty or missing"}},
      {R"(<VARIABLE id="v" value="1"/><VARIABLE id="v" value="2"/>)", true,
       {"1:v variable already in use. New definition will overwrite previous one."}},
      {R"(<VARIABLE id="v" value="1"/><VARIABLE id="v" value="2" override="true"/>)", true, {}},
      {R"(<VARIABLE id="v" formula="2*"/>)", false, {"0:v:'2*' is an invalid formula."}},
      {"\n<REPEAT count=\"two\"><A/></REPEAT>", false, {"0:Line 2:'two' is an invalid formula."}},
      {R"(<REPEAT count="2" index_list="a"/>)", true, {"1:REPEAT: index_list attribute overrides count attribute"}},
      {R"(<SCRIPT/>)", false, {"0:SCRIPT: missing mandatory src attribute."}},
      {R"(<SCRIPT src="x.js"/>)", true, {"1:SCRIPT: current engine does not supports scripts."}},
      {R"(<DEFINE><VARIABLE base_type="A"/></DEFINE>)", false,
       {"0:VARIABLE: you cannot redefine reserved elements. Please choose another name for your definition"}},
      {R"(<TEMPLATE><A/></TEMPLATE>)", false, {"0:id attribute missing in template definition."}},
      {R"(<TEMPLATE id="T"/><TEMPLATE id="T"><A/></TEMPLATE>)", false, {"0:'T': template already defined."}},
      {R"(<TEMPLATE id="T"><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT/></TEMPLATE>)", true,
       {"1:TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE"}},
      {R"(<INCLUDE_ONCE file="none.xml"/>)", false, {"0:FOLDER/none.xml: file does not exist"}},
  };
  for (const Case& c : cases) {
    // A new fixture per case keeps the variables and templates of one skin out of the next.
    CSkinFixture skin;
    skin.Record({"SKIN", "A"});
    EXPECT_EQ(c.result, skin.Parse(std::string("<SKIN>") + c.body + "</SKIN>")) << c.body;
    Strings expected;
    for (std::string message : c.messages) {
      // The skin folder is known only at run time, so the six letters of FOLDER in the expected
      // text are swapped for its path.
      const size_t at = message.find("FOLDER");
      if (at != std::string::npos) message.replace(at, 6, skin.folder.GetPath());
      expected.push_back(message);
    }
    EXPECT_EQ(expected, skin.Messages()) << c.body;
  }
}

// Formula results behave as single precision values written with up to eleven significant digits
// and no trailing zeros: 0.1 becomes 0.10000000149, while 1/4 stays 0.25. The product of four
// times 100000 goes past the integer range and comes out as 1.00000002e+20. A variable without a
// value expands to nothing. An unknown name, or a dollar sign without its partner, is left as
// written, and "$$w$$" keeps its outer dollars around the 6.
TEST(SkinPreprocessor, VariablesAreFormattedAndExpanded) {
  CSkinFixture skin;
  skin.Record({"SKIN", "A"});
  EXPECT_TRUE(skin.Parse(R"(<SKIN>
      <VARIABLE id="w" formula="2*3"/><VARIABLE id="q" formula="1/4"/><VARIABLE id="t" formula="0.1"/>
      <VARIABLE id="third" formula="1/3"/><VARIABLE id="s" value="abc"/><VARIABLE id="e"/>
      <VARIABLE id="big" formula="100000*100000*100000*100000"/><VARIABLE id="neg" formula="-7"/>
      <A a="$w$px" b="$q$" c="$t$" d="$third$" e="$s$$e$|" f="$big$" g="$neg$" h="$unknown$ $w" i="$$w$$"/>
    </SKIN>)"));
  EXPECT_EQ((Strings{"SKIN()",
                     "A(a=6px,b=0.25,c=0.10000000149,d=0.33333334327,e=abc|,f=1.00000002e+20,g=-7,h=$unknown$ $w,i=$6$)",
                     "/A", "/SKIN"}),
            skin.events);
}

// "l" is gone once A closes, so the second B keeps "$l$" unexpanded. "g" already existed outside
// A, and the local override changes that variable for good: it still reads "changed" after A.
TEST(SkinPreprocessor, LocalVariablesEndWithTheirEnclosingElement) {
  CSkinFixture skin;
  skin.Record({"SKIN", "A", "B"});
  EXPECT_TRUE(skin.Parse(R"(<SKIN><VARIABLE id="g" value="global"/>
      <A><LOCAL_VARIABLE id="l" value="1"/><LOCAL_VARIABLE id="g" value="changed" override="true"/><B x="$l$"/></A>
      <B x="$l$" y="$g$"/></SKIN>)"));
  EXPECT_EQ((Strings{"SKIN()", "A()", "B(x=1)", "/B", "/A", "B(x=$l$,y=changed)", "/B", "/SKIN"}), skin.events);
}

TEST(SkinPreprocessor, RepeatCopiesItsBodyPerIndex) {
  struct Case {
    const char* repeat;
    Strings events;
  };
  // Without a start the index counts from 0, and without a name it is called "index". An empty
  // entry in index_list still makes a copy, so "a;b;;c" gives four. A count of zero, a negative
  // one or 0/0 makes none. In the nested case the inner count is $i$+1: one copy for i=0 and two
  // for i=1, hence 0.0, 1.0 and 1.1.
  const Case cases[] = {
      {R"(<REPEAT count="3" start="1"><A x="$index$"/></REPEAT>)", {"A(x=1)", "/A", "A(x=2)", "/A", "A(x=3)", "/A"}},
      {R"(<REPEAT index_list="a;b;;c" index_name="n"><A x="$n$"/></REPEAT>)",
       {"A(x=a)", "/A", "A(x=b)", "/A", "A(x=)", "/A", "A(x=c)", "/A"}},
      {R"(<VARIABLE id="n" value="4"/><REPEAT count="$n$"><A/></REPEAT>)",
       {"A()", "/A", "A()", "/A", "A()", "/A", "A()", "/A"}},
      {R"(<REPEAT count="2+1"><A/></REPEAT>)", {"A()", "/A", "A()", "/A", "A()", "/A"}},
      {R"(<REPEAT count="0"><A/></REPEAT><REPEAT count="-3"><A/></REPEAT><REPEAT count="0/0"><A/></REPEAT>)", {}},
      // The inner body is recorded with the outer index already in place.
      {R"(<REPEAT count="2" index_name="i"><REPEAT count="$i$+1" index_name="j"><A v="$i$.$j$"/></REPEAT></REPEAT>)",
       {"A(v=0.0)", "/A", "A(v=1.0)", "/A", "A(v=1.1)", "/A"}},
      // Body elements still go through definitions and the variables in force.
      {R"(<DEFINE><K base_type="A" k="1"/></DEFINE><REPEAT count="2"><VARIABLE id="v" value="$index$" override="true"/><K x="$v$"/></REPEAT>)",
       {"A(base_type=A,k=1,x=0)", "/A", "A(base_type=A,k=1,x=1)", "/A"}},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    skin.Record({"A"});
    skin.Parse(std::string("<SKIN>") + c.repeat + "</SKIN>");
    EXPECT_EQ(c.events, skin.events) << c.repeat;
  }
}

TEST(SkinPreprocessor, IncludeOnceReadsAFileOnceAndIncludeEveryTime) {
  CSkinFixture skin;
  skin.Record({"SKIN", "P"});
  skin.Write("sub/part.xml", "<P/>");
  // The doubled slash still names the same file, so the second INCLUDE_ONCE adds nothing. One P
  // from it and two from the plain INCLUDE lines make three.
  EXPECT_TRUE(skin.Parse(R"(<SKIN><INCLUDE_ONCE file="sub/part.xml"/><INCLUDE_ONCE file="sub//part.xml"/>
      <INCLUDE file="sub/part.xml"/><INCLUDE file="sub/part.xml"/></SKIN>)"));
  EXPECT_EQ((Strings{"SKIN()", "P()", "/P", "P()", "/P", "P()", "/P", "/SKIN"}), skin.events);
  skin.events.clear();
  // The memory of files already read lasts for one parse: the same parser reads the file again
  // here.
  EXPECT_TRUE(skin.Parse(R"(<SKIN><INCLUDE_ONCE file="sub/part.xml"/></SKIN>)"));
  EXPECT_EQ((Strings{"SKIN()", "P()", "/P", "/SKIN"}), skin.events);
}

// Refusals of runaway skins: each is an error, the parse goes on and fails.
TEST(SkinPreprocessor, RunawayExpansionIsRefused) {
  struct Case {
    const char* name;
    std::string body;
    const char* error;  // a part of the one error expected
  };
  std::string doubling = R"(<VARIABLE id="x" value="xxxxxxxxxxxxxxxx"/>)";
  // The value starts at 16 bytes and doubles each time: twelve doublings give exactly 65536, the
  // longest allowed, and the thirteenth is the first to be refused. Forty unchecked doublings
  // would need 16 * 2^40 bytes.
  for (int i = 0; i < 40; ++i) doubling += R"(<VARIABLE id="x" value="$x$$x$" override="true"/>)";
  // The limits cover different shapes of growth. Self and mutual recursion run into the depth
  // limit. In "fan-out" each T makes two more, so the total explodes long before the depth does,
  // and the limit on created elements has to stop it. In "repeats" each count is under 10000, but
  // together they ask for a million copies. In "count" the product is beyond the integer range and
  // is reported as the largest int.
  const Case cases[] = {
      {"self", R"(<TEMPLATE id="T"><T/></TEMPLATE><T/><A/>)",
       "Recursion detected: 'T has been recursively instantiated more than 256 times."},
      {"mutual", R"(<TEMPLATE id="P"><Q/></TEMPLATE><TEMPLATE id="Q"><P/></TEMPLATE><P/><A/>)",
       "has been recursively instantiated more than 256 times."},
      {"resumed", R"(<TEMPLATE id="T"><TEMPLATE_INNER_CONTENT/><T/></TEMPLATE><T/><A/>)",
       "has been recursively instantiated more than 256 times."},
      {"fan-out", R"(<TEMPLATE id="T"><A/><T/><T/></TEMPLATE><T/><A/>)", "elements from templates, REPEAT and collections"},
      {"repeats", R"(<REPEAT count="1000"><REPEAT count="1000"><A/></REPEAT></REPEAT><A/>)",
       "elements from templates, REPEAT and collections"},
      {"count", R"(<REPEAT count="1000000*1000000"><B/></REPEAT><A/>)", "REPEAT: 2147483647 copies asked, at most 10000 are made"},
      {"doubling", doubling + "<A/>", "VARIABLE: an attribute would be longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    skin.Record({"SKIN", "A"});
    EXPECT_FALSE(skin.Parse("<SKIN>" + c.body + "</SKIN>")) << c.name;
    const Strings errors = skin.Messages(IMessageLog::kError);
    EXPECT_NE(errors.end(), std::find_if(errors.begin(), errors.end(), [&](const std::string& error) {
                return error.find(c.error) != std::string::npos;
              })) << c.name;
    // A runaway skin must not flood the log with one error per refused step.
    EXPECT_LE(errors.size(), 40u) << c.name;
    // The element after the runaway one still ran.
    ASSERT_GE(skin.events.size(), 3u) << c.name;
    // The skin ends with "A()", "/A", "/SKIN", so the third event from the end is the start of the
    // last A.
    EXPECT_EQ("A()", skin.events[skin.events.size() - 3]) << c.name;
  }
}

// The limit applies to each attribute by itself. The 60000 byte value fits, so b is expanded; a
// would need 1000 * 60000 bytes and keeps its references. A still reaches its handler although the
// parse fails.
TEST(SkinPreprocessor, ExpandedAttributesAreBounded) {
  CSkinFixture skin;
  skin.Record({"SKIN", "A"});
  std::string value(60000, 'v');
  std::string references;
  for (int i = 0; i < 1000; ++i) references += "$v$";
  EXPECT_FALSE(skin.Parse("<SKIN><VARIABLE id=\"v\" value=\"" + value + "\"/><A a=\"" + references + "\" b=\"$v$\"/></SKIN>"));
  EXPECT_EQ((Strings{"A: an attribute would be longer than 65536 bytes with its variables expanded; it is left as written"}),
            skin.Messages(IMessageLog::kError));
  EXPECT_EQ("A(a=" + references + ",b=" + value + ")", skin.events[1]);
}

// A 64 KB variable made by doubling, then used many times: the text that
// variables and template parameters produce in one parse is bounded, so a small
// skin cannot make the parser copy gigabytes.
TEST(SkinPreprocessor, ExpansionIsBoundedPerParse) {
  std::string big = R"(<VARIABLE id="v" value="vvvvvvvvvvvvvvvv"/>)";
  // 16 bytes doubled twelve times make 65536, the longest value an attribute may have, so that
  // each later use of $v$ costs as much as possible.
  for (int i = 0; i < 12; ++i) big += R"(<VARIABLE id="v" value="$v$$v$" override="true"/>)";
  std::string twenty, wide, hundred;
  // Twenty uses need 1310720 bytes, more than the 1048576 allowed below, so even the first A
  // cannot be fully expanded.
  for (int i = 0; i < 20; ++i) twenty += " a" + std::to_string(i) + "=\"$v$\"";
  for (int i = 0; i < 5000; ++i) wide += " a" + std::to_string(i) + "=\"$v$\"";
  for (int i = 0; i < 100; ++i) hundred += " a" + std::to_string(i) + "=\"$p$\"";
  struct Case {
    const char* name;
    std::string body;
    size_t elements;  // A elements that still reach their handler
  };
  const Case cases[] = {
      {"repeated element", big + "<REPEAT count=\"1000\"><A" + twenty + "/></REPEAT>", 1000},
      {"wide element", big + "<A" + wide + "/>", 1},
      {"template parameters", big + "<TEMPLATE id=\"T\"><A" + hundred + "/></TEMPLATE><T p=\"$v$\"/>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinFixture skin;
    skin.Record({"SKIN", "A", "B"});
    const long long bound = 1 << 20;
    // The element limit keeps its normal value and only the text bound is lowered, so the byte
    // count is what stops these skins.
    skin.parser.SetBudgetLimits(Nimbal::Core::InputLimits::kMaxCreatedElements, bound);
    EXPECT_FALSE(skin.Parse("<SKIN>" + c.body + "<B/></SKIN>"));
    // One message for the whole parse, even when a thousand elements are affected.
    EXPECT_EQ((Strings{"A: variables and template parameters would expand to more than 1048576 bytes in this skin; "
                       "the rest is left as written"}),
              skin.Messages(IMessageLog::kError));
    EXPECT_LE(skin.parser.GetBudget().GetExpandedBytes(), bound);
    // What remains is less than one full value: expansion stopped because the next value would not
    // fit, not earlier.
    EXPECT_GT(skin.parser.GetBudget().GetExpandedBytes(), bound - 65536);
    // Comparing the first two characters with "A(" leaves out the closing "/A" events. Elements
    // that could not be expanded are still delivered.
    EXPECT_EQ(c.elements, static_cast<size_t>(std::count_if(skin.events.begin(), skin.events.end(), [](const std::string& e) {
                return e.compare(0, 2, "A(") == 0;
              })));
    EXPECT_EQ("B()", skin.events[skin.events.size() - 3]);
  }
}

}  // namespace
