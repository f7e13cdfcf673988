/*
 * Parses small MODEL bodies and checks how links, connections, animators and multi-links find
 * their ends, and what is logged when they can't. A test writes a body through the fixture, parses
 * it with or without the pre-parse, then compares parameter values and the list of problems.
 * Elements queue their lookups while the body is read and the lookups run afterwards, so an end
 * may be declared after the link that names it. For the same reason a bad attribute is logged
 * before a failed lookup, wherever the two stand in the body. Problem lists are compared whole, so
 * order and wording both count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/DataModel/Objects/CaptureParamConnection.h"
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "skin/ModelElementsTestSupport.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::SkinEngine::CSkinModelFactory;
using NimbalTest::CModelElementsFixture;

namespace {

// The assertions write expected lists as (Strings{...}); without the outer parentheses the
// preprocessor would split the list at its commas.
typedef std::vector<std::string> Strings;
// Ends the problem list of a failed parse, once, however many elements failed before it.
const char kFatal[] = "0:Fatal error: model parsing failed";

class ModelLinkElements : public ::testing::Test {
protected:
  // Googletest builds a new object for each test, so ids such as a and b can be reused without
  // meeting objects of another test.
  CModelElementsFixture skin;
};

// ---- Link phase ----

TEST_F(ModelLinkElements, LinkEndsDeclaredLaterConnectAndAWrongKindTargetIsRefused) {
  EXPECT_FALSE(skin.ParseModel("<PARAM_LINK from='a' to='b'/><PARAM_LINK from='a' to='f'/>"
                               "<PARAM_LINK from='ghost' to='c'/><PARAM_LINK from='ghost' to='c'/>"
                               "<PARAM_LINK from='a' to='c'/>"
                               "<PARAM id='a' max='10' default='3'/><PARAM id='b' max='10'/><PARAM id='c' max='10'/>"
                               "<FORMULA_PARAM id='f' formula='a'/>",
                               false));
  // The first link carries the default of a across as soon as both ends are connected; no Set is
  // needed.
  EXPECT_EQ(3.0f, skin.Value("b"));
  EXPECT_EQ(3.0f, skin.Value("c"));  // the commands after the failures still ran
  // Links whose lookup failed stay in the model, so the indexes follow the order of the elements.
  ASSERT_EQ(5u, skin.model.links.size());
  // Index 1 is the link from a to f. A formula parameter is read-only, so it is refused as a
  // target and the link is left without one.
  EXPECT_EQ(nullptr, skin.model.Link<CCaptureParamLink>(1)->GetTarget());
  // Both links from ghost report it: a repeated failure is not merged into one message.
  EXPECT_EQ((Strings{"0:f: Unknown parameter identifier (wrong object type).",
                     "0:ghost: Unknown identifier (object does not exist).",
                     "0:ghost: Unknown identifier (object does not exist).", kFatal}),
            skin.Problems());
  // The parse returned false, yet the model is left enabled with the links that did connect.
  EXPECT_TRUE(skin.model.IsEnabled());
}

// Stand-in for a FOREACH collection: files each collection it is given.
class CForEach {
public:
  // Filing the count beside the id shows which object the command passed on, not only that it ran.
  void AddCollection(const char* id, DataModel::IConstCollection& collection) {
    filed.push_back(std::string(id) + "=" + std::to_string(collection.GetCount()));
  }
  std::vector<std::string> filed;
};

// The least that a collection lookup can find: a fixed count and two events that are never raised
// here.
class CCollection : public virtual DataModel::IConstCollection {
public:
  int GetCount() const override { return 4; }
  void Disconnect() override {}
  Core::TArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }
  Core::CEventProvider& GetChangedEvent() override { return m_changed; }

private:
  Core::TArgEventProvider<int> m_countChanged;
  Core::CEventProvider m_changed;
};

// The failed lookup of p is logged ahead of the one of ghost, although the link stands first in
// the body: the whole pre-link queue runs before the links do.
TEST_F(ModelLinkElements, CollectionsAreLookedUpInThePreLinkQueueBeforeTheLinks) {
  // This kind of command passes its member the id as well as the object, and the object by
  // reference, so the member is not reached without one.
  typedef SkinEngine::TConnectByRefWithIdCommand<CForEach, DataModel::IConstCollection> CCollectionCommand;
  CForEach forEach;
  // Put into the model before the parse, so list is found although no element of the body declares
  // it.
  EXPECT_TRUE(skin.model.AddCollection("list", static_cast<DataModel::IConstCollection*>(new CCollection()), true));
  // The queued commands keep the address of forEach, so it has to outlive the parse that runs
  // them.
  skin.factory.AddElement({"EACH", {}, {}, [&forEach](CSkinModelFactory& factory, const IConstNamedAttributes&) {
                             // Queued after the link of the element before it, run before it.
                             factory.AddPreLinkCommand(new CCollectionCommand(
                                 factory.GetDictionary(), &forEach, &CForEach::AddCollection, "list"));
                             // The body declares p as a PARAM, so an object is found but of the
                             // wrong kind, and nothing is filed for it.
                             factory.AddPreLinkCommand(new CCollectionCommand(
                                 factory.GetDictionary(), &forEach, &CForEach::AddCollection, "p"));
                             return true;
                           },
                           {}});
  EXPECT_FALSE(skin.ParseModel("<PARAM_LINK from='ghost' to='p'/><EACH/><PARAM id='p' max='1'/>", false));
  EXPECT_EQ((Strings{"list=4"}), forEach.filed);
  EXPECT_EQ((Strings{"0:p: Unknown read only collection identifier (wrong object type).",
                     "0:ghost: Unknown identifier (object does not exist).", kFatal}),
            skin.Problems());
}

TEST_F(ModelLinkElements, CommandRunsItsMemberOnlyForAFoundObject) {
  SkinEngine::CDynamicObjectsDictionary silent(nullptr);  // no log: failures are silent
  CCaptureParamLink link;
  // Building a command with an unknown id is no error in itself; the lookup and its result belong
  // to Execute.
  SkinEngine::TConnectCommand<CCaptureParamLink, IConstCaptureParam> missing(&silent, &link,
                                                                            &CCaptureParamLink::SetSource, "a");
  EXPECT_FALSE(missing.Execute());
  EXPECT_EQ(nullptr, link.GetSource());
  EXPECT_STREQ("a", missing.GetId());

  EXPECT_TRUE(skin.ParseModel("<PARAM id='a' max='1'/>", false));
  // Here the dictionary is that of the parsed model, so the same member and id now succeed.
  SkinEngine::TConnectCommand<CCaptureParamLink, IConstCaptureParam> found(&skin.model.GetAllObjects(), &link,
                                                                          &CCaptureParamLink::SetSource, "a");
  EXPECT_TRUE(found.Execute());
  EXPECT_EQ(skin.Find<IConstCaptureParam>("a"), link.GetSource());
  // The link is a local while a lives on in the fixture's model, so they are detached before the
  // link goes out of scope.
  link.Disconnect();
}

// ---- Single links ----

TEST_F(ModelLinkElements, MissingLinkEndIsReportedInBothPassesAndCreatesNothing) {
  // STRING_LINK lacks both attributes but only the missing to is reported: it is checked first,
  // and one message is enough to refuse the element.
  EXPECT_FALSE(skin.ParseModel("<PARAM_LINK from='a'/><CURVE_LINK to='b'/><STRING_LINK/>"
                               "<PARAM_CONNECTION id1='a'/><PARAM id='a' max='1' persistent='true'/>",
                               true));
  const Strings once = {"0:PARAM_LINK: invalid link, missing to attribute.",
                        "0:CURVE_LINK: invalid link, missing from attribute.",
                        "0:STRING_LINK: invalid link, missing to attribute.",
                        "0:PARAM_CONNECTION: invalid connection, missing id2 attribute."};
  // The pre-parse logs the four messages and the parse logs them again, followed by one fatal
  // line: nine entries in all.
  Strings expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  expected.push_back(kFatal);
  EXPECT_EQ(expected, skin.Problems());
  // A missing attribute stops the link from being made at all, whereas a failed lookup leaves an
  // unconnected link behind.
  EXPECT_TRUE(skin.model.links.empty());
}

TEST_F(ModelLinkElements, LinkFormulaWinsOverItsResponseCurve) {
  EXPECT_FALSE(skin.ParseModel("<PARAM_LINK from='a' to='b' formula='y * 2' variable='y' response_curve='exp'/>"
                               "<PARAM_LINK from='a' to='c' formula='x +'/>"
                               "<PARAM id='a' max='10' default='3'/><PARAM id='b' max='10'/><PARAM id='c' max='10'/>",
                               false));
  // The variable attribute names the formula's input, so y is 3 and the result 3 * 2 = 6; the exp
  // curve has no part in it.
  EXPECT_EQ(6.0f, skin.Value("b"));
  // The broken formula is reported; the link still connects with its own transfer.
  EXPECT_EQ(3.0f, skin.Value("c"));
  // A link that works without its formula still makes the whole parse return false.
  EXPECT_EQ((Strings{"0:Cannot create curve for link, invalid formula.", kFatal}), skin.Problems());
}

// The pre-parse is off, so no names have been collected, and the properties are there although no
// element of this body refers to them. They start from the attributes; L has no mode attribute and
// starts at 0.
TEST_F(ModelLinkElements, LinkPropertiesArePublishedWhenReferredTo) {
  EXPECT_TRUE(skin.ParseModel("<PARAM_LINK id='L' from='a' to='b' reverse='true' enabled='false'/>"
                              "<PARAM_ANIMATED_LINK id='T' from='a' to='b' refresh_time_ms='20' enabled='false'/>"
                              "<PARAM_CONNECTION id='C' id1='a' id2='b' mode='diff' enabled='false'/>"
                              "<PARAM id='a' max='1'/><PARAM id='b' max='1'/>",
                              false));
  EXPECT_EQ(0.0f, skin.Value("L.enabled"));
  EXPECT_EQ(1.0f, skin.Value("L.reverse"));
  EXPECT_EQ(0.0f, skin.Value("L.mode"));
  EXPECT_EQ(1.0f, skin.Value("C.mode"));
  EXPECT_EQ(20.0f, skin.Value("T.refresh_time_ms"));
  EXPECT_EQ(0.0f, skin.Value("T.enabled"));

  CCaptureParamLink* link = skin.model.Link<CCaptureParamLink>(0);
  ASSERT_NE(nullptr, link);
  // 0.4 switches diff mode on and reads back as 1. The value is not rounded to the nearest whole
  // number, which would give 0.
  skin.Set("L.mode", 0.4f);
  EXPECT_TRUE(link->IsDiffMode());
  EXPECT_EQ(1.0f, skin.Value("L.mode"));
  // The published parameter drives the link itself and is not just a copy of its attribute.
  skin.Set("L.enabled", 1.0f);
  EXPECT_TRUE(link->IsEnabled());
}

// With the pre-parse on, names that elements refer to are collected first. Only M.mode is used as
// a link end, so it is the one property created.
TEST_F(ModelLinkElements, PropertiesNobodyRefersToAreNotPublished) {
  EXPECT_TRUE(skin.ParseModel("<PARAM_LINK id='L' from='a' to='b'/><PARAM_LINK id='M' from='a' to='b'/>"
                              "<PARAM id='a' max='1'/><PARAM id='b' max='1'/>"
                              "<PARAM_LINK from='M.mode' to='b'/>",
                              true));
  // M.enabled is missing although M.mode exists: the choice is made for each property, not for the
  // element as a whole.
  for (const char* name : {"L.enabled", "L.reverse", "L.mode", "M.enabled"}) {
    EXPECT_EQ(nullptr, skin.model.GetAllObjects().Find(name)) << name;
  }
  EXPECT_NE(nullptr, skin.Find<ICaptureParam>("M.mode"));
}

// The property name is the id followed by .mode, so an empty id leaves just the suffix.
TEST_F(ModelLinkElements, EmptyIdPublishesDotMode) {
  EXPECT_TRUE(skin.ParseModel("<PARAM_LINK id='' from='a' to='b' mode='diff'/><PARAM id='a' max='1'/>"
                              "<PARAM id='b' max='1'/>",
                              false));
  EXPECT_EQ(1.0f, skin.Value(".mode"));
  // The enabled property is treated differently from mode: it is not published under an empty id,
  // even without a pre-parse.
  EXPECT_EQ(nullptr, skin.model.GetAllObjects().Find(".enabled"));
}

// The second end of each pair stops at 5, so setting the first to 8 shows whether the constraint
// holds.
TEST_F(ModelLinkElements, ConnectionKeepsItsConstraintUnlessTurnedOff) {
  EXPECT_TRUE(skin.ParseModel("<PARAM_CONNECTION id1='a' id2='b'/><PARAM_CONNECTION id1='c' id2='d' constraint='no'/>"
                              "<PARAM_CONNECTION id1='e' id2='f' constraint='false'/>"
                              "<PARAM id='a' max='10'/><PARAM id='b' max='5'/><PARAM id='c' max='10'/>"
                              "<PARAM id='d' max='5'/><PARAM id='e' max='10'/><PARAM id='f' max='5'/>",
                              false));
  for (const char* id : {"a", "c", "e"}) skin.Set(id, 8.0f);
  EXPECT_EQ(5.0f, skin.Value("b"));
  EXPECT_EQ(5.0f, skin.Value("a"));  // the clamped side pushes back
  // The value no does not turn the constraint off, so c is pushed back just as a is.
  EXPECT_EQ(5.0f, skin.Value("c"));
  // With constraint='false' the ends may differ: e keeps 8 while f is clamped to 5.
  EXPECT_EQ(8.0f, skin.Value("e"));
  EXPECT_EQ(5.0f, skin.Value("f"));
}

// An empty param_id and a missing id give the same message, so only the order tells the two
// elements apart.
TEST_F(ModelLinkElements, AnimatorNeedsBothIds) {
  EXPECT_FALSE(skin.ParseModel("<PARAM_ANIMATOR id='anim' param_id=''/><PARAM_ANIMATOR param_id='p'/>"
                               "<PARAM_ANIMATOR id='glide' param_id='p' duration_ms='0'/><PARAM id='p' max='1'/>",
                               false));
  EXPECT_EQ((Strings{"0:Cannot create parameter animator, id field is empty.",
                     "0:Cannot create parameter animator, id field is empty.", kFatal}),
            skin.Problems());
  EXPECT_EQ(nullptr, skin.model.GetAllObjects().Find("anim"));
  // With a duration of 0 the target has the value at once, so the test need not wait for an
  // animation.
  skin.Set("glide", 0.75f);
  EXPECT_EQ(0.75f, skin.Value("p"));
}

// ---- Multi-links ----

TEST_F(ModelLinkElements, MultiLinkQueuesSourcesThenTargetsAsWritten) {
  // An empty to counts as a missing one. That link is refused while the body is read, so x and y
  // are never looked up.
  EXPECT_FALSE(skin.ParseModel("<PARAM_MULTI_LINK from='a;b' to='c'/><STRING_MULTI_LINK from='x; y' to=''/>"
                               "<STRING_MULTI_LINK from='s; t' to='u'/>",
                               false));
  // The list is split at semicolons and not trimmed: 's; t' gives s and a second id that starts
  // with a space, which is what the log shows.
  EXPECT_EQ((Strings{"0:STRING_MULTI_LINK: invalid link, missing to attribute.",
                     "0:a: Unknown identifier (object does not exist).",
                     "0:b: Unknown identifier (object does not exist).",
                     "0:c: Unknown identifier (object does not exist).",
                     "0:s: Unknown identifier (object does not exist).",
                     "0: t: Unknown identifier (object does not exist).",
                     "0:u: Unknown identifier (object does not exist).", kFatal}),
            skin.Problems());
}

// The list yields four ids: p1, ghost, an empty one and p2. The empty one is looked up like the
// others, hence the message with nothing before its colon.
TEST_F(ModelLinkElements, MultiLinkWithOneMissingSourceStillMixesTheOthers) {
  EXPECT_FALSE(skin.ParseModel("<PARAM_MULTI_LINK from='p1;ghost;;p2' to='t' mux_function='max'/>"
                               "<PARAM_MULTI_LINK to='t'/>"
                               "<PARAM id='p1' max='10' default='2'/><PARAM id='p2' max='10' default='7'/>"
                               "<PARAM id='t' max='10'/>",
                               false));
  EXPECT_EQ(7.0f, skin.Value("t"));
  // The 7 could have come from p2 alone; raising p1 to 9 proves that the source before the missing
  // one is connected too.
  skin.Set("p1", 9.0f);
  EXPECT_EQ(9.0f, skin.Value("t"));
  EXPECT_EQ((Strings{"0:PARAM_MULTI_LINK: invalid link, missing from attribute.",
                     "0:ghost: Unknown identifier (object does not exist).",
                     "0:: Unknown identifier (object does not exist).", kFatal}),
            skin.Problems());
}

// Sources are looked up as read-only objects and targets as writable ones, so the formula curve f
// is refused as a target with a message that lacks the words read only.
TEST_F(ModelLinkElements, MultiLinkLooksUpEndsOfItsOwnKind) {
  EXPECT_FALSE(skin.ParseModel("<CURVE_MULTI_LINK from='p' to='c'/><STRING_MULTI_LINK from='s' to='p'/>"
                               "<CURVE_MULTI_LINK from='c' to='f'/>"
                               "<PARAM id='p' max='1'/><CURVE id='c'/><STRING id='s'/>"
                               "<FORMULA_CURVE id='f' formula='x'/>",
                               false));
  EXPECT_EQ((Strings{"0:p: Unknown read only curve identifier (wrong object type).",
                     "0:p: Unknown string identifier (wrong object type).",
                     "0:f: Unknown curve identifier (wrong object type).", kFatal}),
            skin.Problems());
}

TEST_F(ModelLinkElements, MultiLinkTriggerConditionThresholdsAndEnabled) {
  EXPECT_TRUE(skin.ParseModel("<PARAM_MULTI_LINK from='a' to='modify' trigger_condition='modify'/>"
                              "<PARAM_MULTI_LINK from='a' to='other' trigger_condition='Modify'/>"
                              "<PARAM_MULTI_LINK from='w' to='windowed' trigger_min='0.5'/>"
                              "<PARAM_MULTI_LINK id='M' from='a' to='off' enabled='false'/>"
                              "<PARAM id='a' max='1' default='0.25'/><PARAM id='w' max='1'/>"
                              "<PARAM id='modify' max='1'/><PARAM id='other' max='1'/>"
                              "<PARAM id='windowed' max='1'/><PARAM id='off' max='1'/>",
                              false));
  // Only "modify" keeps the link from pushing when its ends are added.
  EXPECT_EQ(0.0f, skin.Value("modify"));
  // The comparison is case-sensitive: Modify is not modify, so this link pushes 0.25 when
  // connected.
  EXPECT_EQ(0.25f, skin.Value("other"));
  // A change of a does reach the link that held back at first.
  skin.Set("a", 0.5f);
  EXPECT_EQ(0.5f, skin.Value("modify"));

  // 0.2 lies below the trigger_min of 0.5 and is held back, so the target keeps its 0; 0.7 passes.
  skin.Set("w", 0.2f);
  EXPECT_EQ(0.0f, skin.Value("windowed"));
  skin.Set("w", 0.7f);
  EXPECT_EQ(0.7f, skin.Value("windowed"));

  EXPECT_EQ(0.0f, skin.Value("off"));
  EXPECT_EQ(0.0f, skin.Value("M.enabled"));
  // Enabling pushes the present value of a, 0.5, without waiting for a to change again.
  skin.Set("M.enabled", 1.0f);
  EXPECT_EQ(0.5f, skin.Value("off"));
}

}  // namespace
