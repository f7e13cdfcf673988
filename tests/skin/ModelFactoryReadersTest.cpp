/*
 * Runs the skin model factory's attribute readers inside a made-up READ element and checks both
 * what they return and what they leave in the model. The table-driven part looks a reader up by
 * name, parses without a pre-parse, flattens the outcome to one line of text and compares it, with
 * the logged problems, to a table row. The fixture part parses with a pre-parse and hand-picked
 * references, because a property becomes a model parameter only when its name was referred to. Its
 * target objects live beside the model, so changes can be followed between a target and its
 * parameter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "skin/ModelFactoryTestSupport.h"
#include "support/EventRecorder.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::SkinEngine::CSkinModelFactory;
using Nimbal::SkinEngine::FindObject;
using NimbalTest::CModelFixture;

namespace {

// A bare reversible target that starts as not reversed, so a row ending in "true" can only come
// from the reader having set it.
class CReverse : public virtual DataModel::IReverse {
public:
  void SetReverse(bool reverse) override {
    // Setting the current state again returns before the notification, so listeners hear real
    // changes only and one that writes the same state back cannot start a loop.
    if (reverse == m_reverse) return;
    // Stored before the notification, so a listener that asks IsReversed() gets the new state.
    m_reverse = reverse;
    m_event.Notify();
  }
  bool IsReversed() const override { return m_reverse; }
  Core::IEventProvider& GetReverseChangedEventProvider() override { return m_event; }

private:
  bool m_reverse = false;
  Core::CEventProvider m_event;
};

using NimbalTest::CRefreshTime;

// One signature for readers with very different targets and results, which lets them share a map
// and a single comparison of text.
typedef std::function<std::string(CSkinModelFactory&, const IConstNamedAttributes&)> Reader;

std::string Bool(bool value) { return value ? "true" : "false"; }

// Default stream formatting drops trailing zeros, so 4.0f becomes "4" and -1.0f becomes "-1",
// which is how the table writes its ranges.
std::string Number(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Maps back to the attribute's own keywords, so a row can be read as input against output. A value
// outside the map gives "?", which matches no row and shows up as a plain mismatch.
const char* MuxName(MuxFunction mux) {
  static const std::map<MuxFunction, const char*> kNames = {
      {MuxMax, "max"},          {MuxMin, "min"},           {MuxMean, "mean"},       {MuxNegMax, "-max"},
      {MuxNegMin, "-min"},      {MuxNegMean, "-mean"},     {MuxIncreasing, "<"},    {MuxNonDecreasing, "<="},
      {MuxDecreasing, ">"},     {MuxNonIncreasing, ">="},  {MuxEqual, "="}};
  auto found = kNames.find(mux);
  return found == kNames.end() ? "?" : found->second;
}

// Each reader's outcome as one line of text.
const std::map<std::string, Reader>& Readers() {
  // Built on the first call and kept until the program ends, so a reference to one of its readers
  // stays valid in the test that holds it.
  static const std::map<std::string, Reader> kReaders = {
      {"type", [](CSkinModelFactory&, const IConstNamedAttributes& a) {
         // The enum is compared by its number: boolean is 0, integer and enumeration are both 1,
         // and an absent or unknown text such as 'Boolean' falls to 2.
         return std::to_string(CSkinModelFactory::ReadParamType(a, "type"));
       }},
      {"curve", [](CSkinModelFactory&, const IConstNamedAttributes& a) {
         // The absent attribute and the wrongly cased 'Exp' both give 6, while 'exp' gives 7, so
         // the default cannot be mistaken for a match.
         return std::to_string(CSkinModelFactory::ReadResponseCurve(a, "response_curve"));
       }},
      {"mux", [](CSkinModelFactory&, const IConstNamedAttributes& a) {
         return std::string(MuxName(CSkinModelFactory::ReadMuxFunction(a)));
       }},
      {"operation", [](CSkinModelFactory&, const IConstNamedAttributes& a) {
         // The reader hands over a new function object, which the unique_ptr deletes after its
         // type id has been copied into the result. Null is a normal outcome: 'max' is a mux
         // keyword but not an arithmetic operation.
         std::unique_ptr<Math::IFunction> operation(CSkinModelFactory::ReadCurveOperation(a));
         return std::string(operation ? operation->GetTypeId() : "null");
       }},
      {"enabled", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // Starts disabled, so the "true true" of the row without attributes proves that the
         // reader writes the default instead of leaving the target alone.
         Core::CEnable target(false);
         bool result = f.ReadEnabledAttribute(target, a, nullptr);
         return Bool(result) + " " + Bool(target.IsEnabled());
       }},
      {"x_enabled", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // Starts enabled so that only x_enabled='false' can turn it off; the unprefixed
         // enabled='false' in the row before it must have no effect.
         Core::CEnable target(true);
         f.ReadEnabledAttribute(target, a, "x_");
         return Bool(target.IsEnabled());
       }},
      {"reverse", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         CReverse target;
         bool result = f.ReadReverseAttribute(target, a, nullptr);
         return Bool(result) + " " + Bool(target.IsReversed());
       }},
      {"refresh", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // The target's own period is 50, which is what the rows with an absent or non-numeric
         // attribute still print.
         CRefreshTime target;
         f.ReadRefreshTimeAttribute(target, a, nullptr);
         return std::to_string(target.GetRefreshTime());
       }},
      {"link", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // Both ids start as "old" to show that a failing reader overwrites them too: from='a'
         // alone gives "false a>", with the second id emptied.
         Core::CCharString from("old"), to("old");
         bool result = f.ReadLinkIds(a, from, to);
         return Bool(result) + " " + from.GetString() + ">" + to.GetString();
       }},
      {"connection", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         Core::CCharString id1, id2;
         bool result = f.ReadConnectionIds(a, id1, id2);
         return Bool(result) + " " + id1.GetString() + "," + id2.GetString();
       }},
      {"format", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // The unit prefix flag starts true, yet the row without attributes prints false, so an
         // absent value_suffix resets it. The format and the template keep their starting texts in
         // that case.
         CParamValueToText text("%.3f", true, "{value}");
         f.ReadValueFormatAttributes(text, a);
         return std::string(text.GetFormat()) + " " + text.GetTemplate() + " " + Bool(text.GetUnitPrefixes()) + " " +
                std::to_string(text.GetSignificantDigits());
       }},
      {"info", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // The starting record tells kept fields from reset ones. With no attributes the range -1
         // to 4 and the default 2 survive, while the name "Old" and the unit "dB" come back as
         // null.
         CParamInfo info(eParamTypeFloat, -1.0f, 4.0f, 2.0f, "Old", "dB", "c");
         bool result = f.ReadParamInfo(info, a, nullptr);
         char* shown = nullptr;
         // Converting the maximum shows which converter the reader attached: a number gives
         // "4.00", while min='1' with three enumeration texts gives a maximum of 3 and therefore
         // "Hi". The text is allocated by the call and belongs to this function.
         info.GetValueToText()->ToText(info.GetMax(), &shown);
         std::string text = Bool(result) + " t" + std::to_string(info.GetType()) + " [" + Number(info.GetMin()) + "," +
                            Number(info.GetMax()) + "] d" + Number(info.GetDefault()) + " u" +
                            (info.GetUnit() ? info.GetUnit() : "(null)") + " n" +
                            (info.GetName() ? info.GetName() : "(null)") + " max=" + shown;
         // Released only after its characters were copied into the result line.
         delete[] shown;
         return text;
       }},
      {"x_info", [](CSkinModelFactory& f, const IConstNamedAttributes& a) {
         // With the prefix x_ the plain min='3' is passed over and x_min='-2' is taken, so the
         // range reads [-2,2].
         CParamInfo info;
         f.ReadParamInfo(info, a, "x_");
         return "[" + Number(info.GetMin()) + "," + Number(info.GetMax()) + "] n" +
                (info.GetName() ? info.GetName() : "(null)");
       }},
  };
  return kReaders;
}

// One row of the table. The attributes are pasted into the tag as raw XML, which is why "<=" has
// to be written as '&lt;='.
struct SReaderCase {
  const char* reader;
  const char* attributes;
  const char* outcome;
  const char* problems;  // "type:text" lines joined with "|"
};

// The shared attribute rules: exact keywords, defaults for absent and unknown
// texts, prefixes, and the exact messages.
const SReaderCase kReaderCases[] = {
    {"type", "", "2", ""},
    {"type", "type='boolean'", "0", ""},
    {"type", "type='integer'", "1", ""},
    {"type", "type='enumeration'", "1", ""},
    {"type", "type='Boolean'", "2", ""},
    {"curve", "", "6", ""},
    {"curve", "response_curve='log3'", "0", ""},
    {"curve", "response_curve='square_root'", "4", ""},
    {"curve", "response_curve='log'", "5", ""},
    {"curve", "response_curve='exp'", "7", ""},
    {"curve", "response_curve='exp3'", "12", ""},
    {"curve", "response_curve='Exp'", "6", ""},
    {"mux", "", "mean", ""},
    {"mux", "mux_function='-max'", "-max", ""},
    {"mux", "mux_function='&lt;='", "<=", ""},
    {"mux", "mux_function='MAX'", "mean", ""},
    {"operation", "", "null", ""},
    {"operation", "mux_function='+'", Runtime::ClassIds::TFunctionsOperationSum, ""},
    {"operation", "mux_function='-'", Runtime::ClassIds::TFunctionsOperationDifference, ""},
    {"operation", "mux_function='*'", Runtime::ClassIds::TFunctionsOperationProduct, ""},
    {"operation", "mux_function='/'", Runtime::ClassIds::TFunctionsOperationDivision, ""},
    {"operation", "mux_function='max'", "null", ""},
    {"enabled", "", "true true", ""},
    {"enabled", "enabled='false'", "true false", ""},
    {"enabled", "enabled='no'", "true true", ""},
    {"enabled", "enabled=''", "true true", ""},
    {"enabled", "enabled='False'", "true true", ""},
    {"x_enabled", "enabled='false'", "true", ""},
    {"x_enabled", "x_enabled='false'", "false", ""},
    {"reverse", "", "true false", ""},
    {"reverse", "reverse='true'", "true true", ""},
    {"reverse", "reverse='True'", "true false", ""},
    {"refresh", "", "50", ""},
    {"refresh", "refresh_time_ms='20'", "20", ""},
    {"refresh", "refresh_time_ms='fast'", "50", ""},
    {"link", "from='a' to='b'", "true a>b", ""},
    {"link", "from='a'", "false a>", "0:READ: invalid link, missing to attribute."},
    {"link", "to='b'", "false >b", "0:READ: invalid link, missing from attribute."},
    {"link", "", "false >", "0:READ: invalid link, missing to attribute."},
    {"link", "from='' to='b'", "false >b", "0:READ: invalid link, missing from attribute."},
    {"connection", "id1='a' id2='b'", "true a,b", ""},
    {"connection", "id2='b'", "false ,b", "0:READ: invalid connection, missing id1 attribute."},
    {"connection", "", "false ,", "0:READ: invalid connection, missing id2 attribute."},
    {"format", "", "%.3f {value} false -1", ""},
    {"format", "value_format='.1'", "%.1f {value} false -1", ""},
    {"format", "value_format='+08.2'", "%+08.2f {value} false -1", ""},
    {"format", "value_format=''", "%.3f {value} false -1", "1:READ, '' : Invalid value format. Using default."},
    {"format", "value_format='.2e'", "%.3f {value} false -1", "1:READ, '.2e' : Invalid value format. Using default."},
    {"format", "value_format='12.10'", "%12.10f {value} false -1", ""},
    {"format", "value_format='-.'", "%-.f {value} false -1", ""},
    {"format", "value_format='999'", "%.3f {value} false -1", "1:READ, '999' : Invalid value format. Using default."},
    {"format", "value_format='.100'", "%.3f {value} false -1", "1:READ, '.100' : Invalid value format. Using default."},
    {"format", "value_format='1.2.3'", "%.3f {value} false -1", "1:READ, '1.2.3' : Invalid value format. Using default."},
    {"format", "value_format='5 .2'", "%.3f {value} false -1", "1:READ, '5 .2' : Invalid value format. Using default."},
    {"format", "content='{value} Hz' value_suffix='true' significant_digits='3'", "%.3f {value} Hz true 3", ""},
    {"format", "value_suffix='yes'", "%.3f {value} false -1", ""},
    {"info", "", "true t2 [-1,4] d2 u(null) n(null) max=4.00", ""},
    {"info", "type='boolean'", "true t0 [0,1] d2 u(null) n(null) max=1.00", ""},
    {"info", "type='boolean' max='5'", "true t0 [0,5] d2 u(null) n(null) max=5.00", ""},
    {"info", "min='1' max='9' default='3' unit='Hz' name='Freq' comment='c'", "true t2 [1,9] d3 uHz nFreq max=9.00", ""},
    {"info", "max='x'", "true t2 [-1,4] d2 u(null) n(null) max=4.00", ""},
    {"info", "type='enumeration' min='1' enum_values='Lo;Mid;Hi'", "true t1 [1,3] d2 u(null) n(null) max=Hi", ""},
    {"info", "type='enumeration' min='1' max='5' enum_values='Lo;Mid;Hi'", "true t1 [1,3] d2 u(null) n(null) max=Hi",
     "1:the number of values in the enumeration list is different from specified min/max range"},
    {"info", "type='enumeration' min='1' max='3' enum_values='Lo;Mid;Hi'", "true t1 [1,3] d2 u(null) n(null) max=Hi", ""},
    {"info", "min='1' enum_values='Lo;Mid;Hi'", "true t2 [1,4] d2 u(null) n(null) max=4.00", ""},
    {"x_info", "min='3' x_min='-2' x_max='2' x_name='X'", "[-2,2] nX", ""},
};

// Has no members of its own: a row builds its fixture inside the test body.
class ReaderCase : public ::testing::TestWithParam<SReaderCase> {};

// Passes one row through a real parse, so XML unescaping and the factory's element dispatch are
// exercised along with the reader.
TEST_P(ReaderCase, ReadsAttributesByTheSharedRules) {
  const SReaderCase& c = GetParam();
  CModelFixture fixture;
  // Stays in place if the READ handler is not called, which then fails the comparison with a
  // telling text.
  std::string outcome = "(not read)";
  // A reader name that is not in the map makes at() throw, so a typing error in a row fails that
  // row.
  const Reader& reader = Readers().at(c.reader);
  // The handler returns true whatever the reader said. A refused link thus leaves the parse
  // successful, and the log holds the reader's own message without the fatal error that a failing
  // element adds.
  fixture.factory.AddElement({"READ", {}, {}, [&](CSkinModelFactory& factory, const IConstNamedAttributes& attributes) {
                                outcome = reader(factory, attributes);
                                return true;
                              }, {}});
  EXPECT_TRUE(fixture.ParseModel(std::string("<READ ") + c.attributes + "/>", false));
  EXPECT_EQ(c.outcome, outcome) << c.reader << " " << c.attributes;
  std::string problems;
  // The separator goes in front of later entries only, so a single problem matches a row that has
  // no "|" in it.
  for (const std::string& problem : fixture.Problems()) problems += (problems.empty() ? "" : "|") + problem;
  EXPECT_EQ(c.problems, problems) << c.reader << " " << c.attributes;
}

INSTANTIATE_TEST_SUITE_P(AttributeReaders, ReaderCase, ::testing::ValuesIn(kReaderCases));

// Parses with a pre-parse and a chosen set of references, so that publication can be seen to
// depend on them.
class ReaderPublication : public ::testing::Test {
protected:
  // Runs the action inside an element READ with the given attributes; only the
  // names given count as referred to (the pre-parse of the file adds none).
  bool Read(const std::string& attributes, std::function<bool(CSkinModelFactory&, const IConstNamedAttributes&)> action,
            std::initializer_list<const char*> references) {
    // The references must be in place before the parse, because the readers decide on publication
    // while READ is being handled.
    for (const char* name : references) fixture.model.GetExposure().AddReference(name);
    fixture.factory.AddElement({"READ", {}, {}, action, {}});
    // The pre-parse is what keeps the reference list selective. Without one, every name counts as
    // referred to, and a test could no longer show that a property stays unpublished.
    return fixture.ParseModel("<READ " + attributes + "/>", true);
  }
  ICaptureParam* Param(const char* id) { return FindObject<ICaptureParam>(&fixture.model.GetAllObjects(), id, false); }
  // Copies the text that ToText allocates and frees the array, so callers can compare without
  // owning anything.
  std::string Text(IConstCaptureParam& param, float value) {
    char* text = nullptr;
    param.GetInfo().GetValueToText()->ToText(value, &text);
    std::string result = text;
    delete[] text;
    return result;
  }

  // Targets outlive the model, whose wrappers unsubscribe from them.
  Core::CEnable link{true}, other{true};
  CReverse reverse;
  CRefreshTime polled;
  CParamInfo info, anonymous;
  // Must stay the last member: C++ destroys members in reverse order of declaration, so this one
  // goes first, while the targets above still exist.
  CModelFixture fixture;
};

TEST_F(ReaderPublication, PropertyParamsArePublishedOnlyWhenReferredToAndDriveTheTarget) {
  EXPECT_TRUE(Read("id='lnk' enabled='false' reverse='true'",
                   [&](CSkinModelFactory& f, const IConstNamedAttributes& a) {
                     // The second reader runs only when the first succeeds, so the reversed state
                     // checked below also shows that the first one returned true.
                     return f.ReadEnabledAttribute(link, a, nullptr) && f.ReadReverseAttribute(reverse, a, nullptr);
                   },
                   {"lnk.enabled"}));
  // Reading and publishing are separate: nobody referred to lnk.reverse, so it has no parameter,
  // yet the target was still reversed.
  EXPECT_EQ(nullptr, fixture.model.GetAllObjects().Find("lnk.reverse"));
  EXPECT_TRUE(reverse.IsReversed());
  ICaptureParam* enabled = Param("lnk.enabled");
  ASSERT_NE(nullptr, enabled);
  EXPECT_STREQ("lnk.enabled", enabled->GetInfo().GetName());
  EXPECT_EQ(eParamTypeBoolean, enabled->GetInfo().GetType());
  EXPECT_EQ(1.0f, enabled->GetInfo().GetMax());
  EXPECT_EQ(0.0f, enabled->GetInfo().GetDefault());  // the state once the attribute was applied
  EXPECT_EQ(0.0f, enabled->GetValue());
  EXPECT_EQ("disabled", Text(*enabled, 0.0f));
  EXPECT_EQ("enabled", Text(*enabled, 1.0f));

  NimbalTest::CEventRecorder changes;
  Core::ICommand& listener = changes.Listener("changed");
  enabled->GetValueChangedEventProvider().Connect(listener);
  // A value of 0.4 switches the target on, so the conversion to a boolean neither rounds to the
  // nearest integer nor truncates.
  enabled->SetValue(0.4f);
  EXPECT_TRUE(link.IsEnabled());
  // Changing the target directly must show in the parameter as well, since it reports the target's
  // state.
  link.SetEnabled(false);
  EXPECT_EQ(0.0f, enabled->GetValue());
  // One notification for SetValue and one for SetEnabled, so neither direction is silent or
  // reported twice.
  EXPECT_EQ(2, changes.Count("changed"));
  // The listener belongs to the local recorder, which is destroyed before the fixture's parameter,
  // so the connection has to end here.
  enabled->GetValueChangedEventProvider().Disconnect(&listener);
}

TEST_F(ReaderPublication, RefreshTimeParamDefaultsToThePeriodBeforeTheAttribute) {
  EXPECT_TRUE(Read("id='meter' rate='20'",
                   [&](CSkinModelFactory& f, const IConstNamedAttributes& a) {
                     // The last argument is the whole attribute name here, not a prefix, and it
                     // also names the parameter: "rate" on the id "meter" gives "meter.rate". With
                     // null the reader uses refresh_time_ms.
                     return f.ReadRefreshTimeAttribute(polled, a, "rate");
                   },
                   {"meter.rate"}));
  EXPECT_EQ(20, polled.GetRefreshTime());
  ICaptureParam* rate = Param("meter.rate");
  ASSERT_NE(nullptr, rate);
  // The default is the 50 from before the attribute set 20, unlike the enabled parameter, whose
  // default is the state after its attribute was applied.
  EXPECT_EQ(50.0f, rate->GetInfo().GetDefault());
  EXPECT_EQ(eParamTypeInteger, rate->GetInfo().GetType());
  EXPECT_STREQ("ms", rate->GetInfo().GetUnit());
  // This limit describes the range without enforcing it: the 3.0e12 set below ends at 2147483647,
  // far above 1000000.
  EXPECT_EQ(1000000.0f, rate->GetInfo().GetMax());
  // The fraction is cut towards zero, so -2.9 becomes -2 and not -3, and a negative period is
  // passed on as it is.
  rate->SetValue(-2.9f);
  EXPECT_EQ(-2, polled.GetRefreshTime());
  rate->SetValue(3.0e12f);  // saturates instead of wrapping
  EXPECT_EQ(2147483647, polled.GetRefreshTime());
}

// The two readers build names differently from the id "p" and the prefix "x_": the property
// becomes "p.x_enabled", the enumeration list "px_.enum_values".
TEST_F(ReaderPublication, PrefixStandsBeforeThePropertyAndBeforeTheEnumerationDot) {
  EXPECT_TRUE(Read("id='p' x_enabled='false' x_type='enumeration' x_enum_values='A;B'",
                   [&](CSkinModelFactory& f, const IConstNamedAttributes& a) {
                     // A hand-made attribute set, since the READ element itself carries an id and
                     // could not show the case without one.
                     Containers::CNamedAttributes withoutId;
                     withoutId.SetAttribute("type", "enumeration");
                     withoutId.SetAttribute("enum_values", "C;D;E");
                     return f.ReadEnabledAttribute(link, a, "x_") && f.ReadParamInfo(info, a, "x_") &&
                            f.ReadParamInfo(anonymous, withoutId, nullptr);
                   },
                   {"p.x_enabled"}));
  EXPECT_NE(nullptr, Param("p.x_enabled"));
  // Found although only p.x_enabled was given as a reference, so the list of texts is published
  // without being asked for.
  IConstCaptureString* values =
      FindObject<IConstCaptureString>(&fixture.model.GetAllObjects(), "px_.enum_values", false);
  ASSERT_NE(nullptr, values);
  EXPECT_STREQ("A;B", values->GetValue());
  EXPECT_STREQ("Enum Values", values->GetInfo().GetName());
  // Without an id the texts still reach the record; nothing is published.
  EXPECT_EQ(2.0f, anonymous.GetMax());
  char* text = nullptr;
  anonymous.GetValueToText()->ToText(1.0f, &text);
  EXPECT_STREQ("D", text);
  delete[] text;
  // The two are p.x_enabled and px_.enum_values, which rules out a stray entry from the record
  // without an id.
  EXPECT_EQ(2, fixture.model.GetAllObjects().GetCount());
}

TEST_F(ReaderPublication, TakenPropertyNameFailsTheReader) {
  // Starts true, so the check after the parse fails if the second reader never ran.
  bool secondResult = true;
  EXPECT_FALSE(Read("id='lnk'",
                    [&](CSkinModelFactory& f, const IConstNamedAttributes& a) {
                      bool result = f.ReadEnabledAttribute(link, a, nullptr);
                      // Called whatever the first result was, so the name clash is really reached.
                      // It uses another target to show that the id alone causes the clash.
                      secondResult = f.ReadEnabledAttribute(other, a, nullptr);
                      return result && secondResult;
                    },
                    {"lnk.enabled"}));
  EXPECT_FALSE(secondResult);
  // The reader logs the clash, and the factory adds the fatal error because the handler returned
  // false.
  EXPECT_EQ((std::vector<std::string>{"0:'lnk.enabled' : this object identifier already exists, use another identifier.",
                                      "0:Fatal error: model parsing failed"}),
            fixture.Problems());
}

}  // namespace
