/*
 * Checks the model elements that build objects in bulk or refer to others by id: collections,
 * for-each collections, URL actions and identifier lists. A test parses a model text through the
 * fixture, then changes a count, writes a parameter or runs an action and looks at the objects by
 * id. Objects of an item carry its index in their id, as in c[1].gain, and come and go with that
 * item. When ParseModel is called with true, a pre-parse collects references first, and a
 * parameter that nothing refers to is not created. Problems are compared as texts with their level
 * in front.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"
#include "Nimbal/SkinEngine/SkinCollection.h"
#include "skin/ModelElementsTestSupport.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CModelElementsFixture;

namespace {

typedef std::vector<std::string> Strings;

// The opener is a plain function with no object behind it, so the addresses it receives have to go
// into a global. SetUp clears the list so that no test sees another's addresses.
std::vector<std::string> g_opened;

bool RecordOpen(const char* target) {
  g_opened.push_back(target);
  return true;
}

class ModelCollectionElements : public ::testing::Test {
protected:
  void SetUp() override { g_opened.clear(); }

  // Returns -1 when there is no such collection, so that a missing one cannot pass for an empty
  // one.
  int Count(const char* id) {
    auto* collection = skin.Find<DataModel::IConstCollection>(id);
    return collection ? collection->GetCount() : -1;
  }
  // An unknown id is ignored silently here, as it is in Run; the expectations that follow have to
  // notice it.
  void SetCount(const char* id, int count) {
    if (auto* collection = skin.Find<DataModel::ICollection>(id)) collection->SetCount(count);
  }
  bool Has(const char* id) { return skin.model.GetAllObjects().Find(id) != nullptr; }
  void Run(const char* action) {
    if (auto* found = skin.Find<IConstAction>(action)) found->Execute();
  }

  CModelElementsFixture skin;
};

// ---- Collections ----

TEST_F(ModelCollectionElements, ItemsFollowTheCountParameterAndPreParseWildcardsCreateWhatItemsUse) {
  // The link names c.count and shown before either is declared, so references may point forward.
  // Inside the collection, $item_id$ stands for the item's id, and the link's use of
  // $item_id$.gain is what makes the pre-parse keep c[0].gain and c[1].gain.
  ASSERT_TRUE(skin.ParseModel("<PARAM_LINK from='c.count' to='shown'/><PARAM id='shown' max='100'/>"
                              "<COLLECTION id='c' count='2' max_count='8'>"
                              "  <PARAM id='$item_id$.gain' max='1' default='0.5'/><PARAM id='$item_id$.unused'/>"
                              "  <PARAM_LINK from='$item_id$.gain' to='$item_id$.out'/><PARAM id='$item_id$.out' max='1'/>"
                              "</COLLECTION>",
                              true));
  EXPECT_EQ(2, Count("c"));
  // The default 0.5 of c[1].gain has come through that item's own link.
  EXPECT_EQ(0.5f, skin.Value("c[1].out"));
  EXPECT_FALSE(Has("c[0].unused"));  // nothing refers to it
  EXPECT_EQ(2.0f, skin.Value("shown"));

  // Writing the count parameter resizes the collection. Items 2 and 3 are built now, long after
  // the parse, and still get their parameters and links, as the write to c[3].gain shows.
  skin.Set("c.count", 4);
  EXPECT_EQ(4, Count("c"));
  EXPECT_EQ(4.0f, skin.Value("shown"));
  skin.Set("c[3].gain", 0.25f);
  EXPECT_EQ(0.25f, skin.Value("c[3].out"));

  // Shrinking removes items from the end: c[1] to c[3] go with all their objects, while c[0]
  // stays.
  skin.Set("c.count", 1);
  EXPECT_TRUE(Has("c[0].out"));
  EXPECT_FALSE(Has("c[1].gain"));
  EXPECT_FALSE(Has("c[3].out"));
  EXPECT_EQ(1.0f, skin.Value("shown"));
}

TEST_F(ModelCollectionElements, InitialCountIsClampedAndTheCountParameterCarriesTheRange) {
  struct Case {
    const char* attributes;
    int count;
    float min;
    float max;
  };
  const Case cases[] = {
      {"count='5' min_count='1' max_count='3'", 3, 1.0f, 3.0f},
      {"count='-4'", 0, 0.0f, static_cast<float>(SkinEngine::kMaxCollectionItems)},
      {"count='99999999'", SkinEngine::kMaxCollectionItems, 0.0f, static_cast<float>(SkinEngine::kMaxCollectionItems)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Each row defines the id c, so each needs a model of its own.
    CModelElementsFixture fresh;
    ASSERT_TRUE(fresh.ParseModel(std::string("<COLLECTION id='c' ") + c.attributes + "/>", false));
    auto* collection = fresh.Find<DataModel::IConstCollection>("c");
    ASSERT_NE(nullptr, collection);
    EXPECT_EQ(c.count, collection->GetCount());
    auto* count = fresh.Find<IConstCaptureParam>("c.count");
    ASSERT_NE(nullptr, count);
    // The parameter carries the limits the count was clamped to. In the first row a count of 5
    // becomes 3 and the range is 1 to 3; without limits the range runs from 0 to
    // kMaxCollectionItems.
    EXPECT_EQ(c.min, count->GetInfo().GetMin());
    EXPECT_EQ(c.max, count->GetInfo().GetMax());
    EXPECT_EQ(static_cast<float>(c.count), count->GetValue());
  }
}

TEST_F(ModelCollectionElements, ForEachFollowsItsSourcesAndLetsGoOfTheirItemsFirst) {
  // A for-each has as many items as its shortest source: min(4, 2) = 2 here, min(4, 6) = 4 once b
  // has grown, and min(1, 6) = 1 after a shrinks. $a_item_id$ is the item of source a at the same
  // index, so fe[1].sum reads a[1].v.
  ASSERT_TRUE(skin.ParseModel("<FOREACH id='fe' collection_id='a;b'>"
                              "  <PARAM_LINK from='$a_item_id$.v' to='$item_id$.sum'/><PARAM id='$item_id$.sum' max='1'/>"
                              "</FOREACH>"
                              "<COLLECTION id='a' count='4'><PARAM id='$item_id$.v' max='1' default='0.75'/></COLLECTION>"
                              "<COLLECTION id='b' count='2'><PARAM id='$item_id$.w'/></COLLECTION>",
                              true));
  EXPECT_EQ(2, Count("fe"));
  EXPECT_EQ(0.75f, skin.Value("fe[1].sum"));
  SetCount("b", 6);
  EXPECT_EQ(4, Count("fe"));
  skin.Set("a[3].v", 0.5f);
  EXPECT_EQ(0.5f, skin.Value("fe[3].sum"));
  // The for-each items that read a[1..3] go with them; nothing is left dangling.
  SetCount("a", 1);
  EXPECT_EQ(1, Count("fe"));
  EXPECT_FALSE(Has("fe[1].sum"));
  skin.Set("a[0].v", 0.125f);
  EXPECT_EQ(0.125f, skin.Value("fe[0].sum"));
  EXPECT_TRUE(skin.Problems().empty());
}

TEST_F(ModelCollectionElements, UnreferencedForEachStillGetsItsSourcesInListOrder) {
  // The unknown sources x and y are reported in list order and then left out, so the count comes
  // from a alone. The parse returns false, yet the for-each it built can still be used.
  EXPECT_FALSE(skin.ParseModel("<COLLECTION id='a' count='3'/><FOREACH id='fe' collection_id='x;a;y'/>", true));
  EXPECT_EQ(3, Count("fe"));
  EXPECT_EQ((Strings{"0:x: Unknown identifier (object does not exist).",
                     "0:y: Unknown identifier (object does not exist).", "0:Fatal error: model parsing failed"}),
            skin.Problems());
}

TEST_F(ModelCollectionElements, MissingAttributesAreErrorsAndTheContentIsStillSkipped) {
  // When the element itself cannot be created, its children must be skipped with it; otherwise
  // inside and inside2 would end up as ordinary parameters of the model. An id that is present but
  // empty is accepted, so the third collection adds no error.
  EXPECT_FALSE(skin.ParseModel("<COLLECTION count='2'><PARAM id='inside'/></COLLECTION>"
                               "<FOREACH><PARAM id='inside2'/></FOREACH>"
                               "<COLLECTION id='' count='2'><PARAM id='$item_id$.p'/></COLLECTION>",
                               false));
  EXPECT_FALSE(Has("inside"));
  EXPECT_FALSE(Has("inside2"));
  EXPECT_TRUE(Has("[1].p"));  // an empty id names items [0], [1] ...
  EXPECT_EQ((Strings{"0:Cannot create collection, id field is empty.",
                     "0:Cannot create \"foreach\" collection, collection_id field is empty.",
                     "0:Fatal error: model parsing failed"}),
            skin.Problems());
}

TEST_F(ModelCollectionElements, NestedCollectionsBuildAndTearDownTheirOwnItems) {
  // item_name gives the inner collection its own placeholder. $item_id$ in its id is still the
  // outer item, and $col$ is the inner one, which leads to names such as rows[1].cols[2].v.
  ASSERT_TRUE(skin.ParseModel("<COLLECTION id='rows' count='2'>"
                              "  <COLLECTION id='$item_id$.cols' item_name='col' count='3'><PARAM id='$col$.v'/></COLLECTION>"
                              "</COLLECTION>",
                              false));
  EXPECT_TRUE(Has("rows[1].cols[2].v"));
  // Removing rows[1] takes the collection inside it along, together with the items that collection
  // had made.
  skin.Set("rows.count", 1);
  EXPECT_FALSE(Has("rows[1].cols"));
  EXPECT_FALSE(Has("rows[1].cols[0].v"));
  EXPECT_TRUE(Has("rows[0].cols[2].v"));
}

// A link of the top model bound to an object of an item is cut when the item
// goes, so that it never writes to (or unsubscribes from) a destroyed object.
// Items, the REPEATs inside them and collections nested in items all draw on
// the one budget of the parse: a few hundred bytes cannot make a million
// objects. Past the budget the parse fails with one error naming the element,
// and an item that goes gives back what it took.
TEST_F(ModelCollectionElements, ItemsAndWhatTheyReplayShareTheBudgetOfTheParse) {
  struct Case {
    const char* name;
    const char* body;
    const char* grown;  // an object of the first item made again after the shrink
  };
  const Case cases[] = {
      {"repeat in items", "<COLLECTION id='c' count='1024'><REPEAT count='100'><PARAM id='$item_id$.p$index$'/></REPEAT>"
                          "</COLLECTION>", "c[0].p99"},
      {"nested collections", "<COLLECTION id='c' count='1024'><COLLECTION id='$item_id$.b' item_name='inner' count='1024'>"
                             "<PARAM id='$inner$.p'/></COLLECTION></COLLECTION>", "c[0].b[5].p"},
  };
  // Far below what the rows ask for, which is 1024 * 100 = 102400 and 1024 * 1024 = 1048576
  // parameters.
  const int limit = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CModelElementsFixture fixture;
    // The limits must be set before the parse. The limit on expanded bytes is left at its maximum,
    // so the element count is what runs out.
    fixture.parser.SetBudgetLimits(limit, Nimbal::Core::InputLimits::kMaxExpandedBytes);
    EXPECT_FALSE(fixture.ParseModel(c.body, false));
    const Strings problems = fixture.Problems();
    ASSERT_EQ(2u, problems.size());
    EXPECT_EQ("0:Fatal error: model parsing failed", problems[1]);
    EXPECT_NE(std::string::npos, problems[0].find(": the skin would create more than 2000 elements from templates, "
                                                  "REPEAT and collections; the rest is ignored"));
    // The error names whichever element came next when the budget ran out, and in the nested row
    // that may be a parameter or a collection.
    EXPECT_TRUE(problems[0].rfind("0:PARAM:", 0) == 0 || problems[0].rfind("0:COLLECTION:", 0) == 0) << problems[0];
    const Nimbal::SkinEngine::CSkinParseBudget& budget = fixture.parser.GetBudget();
    EXPECT_LE(budget.GetElementCount(), limit);
    // Hitting the limit does not undo the work: what was built before it stays in the model.
    EXPECT_GT(fixture.model.GetAllObjects().GetCount(), 100);
    // A parameter and its published sub-objects per element at most.
    EXPECT_LT(fixture.model.GetAllObjects().GetCount(), 6 * limit);

    // Shrinking gives every element back; growing again stays within the budget.
    auto* collection = fixture.Find<DataModel::ICollection>("c");
    ASSERT_NE(nullptr, collection);
    collection->SetCount(0);
    // Elements are counted back as their items are destroyed, so an empty collection holds none of
    // the budget. Without that, repeated shrinking and growing would use it up.
    EXPECT_EQ(0, budget.GetElementCount());
    // Two items of the first row need about 200 elements. Two of the nested row ask for 2 * 1024 =
    // 2048 parameters, which is over 2000 again, so the limit also has to hold outside the parse.
    // The object looked up is in the first item, well before that point.
    collection->SetCount(2);
    EXPECT_NE(nullptr, fixture.model.GetAllObjects().Find(c.grown));
    EXPECT_LE(budget.GetElementCount(), limit);
  }
}

TEST_F(ModelCollectionElements, LinksBoundToItemObjectsAreCutWhenTheItemGoes) {
  ASSERT_TRUE(skin.ParseModel("<PARAM id='master' max='1' default='0.5'/>"
                              "<COLLECTION id='c' count='3'><PARAM id='$item_id$.gain' max='1'/></COLLECTION>"
                              "<PARAM_LINK from='master' to='c[2].gain'/>"
                              "<PARAM_LINK from='c[2].gain' to='master' reverse='false'/>"
                              "<PARAM_LINK from='master' to='c[0].gain'/>",
                              false));
  // The first link, from master to c[2].gain. The pointer is kept across the shrink because the
  // link belongs to the top model and outlives the item; only its target is cleared.
  auto* toItem = skin.model.Link<CCaptureParamLink>(0);
  ASSERT_NE(nullptr, toItem);
  EXPECT_EQ(0.5f, skin.Value("c[2].gain"));

  skin.Set("c.count", 1);
  EXPECT_EQ(nullptr, toItem->GetTarget());
  skin.Set("master", 0.25f);  // would write into the deleted c[2].gain
  // The link to c[0].gain is unaffected, because its item is still there.
  EXPECT_EQ(0.25f, skin.Value("c[0].gain"));

  // Growing again makes a fresh item; the cut link stays cut.
  skin.Set("c.count", 3);
  skin.Set("master", 0.75f);
  // The new c[2].gain starts at 0 and does not follow master, which is at 0.75. Links are not
  // bound again by name.
  EXPECT_EQ(0.0f, skin.Value("c[2].gain"));
}

TEST_F(ModelCollectionElements, PersistentCollectionCountIsSavedAndRestoredWithinItsRange) {
  ASSERT_TRUE(skin.ParseModel("<COLLECTION id='c' count='2' max_count='5' persistent='true'/>", false));
  SkinEngine::CSkinModel::CState state;
  skin.model.GetState(state);
  ASSERT_EQ(1u, state.GetCollectionCountStates().size());
  EXPECT_EQ(2, state.GetCollectionCountStates().front().GetValue());
  // 50 is above max_count, so restoring the state clamps it and the collection ends up with 5
  // items. A stored state is held to the same range as a count in the skin.
  state.GetCollectionCountStates().front().SetValue(50);
  skin.model.SetState(state);
  EXPECT_EQ(5, Count("c"));
}

// ---- Actions and identifier lists ----

TEST_F(ModelCollectionElements, UrlActionsOpenALiteralOrTheCurrentTextOfAString) {
  skin.factory.SetDocumentOpener(&RecordOpen);
  // Single quotes inside arg_url mark a literal address; without them the text is the id of a
  // string object, which may be declared later, as site is here.
  ASSERT_TRUE(skin.ParseModel("<FUNCTION_INVOKE_ACTION id='fixed' function='OpenUrl' arg_url=\"'http://a.example/'\"/>"
                              "<FUNCTION_INVOKE_ACTION id='byId' function='OpenUrl' arg_url='site'/>"
                              "<STRING id='site' default='http://b.example/'/>"
                              "<FUNCTION_INVOKE_ACTION id='unsafe' function='OpenUrl' arg_url=\"'file:///etc/passwd'\"/>",
                              false));
  Run("fixed");
  Run("byId");
  skin.Find<ICaptureString>("site")->SetValue("mailto:x@example.org");
  // The string is read when the action runs, not when it is parsed, so the same action now opens
  // the new text.
  Run("byId");
  Run("unsafe");
  // The file address is missing from the list: it never reaches the opener, and it accounts for
  // the one problem reported.
  EXPECT_EQ((Strings{"http://a.example/", "http://b.example/", "mailto:x@example.org"}), g_opened);
  EXPECT_EQ(1u, skin.Problems().size());
}

TEST_F(ModelCollectionElements, UrlActionErrorsAndTheDefaultOpenerRefuses) {
  struct Case {
    const char* element;
    const char* problem;
  };
  // Function names are case-sensitive, so openurl is unknown.
  const Case cases[] = {
      {"<FUNCTION_INVOKE_ACTION function='OpenUrl' arg_url=\"'http://x/'\"/>",
       "0:Cannot create action, id field is empty."},
      {"<FUNCTION_INVOKE_ACTION id='a' arg_url=\"'http://x/'\"/>",
       "0:Cannot create action, 'function' field is empty."},
      {"<FUNCTION_INVOKE_ACTION id='a' function='openurl' arg_url=\"'http://x/'\"/>", "0:openurl: unkown function"},
      {"<FUNCTION_INVOKE_ACTION id='a' function='OpenUrl'/>", "0:Cannot create action, 'file_name' field is empty."},
      // A lone quote is an identifier, and here an unknown one.
      {"<FUNCTION_INVOKE_ACTION id='a' function='OpenUrl' arg_url=\"'\"/>",
       "0:': Unknown identifier (object does not exist)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    CModelElementsFixture fresh;
    EXPECT_FALSE(fresh.ParseModel(c.element, false));
    ASSERT_FALSE(fresh.Problems().empty());
    // Only the first problem is compared, since a failed parse may add a closing fatal error after
    // it. The check for an empty list has to come first, because front() on an empty vector is
    // undefined.
    EXPECT_EQ(c.problem, fresh.Problems().front());
  }

  // No opener given: nothing is opened and the refusal is reported.
  ASSERT_TRUE(skin.ParseModel("<FUNCTION_INVOKE_ACTION id='a' function='OpenUrl' arg_url=\"'http://x.example/'\"/>",
                              false));
  Run("a");
  EXPECT_TRUE(g_opened.empty());
  EXPECT_EQ((Strings{"0:'http://x.example/': address could not be opened."}), skin.Problems());
}

TEST_F(ModelCollectionElements, IdentifierListsAreReferencedInFullButRecordedByElement) {
  // Ids in either attribute count as references in the pre-parse, but each element records one
  // attribute: PERSISTENT_OBJECTS takes param_ids and EXPOSED_OBJECTS takes object_ids. So s
  // exists without being persistent, and p exists without being exposed.
  ASSERT_TRUE(skin.ParseModel("<PERSISTENT_OBJECTS param_ids='p;q' object_ids='s'/>"
                              "<EXPOSED_OBJECTS param_ids='p'/><EXPOSED_OBJECTS object_ids='q;s'/>"
                              "<PARAM id='p'/><PARAM id='q'/><STRING id='s'/>",
                              true));
  // Both lists were referred to in the pre-parse, so all three exist.
  EXPECT_TRUE(Has("s"));
  EXPECT_TRUE(skin.model.GetPersistentObjects().Find("p"));
  EXPECT_TRUE(skin.model.GetPersistentObjects().Find("q"));
  EXPECT_FALSE(skin.model.GetPersistentObjects().Find("s"));
  EXPECT_FALSE(skin.model.GetExposedObjects().Find("p"));
  EXPECT_TRUE(skin.model.GetExposedObjects().Find("q"));
  EXPECT_TRUE(skin.model.GetExposedObjects().Find("s"));
}

}  // namespace
