// The frame of the GUI element handler: deferred bindings and their reset,
// open commands in document order, the guarded stacks, the handler state and
// the inherited font.

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/Core/Connect.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Graphics/FontDescription.h"
#include "Nimbal/Graphics/NativeFont.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/SkinEngine/UI/SkinWidgetOpenList.h"
#include "Platform/Native/Window.h"
#include "skinui/SkinUITestSupport.h"
#include "support/FunctionCommand.h"

namespace {

using Nimbal::Containers::CNamedAttributes;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::SkinEngine::CSkinUIElementsHandler;
using NimbalTest::CFunctionCommand;
using NimbalTest::CSkinUIFixture;
namespace GUI = Nimbal::GUI;
namespace Native = Platform::Native;

// A widget's parameter connection, as the knobs have it.
class CParamTarget : public Nimbal::Core::TIConnect<ICaptureParam> {
public:
  // The pointer is stored before the hook runs, so a hook sees the target already bound to the new
  // parameter.
  void Connect(ICaptureParam& param) override {
    connected = &param;
    if (onConnect) onConnect();
  }
  // Null means Connect has not been called at all, which the tests tell apart from being bound to
  // the model's not-found parameter.
  ICaptureParam* connected = nullptr;
  // Empty while the skin is parsed. A test that installs it after Parse therefore hears only the
  // rebinding done when the data is torn down.
  std::function<void()> onConnect;
};

// A knob tag makes a target and queues a binding under the identifier text. Parse resolves the
// queue in its link phase, after the whole document has been read, and data.TearDown runs the
// reset that points bound targets back at the not-found parameter. Several tests tear the data
// down themselves and the fixture then does it again, so TearDown has to stand a second call.
class BindingTest : public CSkinUIFixture {
protected:
  // The targets go before the data whose reset commands point at them.
  void TearDown() override { data.TearDown(); }
  // IMAGE_PARAM_KNOB binds the next target to its param_id.
  void RegisterKnob() {
    OnStart("IMAGE_PARAM_KNOB", [this](const IConstNamedAttributes& attributes) {
      // Held through unique_ptr so that the address stays the same when the vector grows; the
      // queued binding and its reset keep that raw address.
      targets.emplace_back(new CParamTarget());
      // Only the text of the identifier is needed here, not the object. The last argument is what
      // the target is rebound to when the data is cleared.
      handler.QueueBinding(targets.back().get(), &Nimbal::Core::TIConnect<ICaptureParam>::Connect,
                           attributes.GetAttribute("param_id"), data.GetModel().GetNotFoundParam());
      return true;
    });
  }
  std::vector<std::unique_ptr<CParamTarget>> targets;
};

// The knob stands before the MODEL that declares gain, so a lookup made at the knob's own tag
// would find nothing. The value 0.25 is the declared default and shows that the real parameter was
// reached, not merely some parameter.
TEST_F(BindingTest, AnIdentifierDeclaredLaterBindsInTheLinkPhase) {
  ASSERT_TRUE(Parse("<SKIN><IMAGE_PARAM_KNOB param_id='gain'/><MODEL><PARAM id='gain' max='1' default='0.25'/></MODEL>"
                    "</SKIN>",
                    [this] { RegisterKnob(); }));
  ASSERT_EQ(targets.size(), 1u);
  ASSERT_NE(targets[0]->connected, nullptr);
  EXPECT_NE(targets[0]->connected, &data.GetModel().GetNotFoundParam());
  EXPECT_FLOAT_EQ(targets[0]->connected->GetValue(), 0.25f);
}

// The two cases take different branches of the lookup: ghost is declared nowhere, while name
// exists but is a STRING and cannot serve as a parameter. Either one makes Parse return false with
// one error. A failed lookup does not call Connect, so connected is still null afterwards and does
// not hold the not-found parameter's address.
TEST_F(BindingTest, UnresolvedIdentifiersFailWithExactMessagesAndKeepThePlaceholder) {
  struct SCase {
    const char* id;
    const char* message;
  };
  const SCase cases[] = {
      {"ghost", "ghost: Unknown identifier (object does not exist)."},
      {"name", "name: Unknown parameter identifier (wrong object type)."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.id);
    // One fixture serves both rounds, so the log, the targets and the handler start empty each
    // time; otherwise the second round would also see the first one's message and target.
    log.Clear();
    targets.clear();
    handler.Clear();
    EXPECT_FALSE(Parse(std::string("<SKIN><MODEL><STRING id='name'/></MODEL><IMAGE_PARAM_KNOB param_id='") + c.id +
                           "'/></SKIN>",
                       [this] { RegisterKnob(); }));
    EXPECT_EQ(Messages(0), std::vector<std::string>{c.message});
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->connected, nullptr);
    // Done at the end of the round, while the targets still exist, because reset commands may
    // point at them. It also empties the model, so the next round can declare name again.
    data.TearDown();
  }
}

// Without param_id no binding is queued and no reset is recorded either. The second check covers
// the reset: had one been recorded, TearDown would have called Connect with the not-found
// parameter and connected would no longer be null.
TEST_F(BindingTest, AnElementWithoutItsIdentifierQueuesNothing) {
  ASSERT_TRUE(Parse("<SKIN><IMAGE_PARAM_KNOB/></SKIN>", [this] { RegisterKnob(); }));
  EXPECT_EQ(targets[0]->connected, nullptr);
  data.TearDown();
  EXPECT_EQ(targets[0]->connected, nullptr);
}

// Teardown has to run the resets first and drop the model's objects afterwards, or a target would
// for a while point at a destroyed parameter. The hook looks up gain at the moment of rebinding
// and must still find it; after TearDown the same lookup gives null.
TEST_F(BindingTest, ClearingTheDataRebindsToThePlaceholderWhileTheModelStillHoldsTheObject) {
  ASSERT_TRUE(Parse("<SKIN><MODEL><PARAM id='gain'/></MODEL><IMAGE_PARAM_KNOB param_id='gain'/></SKIN>",
                    [this] { RegisterKnob(); }));
  CParamTarget& target = *targets[0];
  bool objectPresent = false;
  // Installed after Parse so that the first connection does not set the flag. If no reset ran,
  // objectPresent would stay false and the test would fail.
  target.onConnect = [&] { objectPresent = data.GetModel().GetAllObjects().Find("gain") != nullptr; };
  data.TearDown();
  EXPECT_EQ(target.connected, &data.GetModel().GetNotFoundParam());
  EXPECT_TRUE(objectPresent);
  EXPECT_EQ(data.GetModel().GetAllObjects().Find("gain"), nullptr);
}

// ---- open commands ----

// A tooltip-like object that records the parent it was created in.
class CRecordingChild : public GUI::IChildCreate {
public:
  // Light widget and window parents are refused, so createdIn can only be set through a native
  // widget parent.
  bool CreateInLightWidget(GUI::ILightWidget&) override { return false; }
  bool CreateInWidget(GUI::IWidget& parent) override {
    createdIn = &parent;
    return true;
  }
  bool CreateInWindow(GUI::IWindow&) override { return false; }
  GUI::IWidget* createdIn = nullptr;
};

// Runs open commands against a real native window. SetUp makes host the base native parent;
// elements queue their commands while the document is read, and Parse executes them after the
// link. TearDown goes from the inside out: the data with the knobs, then the host, then the
// pending objects, and the window that contained them last.
class OpenCommandTest : public CSkinUIFixture {
protected:
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 100), Native::kTitledWindowMask);
    ASSERT_TRUE(host.CreateInParentView(Native::ContentView(window)));
    CSkinUIElementsHandler::CHandlerState state;
    // With host as the base parent, elements at the top level of the skin have something to open
    // in. Without any parent the queue calls add nothing.
    state.nativeParent = &host;
    handler.SetState(state);
  }
  void TearDown() override {
    data.TearDown();
    host.Destroy();
    GUI::GetPendingObjectsList().DestroyAll();
    Native::Release(window);
  }
  // IMAGE_PARAM_KNOB: a native widget that is the parent of its children;
  // TOOLTIP: a recording child.
  void RegisterElements() {
    OnStart("IMAGE_PARAM_KNOB", [this](const IConstNamedAttributes& attributes) {
      auto* knob = new GUI::CCustomWidget();
      knob->SetSize(Nimbal::Core::C2DPoint(10, 10));
      knobs.push_back(knob);
      // The fixture does not delete the knob: it is registered with data, which is torn down
      // first, and knobs only keeps a plain pointer for the checks.
      data.AddCreatedWidget(knob);
      // Queued before PushParent on purpose. The command opens the knob in the parent that is
      // current now; once the knob is pushed, it would be its own parent.
      handler.QueueOpenWidgetCommand(knob);
      handler.PushFontAndTextColor(attributes);
      handler.PushParent(knob, nullptr);
      return true;
    });
    // OnWidgetEnd also pops a layout group level, which these knobs never push. That works because
    // popping an empty stack does nothing.
    OnEnd("IMAGE_PARAM_KNOB", [this] { return handler.OnWidgetEnd(); });
    OnStart("TOOLTIP", [this](const IConstNamedAttributes&) {
      tooltips.emplace_back(new CRecordingChild());
      // The current parent decides where the tooltip opens, so a tooltip after a closed sibling
      // belongs to the enclosing widget and not to that sibling.
      handler.QueueOpenWindowCommand(tooltips.back().get());
      return true;
    });
    OnEnd("TOOLTIP", [this] { return handler.OnTooltipEnd(); });
  }

  Native::CWindow* window = nullptr;
  GUI::CCustomWidget host;
  std::vector<GUI::CCustomWidget*> knobs;
  std::vector<std::unique_ptr<CRecordingChild>> tooltips;
};

// The host's subviews must match the knobs one by one, which fails if commands run in reverse or
// are grouped in another way. The final count of 0 shows that Parse used up the queue and left
// nothing to be opened twice.
TEST_F(OpenCommandTest, SiblingWidgetsOpenInDocumentOrderAfterTheLink) {
  ASSERT_TRUE(Parse("<SKIN><IMAGE_PARAM_KNOB/><IMAGE_PARAM_KNOB/><IMAGE_PARAM_KNOB/></SKIN>",
                    [this] { RegisterElements(); }));
  ASSERT_EQ(knobs.size(), 3u);
  const std::vector<Native::CView*> views = Native::Subviews(host.GetNativeView());
  ASSERT_EQ(views.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(views[i], knobs[i]->GetNativeView()) << i;
  EXPECT_EQ(handler.GetOpenCommandCount(), 0);
}

// Start tags number the knobs, so the outer one is knobs[0] and the inner one knobs[1]. The first
// tooltip comes after the inner knob has closed and opens in knobs[0]; the second comes after the
// outer one has closed, when only the base state is left, and opens in host.
TEST_F(OpenCommandTest, ATooltipOpensInTheWidgetItClosesIn) {
  ASSERT_TRUE(Parse("<SKIN><IMAGE_PARAM_KNOB><IMAGE_PARAM_KNOB/><TOOLTIP/></IMAGE_PARAM_KNOB><TOOLTIP/></SKIN>",
                    [this] { RegisterElements(); }));
  ASSERT_EQ(tooltips.size(), 2u);
  EXPECT_EQ(tooltips[0]->createdIn, knobs[0]);
  EXPECT_EQ(tooltips[1]->createdIn, &host);
  // The inner knob opened inside the outer one.
  EXPECT_EQ(Native::Subviews(knobs[0]->GetNativeView()), std::vector<Native::CView*>{knobs[1]->GetNativeView()});
}

// The handler here keeps its default state, with neither a native nor a light parent. Both calls
// drop the request without an error, so no pointer to the local widget stays behind.
TEST_F(CSkinUIFixture, NothingIsQueuedWithoutAParent) {
  GUI::CCustomWidget widget;
  handler.QueueOpenWidgetCommand(&widget);
  handler.QueueOpenWindowCommand(&widget);
  EXPECT_EQ(handler.GetOpenCommandCount(), 0);
}

// The queue starts as a1, b, a2. Removing by key a deletes only a1, giving one deletion and no
// run, and null matches no key, so two commands remain. BuildWidgets then runs b and a2 in their
// old order and deletes them as well, which brings the count to 3: the handler owns the commands
// it is given.
TEST_F(CSkinUIFixture, RemovingAnOpenCommandDeletesTheFirstOfItsKeyUnrun) {
  GUI::CCustomWidget a, b;
  std::atomic<int> deletions{0};
  std::string runs;
  handler.AddOpenCommand(&a, new CFunctionCommand([&] { runs += "a1 "; }, &deletions));
  handler.AddOpenCommand(&b, new CFunctionCommand([&] { runs += "b "; }, &deletions));
  handler.AddOpenCommand(&a, new CFunctionCommand([&] { runs += "a2 "; }, &deletions));
  handler.RemoveOpenCommand(&a);
  EXPECT_EQ(deletions.load(), 1);
  handler.RemoveOpenCommand(nullptr);
  EXPECT_EQ(handler.GetOpenCommandCount(), 2);
  handler.BuildWidgets();
  EXPECT_EQ(runs, "b a2 ");
  EXPECT_EQ(deletions.load(), 3);
}

// The item is separate from the fixture's data and knows only the widget mine. The steps of 1 and
// 10 tell the outcomes apart: 10 means only the foreign command ran, 11 would mean nothing was
// removed, and 1 that the wrong command was.
TEST_F(CSkinUIFixture, SkinDataTakesItsWidgetsCommandsBackFromAnOpenList) {
  Nimbal::SkinEngine::CGUISkinData item(&timers, &invoker, nullptr);
  auto* mine = new GUI::CCustomWidget();
  item.AddCreatedWidget(mine);
  GUI::CCustomWidget other;
  int runs = 0;
  handler.AddOpenCommand(mine, new CFunctionCommand([&] { ++runs; }));
  handler.AddOpenCommand(&other, new CFunctionCommand([&] { runs += 10; }));
  item.RemoveFromOpenList(handler);
  handler.BuildWidgets();
  EXPECT_EQ(runs, 10);
}

// ---- stacks and state ----

TEST_F(CSkinUIFixture, ClosesOnEmptyStacksLeaveThemEmptyAndResetEmptiesThem) {
  CNamedAttributes none;
  GUI::CCustomWidget widget;
  Nimbal::Layout::CGroupLayoutCell group(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical);
  // Four pushes give a depth of 5, which fits the font and the text colour being kept as two
  // entries.
  handler.PushFontAndTextColor(none);
  handler.PushGroup(&group);
  handler.PushParent(&widget, nullptr);
  handler.Push3DViewer(nullptr);
  EXPECT_EQ(handler.GetStackDepth(), 5);
  handler.Clear();
  EXPECT_EQ(handler.GetStackDepth(), 0);
  // Repeated rounds show that a close on empty stacks returns true and does not drive the depth
  // below zero, so surplus closes do not upset later pushes.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(handler.OnWidgetEnd());
    EXPECT_TRUE(handler.OnTableEnd());
    EXPECT_TRUE(handler.OnTableRowEnd());
    EXPECT_TRUE(handler.OnView3DEnd());
    EXPECT_TRUE(handler.On3DObjectEnd());
    EXPECT_TRUE(handler.OnLayoutGroupEnd());
  }
  EXPECT_EQ(handler.GetStackDepth(), 0);
  // A widget close pops exactly its own level: the enclosing one stays.
  handler.PushFontAndTextColor(none);
  handler.PushGroup(&group);
  handler.PushParent(&widget, nullptr);
  Nimbal::Layout::CGroupLayoutCell inner(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical);
  // The inner level mirrors the outer one: font and colour, group, parent. Two levels of 4 entries
  // make 8, and one OnWidgetEnd has to bring that back to 4.
  handler.PushFontAndTextColor(none);
  handler.PushGroup(&inner);
  // A pair of nulls still takes up a level. If it were skipped, the close below would pop the
  // outer widget instead.
  handler.PushParent(nullptr, nullptr);
  handler.OnWidgetEnd();
  EXPECT_EQ(handler.GetCurrentState().layoutGroup, &group);
  EXPECT_EQ(handler.GetCurrentParents().first, &widget);
  EXPECT_EQ(handler.GetStackDepth(), 4);
}

TEST_F(CSkinUIFixture, PoppingAnEmptyParentStackTakesTheBaseStatesLastClosedPair) {
  GUI::CCustomWidget previous, parent;
  CSkinUIElementsHandler::CHandlerState state;
  // This pair belongs to the base state and is what remains to be reported once the parent stack
  // is empty.
  state.lastClosedNative = &previous;
  handler.SetState(state);
  handler.PushParent(&parent, nullptr);
  // The first pop takes parent off the stack and records it as last closed. The second finds the
  // stack empty and falls back to the base state's pair, so the result is previous and not parent
  // again.
  handler.PopParent();
  EXPECT_EQ(handler.GetLastClosedPair().first, &parent);
  handler.PopParent();
  EXPECT_EQ(handler.GetLastClosedPair().first, &previous);
}

TEST_F(CSkinUIFixture, StatesCarryTheInsertionPointAndTheCurrentContext) {
  using Nimbal::Layout::CGroupLayoutCell;
  CGroupLayoutCell group(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutHorizontal);
  auto* first = new CGroupLayoutCell(5, 5, 0, 0, 0, Nimbal::Layout::kLayoutHorizontal);
  auto* second = new CGroupLayoutCell(5, 5, 0, 0, 0, Nimbal::Layout::kLayoutHorizontal);
  group.AddCell(first, Nimbal::Layout::CLayoutOptions(), 1);
  group.AddCell(second, Nimbal::Layout::CLayoutOptions(), 1);
  GUI::CCustomWidget parent;

  CSkinUIElementsHandler::CHandlerState state;
  state.layoutGroup = &group;
  state.insertionPoint = first;
  state.nativeParent = &parent;
  state.textColor = 0x0000FF;
  // SetState also writes the insertion point into the group itself, which is why the group can be
  // asked for it afterwards.
  handler.SetState(state);
  EXPECT_EQ(group.GetInsertionPoint(), first);

  // Moved on the group, behind the handler's back. GetState has to read the point from the group
  // again; a copy kept from SetState would still say first.
  group.SetInsertionPoint(second);
  const CSkinUIElementsHandler::CHandlerState saved = handler.GetState();
  EXPECT_EQ(saved.insertionPoint, second);
  EXPECT_EQ(saved.nativeParent, &parent);

  CNamedAttributes attributes;
  attributes.SetAttribute("text_color", "#00FF00");
  attributes.SetAttribute("font_weight", "bold");
  // GetState describes the base, GetCurrentState the top of the stacks. After this push the
  // current state has the new colour and weight 700 but still the base group and parent, while
  // saved, a copy made earlier, keeps weight 400.
  handler.PushFontAndTextColor(attributes);
  const CSkinUIElementsHandler::CHandlerState current = handler.GetCurrentState();
  EXPECT_EQ(current.layoutGroup, &group);
  EXPECT_EQ(current.nativeParent, &parent);
  EXPECT_EQ(current.textColor, 0x00FF00u);
  EXPECT_EQ(current.font.GetWeight(), 700);
  EXPECT_EQ(saved.font.GetWeight(), 400);
  // Dropping the level uncovers the base colour again, so the push did not overwrite it.
  handler.PopLevel();
  EXPECT_EQ(handler.GetCurrentTextColor(), 0x0000FFu);
}

// A plain font_size sets the height and puts the width to 0, as does a signed one: 20 + 3 = 23. A
// percentage scales both: 150% of 20 by 10 is 30 by 15. A signed size stops at zero, so 20 - 30
// gives 0, and text that is no number changes nothing. font_height and font_width act separately:
// half of 20 is 10, and 10 + 2 is 12. Keywords are case sensitive, so Bold leaves the weight at
// 400.
TEST(FontAttributesTest, ElementFontAttributesApplyOverTheInheritedFont) {
  struct SCase {
    std::vector<std::pair<const char*, const char*>> attributes;
    int height, width, weight;
    bool underline, italic;
    int quality;
  };
  // Inherited: height 20, width 10, weight 400, quality 0.
  const SCase cases[] = {
      {{}, 20, 10, 400, false, false, 0},
      {{{"font_size", "12"}}, 12, 0, 400, false, false, 0},
      {{{"font_size", "150%"}}, 30, 15, 400, false, false, 0},
      {{{"font_size", "+3"}}, 23, 0, 400, false, false, 0},
      {{{"font_size", "-30"}}, 0, 0, 400, false, false, 0},
      {{{"font_size", "big"}}, 20, 10, 400, false, false, 0},
      {{{"font_height", "50%"}, {"font_width", "+2"}}, 10, 12, 400, false, false, 0},
      {{{"font_weight", "bold"}, {"text_decoration", "underline"}, {"font_style", "italic"}}, 20, 10, 700, true, true, 0},
      {{{"font_weight", "Bold"}, {"font_quality", "cleartype"}}, 20, 10, 400, false, false, 2},
      {{{"font_quality", "no_anti_alias"}}, 20, 10, 400, false, false, 3},
  };
  for (const SCase& c : cases) {
    // Built anew for every case, because ReadFontAttributes changes the font in place and the
    // relative sizes would otherwise add up from case to case.
    Nimbal::Graphics::CFontDescription font;
    font.SetHeight(20);
    font.SetWidth(10);
    font.SetWeight(400);
    font.SetQuality(0);
    CNamedAttributes attributes;
    std::string trace;
    for (const auto& a : c.attributes) {
      attributes.SetAttribute(a.first, a.second);
      trace += std::string(a.first) + "=" + a.second + " ";
    }
    SCOPED_TRACE(trace);
    CSkinUIElementsHandler::ReadFontAttributes(font, attributes);
    EXPECT_EQ(font.GetHeight(), c.height);
    EXPECT_EQ(font.GetWidth(), c.width);
    EXPECT_EQ(font.GetWeight(), c.weight);
    EXPECT_EQ(font.IsUnderline(), c.underline);
    EXPECT_EQ(font.IsItalic(), c.italic);
    EXPECT_EQ(font.GetQuality(), c.quality);
  }
}

}  // namespace

// Adds no members. In its tests a PROBE pushes its font attributes, reads the current font and
// pops the level again, so every probe inherits the same font and not the one of the probe before
// it.
class FontSizeBoundsTest : public CSkinUIFixture {};

// The bound applies to the resulting height: 1 and 1024 are accepted, 0 and 1025 are not. Relative
// sizes are worked out first, so 100000% is a thousand times the inherited height and is refused,
// while 200% is simply doubled. A refused size gives a warning and leaves the inherited height,
// but the parse still succeeds.
TEST_F(FontSizeBoundsTest, SizesOutsideTheBoundWarnAndKeepTheInheritedFont) {
  // The inherited font is the handler's base font; "+n" and "n%" stay relative to it.
  const int inherited = handler.GetState().font.GetHeight();
  // Keeps the case -3 meaningful: from at least 5 it leaves at least 2, which is inside the bound.
  ASSERT_GT(inherited, 4);
  struct SCase {
    const char* size;
    int height;  // of the font the element ends with
    bool warned;
  };
  const SCase cases[] = {
      {"0", inherited, true},
      {"-3", inherited - 3, false},
      {"1", 1, false},
      {"1024", 1024, false},
      {"1025", inherited, true},
      {"100000", inherited, true},
      {"99999999999999999999", inherited, true},
      {"nan", inherited, true},
      {"big", inherited, true},
      {"200%", inherited * 2, false},
      {"100000%", inherited, true},
      {"+2000", inherited, true},
  };
  std::string skin = "<SKIN>";
  // Probes are written in the order of the table, so heights[i] and the expected warnings line up
  // with cases[i].
  for (const SCase& c : cases) skin += std::string("<PROBE font_size='") + c.size + "'/>";
  std::vector<int> heights;
  ASSERT_TRUE(Parse(skin + "</SKIN>", [&] {
    OnStart("PROBE", [&](const IConstNamedAttributes& attributes) {
      handler.PushFontAndTextColor(attributes);
      heights.push_back(handler.GetCurrentFont().GetHeight());
      handler.PopLevel();
      return true;
    });
  }));
  ASSERT_EQ(heights.size(), std::size(cases));
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const SCase& c = cases[i];
    SCOPED_TRACE(c.size);
    EXPECT_EQ(heights[i], c.height);
    if (c.warned) expected.push_back(std::string("PROBE, '") + c.size + "' : Invalid font_size. Using default.");
    // The font used is made at that height.
    Nimbal::Graphics::CFontDescription used(handler.GetState().font);
    // Starts from the base font and changes only the height, then asks for the native font,
    // because a size may be accepted by the reader and still fail to give a font. The native size
    // is three quarters of the height: 1024 gives 768.
    used.SetHeight(c.height);
    Nimbal::Graphics::CFont font(used);
    ASSERT_NE(font.GetNativeFont(), nullptr);
    EXPECT_DOUBLE_EQ(font.GetNativeFont()->GetSize(), c.height * 0.75);
  }
  EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kWarning), expected);
}

// An escapement is any finite angle; one no float holds (an infinity, nan,
// beyond the float range) keeps the angle the element inherits.
TEST_F(FontSizeBoundsTest, AnEscapementThatIsNotFiniteWarnsAndKeepsTheInheritedAngle) {
  // The value 1e38 fits a float, whereas 1e39 and 1e308 are finite only as doubles and count as
  // out of range. Text without a number gives 0 and no warning, unlike nan, which warns and keeps
  // the inherited 30.
  const struct {
    const char* value;
    float escapement;
    bool warned;
  } cases[] = {
      {"45", 45.0f, false},   {"-90", -90.0f, false}, {"0", 0.0f, false},      {"1e38", 1e38f, false},
      {"turned", 0.0f, false},  // no number: the default angle, as ever
      {"inf", 30.0f, true},   {"-inf", 30.0f, true},  {"1e39", 30.0f, true},   {"-1e39", 30.0f, true},
      {"1e308", 30.0f, true}, {"nan", 30.0f, true},   {"-nan", 30.0f, true},
  };
  // OUTER sets 30 so that an inherited angle can be told from the default of 0; without it both
  // outcomes would look the same.
  std::string skin = "<SKIN><OUTER font_escapement='30'>";
  for (const auto& c : cases) skin += std::string("<PROBE font_escapement='") + c.value + "'/>";
  std::vector<float> escapements;
  ASSERT_TRUE(Parse(skin + "</OUTER></SKIN>", [&] {
    OnStart("OUTER", [&](const IConstNamedAttributes& attributes) {
      handler.PushFontAndTextColor(attributes);
      return true;
    });
    OnEnd("OUTER", [&] {
      // OUTER keeps its level open while the probes are read, so the pop has to wait for its end
      // tag.
      handler.PopLevel();
      return true;
    });
    OnStart("PROBE", [&](const IConstNamedAttributes& attributes) {
      handler.PushFontAndTextColor(attributes);
      escapements.push_back(handler.GetCurrentFont().GetEscapement());
      handler.PopLevel();
      return true;
    });
  }));
  ASSERT_EQ(escapements.size(), std::size(cases));
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    EXPECT_EQ(escapements[i], cases[i].escapement);
    if (cases[i].warned)
      expected.push_back(std::string("PROBE, '") + cases[i].value + "' : Invalid font_escapement. Using default.");
  }
  EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kWarning), expected);
}

// Here the bound limits the magnitude and a negative result is allowed. With an inherited height
// of 20, for example, -1024 gives -1004 and passes. A signed width of -2000 lands well below -1024
// and is refused. A refused attribute leaves both height and width as inherited.
TEST_F(FontSizeBoundsTest, FontHeightsAndWidthsBeyondTheBoundWarnToo) {
  std::vector<std::pair<int, int>> fonts;
  ASSERT_TRUE(Parse("<SKIN><PROBE font_height='-1024' font_width='1024'/><PROBE font_height='5000'/>"
                    "<PROBE font_width='-2000'/><PROBE font_height='+100000'/></SKIN>",
                    [&] {
                      OnStart("PROBE", [&](const IConstNamedAttributes& attributes) {
                        handler.PushFontAndTextColor(attributes);
                        // Read before PopLevel, since afterwards the current font is the inherited
                        // one again.
                        fonts.emplace_back(handler.GetCurrentFont().GetHeight(), handler.GetCurrentFont().GetWidth());
                        handler.PopLevel();
                        return true;
                      });
                    }));
  const int height = handler.GetState().font.GetHeight();
  const int width = handler.GetState().font.GetWidth();
  // "-1024" is relative: the inherited height less 1024.
  EXPECT_EQ(fonts, (std::vector<std::pair<int, int>>{
                       {height - 1024, 1024}, {height, width}, {height, width}, {height, width}}));
  EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kWarning),
            (std::vector<std::string>{"PROBE, '5000' : Invalid font_height. Using default.",
                                      "PROBE, '-2000' : Invalid font_width. Using default.",
                                      "PROBE, '+100000' : Invalid font_height. Using default."}));
}
