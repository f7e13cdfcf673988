/*
 * Checks the skin parser from the outside: XML text or files go in, and recorded handler calls and
 * log messages come out. CSkinFixture writes files to a folder of its own, registers recording
 * handlers and parses; a start appears in its events as "NAME(attributes)" and an end as "/NAME".
 * The tests cover dispatch, includes, nesting limits, entities, locale and threads, and the
 * loading of the XML reader module. That module is opened once per process, so some results depend
 * on whether a parse ran before.
 */
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/XMLReaderLibrary.h"
#include "skin/SkinTestSupport.h"
#include "support/CommaLocale.h"

using Nimbal::Core::IMessageLog;
using NimbalTest::CSkinFixture;
using Strings = std::vector<std::string>;

namespace {

TEST(SkinParser, DispatchesByNameAndSkipsUnknownTagsKeepingTheirChildren) {
  CSkinFixture skin;
  skin.Record({"SKIN", "KNOB"});
  EXPECT_TRUE(skin.Parse(R"(<SKIN w="1"><FOO><KNOB id="k" x="2"/></FOO></SKIN>)"));
  EXPECT_EQ((Strings{"SKIN(w=1)", "KNOB(id=k,x=2)", "/KNOB", "/SKIN"}), skin.events);
  // Without a level, Messages puts the level number before each text; with a level, it returns
  // just the texts of that level.
  EXPECT_EQ((Strings{"2:Skipping 'FOO': unknown tag"}), skin.Messages());
}

TEST(SkinParser, AFailingHandlerFailsTheParseButLaterElementsStillRun) {
  CSkinFixture skin;
  skin.Record({"SKIN", "B"});
  // The false makes the recorded start handler report failure. Its end handler still runs, and so
  // do its siblings.
  skin.Record({"A"}, false);
  EXPECT_FALSE(skin.Parse("<SKIN><A/><B/></SKIN>"));
  EXPECT_EQ((Strings{"SKIN()", "A()", "/A", "B()", "/B", "/SKIN"}), skin.events);
}

TEST(SkinParser, RootElementChecks) {
  struct Case {
    const char* root;
    const char* text;
    bool result;
    Strings events;
    Strings errors;
  };
  // A wrong root loses only its own handler, and its children are still read. The root name is
  // also refused further down, while an empty root name accepts any root.
  const Case cases[] = {
      {"SKIN", "<MODEL><A/></MODEL>", false, {"A()", "/A"}, {"Invalid file: root element must be 'SKIN'"}},
      {"SKIN", "<SKIN><A><SKIN/></A></SKIN>", false, {"A()", "/A"}, {"Invalid file: 'SKIN' is reserved for root element"}},
      {"", "<ANY><A/></ANY>", true, {"A()", "/A"}, {}},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    skin.Record({"A"});
    skin.parser.SetRootElementName(c.root);
    EXPECT_EQ(c.result, skin.Parse(c.text)) << c.text;
    EXPECT_EQ(c.events, skin.events) << c.text;
    // Limited to errors, because tags without a handler also log information messages here.
    EXPECT_EQ(c.errors, skin.Messages(IMessageLog::kError)) << c.text;
  }
}

TEST(SkinParser, ReplacedHandlerIsDestroyedAndTheNewOneRuns) {
  CSkinFixture skin;
  int firstRuns = 0;
  auto counter = std::make_shared<int>(0);
  std::weak_ptr<int> firstAlive = counter;
  // The handler holds a copy of the counter, which makes the weak pointer a probe for whether the
  // handler still exists.
  skin.parser.SetStartElementHandler("A", new NimbalTest::CFunctionStartHandler([&firstRuns, counter](const auto&) {
                                        ++firstRuns;
                                        return true;
                                      }));
  // From here on the handler is the sole owner, so the pointer expires when Record replaces the
  // handler for "A".
  counter.reset();
  skin.Record({"A"});
  EXPECT_TRUE(firstAlive.expired());
  // A handler without an element name is refused.
  EXPECT_FALSE(skin.parser.SetStartElementHandler(nullptr, new NimbalTest::CFunctionStartHandler(
                                                               [](const auto&) { return true; })));
  EXPECT_TRUE(skin.Parse("<A/>"));
  EXPECT_EQ(0, firstRuns);
  EXPECT_EQ((Strings{"A()", "/A"}), skin.events);
}

TEST(SkinParser, XmlErrorsNameTheLineAndTheFileRelativeToTheRoot) {
  CSkinFixture skin;
  skin.Record({"SKIN", "A"});
  skin.Write("parts/bad.xml", "<A>\n<B>\n</A>");
  EXPECT_FALSE(skin.Parse("<SKIN>\n<INCLUDE file=\"parts/bad.xml\"/>\n<A/>\n</SKIN>"));
  const Strings errors = skin.Messages(IMessageLog::kError);
  ASSERT_EQ(1u, errors.size());
  // A result of 0 means the message starts with this text.
  EXPECT_EQ(0u, errors[0].find("Fatal error line 3: ")) << errors[0];
  EXPECT_NE(std::string::npos, errors[0].find(" (parts/bad.xml)")) << errors[0];
  // The elements of the broken file that were read stay balanced: the including
  // file's elements run normally afterwards.
  EXPECT_EQ((Strings{"SKIN()", "A()", "/A", "A()", "/A", "/SKIN"}), skin.events);
}

// The XML reader is a module opened by the first parse: without it a parse
// fails with one message that names it, and reads nothing.
TEST(SkinParser, AMissingXMLReaderModuleIsNamedByTheParse) {
  // The name can be changed only until the module is open. In a process where an earlier test has
  // parsed something, this test can only skip.
  if (!Nimbal::SkinEngine::SetXMLReaderLibraryName("libnimbal-test-no-such-xmlreader.so")) {
    GTEST_SKIP() << "an earlier test of this process opened the XML reader";
  }
  CSkinFixture skin;
  skin.Record({"SKIN"});
  EXPECT_FALSE(skin.Parse("<SKIN/>"));
  EXPECT_EQ(Strings{}, skin.events);
  const Strings errors = skin.Messages(IMessageLog::kError);
  ASSERT_EQ(1u, errors.size()) << ::testing::PrintToString(errors);
  EXPECT_EQ(0u, errors[0].find("the XML reader cannot be loaded: libnimbal-test-no-such-xmlreader.so: cannot open "
                               "shared object file"))
      << errors[0];
  // A failed load leaves the reader marked as not loaded.
  EXPECT_FALSE(Nimbal::SkinEngine::IsXMLReaderLoaded());
}

// How many objects the loader has mapped in this process so far.
unsigned long long LoaderAdds() {
  unsigned long long adds = 0;
  // The count covers the whole process and is the same in every entry, so the callback returns
  // nonzero to stop after the first.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        *static_cast<unsigned long long*>(data) = info->dlpi_adds;
        return 1;
      },
      &adds);
  return adds;
}

// The XML module is opened by the first parse and stays open: later parses
// and their includes map nothing, the XML library under it included.
TEST(SkinParser, TheXMLReaderModuleIsOpenedOnceFromTheFirstParse) {
  CSkinFixture skin;
  skin.Record({"SKIN", "A"});
  skin.Write("part.xml", "<A/>");
  const char* const text = "<SKIN><INCLUDE file=\"part.xml\"/><A/></SKIN>";
  EXPECT_TRUE(skin.Parse(text));
  EXPECT_TRUE(Nimbal::SkinEngine::IsXMLReaderLoaded());
  // Taken after the first parse, which may be the one that maps the module, so any later growth is
  // a second load.
  const unsigned long long adds = LoaderAdds();
  for (int parse = 0; parse < 3; ++parse) EXPECT_TRUE(skin.Parse(text));
  // One parse gives six events: start and end for SKIN, for the included A and for its own A. Four
  // parses give 24.
  EXPECT_EQ(4 * 6u, skin.events.size());  // every parse read its include
  EXPECT_TRUE(Nimbal::SkinEngine::IsXMLReaderLoaded());
  EXPECT_EQ(adds, LoaderAdds());
}

TEST(SkinParser, MissingRootFileFailsWithItsPath) {
  CSkinFixture skin;
  const std::string path = skin.folder.Join("none.xml");
  EXPECT_FALSE(skin.parser.ParseFile(path.c_str()));
  EXPECT_EQ((Strings{"0:" + path + ": file does not exist"}), skin.Messages());
}

TEST(SkinParser, AttributeTextReachesHandlersAsUtf8) {
  CSkinFixture skin;
  skin.Record({"A"});
  // The byte B5 is the micro sign in ISO-8859-1 and becomes C2 B5; the character reference becomes
  // E2 98 BA. The attributes are recorded in name order, so n comes before unit.
  EXPECT_TRUE(skin.Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A unit=\"\xB5s\" n=\"&#x263A;\"/>"));
  EXPECT_EQ((Strings{"A(n=\xE2\x98\xBA,unit=\xC2\xB5s)", "/A"}), skin.events);
}

TEST(SkinParser, NeverExpandsEntityBombsNorReadsExternalEntities) {
  CSkinFixture skin;
  skin.Record({"A"});
  const std::string secret = skin.Write("outside/secret.txt", "SECRET");
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE A [\n<!ENTITY e0 \"lol\">\n";
  // Each entity repeats the one before it ten times. Starting from three characters, e11 would
  // expand to 3 * 10^11 characters.
  for (int i = 1; i < 12; ++i) {
    bomb += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
    bomb += "\">\n";
  }
  bomb += "]>\n<A v=\"&e11;\"/>";
  EXPECT_FALSE(skin.Parse(bomb));
  EXPECT_GE(skin.Messages(IMessageLog::kError).size(), 1u);
  // Whatever reached a handler must be far smaller than the full expansion.
  for (const std::string& event : skin.events) EXPECT_LT(event.size(), 100000u);

  CSkinFixture external;
  external.Record({"A"});
  // Points to an external grammar and an external entity, both of which exist on disk, so reading
  // them would succeed if it were tried.
  const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE A SYSTEM \"file://" + external.folder.Join("grammar.dtd") +
                           "\" [\n<!ENTITY s SYSTEM \"file://" + secret + "\">\n]>\n<A v=\"x\">&s;</A>";
  external.Write("grammar.dtd", "<!ENTITY injected \"INJECTED\">");
  // The result is left open: the parse may refuse the entity or skip it, as long as its content
  // does not reach a handler.
  external.Parse(text);
  for (const std::string& event : external.events) EXPECT_EQ(std::string::npos, event.find("SECRET")) << event;
  // Guards the index below, since an empty list would make it undefined.
  ASSERT_FALSE(external.events.empty());
  EXPECT_EQ("A(v=x)", external.events[0]);
}

TEST(SkinParser, TwoThreadsParseAtOnce) {
  CSkinFixture first;
  CSkinFixture second;
  std::string body = "<SKIN>";
  for (int i = 0; i < 200; ++i) body += "<A i=\"" + std::to_string(i) + "\"/>";
  body += "</SKIN>";
  const std::string firstPath = first.Write("main.xml", body);
  const std::string secondPath = second.Write("main.xml", body);
  first.Record({"SKIN", "A"});
  second.Record({"SKIN", "A"});
  // Each flag is written by one thread and read after both have been joined, so neither needs a
  // lock.
  bool firstResult = true;
  bool secondResult = true;
  std::thread a([&]() {
    // The parse stands first in the condition, so all 20 runs happen even after one has failed.
    for (int i = 0; i < 20; ++i) firstResult = first.parser.ParseFile(firstPath.c_str()) && firstResult;
  });
  std::thread b([&]() {
    for (int i = 0; i < 20; ++i) secondResult = second.parser.ParseFile(secondPath.c_str()) && secondResult;
  });
  a.join();
  b.join();
  EXPECT_TRUE(firstResult);
  EXPECT_TRUE(secondResult);
  // One SKIN and 200 A elements give 402 events per parse.
  EXPECT_EQ(20u * 402u, first.events.size());
  EXPECT_EQ(first.events, second.events);
  EXPECT_EQ(0, first.log.GetCount());
  EXPECT_EQ(0, second.log.GetCount());
}

TEST(SkinParser, LeavesTheProcessLocaleAlone) {
  NimbalTest::CCommaLocale comma;
  if (!comma.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";
  // Copied, because a later setlocale call may overwrite the returned text. A null argument only
  // asks for the locale.
  const std::string before = setlocale(LC_ALL, nullptr);
  CSkinFixture skin;
  skin.parser.SetStartElementHandler("A", new NimbalTest::CFunctionStartHandler([&](const auto&) {
                                        // Checked during the parse as well, since a locale that is
                                        // switched and put back would look unchanged afterwards.
                                        EXPECT_EQ(before, setlocale(LC_ALL, nullptr));
                                        return true;
                                      }));
  EXPECT_TRUE(skin.Parse("<A/>"));
  EXPECT_EQ(before, setlocale(LC_ALL, nullptr));
}

TEST(SkinParser, IncludesResolveAgainstTheRootFolder) {
  CSkinFixture skin;
  skin.Record({"SKIN", "P", "Q"});
  // The nested include says "sub/other.xml" although it is inside "sub", so paths start at the
  // root folder and not at the including file.
  skin.Write("sub/part.xml", "<P><INCLUDE file=\"sub/other.xml\"/></P>");
  skin.Write("sub/other.xml", "<Q/>");
  // A backslash works as a separator too. Naming one file twice in a row is no cycle, so it is
  // read both times.
  EXPECT_TRUE(skin.Parse("<SKIN><INCLUDE file=\"sub\\part.xml\"/><INCLUDE file=\"sub/part.xml\"/></SKIN>"));
  EXPECT_EQ((Strings{"SKIN()", "P()", "Q()", "/Q", "/P", "P()", "Q()", "/Q", "/P", "/SKIN"}), skin.events);
  EXPECT_EQ(0, skin.log.GetCount());
}

TEST(SkinParser, IncludeErrors) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string error;  // with FOLDER for the skin folder
  };
  // The cycle returns to the main file as "./main.xml", so the check must see through the
  // different spelling. A missing file attribute gives an empty path in the message, and a path
  // that names a folder counts as no file.
  const Case cases[] = {
      {"missing", {{"main.xml", "<SKIN><INCLUDE file=\"none.xml\"/><A/></SKIN>"}}, "FOLDER/none.xml: file does not exist"},
      {"cycle",
       {{"main.xml", "<SKIN><INCLUDE file=\"a.xml\"/><A/></SKIN>"}, {"a.xml", "<B><INCLUDE file=\"./main.xml\"/></B>"}},
       "FOLDER/main.xml: this file is already being read; the include would never end"},
      {"outside", {{"main.xml", "<SKIN><INCLUDE file=\"../x.xml\"/><A/></SKIN>"}},
       "../x.xml: this path leads outside the skin's folder and is refused"},
      // Neither an absent file nor a folder reaches the XML reader.
      {"no file", {{"main.xml", "<SKIN><INCLUDE/><A/></SKIN>"}}, ": file does not exist"},
      {"folder", {{"main.xml", "<SKIN><INCLUDE_ONCE file=\"sub/\"/><A/></SKIN>"}, {"sub/x.xml", "<B/>"}},
       "FOLDER/sub/: file does not exist"},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    skin.Record({"SKIN", "A", "B"});
    for (const auto& file : c.files) skin.Write(file.first, file.second);
    EXPECT_FALSE(skin.parser.ParseFile(skin.folder.Join("main.xml").c_str())) << c.name;
    std::string expected = c.error;
    // Only a leading placeholder is replaced; the messages for the outside path and the absent
    // attribute have none.
    if (expected.find("FOLDER") == 0) expected.replace(0, 6, skin.folder.GetPath());
    EXPECT_EQ((Strings{expected}), skin.Messages(IMessageLog::kError)) << c.name;
    // The parse goes on after the refused include.
    EXPECT_EQ("/SKIN", skin.events.back()) << c.name;
    EXPECT_NE(skin.events.end(), std::find(skin.events.begin(), skin.events.end(), "A()")) << c.name;
  }
}

TEST(SkinParser, IncludeDepthIsBounded) {
  CSkinFixture skin;
  skin.Record({"SKIN", "F"});
  // The chain is longer than the limit, and f99 names a file that is not written. The single error
  // below shows that reading stopped before that point.
  for (int i = 0; i < 100; ++i) {
    skin.Write("f" + std::to_string(i) + ".xml", "<F><INCLUDE file=\"f" + std::to_string(i + 1) + ".xml\"/></F>");
  }
  EXPECT_FALSE(skin.Parse("<SKIN><INCLUDE file=\"f0.xml\"/></SKIN>"));
  const Strings errors = skin.Messages(IMessageLog::kError);
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::string::npos, errors[0].find(": includes are nested too deeply"));
  // The main file takes one level, so one fewer than the limit is left for F elements. Each gives
  // two events, and SKIN gives the last two.
  EXPECT_EQ(2u * (Nimbal::SkinEngine::CSkinParser::kMaxIncludeDepth - 1) + 2u, skin.events.size());
}

TEST(SkinParser, OpenElementsAreBounded) {
  CSkinFixture skin;
  skin.Record({"E"});
  std::string text;
  const int depth = 2000;
  for (int i = 0; i < depth; ++i) text += "<E>";
  for (int i = 0; i < depth; ++i) text += "</E>";
  EXPECT_FALSE(skin.Parse(text));
  // Elements up to the limit get their start and end; the deeper ones get neither.
  EXPECT_EQ(2u * Nimbal::SkinEngine::CSkinParser::kMaxOpenElements, skin.events.size());
  // One message for the whole text, not one for each element past the limit.
  EXPECT_EQ(1u, skin.Messages(IMessageLog::kError).size());
}

// A hostile skin nested far past the limit is not read to its end: the
// element after the deep chain is never reached.
TEST(SkinParser, TheReadingStopsAtTheOpenElementLimit) {
  CSkinFixture skin;
  skin.Record({"R", "E", "F"});
  const int depth = 100000;
  std::string text = "<R>";
  for (int i = 0; i < depth; ++i) text += "<E>";
  for (int i = 0; i < depth; ++i) text += "</E>";
  text += "<F/></R>";
  EXPECT_FALSE(skin.Parse(text));
  // R takes one of the open places, so the chain adds one fewer E than the limit. Even after the
  // stop, every start has its end.
  EXPECT_EQ(2u * Nimbal::SkinEngine::CSkinParser::kMaxOpenElements, skin.events.size());
  EXPECT_EQ(std::count(skin.events.begin(), skin.events.end(), "F()"), 0);
  const Strings errors = skin.Messages(IMessageLog::kError);
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::string::npos, errors[0].find("E: elements are nested too deeply")) << errors[0];
}

TEST(SkinParser, PreprocessorStateEndsWithTheParseButHandlersAndRootNameStay) {
  CSkinFixture skin;
  skin.Record({"SKIN", "BOX", "A"});
  // Set before the first parse to show, at the end, that it outlasts both parses.
  skin.parser.SetRootElementName("SKIN");
  skin.parser.SetVariable("v", "1");
  // The definition makes MY run as a BOX with the attributes it was defined with, and "$v$"
  // becomes 1.
  EXPECT_TRUE(skin.Parse(R"(<SKIN><DEFINE><MY base_type="BOX" c="red"/></DEFINE><MY/><A x="$v$"/></SKIN>)"));
  EXPECT_EQ((Strings{"SKIN()", "BOX(base_type=BOX,c=red)", "/BOX", "A(x=1)", "/A", "/SKIN"}), skin.events);
  skin.events.clear();
  EXPECT_TRUE(skin.Parse("<SKIN><MY/><A x=\"$v$\"/></SKIN>"));
  // The definition and the variable are gone: MY is unknown and "$v$" stays as written.
  EXPECT_EQ((Strings{"SKIN()", "A(x=$v$)", "/A", "/SKIN"}), skin.events);
  EXPECT_EQ((Strings{"Skipping 'MY': unknown tag"}), skin.Messages(IMessageLog::kInformation));
  // The root name still applies, so a different root is refused.
  EXPECT_FALSE(skin.Parse("<MODEL/>"));
}

TEST(SkinParser, PublicStateRestoresTheRootFolderElsewhere) {
  CSkinFixture skin;
  skin.Write("img/a.png", "x");
  std::string rootFolder;
  Nimbal::Serialization::CMemDataObject stored;
  // The state is captured from inside a handler, while the parse is running and its root folder is
  // set. Returning the result of Serialize makes a failed store fail the parse.
  skin.parser.SetStartElementHandler("A", new NimbalTest::CFunctionStartHandler([&](const auto&) {
                                        rootFolder = skin.parser.GetRootFolder();
                                        return skin.parser.GetPublicState().Serialize(stored);
                                      }));
  EXPECT_TRUE(skin.Parse("<A/>"));
  EXPECT_EQ(skin.folder.GetPath() + "/", rootFolder);

  Nimbal::CoreUtilities::CMemMessageLog log;
  // This parser has never parsed a file, so a root folder can reach it only through the restored
  // state.
  Nimbal::SkinEngine::CSkinParser replay(&log);
  EXPECT_TRUE(replay.GetPublicState().DeSerialize(stored));
  Nimbal::Containers::CNamedAttributes attributes;
  attributes.SetAttribute("image", "img/a.png");
  // The relative path is joined to the restored root folder, and the result is allocated for the
  // caller to delete[].
  char* path = replay.GetFileAttribute(attributes, "image", "", "");
  ASSERT_NE(nullptr, path);
  EXPECT_EQ(skin.folder.Join("img/a.png"), path);
  delete[] path;
}

}  // namespace
