#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/TemplateParser.h"
#include "skin/SkinTestSupport.h"

using Nimbal::Containers::CNamedAttributes;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::IMessageLog;
using Nimbal::SkinEngine::CTemplateParser;
using Nimbal::SkinEngine::IParsedTemplate;
using Nimbal::SkinEngine::IParsedTemplateInstance;
using Nimbal::SkinEngine::IParserElementHandler;
using NimbalTest::CSkinFixture;
using Strings = std::vector<std::string>;

namespace {

// Records what a playback feeds it.
class CRecordingHandler : public IParserElementHandler {
public:
  bool OnStartElement(const char* name, const IConstNamedAttributes& attributes) override {
    events.push_back(std::string(name) + "(" + NimbalTest::FormatAttributes(attributes) + ")");
    return true;
  }
  bool OnEndElement(const char* name) override {
    events.push_back(std::string("/") + name);
    return true;
  }
  Strings events;
};

TEST(SkinTemplates, PlayWithParametersAroundTheUsingElementsContent) {
  struct Case {
    const char* skin;
    Strings events;
  };
  const Case cases[] = {
      // Defaults and overrides of parameters.
      {R"(<TEMPLATE id="BOX" color="red"><PANEL c="$color$"/></TEMPLATE><BOX/><BOX color="green"/>)",
       {"PANEL(c=red)", "/PANEL", "PANEL(c=green)", "/PANEL"}},
      // The using element's content goes where TEMPLATE_INNER_CONTENT stands;
      // what is written inside the marker is never played.
      {R"(<TEMPLATE id="T"><FRAME><TEMPLATE_INNER_CONTENT><GONE/></TEMPLATE_INNER_CONTENT></FRAME><B/></TEMPLATE>
          <T><X><Y/></X></T>)",
       {"FRAME()", "X()", "Y()", "/Y", "/X", "/FRAME", "B()", "/B"}},
      // Without the marker the template plays at once and the content follows.
      {R"(<TEMPLATE id="T"><B/></TEMPLATE><T><X/></T>)", {"B()", "/B", "X()", "/X"}},
      // Parameters come before variables; unknown names stay as written.
      {R"(<VARIABLE id="color" value="blue"/><VARIABLE id="size" value="9"/>
          <TEMPLATE id="BOX" color="red"><PANEL c="$color$" s="$size$" u="$none$"/></TEMPLATE><BOX/>)",
       {"PANEL(c=red,s=9,u=$none$)", "/PANEL"}},
      // A template defined in a template body exists once the outer one is used.
      {R"(<TEMPLATE id="OUTER"><TEMPLATE id="INNER"><B/></TEMPLATE></TEMPLATE><INNER/><OUTER/><INNER/>)",
       {"B()", "/B"}},
      // The using element's own attributes are expanded before they become parameters.
      {R"(<VARIABLE id="v" value="7"/><TEMPLATE id="T"><B p="$p$"/></TEMPLATE><T p="$v$"/>)", {"B(p=7)", "/B"}},
      // A REPEAT inside a template body.
      {R"(<TEMPLATE id="ROW" n="2"><REPEAT count="$n$"><B i="$index$"/></REPEAT></TEMPLATE><ROW/>)",
       {"B(i=0)", "/B", "B(i=1)", "/B"}},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    skin.Record({"PANEL", "FRAME", "B", "X", "Y", "GONE"});
    EXPECT_TRUE(skin.Parse(std::string("<SKIN>") + c.skin + "</SKIN>")) << c.skin;
    EXPECT_EQ(c.events, skin.events) << c.skin;
  }
}

// Ends of malformed or unusual nestings go where their starts went.
TEST(SkinTemplates, EndsAreRoutedLikeTheirStarts) {
  struct Case {
    const char* skin;
    Strings events;
  };
  const Case cases[] = {
      // An UNDEFINE child named like a template does not resume it.
      {R"(<TEMPLATE id="T"><B/></TEMPLATE><UNDEFINE><T/></UNDEFINE><T/>)", {"B()", "/B"}},
      // A template defined inside an element named like it.
      {R"(<T><TEMPLATE id="T"><B/></TEMPLATE></T><T/>)", {"B()", "/B"}},
      // A TEMPLATE_INNER_CONTENT outside templates is only an unknown element.
      {R"(<TEMPLATE_INNER_CONTENT><B/></TEMPLATE_INNER_CONTENT>)", {"B()", "/B"}},
      // A REPEAT body holding a TEMPLATE with a nested REPEAT.
      {R"(<REPEAT count="2"><TEMPLATE id="T$index$"><REPEAT count="1"><B/></REPEAT></TEMPLATE></REPEAT><T1/><T0/>)",
       {"B()", "/B", "B()", "/B"}},
      // A defined element whose base is a template with inner content.
      {R"(<TEMPLATE id="T"><B><TEMPLATE_INNER_CONTENT/></B></TEMPLATE><DEFINE><D base_type="T"/></DEFINE><D><X/></D>)",
       {"B()", "X()", "/X", "/B"}},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    skin.Record({"B", "X"});
    skin.Parse(std::string("<SKIN>") + c.skin + "</SKIN>");
    EXPECT_EQ(c.events, skin.events) << c.skin;
  }
}

TEST(SkinTemplates, RecordedContentReplaysIntoAnyHandler) {
  CSkinFixture skin;
  skin.Record({"KNOB"});
  std::unique_ptr<IParsedTemplate> recorded;
  CNamedAttributes* kept = nullptr;
  skin.parser.SetStartElementHandler("COLLECTION", new NimbalTest::CFunctionStartHandler([&](const IConstNamedAttributes& a) {
                                        CNamedAttributes* copy = new CNamedAttributes;
                                        copy->CopyFrom(a);
                                        skin.parser.StartContentRecording(copy);
                                        return true;
                                      }));
  skin.parser.SetEndElementHandler("COLLECTION", new NimbalTest::CFunctionEndHandler([&]() {
                                      recorded.reset(skin.parser.EndContentRecording(&kept));
                                      return true;
                                    }));
  EXPECT_TRUE(skin.Parse(R"(<SKIN><VARIABLE id="v" value="1"/><DEFINE><K base_type="KNOB"/></DEFINE>
      <COLLECTION id="c"><K a="$v$" item="$item$"><LABEL/></K></COLLECTION><KNOB/></SKIN>)"));
  // Nothing inside the collection was dispatched during the parse.
  EXPECT_EQ((Strings{"KNOB()", "/KNOB"}), skin.events);
  ASSERT_NE(nullptr, recorded);
  std::unique_ptr<CNamedAttributes> keptOwned(kept);
  ASSERT_NE(nullptr, kept);
  EXPECT_STREQ("c", kept->GetAttribute("id"));

  CRecordingHandler handler;
  CNamedAttributes item;
  item.SetAttribute("item", "3");
  EXPECT_EQ(nullptr, recorded->Instantiate(item, handler));
  EXPECT_EQ((Strings{"KNOB(a=1,base_type=KNOB,item=3)", "LABEL()", "/LABEL", "/KNOB"}), handler.events);

  CNamedAttributes* none = reinterpret_cast<CNamedAttributes*>(1);
  EXPECT_EQ(nullptr, skin.parser.EndContentRecording(&none));
  EXPECT_EQ(nullptr, none);
}

TEST(SkinTemplates, PausedInstancesResumeAndTemplatesDetachOnce) {
  CTemplateParser parser("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
  CNamedAttributes definition;
  definition.SetAttribute("id", "T");
  definition.SetAttribute("p", "x");
  ASSERT_TRUE(parser.BeginDefinition(definition));
  CNamedAttributes attributes;
  attributes.SetAttribute("v", "$p$");
  parser.RecordStartElement("A", attributes);
  parser.RecordStartElement("TEMPLATE_INNER_CONTENT", CNamedAttributes());
  parser.RecordEndElement("TEMPLATE_INNER_CONTENT");
  parser.RecordEndElement("A");
  parser.RecordStartElement("B", CNamedAttributes());
  parser.RecordEndElement("B");
  parser.EndDefinition();

  // The stored form reads back as the same template.
  Nimbal::Serialization::CMemDataObject stored;
  ASSERT_TRUE(parser.GetTemplatesMap().Serialize(stored));
  CTemplateParser::CTemplatesMap copy;
  ASSERT_TRUE(copy.DeSerialize(stored));
  ASSERT_NE(nullptr, copy.Find("T"));

  for (IParsedTemplate* found : {parser.GetTemplatesMap().Find("T"), copy.Find("T")}) {
    CRecordingHandler handler;
    std::unique_ptr<IParsedTemplateInstance> paused(found->Instantiate(CNamedAttributes(), handler));
    if (found == copy.Find("T")) {
      // Read back, the marker is a plain element: nothing pauses.
      EXPECT_EQ(nullptr, paused);
      EXPECT_EQ((Strings{"A(v=x)", "TEMPLATE_INNER_CONTENT()", "/TEMPLATE_INNER_CONTENT", "/A", "B()", "/B"}), handler.events);
      continue;
    }
    ASSERT_NE(nullptr, paused);
    EXPECT_EQ((Strings{"A(v=x)"}), handler.events);
    EXPECT_TRUE(paused->Resume());
    EXPECT_EQ((Strings{"A(v=x)", "/A", "B()", "/B"}), handler.events);
  }

  std::unique_ptr<IParsedTemplate> detached(parser.GetTemplatesMap().Detach("T"));
  EXPECT_NE(nullptr, detached);
  EXPECT_EQ(nullptr, parser.GetTemplatesMap().Detach("T"));
  EXPECT_EQ(nullptr, parser.GetTemplatesMap().Find("T"));
}

TEST(SkinTemplates, StoredTreesTooDeepAreRefused) {
  // A chain of nested nodes deeper than the stored limit.
  std::unique_ptr<Nimbal::SkinEngine::CTemplateNode> root(new Nimbal::SkinEngine::CTemplateNode("R", nullptr));
  Nimbal::SkinEngine::CTemplateNode* last = root.get();
  for (int i = 0; i < Nimbal::SkinEngine::CTemplateNode::kMaxStoredDepth + 2; ++i) {
    auto* child = new Nimbal::SkinEngine::CTemplateNode("C", nullptr);
    last->AddChild(child);
    last = child;
  }
  Nimbal::Serialization::CMemDataObject stored;
  ASSERT_TRUE(root->Serialize(stored));
  Nimbal::SkinEngine::CTemplateNode read(nullptr, nullptr);
  EXPECT_FALSE(read.DeSerialize(stored));
}

}  // namespace
