/*
 * Parses small model texts with a few simple elements and checks what the factory leaves in the
 * model, the log and its command queues. The pre-parse handlers of P, LINK and PERSIST record
 * which ids are wanted, the parse handlers then create only those parameters, and links wait in a
 * queue until MODEL closes, so elements may come in any order. The tests vary this path: no
 * pre-parse, a separate one, a failing one, unknown ids, a model that publishes into another, and
 * refresh times. The model may end up enabled even when the parse reports failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "skin/ModelFactoryTestSupport.h"
#include "support/EventRecorder.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Containers::CNamedAttributes;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::IMessageLog;
using Nimbal::SkinEngine::CSkinModel;
using Nimbal::SkinEngine::CSkinModelFactory;
using Nimbal::SkinEngine::FindObject;
using NimbalTest::CModelFixture;

namespace {

typedef std::vector<std::string> Strings;

// Wraps a lambda as a link command. The factory takes over the pointer and deletes it, and the
// optional counter makes that visible; the counter must outlive the command.
class CFunctionLinkCommand : public CSkinModelFactory::ILinkCommand {
public:
  CFunctionLinkCommand(std::function<bool()> action, int* deletions = nullptr)
      : m_action(std::move(action)), m_deletions(deletions) {}
  ~CFunctionLinkCommand() override {
    if (m_deletions) ++*m_deletions;
  }
  // A false result is passed on and fails the whole parse, but the remaining commands still run.
  bool Execute() override { return m_action(); }

private:
  std::function<bool()> m_action;
  int* m_deletions;
};

// The same idea for the collection count queue, whose commands return nothing and so cannot fail a
// parse.
class CFunctionCommand : public Core::ICommand {
public:
  explicit CFunctionCommand(std::function<void()> action) : m_action(std::move(action)) {}
  void Execute() override { m_action(); }

private:
  std::function<void()> m_action;
};

// Stand-ins for the real MODEL elements, built the way those are: a parameter
// created only when referred to, and a link whose ends are looked up at the
// MODEL close.
bool PreParseParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // Makes an id wanted only when its own attributes ask for persistence or exposure; a plain
  // parameter has to be referred to by another element.
  factory.ReferencePersistentOrExposedId(attributes);
  return true;
}

bool ParseParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  const int flags = factory.GetExposure()->GetParamFlags(id);
  // No flags means that nobody wants this parameter. That is a success, since returning false
  // would fail the parse for an element that was rightly skipped.
  if (flags == 0) return true;
  CCaptureParam* param = new CCaptureParam();
  bool result = factory.ReadParamInfo(param->GetParamInfo(), attributes, nullptr);
  // Comes after ReadParamInfo, so a max attribute on the element is overridden and the maximum is
  // 1 in these tests.
  param->GetParamInfo().SetMax(1.0f);
  // Without a value attribute the parameter starts at 0, so a later 0.5 in "b" can only have come
  // through the link.
  param->SetValue(CNamedAttributes::GetFloatAttribute(attributes, "value", 0.0f));
  // AddParam stands on the left of && so that it runs even when the attributes were refused; the
  // other way round, the new parameter would not reach the model.
  result = factory.GetModel()->AddParam(id, param, flags, true) && result;
  factory.RecordPersistentAndExposed(id, attributes);
  return result;
}

// Asks for both ends of the link. The pre-parse covers the file before anything is created, so
// this works even for parameters declared after the link.
bool PreParseLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  factory.ExposeAttributeId(attributes, "from");
  factory.ExposeAttributeId(attributes, "to");
  return true;
}

bool ParseLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
  // The ids are shared with the queued command, which runs after this function has returned; plain
  // locals captured by reference would be gone by then.
  auto from = std::make_shared<Core::CCharString>();
  auto to = std::make_shared<Core::CCharString>();
  if (!factory.ReadLinkIds(attributes, *from, *to)) return false;
  // Holding the factory by reference works because it owns the queue and so outlives the command.
  factory.AddLinkCommand(new CFunctionLinkCommand([&factory, from, to]() {
    // Both ends are looked up before either is tested. The source needs only the readable
    // interface, the target the writable one, so a read-only object cannot be a target.
    auto* source = FindObject<IConstCaptureParam>(factory.GetDictionary(), *from, true);
    auto* target = FindObject<ICaptureParam>(factory.GetDictionary(), *to, true);
    if (!source || !target) return false;
    // Copies the value once when MODEL closes; later changes of the source do not follow.
    target->SetValue(source->GetValue());
    return true;
  }));
  return true;
}

// In these entries the second slot is the pre-parse handler and the fourth the parse handler; the
// empty braces leave the other two without one.
void AddTestElements(CSkinModelFactory& factory) {
  factory.AddElement({"P", &PreParseParam, {}, &ParseParam, {}});
  factory.AddElement({"LINK", &PreParseLink, {}, &ParseLink, {}});
  // The listed ids are referred to in the pre-parse, so that the parameters exist by the time they
  // are to be made persistent.
  factory.AddElement({"PERSIST", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
                        f.ReferenceIdList(a.GetAttribute("ids"));
                        return true;
                      },
                      {},
                      [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
                        f.AddPersistentId(a.GetAttribute("ids"));
                        return true;
                      },
                      {}});
}

class ModelFactory : public ::testing::Test {
protected:
  ModelFactory() { AddTestElements(skin.factory); }
  bool Has(const char* id) { return skin.model.GetAllObjects().Find(id) != nullptr; }
  // Uses -999 for an absent parameter, because 0 is the ordinary starting value and would hide the
  // difference.
  float Value(const char* id) {
    auto* param = FindObject<IConstCaptureParam>(&skin.model.GetAllObjects(), id, false);
    return param ? param->GetValue() : -999.0f;
  }

  CModelFixture skin;
};

// The link comes first on purpose, and "c" is named by no other element, so it should appear only
// when everything is created.
const char kThreeParamsAndALink[] =
    "<LINK from='a' to='b'/><P id='a' value='0.5'/><P id='b'/><P id='c'/>";

TEST_F(ModelFactory, PreParseCreatesOnlyWhatIsReferredTo) {
  EXPECT_TRUE(skin.ParseModel(kThreeParamsAndALink, true));
  EXPECT_TRUE(Has("a"));
  EXPECT_TRUE(Has("b"));
  EXPECT_FALSE(Has("c"));
  EXPECT_FALSE(Has("a.info"));
  // The link was declared before its ends and still connected at the close.
  EXPECT_EQ(0.5f, Value("b"));
  EXPECT_TRUE(skin.model.IsEnabled());
  // The full log fixes the order of the phases: one pre-parse, one parse, then the stages of the
  // link phase.
  EXPECT_EQ((Strings{"Pre-Parsing the model...", "Skipping 'MODEL': unknown tag", "Parsing the model...",
                     "Pre-Linking objects (managing dynamic collections)...", "Setting up collections count...",
                     "Linking objects...", "Storing objects information...", "Cleaning..."}),
            skin.Messages(IMessageLog::kInformation));
}

TEST_F(ModelFactory, WithoutPreParseEverythingIsCreated) {
  EXPECT_TRUE(skin.ParseModel(kThreeParamsAndALink, false));
  // Without a pre-parse the sub-objects such as "a.info" exist too, where the selective parse
  // created only "a" itself.
  for (const char* id : {"a", "b", "c", "a.info", "a.default", "a.min", "a.max"}) EXPECT_TRUE(Has(id)) << id;
  EXPECT_EQ(0.5f, Value("b"));
}

TEST_F(ModelFactory, ParseAfterPreParseDoesNotPreParseAgainAndRefersToEverything) {
  const std::string path = skin.WriteModel(kThreeParamsAndALink);
  EXPECT_TRUE(skin.factory.PreParse(path.c_str()));
  EXPECT_TRUE(skin.factory.IsPreParsed());
  EXPECT_FALSE(Has("a"));
  // The true asks for a pre-parse, but the earlier one still counts, so none is run. "c" is
  // created all the same, which shows that the parse did not limit itself to the references to "a"
  // and "b".
  EXPECT_TRUE(skin.factory.Parse(path.c_str(), true));
  EXPECT_TRUE(Has("c"));
  EXPECT_FALSE(skin.factory.IsPreParsed());  // reset by the link phase
  const Strings info = skin.Messages(IMessageLog::kInformation);
  EXPECT_EQ(1, std::count(info.begin(), info.end(), "Pre-Parsing the model..."));
}

TEST_F(ModelFactory, NewFactoryReadsAModelInTheParsersOwnPass) {
  // As inside a GUI skin: the parser runs, the factory only handles MODEL elements.
  skin.model.GetExposure().AddReference("b");
  // Goes straight to the parser, so Parse() never adds its own references and only "b", added
  // above, is created.
  EXPECT_TRUE(skin.parser.ParseFile(skin.WriteModel("<P id='a'/><P id='b' value='1'/>").c_str()));
  EXPECT_FALSE(Has("a"));
  EXPECT_EQ(1.0f, Value("b"));
  EXPECT_TRUE(skin.model.IsEnabled());
}

TEST_F(ModelFactory, FailedPreParseStopsBeforeCreatingAnything) {
  // Fails in the pre-parse but would succeed in the parse, so a failure can only come from the
  // first pass.
  skin.factory.AddElement({"BAD", [](CSkinModelFactory&, const IConstNamedAttributes&) { return false; }, {},
                           [](CSkinModelFactory&, const IConstNamedAttributes&) { return true; }, {}});
  // "a" is persistent and would therefore be created by a second pass; its absence proves that
  // none took place.
  EXPECT_FALSE(skin.ParseModel("<P id='a' persistent='true'/><BAD/>", true));
  EXPECT_FALSE(Has("a"));
  EXPECT_FALSE(skin.model.IsEnabled());
  EXPECT_EQ((Strings{"0:Fatal error: model parsing failed"}), skin.Problems());
}

TEST_F(ModelFactory, MissingIdentifierFailsTheParseButTheModelIsCompleteAndEnabled) {
  // The first link fails on "ghost", the second copies 0.25 from "a" to "b", so one bad link does
  // not stop the next.
  EXPECT_FALSE(skin.ParseModel("<LINK from='ghost' to='b'/><LINK from='a' to='b'/><P id='a' value='0.25'/><P id='b'/>",
                               true));
  EXPECT_EQ(0.25f, Value("b"));  // later commands still ran
  EXPECT_TRUE(skin.model.IsEnabled());
  EXPECT_EQ((Strings{"0:ghost: Unknown identifier (object does not exist).", "0:Fatal error: model parsing failed"}),
            skin.Problems());
}

TEST_F(ModelFactory, LinkPhaseRunsTheThreeQueuesInOrderAndEmptiesThem) {
  int deletions = 0;
  skin.factory.AddElement(
      {"ORDER", {}, {}, [&](CSkinModelFactory& f, const IConstNamedAttributes&) {
         // The commands below copy this lambda with [=], since they run after the handler has
         // returned; it refers to the factory, which is still alive then.
         auto note = [&f](const char* text) { f.Log(IMessageLog::kInformation, text); };
         f.AddLinkCommand(new CFunctionLinkCommand([=]() { note("link 1"); return true; }, &deletions));
         f.AddCollectionCountCommand(new CFunctionCommand([=]() { note("count"); }));
         // Queued after a link and a count command but logged first, because the queue decides the
         // order and not the moment of adding. Its false result fails the parse without stopping
         // the later queues.
         f.AddPreLinkCommand(new CFunctionLinkCommand([=]() { note("pre-link"); return false; }, &deletions));
         f.AddLinkCommand(new CFunctionLinkCommand([=]() { note("link 2"); return true; }, &deletions));
         return true;
       },
       {}});
  // A pre-link command's false fails the result; the model is enabled all the same.
  EXPECT_FALSE(skin.ParseModel("<ORDER/>", false));
  // Two links and one pre-link carry the counter. The count command has none, so three deletions
  // mean that both counted queues were emptied.
  EXPECT_EQ(3, deletions);
  EXPECT_EQ((Strings{"Parsing the model...", "Pre-Linking objects (managing dynamic collections)...", "pre-link",
                     "Setting up collections count...", "count", "Linking objects...", "link 1", "link 2",
                     "Storing objects information...", "Cleaning..."}),
            skin.Messages(IMessageLog::kInformation));
  EXPECT_TRUE(skin.model.IsEnabled());
}

TEST_F(ModelFactory, UnrunCommandsAreDestroyedWithTheFactory) {
  int deletions = 0;
  {
    CModelFixture other;
    other.factory.AddLinkCommand(new CFunctionLinkCommand([]() { return true; }, &deletions));
    other.factory.AddPreLinkCommand(new CFunctionLinkCommand([]() { return true; }, &deletions));
    // Deletes the two waiting commands at once, while the command added afterwards is left for the
    // destructor at the end of the block.
    other.factory.Clear();
    EXPECT_EQ(2, deletions);
    other.factory.AddLinkCommand(new CFunctionLinkCommand([]() { return true; }, &deletions));
  }
  EXPECT_EQ(3, deletions);
}

TEST_F(ModelFactory, PersistenceAndExposureProblemsAreWarningsOnly) {
  // "a" becomes persistent through its own attribute, so naming it again in PERSIST is a
  // duplicate, and "ghost" does not exist. Both give a warning and the parse still succeeds.
  EXPECT_TRUE(skin.ParseModel("<P id='a' persistent='true' exposed='true'/><PERSIST ids='a'/><PERSIST ids='ghost'/>",
                              true));
  EXPECT_NE(nullptr, skin.model.GetPersistentObjects().Find("a"));
  EXPECT_NE(nullptr, skin.model.GetExposedObjects().Find("a"));
  EXPECT_EQ((Strings{"1:a: cannot make object persistent (already persistent or unknown object).",
                     "1:ghost: cannot make object persistent (already persistent or unknown object)."}),
            skin.Problems());
  // The collected id list is empty after the parse, so a following parse does not start with old
  // ids.
  EXPECT_STREQ("", skin.factory.GetPersistentIds());
}

TEST_F(ModelFactory, ExposingAnUnknownObjectWarns) {
  skin.factory.AddElement({"EXPOSE", {}, {}, [](CSkinModelFactory& f, const IConstNamedAttributes&) {
                             // Names the id in the parse only, so nothing could have created it
                             // and the unknown object branch is reached.
                             f.AddExposedId("nobody");
                             return true;
                           },
                           {}});
  EXPECT_TRUE(skin.ParseModel("<EXPOSE/>", false));
  EXPECT_EQ((Strings{"1:nobody: cannot expose object (already exposed or unknown object)."}), skin.Problems());
}

TEST_F(ModelFactory, AliveFollowsTheModelsEnabledState) {
  EXPECT_TRUE(skin.ParseModel("<P id='a'/>", false, "id='main'"));
  EXPECT_STREQ("main", skin.model.GetId());
  auto* alive = FindObject<IConstCaptureParam>(&skin.model.GetAllObjects(), "alive", true);
  ASSERT_NE(nullptr, alive);
  EXPECT_EQ(nullptr, FindObject<ICaptureParam>(&skin.model.GetAllObjects(), "alive", false));  // read-only
  for (const char* sub : {"alive.info", "alive.default"}) EXPECT_TRUE(Has(sub)) << sub;
  EXPECT_FALSE(Has("alive.min"));  // flags 7
  // The model is enabled at the end of the parse, so the value is 1 although the default is 0.
  EXPECT_EQ(1.0f, alive->GetValue());
  EXPECT_EQ(0.0f, alive->GetInfo().GetDefault());
  char* text = nullptr;
  alive->GetInfo().GetValueToText()->ToText(0.0f, &text);
  EXPECT_STREQ("asleep", text);
  delete[] text;

  NimbalTest::CEventRecorder recorder;
  Core::ICommand& listener = recorder.Listener("changed");
  alive->GetValueChangedEventProvider().Connect(listener);
  skin.model.SetEnabled(false);
  EXPECT_EQ(0.0f, alive->GetValue());
  EXPECT_EQ(1, recorder.Count("changed"));
  // The recorder is a local and is destroyed before the model in the fixture, so the listener has
  // to be taken off first.
  alive->GetValueChangedEventProvider().Disconnect(&listener);
}

TEST_F(ModelFactory, AliveIsPublishedOnlyWhenReferredTo) {
  // The pre-parse refers to "a" alone; that "a" is persistent does not bring "alive" with it.
  EXPECT_TRUE(skin.ParseModel("<P id='a' persistent='true'/>", true));
  EXPECT_FALSE(Has("alive"));
}

TEST_F(ModelFactory, ItemModelPublishesIntoItsLinkModelAndHasNoAlive) {
  // Declared before the item so that it is destroyed after it, as the item works with this model
  // throughout its life.
  CSkinModel parent(nullptr, nullptr, &skin.log);
  CModelFixture item(&parent);
  // The constructor of the test class equips only its own factory, so the item's factory needs the
  // elements as well.
  AddTestElements(item.factory);
  // Without a pre-parse "*" goes to the link model's exposure, which decides.
  EXPECT_TRUE(item.ParseModel("<P id='x' value='0.75' persistent='true'/><LINK from='x' to='y'/><P id='y'/>",
                              false));
  EXPECT_TRUE(parent.GetExposure().IsReferenced("anything"));
  EXPECT_FALSE(item.model.GetExposure().IsReferenced("anything"));
  EXPECT_NE(nullptr, parent.GetAllObjects().Find("x"));
  // The same pointer in both models: the parent lists the item's object and not a copy, so a value
  // set through one is seen through the other.
  EXPECT_EQ(item.model.GetAllObjects().Find("x"), parent.GetAllObjects().Find("x"));
  EXPECT_NE(nullptr, parent.GetPersistentObjects().Find("x"));
  EXPECT_NE(nullptr, item.model.GetPersistentObjects().Find("x"));
  EXPECT_EQ(nullptr, item.model.GetAllObjects().Find("alive"));
  EXPECT_EQ(nullptr, parent.GetAllObjects().Find("alive"));
  EXPECT_EQ(0.75f, FindObject<IConstCaptureParam>(&parent.GetAllObjects(), "y", true)->GetValue());
  // The parent borrows the item's entries: it lets them go before the item model does.
  parent.Clear();
}

using NimbalTest::CRefreshTime;

struct SRefreshCase {
  const char* modelAttributes;
  int out1;
  int out2;
};

class ModelRefreshTimes : public ::testing::TestWithParam<SRefreshCase> {};

// The targets are put into the model before an empty MODEL element is parsed, so only its
// attributes can change their periods.
TEST_P(ModelRefreshTimes, ReachObjectsPolledBeforeTheParse) {
  CModelFixture skin;
  CRefreshTime out1, out2;
  for (auto entry : {std::make_pair("out1", &out1), std::make_pair("out2", &out2)}) {
    auto* object = new Runtime::CDynamicObject();
    // The false leaves the target with this function, where it is a local variable; the wrapping
    // object is allocated and handed over with true.
    object->AddInterface<Core::IRefreshTime>(entry.second, false);
    skin.model.GetAllObjects().Add(entry.first, object, true);
  }
  EXPECT_TRUE(skin.ParseModel("", false, GetParam().modelAttributes));
  EXPECT_EQ(GetParam().out1, out1.GetRefreshTime());
  EXPECT_EQ(GetParam().out2, out2.GetRefreshTime());
}

// refresh_time_ms reaches both objects, and an attribute made of an object's id and
// "_refresh_time" wins for that object: 40 with out2 at 10 gives 40 and 10. An object that no
// attribute covers keeps 50.
INSTANTIATE_TEST_SUITE_P(ModelFactory, ModelRefreshTimes,
                         ::testing::Values(SRefreshCase{"", 50, 50},
                                           SRefreshCase{"refresh_time_ms='40'", 40, 40},
                                           SRefreshCase{"refresh_time_ms='40' out2_refresh_time='10'", 40, 10},
                                           SRefreshCase{"out1_refresh_time='5'", 5, 50}));

TEST_F(ModelFactory, DefinitionsAreVariablesOfEveryPass) {
  skin.factory.GetDefinitions().SetAttribute("ID", "fromPlugin");
  // $ID$ has to be replaced in both passes. If only one did so, the id wanted by the pre-parse
  // would differ from the one the parse looks up, and the parameter would be skipped.
  EXPECT_TRUE(skin.ParseModel("<P id='$ID$' persistent='true'/>", true));
  EXPECT_TRUE(Has("fromPlugin"));
  EXPECT_NE(nullptr, skin.model.GetPersistentObjects().Find("fromPlugin"));
}

}  // namespace
