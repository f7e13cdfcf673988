// The skin window in a headless native window: loading and its report, the
// saved model state, undo steps, opacity, refresh priority and context clicks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "Nimbal/Core/Capture.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/Graphics/ColorDrawer.h"
#include "Nimbal/Graphics/ImageGraphics.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Alert.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/OpenGL.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/Window.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"
#include "support/TempFolder.h"
#include "graphics/ImageFiles.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureParam;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::SkinEngine::CGUISkinWindow;
using NimbalTest::CEventRecorder;
using NimbalTest::CFunctionCommand;

// The smallest skin with something to save: one persistent parameter, which Gain() looks up.
const char kGoodSkin[] = "<SKIN><MODEL><PARAM id='gain' max='1' persistent='true'/></MODEL></SKIN>";
// Parses, but names an object that does not exist.
const char kBadSkin[] =
    "<SKIN><MODEL><PARAM id='gain' max='1' persistent='true'/><PARAM_LINK from='ghost' to='gain'/></MODEL></SKIN>";

// A history that only counts the steps it is told to record. It never offers undo or redo, and
// both state events are the same provider, which nothing here fires.
class CountingHistory : public Nimbal::Serialization::IHistoryManager {
public:
  bool CanRedo() const override { return false; }
  bool CanUndo() const override { return false; }
  void Redo() override {}
  void Undo() override {}
  void RecordState() override { ++steps; }
  void UpdateCurrentState() override {}
  void Clear() override {}
  Nimbal::Core::IEventProvider& GetRedoStateEvent() override { return event; }
  Nimbal::Core::IEventProvider& GetUndoStateEvent() override { return event; }
  int steps = 0;
  Nimbal::Core::CEventProvider event;
};

// Puts a skin window inside a host widget, which itself sits in a 200 x 100 native window. Tests
// replace skin freely to get a fresh editor, while the host and the native window stay for the
// whole test.
class SkinWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The shown alerts are kept outside the fixture, so those of an earlier test would otherwise
    // be counted in this one.
    Native::ClearShownAlerts();
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 100), Native::kTitledWindowMask);
    host.SetSize(C2DPoint(200, 100));
    ASSERT_TRUE(host.CreateInParentView(Native::ContentView(window)));
  }
  void TearDown() override {
    // Taken down from the inside out: the skin lives in the host, and the host in the native
    // window's content view. Objects whose deletion was put off are destroyed before the window is
    // released.
    skin.reset();
    host.Destroy();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Native::Release(window);
  }
  std::string Write(const std::string& text, const std::string& name = "skin.xml") {
    const std::string path = folder.Join(name);
    NimbalTest::WriteTextFile(path, text);
    return path;
  }
  // Writes the text to a file and loads it into the host. On a window that already holds a skin
  // this replaces the skin, and another name gives the second skin a file of its own.
  bool Load(const std::string& text, const std::string& name = "skin.xml") {
    return skin->Create(host, Write(text, name).c_str(), true);
  }
  // Looks the parameter up on every call, because a load builds the model anew and a pointer kept
  // from before would be stale. The result is null if the loaded skin has no gain, so call it only
  // after a load that declares one.
  ICaptureParam* Gain() {
    return Nimbal::SkinEngine::FindObject<ICaptureParam>(&skin->GetSkinData().GetModel().GetAllObjects(), "gain",
                                                         false);
  }
  std::vector<std::string> AlertTitles() const {
    std::vector<std::string> titles;
    for (const Native::CAlertRecord& alert : Native::ShownAlerts()) titles.push_back(alert.messageText);
    return titles;
  }

  NimbalTest::CTempFolder folder;
  Native::CWindow* window = nullptr;
  Nimbal::GUI::CCustomWidget host;
  std::unique_ptr<CGUISkinWindow> skin{new CGUISkinWindow()};
};

// Follows one value through a save and through both orders of restoring: state first and skin
// second, then state into a skin that is already loaded.
TEST_F(SkinWindowTest, ALoadNotifiesOnceAndAppliesTheSavedState) {
  CEventRecorder recorder;
  skin->GetLoadedChangedEvent().Connect(recorder.Listener("loaded"));
  ASSERT_TRUE(Load(kGoodSkin));
  EXPECT_TRUE(skin->IsLoaded());
  EXPECT_EQ(recorder.Log(), "loaded");
  EXPECT_TRUE(AlertTitles().empty());
  // The log is emptied once the load has been reported, so a quiet load and an empty log go
  // together.
  EXPECT_EQ(skin->GetMessageLog().GetEntryCount(), 0);
  // The content left the window without a size.
  EXPECT_EQ(skin->GetSize(), C2DPoint(20, 20));

  Gain()->SetValue(0.75f);
  CMemDataObject saved;
  ASSERT_TRUE(skin->Serialize(saved));

  // Another window (another editor) restores it before and after its load.
  skin.reset(new CGUISkinWindow());
  // No skin is loaded yet, so there is no gain to set. The window holds the state and applies it
  // when the load below creates the parameter.
  EXPECT_TRUE(skin->DeSerialize(saved));
  ASSERT_TRUE(Load(kGoodSkin));
  EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.75f);
  Gain()->SetValue(0.5f);
  // Here the parameter exists, so the state takes effect at once and 0.5 goes back to 0.75.
  EXPECT_TRUE(skin->DeSerialize(saved));
  EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.75f);
}

TEST_F(SkinWindowTest, AFailedLoadReportsDestroysTheViewAndKeepsTheSavedState) {
  ASSERT_TRUE(Load(kGoodSkin));
  Gain()->SetValue(0.75f);
  skin->Destroy();  // the close keeps the values
  EXPECT_FALSE(skin->IsLoaded());

  // The bad skin declares a gain of its own, so closing it after the failure could replace the
  // kept 0.75 with that fresh parameter's value. The checks further down rule this out.
  EXPECT_FALSE(Load(kBadSkin, "bad.xml"));
  EXPECT_FALSE(skin->IsCreated());
  EXPECT_FALSE(skin->IsLoaded());
  // Comparing the whole list also proves that there was just one alert.
  EXPECT_EQ(AlertTitles(), std::vector<std::string>{"Skin Parsing Error"});
  EXPECT_NE(Native::ShownAlerts()[0].informativeText.find("ghost: Unknown identifier (object does not exist)."),
            std::string::npos);
  EXPECT_EQ(skin->GetMessageLog().GetEntryCount(), 0);

  // Neither the failed skin's close nor a host save loses the values.
  CMemDataObject saved;
  // Saved while no skin is loaded, so what is written must be the state the window kept from the
  // good skin.
  ASSERT_TRUE(skin->Serialize(saved));
  ASSERT_TRUE(Load(kGoodSkin));
  EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.75f);
  // A new window knows only what was serialized, which tests the saved data apart from the memory
  // of the old window.
  skin.reset(new CGUISkinWindow());
  skin->DeSerialize(saved);
  ASSERT_TRUE(Load(kGoodSkin));
  EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.75f);
}

TEST_F(SkinWindowTest, TheReportListsWarningsAndInfosOnlyWhenTheSkinAsks) {
  struct SCase {
    std::string skin;
    std::vector<std::string> titles;
  };
  // Both bodies leave out the opening SKIN tag, so that each case can supply its own with the
  // attributes under test.
  const std::string warning = "<MODEL><PERSISTENT_OBJECTS param_ids='ghost'/></MODEL></SKIN>";
  const std::string good = "<MODEL><PARAM id='gain' max='1' persistent='true'/></MODEL></SKIN>";
  const SCase cases[] = {
      {"<SKIN>" + warning, {"Skin Parsing Warning"}},
      {"<SKIN show_warnings='false'>" + warning, {}},
      {"<SKIN>" + good, {}},
      {"<SKIN show_info='true'>" + good, {"Skin Parsing Info"}},
  };
  // Warnings are shown unless show_warnings is false, while infos need show_info set to true. The
  // load succeeds in all four cases: neither kind of message makes it fail.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.skin);
    Native::ClearShownAlerts();
    skin.reset(new CGUISkinWindow());
    EXPECT_TRUE(Load(c.skin));
    EXPECT_EQ(AlertTitles(), c.titles);
  }
  // Without the report nothing is shown, a failure included.
  Native::ClearShownAlerts();
  skin.reset(new CGUISkinWindow());
  // Turns off only the alert; the load itself still returns false.
  skin->SetShowReport(false);
  EXPECT_FALSE(Load(kBadSkin));
  EXPECT_TRUE(AlertTitles().empty());
}

// Sizes a skin may ask for are cut: an element's to what one window can show,
// and a window the SKIN leaves to its content to the screen it opens on (the
// first of two here, 1000 x 700). The host then fits its window to the
// editor, as a host does, and whatever the layout gives a widget, its drawing
// buffers cover only the part of that window that shows.
TEST_F(SkinWindowTest, HugeElementsAreCutWithAWarningAndDrawIntoBuffersNoLargerThanTheScreen) {
  // The second screen is larger, so a cut to 1000 x 700 shows that the screen under the window was
  // used and not the largest one.
  Native::SetScreens({Native::MakeRect(0, 0, 1000, 700), Native::MakeRect(1000, 0, 1920, 1080)});
  // One case is a native 3D view with an OpenGL buffer, the other a plain layout cell; view3D
  // tells how many such buffers to expect.
  const struct {
    const char* skin;
    const char* element;
    bool view3D;
  } cases[] = {
      {"<SKIN><VIEW_3D width='14000' height='9000'/></SKIN>", "VIEW_3D", true},
      {"<SKIN><CELL width=\"14000\" height=\"9000\"/></SKIN>", "CELL", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin);
    Native::ClearShownAlerts();
    skin.reset(new CGUISkinWindow());
    ASSERT_TRUE(Load(c.skin));
    std::string report;
    for (const Native::CAlertRecord& alert : Native::ShownAlerts()) report += alert.informativeText + "\n";
    // Two cuts follow each other: 14000 x 9000 is first limited to 8192 on each side, then the
    // window around it to 1000 x 700. Each leaves its own line in the report.
    EXPECT_NE(report.find(std::string(c.element) + ", '14000' : Invalid width. Using 8192."), std::string::npos)
        << report;
    EXPECT_NE(report.find(std::string(c.element) + ", '9000' : Invalid height. Using 8192."), std::string::npos)
        << report;
    EXPECT_NE(report.find("SKIN: the content is 8192 x 8192, larger than the screen; the window is cut to 1000 x 700."),
              std::string::npos)
        << report;
    EXPECT_EQ(skin->GetSize(), C2DPoint(1000, 700));

    // The test plays the host's part here. Left at 200 x 100, the window would keep the buffers
    // small by itself, and the limits below would prove little.
    Native::SetContentSize(window, Native::MakeSize(1000, 700));
    host.SetSize(skin->GetSize());
    // Drawing comes before the buffers are measured, so that the caches and the OpenGL contexts
    // are in use by then.
    Native::Display(window);
    cairo_surface_t* surface = Native::Surface(window);
    EXPECT_LE(cairo_image_surface_get_width(surface), 1000);
    EXPECT_LE(cairo_image_surface_get_height(surface), 700);
    int caches = 0;
    int buffers = 0;
    // A std::function and not a plain lambda, because it calls itself for the children. It
    // captures by reference, so the counters add up over the whole widget tree.
    std::function<void(Nimbal::GUI::IWidget&)> visit = [&](Nimbal::GUI::IWidget& widget) {
      if (auto* native = dynamic_cast<Nimbal::GUI::CWidget*>(&widget)) {
        // A widget without a cache bitmap returns null and is passed over; it is not a failure.
        if (Nimbal::Graphics::IBitmap* cache = native->GetCacheBitmap()) {
          ++caches;
          EXPECT_LE(cache->GetSize().x, 1000);
          EXPECT_LE(cache->GetSize().y, 700);
        }
      }
      if (auto* gl = dynamic_cast<Nimbal::GUI::OpenGL::COpenGLWidgetBase*>(&widget)) {
        ++buffers;
        const Native::COpenGLContext* context = gl->GetContext();
        // A failing ASSERT returns from this call of the lambda only, which protects the reads of
        // context below but does not end the test.
        ASSERT_NE(context, nullptr);
        EXPECT_LE(context->width, 1000);
        EXPECT_LE(context->height, 700);
        // Four entries per pixel: a full 1000 x 700 buffer holds 2,800,000. This ties the storage
        // really held to the size the context states.
        EXPECT_EQ(context->pixels.size(), size_t(context->width) * size_t(context->height) * 4);
      }
      // GetChildren hands over a new iterator that the caller must delete, hence the unique_ptr.
      std::unique_ptr<Nimbal::Containers::IIterator<Nimbal::GUI::IWidget*>> it(widget.GetChildren());
      for (it->First(); !it->IsEnd(); it->Next()) visit(*it->Get());
    };
    visit(*skin);
    EXPECT_GE(caches, 1);  // the light widgets' host draws through one
    EXPECT_EQ(buffers, c.view3D ? 1 : 0);
    // The skin goes before the sizes are put back, so the next case starts from the same 200 x 100
    // window as the first.
    skin.reset();
    Native::SetContentSize(window, Native::MakeSize(200, 100));
    host.SetSize(C2DPoint(200, 100));
  }
  // The screen list is not part of the fixture, so it is reset for the tests that follow.
  Native::SetScreens({});
}

// Each side stops at the screen under the window, whether the SKIN gives its
// size or leaves it to its content: the first screen is 1000 x 700, the second
// 1920 x 1080.
TEST_F(SkinWindowTest, EachSideStopsAtTheScreenTheWindowOpensOn) {
  Native::SetScreens({Native::MakeRect(0, 0, 1000, 700), Native::MakeRect(1000, 0, 1920, 1080)});
  // Closes the SKIN element as well, so a case adds only its opening tag. The content is larger
  // than either screen on both sides.
  const char kContent[] = "<CELL width='3000' height='2000'/></SKIN>";
  // windowX selects the screen, size is the expected result, and cut tells whether the report must
  // mention the screen.
  const struct {
    std::string skin;
    double windowX;
    C2DPoint size;
    bool cut;
  } cases[] = {
      {std::string("<SKIN>") + kContent, 0, C2DPoint(1000, 700), true},
      {std::string("<SKIN>") + kContent, 1500, C2DPoint(1920, 1080), true},
      {std::string("<SKIN width='1200'>") + kContent, 0, C2DPoint(1000, 700), true},
      {std::string("<SKIN width='1200' height='800'>") + kContent, 0, C2DPoint(1000, 700), true},
      {std::string("<SKIN width='900' height='580'>") + kContent, 0, C2DPoint(900, 580), false},
      {"<SKIN width='8192' height='8192'/>", 0, C2DPoint(1000, 700), true},
      {"<SKIN width='8192' height='8192'/>", 1500, C2DPoint(1920, 1080), true},
      {"<SKIN width='1920' height='1080'/>", 1500, C2DPoint(1920, 1080), false},
      {"<SKIN><CELL width='300' height='200'/></SKIN>", 0, C2DPoint(300, 200), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skin << " at " << c.windowX);
    // Moves the window without resizing it. At x = 1500 it lies on the second screen, which spans
    // 1000 to 2920; at 0 it lies on the first.
    Native::SetFrame(window, Native::MakeRect(c.windowX, 100, Native::Frame(window).size.width,
                                              Native::Frame(window).size.height));
    Native::ClearShownAlerts();
    skin.reset(new CGUISkinWindow());
    ASSERT_TRUE(Load(c.skin));
    EXPECT_EQ(skin->GetSize(), c.size);
    std::string report;
    for (const Native::CAlertRecord& alert : Native::ShownAlerts()) report += alert.informativeText + "\n";
    // Checked in both directions: 900 x 580 on the first screen and exactly 1920 x 1080 on the
    // second must not be reported as cut.
    EXPECT_EQ(report.find("larger than the screen") != std::string::npos, c.cut) << report;
    // Only the rows that ask for 8192 on both sides have a content size known here, so only they
    // can check the full sentence.
    if (c.skin.find("8192") != std::string::npos) {
      EXPECT_NE(report.find("SKIN: the content is 8192 x 8192, larger than the screen; the window is cut to " +
                            std::to_string(c.size.x) + " x " + std::to_string(c.size.y) + "."),
                std::string::npos)
          << report;
    }
  }
  Native::SetScreens({});
}

// Empty text, plain text, a wrong root, unclosed elements and nested SKINs fail the load. Unknown
// elements and unreadable numbers do not.
TEST_F(SkinWindowTest, BrokenSkinTextFailsTheLoadOrFallsBackToDefaults) {
  struct SCase {
    const char* text;
    bool loads;
  };
  const SCase cases[] = {
      {"", false},
      {"not a skin", false},
      {"<MODEL/>", false},
      {"<SKIN><MODEL>", false},
      {"<SKIN><SKIN><SKIN/></SKIN></SKIN>", false},
      {"<SKIN><NO_SUCH_ELEMENT a='1'><IMAGE_PARAM_KNOB/></NO_SUCH_ELEMENT></SKIN>", true},
      {"<SKIN><MODEL><PARAM id='gain' max='one' default='half' persistent='true'/></MODEL></SKIN>", true},
  };
  // All cases go through the same window, so the two good loads at the end also show that five
  // failures in a row leave it usable.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Load(c.text), c.loads);

    EXPECT_EQ(skin->IsLoaded(), c.loads);
  }
  // Belongs to the last case: neither 'one' nor 'half' is a number, yet gain exists and reads 0.
  EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.0f);
}

TEST_F(SkinWindowTest, TheOlderStateLayoutLoadsButReportsNoVersion) {
  ASSERT_TRUE(Load(kGoodSkin));
  Gain()->SetValue(0.25f);
  // Takes the model's state alone, without the outer layer that the window's own Serialize puts
  // around it.
  Nimbal::SkinEngine::CSkinModel::CState state;
  skin->GetSkinData().GetModel().GetState(state);
  // The state's own lists at the top level, as written before it was nested:
  // with version 1, and without any version.
  for (const bool withVersion : {true, false}) {
    SCOPED_TRACE(withVersion);
    CMemDataObject old;
    ASSERT_TRUE(state.Serialize(old));
    // Any version the state wrote itself is removed first, so the two rounds differ only in the
    // number 1 added below.
    old.Remove("version");
    if (withVersion) old.WriteInt("version", 1);
    skin.reset(new CGUISkinWindow());
    // The result reports whether a version was found, not whether the data was used: gain becomes
    // 0.25 in both rounds.
    EXPECT_EQ(skin->DeSerialize(old), withVersion);
    ASSERT_TRUE(Load(kGoodSkin));
    EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.25f);
  }

  // Version 2 without a readable state empties the saved state.
  CMemDataObject empty;
  empty.WriteInt("version", 2);
  EXPECT_TRUE(skin->DeSerialize(empty));
  // The window still held the state with gain at 0.25 from the last round, so an empty list means
  // it was dropped and not merely left alone.
  EXPECT_TRUE(skin->GetSavedState().GetParamStates().empty());
}

// A history step needs both a gesture and a change of the model within it. The cases below take
// away one or the other.
TEST_F(SkinWindowTest, OnlyAGestureThatChangedSomethingRecordsOneStep) {
  CountingHistory history;
  skin->SetHistoryManager(&history);
  ASSERT_TRUE(Load(kGoodSkin));
  Nimbal::Core::CCapture knob;
  // Stands in for a widget: its begin and end count as a gesture of the whole skin window.
  skin->GetUI().AddCaptureObject(&knob);

  knob.BeginCapture();
  knob.EndCapture();
  EXPECT_EQ(history.steps, 0);

  knob.BeginCapture();
  Gain()->SetValue(0.25f);
  Gain()->SetValue(0.5f);
  // Two changes have been made, but the step waits for the end of the gesture, so a drag with many
  // values becomes a single undo step.
  EXPECT_EQ(history.steps, 0);
  knob.EndCapture();
  EXPECT_EQ(history.steps, 1);

  // A change outside a gesture is forgotten by the next gesture's start.
  Gain()->SetValue(0.75f);
  knob.BeginCapture();
  knob.EndCapture();
  EXPECT_EQ(history.steps, 1);
  // Restoring a state is no change of the user's.
  CMemDataObject saved;
  skin->Serialize(saved);
  // The restore happens between begin and end, so it would count if the window treated it like an
  // ordinary change.
  knob.BeginCapture();
  skin->DeSerialize(saved);
  knob.EndCapture();
  EXPECT_EQ(history.steps, 1);
  // knob is a local variable and dies before the skin does, so the window has to let go of it
  // here.
  skin->GetUI().RemoveCaptureObject(&knob);
}

TEST_F(SkinWindowTest, ModelChangesAreAnnouncedLaterOnTheGUIThread) {
  ASSERT_TRUE(Load(kGoodSkin));
  CEventRecorder recorder;
  skin->GetModelChangedEvent().Connect(recorder.Listener("changed"));
  Gain()->SetValue(0.5f);
  // SetValue only schedules the announcement; listeners run when the run loop handles its pending
  // work, not inside the call that changes the value.
  EXPECT_EQ(recorder.Log(), "");
  Native::RunPending();
  EXPECT_EQ(recorder.Log(), "changed");
}

// Without a native window the opacity is just a stored number that raises no event. With one, it
// is mapped to the window's alpha and read back from there.
TEST_F(SkinWindowTest, OpacityIsStoredWithoutAWindowAndMappedOntoIt) {
  CEventRecorder recorder;
  skin->GetOpacityChangedEvent().Connect(recorder.Listener("opacity"));
  skin->SetOpacity(0.5f);
  EXPECT_FLOAT_EQ(skin->GetOpacity(), 0.5f);
  EXPECT_EQ(recorder.Log(), "");

  ASSERT_TRUE(Load(kGoodSkin));
  // The load starts from 1; nothing of the skin changed it.
  EXPECT_FLOAT_EQ(skin->GetOpacity(), 1.0f);
  // Drops whatever the load may have announced, so the log holds only the changes made below.
  recorder.Clear();
  skin->SetOpacity(0.0f);
  // Opacity 0 becomes an alpha of about 0.139, so the window stays faintly visible. Reading undoes
  // the mapping and returns 0, not 0.139.
  EXPECT_NEAR(Native::AlphaValue(window), 0.139, 0.001);
  EXPECT_FLOAT_EQ(skin->GetOpacity(), 0.0f);
  // Setting the value it already has raises no second event, and neither does applying the stored
  // opacity again below.
  skin->SetOpacity(0.0f);
  EXPECT_EQ(recorder.Log(), "opacity");
  skin->ApplyOpacity();
  EXPECT_EQ(recorder.Log(), "opacity");
  // An opaque native window wins over the stored value.
  Native::SetAlphaValue(window, 1.0);
  // The stored opacity is still 0, so the 1 returned here can only come from the native window.
  EXPECT_FLOAT_EQ(skin->GetOpacity(), 1.0f);
}

TEST_F(SkinWindowTest, ThePriorityMovesTheModelTimersOffTheRunLoop) {
  ASSERT_TRUE(Load(kGoodSkin));
  Native::CRunLoop* loop = Native::CurrentRunLoop();
  // The count after the load is the reference; the test compares against it and does not depend on
  // how many timers a skin uses.
  const int before = Native::TimerCount(loop, Native::kDefaultMode);
  CFunctionCommand tick;
  Nimbal::Core::ICommand* command = &tick;
  skin->GetTimerSerializer().KillTimer(command, false);
  skin->SetRefreshPriority(2);
  EXPECT_LT(Native::TimerCount(loop, Native::kDefaultMode), before);
  // Repeating priority 2 must change nothing. If timers were moved a second time, the count might
  // not return to its starting value at priority 3.
  skin->SetRefreshPriority(2);
  skin->SetRefreshPriority(3);
  EXPECT_EQ(Native::TimerCount(loop, Native::kDefaultMode), before);
  EXPECT_EQ(skin->GetUI().GetRefreshPriority(), 3);
}

// Two skins with different files and refresh times pass through one window. The settings follow
// the new skin, while the value of gain is carried over by its id.
TEST_F(SkinWindowTest, ASecondLoadClosesTheFirstKeepingItsValuesAndRegistersTheModelThreadAgain) {
  ASSERT_TRUE(Load("<SKIN><MODEL model_thread_refresh_time='20'><PARAM id='gain' max='1' persistent='true'/></MODEL>"
                   "</SKIN>"));
  EXPECT_EQ(skin->GetModelInvoker().GetRefreshTime(), 20);
  Gain()->SetValue(0.5f);
  ASSERT_TRUE(Load("<SKIN><MODEL refresh_time_ms='30'><PARAM id='gain' max='1' persistent='true'/></MODEL></SKIN>",
                   "other.xml"));
  // The second skin uses the other attribute name, refresh_time_ms; 30 in place of 20 shows that
  // the new time took effect.
  EXPECT_EQ(skin->GetModelInvoker().GetRefreshTime(), 30);
  EXPECT_FLOAT_EQ(Gain()->GetValue(), 0.5f);
}

TEST_F(SkinWindowTest, RightAndControlClicksRunTheContextCommand) {
  ASSERT_TRUE(Load(kGoodSkin));
  skin->SetSize(C2DPoint(100, 50));
  // Native y counts from the bottom: 89 in a window 100 high is 11 from the top, which lies within
  // the skin's height of 50.
  const Native::NPoint inside = Native::MakePoint(10, 89);
  // Nothing set: nothing happens.
  Native::InjectMouseDown(window, 1, inside);
  Native::InjectMouseUp(window, 1, inside);
  CFunctionCommand context;
  skin->SetContextCommand(&context);
  // Button 1 is the right one and button 0 the left. A press and its release together run the
  // command once, not twice.
  Native::InjectMouseDown(window, 1, inside);
  Native::InjectMouseUp(window, 1, inside);
  EXPECT_EQ(context.GetRuns(), 1);
  // A plain left click must leave the count at 1.
  Native::InjectMouseDown(window, 0, inside);
  Native::InjectMouseUp(window, 0, inside);
  EXPECT_EQ(context.GetRuns(), 1);
  // The same left click with the control key held counts as a context click.
  Native::InjectMouseDown(window, 0, inside, 1, Native::kControlKeyMask);
  Native::InjectMouseUp(window, 0, inside, 1, Native::kControlKeyMask);
  EXPECT_EQ(context.GetRuns(), 2);
  // context is a local variable, so the window must forget it before the test returns.
  skin->SetContextCommand(nullptr);
}

// ---- the SKIN element ----

class SkinElementTest : public SkinWindowTest {
protected:
  // The window's child views.
  std::vector<Nimbal::GUI::IWidget*> Children() {
    std::vector<Nimbal::GUI::IWidget*> children;
    std::unique_ptr<Nimbal::Containers::IIterator<Nimbal::GUI::IWidget*>> it(skin->GetChildren());
    for (it->First(); !it->IsEnd(); it->Next()) children.push_back(it->Get());
    return children;
  }
  // The light widget that draws the background, hosted in the window.
  Nimbal::GUI::ILightWidget* Background() {
    const std::vector<Nimbal::GUI::IWidget*> children = Children();
    // Null unless the window has exactly one child and that child hosts a light widget, so the
    // callers' null check also covers an unexpected extra view.
    if (children.size() != 1) return nullptr;
    auto* adapter = dynamic_cast<Nimbal::GUI::CLightWidgetAdapter*>(children[0]);
    return adapter ? adapter->GetLightWidget() : nullptr;
  }
  // T is part of the question: an object that exists but does not offer that interface gives null
  // as well.
  template <class T>
  T* Find(const char* name) {
    return Nimbal::SkinEngine::FindObject<T>(&skin->GetSkinData().GetModel().GetAllObjects(), name, false);
  }
};

TEST_F(SkinElementTest, ABareSkinDrawsBlackInALightWidgetAndDescribesTheWindow) {
  ASSERT_TRUE(Load("<SKIN name='Mixer' author='Somebody'/>"));
  Nimbal::GUI::ILightWidget* background = Background();
  ASSERT_NE(background, nullptr);
  // The type of the graphics tells what is drawn: a colour drawer here, an image in the
  // background_image test.
  EXPECT_NE(dynamic_cast<Nimbal::Graphics::CColorDrawer*>(&background->GetGraphics()), nullptr);
  EXPECT_FALSE(background->AcceptsMouse());
  EXPECT_STREQ(skin->GetEngineVersion(), "1.8");
  EXPECT_STREQ(skin->GetName(), "Mixer");
  EXPECT_STREQ(skin->GetAuthor(), "Somebody");
  // A missing comment reads as an empty string; EXPECT_STREQ would fail on null.
  EXPECT_STREQ(skin->GetComment(), "");
  EXPECT_EQ(skin->GetSkinData().GetRefreshPriority(), 0);
  EXPECT_FLOAT_EQ(skin->GetOpacity(), 1.0f);
}

// Each attribute is enough by itself to do without the light widget, which shows as a window with
// no child views at all.
TEST_F(SkinElementTest, WithoutLightModeOrWithASystemWidgetTheWindowDrawsTheBackground) {
  for (const char* attribute : {"light_mode='false'", "system_widget='true'"}) {
    SCOPED_TRACE(attribute);
    skin.reset(new CGUISkinWindow());
    ASSERT_TRUE(Load(std::string("<SKIN ") + attribute + "/>"));
    EXPECT_TRUE(Children().empty());
  }
}

TEST_F(SkinElementTest, AnImageBackgroundSizesTheContentUnlessItRepeats) {
  // The image goes into the folder of the skin file, because the skin names it by a relative path.
  // Its 30 x 40 pixels are the size expected in the first case.
  GraphicsTest::WriteFile(folder.Join("back.png"), GraphicsTest::MakeRgbaPng(30, 40, 9, 9, 9, 255));
  const struct {
    const char* attributes;
    C2DPoint size;
  } cases[] = {
      {"background_image='back.png'", C2DPoint(30, 40)},
      // A missing height is the window's current one.
      {"background_image='back.png' width='300'", C2DPoint(300, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    skin.reset(new CGUISkinWindow());
    // Gives the window a known size before the load: the second case sets only a width of 300 and
    // takes its height of 100 from here.
    skin->SetSize(C2DPoint(200, 100));
    ASSERT_TRUE(Load(std::string("<SKIN ") + c.attributes + "/>"));
    Nimbal::GUI::ILightWidget* background = Background();
    ASSERT_NE(background, nullptr);
    EXPECT_NE(dynamic_cast<Nimbal::Graphics::CImageGraphics*>(&background->GetGraphics()), nullptr);
    EXPECT_EQ(background->GetSize(), c.size);
  }
}

TEST_F(SkinElementTest, WindowOpacityTakesNumbersAndPercentagesClamped) {
  // Covers both notations and both ends of the range: 150% and 2 are cut to 1, and -1 is raised to
  // 0.
  const struct {
    const char* text;
    float opacity;
  } cases[] = {{"50%", 0.5f}, {"0.5", 0.5f}, {"150%", 1.0f}, {"2", 1.0f}, {"-1", 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    skin.reset(new CGUISkinWindow());
    // The knob is there to refer to window.opacity, so that the first pass records the name and
    // the parameter can be found in the model.
    ASSERT_TRUE(Load(std::string("<SKIN window.opacity='") + c.text +
                     "'><IMAGE_PARAM_KNOB param_id='window.opacity'/></SKIN>"));
    EXPECT_FLOAT_EQ(skin->GetOpacity(), c.opacity);
    ICaptureParam* published = Find<ICaptureParam>("window.opacity");
    ASSERT_NE(published, nullptr);
    // The default is the value after clamping, so resetting the parameter returns to what the skin
    // asked for within the range 0 to 1.
    EXPECT_FLOAT_EQ(published->GetInfo().GetDefault(), c.opacity);
    EXPECT_STREQ(published->GetInfo().GetName(), "Window Opacity");
  }
  // Writing the value it already has is still announced.
  CEventRecorder recorder;
  ICaptureParam* published = Find<ICaptureParam>("window.opacity");
  published->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  // The last case, -1, left the opacity at 0, so this writes the same value again. The window's
  // own opacity event, by contrast, stays silent for a repeated value.
  published->SetValue(0.0f);
  EXPECT_EQ(recorder.Log(), "changed");
}

TEST_F(SkinElementTest, WindowLoadedReadsZeroWhileBuildingAndOneOnceLoaded) {
  // The tooltip serves only to refer to window.loaded.
  ASSERT_TRUE(Load("<SKIN><PARAM_TOOLTIP param_id='window.loaded'/></SKIN>"));
  IConstCaptureParam* loaded = Find<IConstCaptureParam>("window.loaded");
  ASSERT_NE(loaded, nullptr);
  // The object exists but is not offered as a writable parameter, so a skin can read the state and
  // not change it.
  EXPECT_EQ(Find<ICaptureParam>("window.loaded"), nullptr);
  // The default keeps the value from before loading, 0, while the current value has moved to 1.
  EXPECT_FLOAT_EQ(loaded->GetInfo().GetDefault(), 0.0f);
  EXPECT_FLOAT_EQ(loaded->GetValue(), 1.0f);
  char* text = nullptr;
  // ToText allocates the text with new[], and the caller must release it with delete[].
  loaded->GetInfo().GetValueToText()->ToText(0.0f, &text);
  EXPECT_STREQ(text, "Not loaded");
  delete[] text;
}

TEST_F(SkinElementTest, RefreshPriorityWordsAreExact) {
  // Matching is case-sensitive: 'High' is not recognised and gives 0, the same priority as a SKIN
  // without the attribute.
  const std::pair<const char*, int> cases[] = {{"normal", 1}, {"high", 2}, {"High", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    skin.reset(new CGUISkinWindow());
    ASSERT_TRUE(Load(std::string("<SKIN refresh_priority='") + c.first + "'/>"));
    EXPECT_EQ(skin->GetSkinData().GetRefreshPriority(), c.second);
  }
}

}  // namespace
