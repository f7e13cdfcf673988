// The settings dialog, its pages and value wrappers, and the editor's settings
// commands over a plug-in stand-in.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "Nimbal/Audio/Plugin/Editor/AudioPluginSettingsGUI.h"
#include "Nimbal/Audio/Plugin/Editor/PluginSettingsDialog.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Containers/VectorAdapter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "support/EventRecorder.h"

namespace {

namespace Native = Platform::Native;
using namespace Nimbal::Audio::Plugin;
using Nimbal::Core::TValue;
using Nimbal::DataModel::Objects::CCaptureParam;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureParam;
using NimbalTest::CEventRecorder;

// The plug-in's parameters: named, 0..10 "dB".
class CParams : public InputParams {
public:
  // Names count from P0, so CParams(3) ends with P2. Tests use that to recognise the last row.
  explicit CParams(int count) {
    for (int i = 0; i < count; ++i) {
      // Each parameter has its own heap object, so references from GetAt stay valid while the
      // vector grows and for as long as this list lives.
      params.emplace_back(new CCaptureParam);
      auto& info = params.back()->GetParamInfo();
      info.SetName(("P" + std::to_string(i)).c_str());
      info.SetMax(10);
      info.SetUnit("dB");
    }
  }
  int GetCount() const override { return static_cast<int>(params.size()); }
  const ICaptureParam& GetAt(int index) const override { return *params[index]; }
  ICaptureParam& GetAt(int index) override { return *params[index]; }
  std::vector<std::unique_ptr<CCaptureParam>> params;
};

// Presents a list of writable parameters as the read-only list that the dialog takes. The fixtures
// build it from the address of a CParams, which therefore has to outlive it.
typedef Nimbal::Containers::TConstVectorAdapter<ICaptureParam, IConstCaptureParam, InputParams> CReadOnly;

// The timer is added for the modal mode alone, so it stays quiet until ShowModal runs its loop. It
// keeps a bare pointer to the action, which must stay alive until the caller has invalidated the
// timer; the caller also releases it.
Native::CTimer* DuringModal(std::function<void()>* action, double delay = 0.1) {
  Native::CTimer* timer = Native::CreateTimer(
      Native::AbsoluteTimeNow() + delay, 0,
      [](Native::CTimer*, void* info) { (*static_cast<std::function<void()>*>(info))(); }, action);
  Native::AddTimer(Native::CurrentRunLoop(), timer, Native::kModalMode);
  return timer;
}

// The cast gives null when the modal window is not a settings dialog, so a caller has to check the
// result before using it.
CPluginSettingsDialog* ModalDialog() {
  return dynamic_cast<CPluginSettingsDialog*>(Nimbal::GUI::CWindowBase::GetWindowFromNative(Native::ModalWindow()));
}

// --- value wrappers --------------------------------------------------------

TEST(SettingsValueWrappers, ConvertToTheValueTypeAndAnnounceEveryWrite) {
  TValue<bool> flag(false);
  std::unique_ptr<CBoolValueParam> flagParam(NewFlagParam(flag));
  CMIDICCSetting setting;
  // The second argument is the default channel, as the checks on GetDefault below show: 0 gives 0
  // and 1 gives 1.
  std::unique_ptr<CMIDIIntParam> channel(NewChannelParam(setting, 0));
  std::unique_ptr<CMIDICurveParam> curve(NewCurveParam(setting));
  CEventRecorder recorder;
  flagParam->GetValueChangedEventProvider().Connect(recorder.Listener("flag"));
  channel->GetValueChangedEventProvider().Connect(recorder.Listener("channel"));

  // Each row is a value written and the value read back. The flag turns anything but zero into 1,
  // so 0.4 reads as 1. The integer wrappers cut off the fraction towards zero: 12.9 becomes 12,
  // and -0.5 becomes 0 rather than -1.
  const struct {
    ISettingsValueParam* param;
    float written;
    float read;
  } cases[] = {
      {flagParam.get(), 0.4f, 1}, {flagParam.get(), 0, 0},    {channel.get(), 12.9f, 12},
      {channel.get(), -0.5f, 0},  {curve.get(), 9.7f, 9},
  };
  for (const auto& c : cases) {
    c.param->SetValue(c.written);
    EXPECT_EQ(c.param->GetValue(), c.read) << c.written;
  }
  EXPECT_EQ(setting.GetCurve(), Nimbal::DataModel::Objects::EParamValueCurve(9));
  recorder.Clear();
  // The flag is already false and the channel already 0 from the cases above, so both writes
  // change nothing and still have to be announced.
  flagParam->SetValue(0);  // unchanged, still announced
  channel->SetValue(0);
  EXPECT_EQ(recorder.Log(), "flag channel");

  EXPECT_EQ(channel->GetInfo().GetMax(), 16);
  EXPECT_EQ(std::unique_ptr<CMIDIIntParam>(NewChannelParam(setting, 1))->GetInfo().GetDefault(), 1);
  EXPECT_EQ(std::unique_ptr<CMIDIIntParam>(NewCCNumberParam(setting))->GetInfo().GetDefault(), 65);

  // From here the wrapper no longer reaches the setting. Writing 7 leaves the setting at 0 and
  // reading gives the default instead of 7, yet listeners are still told.
  channel->Disconnect();
  recorder.Clear();
  channel->SetValue(7);
  EXPECT_EQ(channel->GetValue(), 0);  // the record's default
  EXPECT_EQ(setting.GetChannel(), 0);
  EXPECT_EQ(recorder.Log(), "channel");
}

TEST(SettingsValueWrappers, AParameterWrapperCapturesThroughTheParameterOnce) {
  CCaptureParam param;
  param.GetParamInfo().SetMax(12);
  std::unique_ptr<CParamValueParam> wrapper(NewParamValueParam(param));
  EXPECT_EQ(wrapper->GetInfo().GetMax(), 12);
  CEventRecorder recorder;
  wrapper->GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  wrapper->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  wrapper->BeginCapture();
  // The second call finds the parameter captured already, so the log holds a single "begin".
  wrapper->BeginCapture();
  EXPECT_TRUE(param.IsCaptured());
  wrapper->SetValue(0);  // the parameter announces every set
  EXPECT_EQ(recorder.Log(), "begin changed");
}

TEST(CopyMIDICCSettings, CoversTheCommonCountOnly) {
  CMIDIController from;
  CMIDIController to;
  // The source is longer than the target on purpose: 4 settings against 2. Channels run 3, 4, 5,
  // 6, so the target ends with 3 and 4, and its count must stay at 2.
  from.SetCounts(4, 0);
  to.SetCounts(2, 0);
  for (int i = 0; i < 4; ++i) {
    from.GetInputSettings().GetAt(i).SetChannel(i + 3);
    from.GetInputSettings().GetAt(i).SetMin(-1);
    from.GetInputSettings().GetAt(i).SetMax(2);
  }
  CopyMIDICCSettings(from.GetInputSettings(), to.GetInputSettings());
  ASSERT_EQ(to.GetInputSettings().GetCount(), 2);
  EXPECT_EQ(to.GetInputSettings().GetAt(1).GetChannel(), 4);
  EXPECT_EQ(to.GetInputSettings().GetAt(1).GetMin(), -1);
  EXPECT_EQ(to.GetInputSettings().GetAt(1).GetMax(), 2);
  CMIDIController empty;
  // An empty source has nothing in common with the target, so no setting is written and channel 3
  // from the copy before remains.
  CopyMIDICCSettings(empty.GetInputSettings(), to.GetInputSettings());
  EXPECT_EQ(to.GetInputSettings().GetAt(0).GetChannel(), 3);
}

// --- the dialog and its pages ---------------------------------------------

class SettingsDialogTest : public ::testing::Test {
protected:
  // Two inputs and three outputs: the different counts make a page that was given the wrong list
  // show up by its number of rows.
  SettingsDialogTest() : inputs(2), outputs(3), readInputs(&inputs), readOutputs(&outputs) {
    controller.SetCounts(2, 3);
  }
  // Objects that were put off for later destruction are destroyed here, so none of them is carried
  // into the next test.
  void TearDown() override { Nimbal::GUI::GetPendingObjectsList().DestroyAll(); }

  // The preset dialog (with the use-global flags) or the global one (with the rate).
  std::unique_ptr<CPluginSettingsDialog> Make(bool preset) {
    // Which pointers are null decides the kind of dialog. A rate gives the global dialog its
    // refresh field; the four flags give the preset dialog its "use global" boxes. The dialog
    // works directly on the objects passed in, so edits show in the fixture's members at once.
    std::unique_ptr<CPluginSettingsDialog> dialog(new CPluginSettingsDialog(
        message, skinPath, readInputs, controller.GetInputSettings(), readOutputs, controller.GetOutputSettings(),
        controller.GetAutomationSettings(), preset ? nullptr : &rate, preset ? &useGlobalSkin : nullptr,
        preset ? &useInput : nullptr, preset ? &useOutput : nullptr, preset ? &useAutomation : nullptr));
    // Set before the native window is created, so most tests work on a dialog that is not on
    // screen. Tests that run it modally call Show(true) themselves.
    dialog->Show(false);
    EXPECT_TRUE(dialog->CreateInNativeWindow(nullptr));
    return dialog;
  }
  static bool IsChecked(const std::unique_ptr<Nimbal::GUI::IWidget>& widget) {
    return dynamic_cast<Nimbal::DataModel::GUIWidgets::CGUISysParamCheckBox*>(widget.get()) != nullptr;
  }

  // The lists are declared before the adapters built from their addresses, so they are constructed
  // first and destroyed last.
  CParams inputs;
  CParams outputs;
  CReadOnly readInputs;
  CReadOnly readOutputs;
  CMIDIController controller;
  CMIDICCMessage message;
  Nimbal::DataModel::CCaptureText skinPath{"/skins/a.xml"};
  TValue<double> rate{50.0};
  TValue<bool> useGlobalSkin{false};
  TValue<bool> useInput{false};
  TValue<bool> useOutput{false};
  TValue<bool> useAutomation{false};
};

TEST_F(SettingsDialogTest, ThePresetAndTheGlobalDialogShowTheirOwnControls) {
  for (const bool preset : {true, false}) {
    SCOPED_TRACE(preset);
    auto dialog = Make(preset);
    EXPECT_EQ(dialog->GetTabLabels(),
              (std::vector<std::string>{"General", "MIDI Input", "MIDI Output", "Automation Output"}));
    CGeneralSettingsPane& general = dialog->GetGeneralPane();
    EXPECT_EQ(general.HasUseGlobal(), preset);
    // The refresh box exists in the global dialog alone; its pointer is null in the preset dialog,
    // so it has to be checked before use there.
    EXPECT_EQ(general.GetRefreshBox() == nullptr, preset);
    std::vector<std::string> labels = general.GetLabels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Use global skin"), preset ? 1 : 0);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Output data refresh rate:"), preset ? 0 : 1);
    EXPECT_EQ(dialog->GetMIDIInputPane().HasUseGlobal(), preset);
    EXPECT_EQ(dialog->GetAutomationPane().HasUseGlobal(), preset);
    if (!preset) {
      const auto& info = general.GetRefreshParam()->GetInfo();
      EXPECT_EQ(info.GetMin(), 1);
      EXPECT_EQ(info.GetMax(), 500);
      EXPECT_EQ(general.GetRefreshParam()->GetValue(), 50);
      // The rate keeps its fraction, unlike the MIDI wrappers, which would cut 120.6 down to 120.
      // It is stored as a double that came from a float, hence the comparison as floats.
      general.GetRefreshParam()->SetValue(120.6f);
      EXPECT_FLOAT_EQ(float(rate.GetValue()), 120.6f);
    }
  }
}

TEST_F(SettingsDialogTest, PagesAppearOnlyWithSettingsAndTheSavedTabCountsThePresentOnes) {
  // Without inputs the "MIDI Input" page is left out and the pages after it move up by one, so tab
  // 1 is "MIDI Output" here and not "MIDI Input".
  controller.SetCounts(0, 3);
  auto dialog = Make(true);
  EXPECT_EQ(dialog->GetTabLabels(), (std::vector<std::string>{"General", "MIDI Output", "Automation Output"}));
  Nimbal::Serialization::CMemDataObject state;
  // The dialog writes 0 for this value itself, as the check below shows. A higher number is
  // accepted all the same, and the tab is still read.
  state.WriteInt("v", 5);
  state.WriteInt("tab", 1);
  EXPECT_TRUE(dialog->DeSerialize(state));
  EXPECT_EQ(dialog->GetTabs().GetSelectedTab(), 1);  // "MIDI Output"
  Nimbal::Serialization::CMemDataObject saved;
  EXPECT_TRUE(dialog->Serialize(saved));
  int v = -1, tab = -1;
  EXPECT_TRUE(saved.ReadInt("v", &v));
  EXPECT_TRUE(saved.ReadInt("tab", &tab));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(tab, 1);

  Nimbal::Serialization::CMemDataObject partial;
  partial.WriteInt("tab", 2);
  // With "v" absent the state is refused as a whole: the tab stays at 1 although the object names
  // 2.
  EXPECT_FALSE(dialog->DeSerialize(partial));
  EXPECT_EQ(dialog->GetTabs().GetSelectedTab(), 1);

  // Both "MIDI Output" and "Automation Output" depend on the number of outputs, so setting it to 0
  // removes the two pages together.
  controller.SetCounts(2, 0);
  auto noOutputs = Make(false);
  EXPECT_EQ(noOutputs->GetTabLabels(), (std::vector<std::string>{"General", "MIDI Input"}));
}

TEST_F(SettingsDialogTest, OkAloneAnswersTrue) {
  const struct {
    const char* how;
    bool ok;
  } cases[] = {{"ok", true}, {"cancel", false}, {"escape", false}, {"close", false}, {"type, return, escape", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto dialog = Make(false);
    dialog->Show(true);
    const std::string how = c.how;
    // Runs inside ShowModal through the timer. It captures by reference, so the timer has to be
    // invalidated before this pass of the loop ends.
    std::function<void()> answer = [&] {
      if (how == "ok") dialog->GetOkButton().PerformClick();
      if (how == "cancel") dialog->GetCancelButton().PerformClick();
      if (how == "escape") Native::InjectKeyDown(dialog->GetNativeHandle(), "\x1b");
      if (how == "close") Native::Close(dialog->GetNativeHandle());
      if (how == "type, return, escape") {
        // Return ends the edit and leaves the focus in the field; Escape
        // still reaches the dialog.
        dialog->GetGeneralPane().GetRefreshBox()->SetFocus(true);
        dialog->GetGeneralPane().GetRefreshBox()->SelectAll();
        for (const char* key : {"6", "0", "\r"}) {
          Native::InjectKeyDown(dialog->GetNativeHandle(), key);
          Native::InjectKeyUp(dialog->GetNativeHandle(), key);
        }
        // Return has already written 60 to the rate, and the Escape that follows makes ShowModal
        // answer false without taking it back. A caller that wants Cancel to discard edits has to
        // hand the dialog copies.
        EXPECT_DOUBLE_EQ(rate.GetValue(), 60.0);
        Native::InjectKeyDown(dialog->GetNativeHandle(), "\x1b");
      }
    };
    Native::CTimer* timer = DuringModal(&answer);
    EXPECT_EQ(dialog->ShowModal(), c.ok);
    // The window is gone once ShowModal returns, whichever way the dialog was left.
    EXPECT_FALSE(dialog->IsCreated());
    Native::InvalidateTimer(timer);
    Native::Release(timer);
  }
}

// The refresh rate's field clicked and typed into, as a user does: the keys
// reach the field, and Ok writes the value still being edited; Cancel does not.
TEST_F(SettingsDialogTest, AClickedFieldTakesTheKeysAndOkWritesTheValueStillBeingTyped) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    // The dialog writes straight into this value, so the 75 from the pass with Ok has to be
    // replaced before the pass with Cancel expects 50.
    rate.SetValue(50);
    auto dialog = Make(false);
    dialog->Show(true);
    std::function<void()> answer = [&] {
      Native::CWindow* window = dialog->GetNativeHandle();
      Native::CView* field = dialog->GetGeneralPane().GetRefreshBox()->GetNativeView();
      // Converting to a null view gives window coordinates, which is what the injected mouse
      // events are given. The click goes to the middle of the field.
      const Native::NRect box = Native::ConvertRect(field, Native::Bounds(field), nullptr);
      const Native::NPoint middle = Native::MakePoint(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
      Native::InjectMouseDown(window, 0, middle, 1, 0);
      Native::InjectMouseUp(window, 0, middle, 1, 0);
      // The click alone has to move the focus. Without it the keys below would go to whatever held
      // the focus before.
      EXPECT_EQ(Native::FirstResponder(window), field);
      auto type = [&](const char* key) {
        Native::InjectKeyDown(window, key);
        Native::InjectKeyUp(window, key);
      };
      // Twelve backspaces are more than the shown rate needs, so the test does not depend on how
      // the number is formatted; surplus ones meet an empty field.
      for (int i = 0; i < 12; ++i) type("\x7f");  // whatever the field shows goes
      type("7");
      type("5");
      // At this point "75" is just text in the field with the edit still open. Ok has to end the
      // edit and write the value, and Cancel has to drop it.
      EXPECT_EQ(Native::StringValue(Native::AsTextField(field)), "75");
      (ok ? dialog->GetOkButton() : dialog->GetCancelButton()).PerformClick();
    };
    Native::CTimer* timer = DuringModal(&answer);
    EXPECT_EQ(dialog->ShowModal(), ok);
    EXPECT_DOUBLE_EQ(rate.GetValue(), ok ? 75.0 : 50.0);
    Native::InvalidateTimer(timer);
    Native::Release(timer);
  }
}

TEST_F(SettingsDialogTest, TheMIDIPagesTakeTheirModesChannels) {
  auto dialog = Make(false);
  CMIDICCSettingsPane& in = dialog->GetMIDIInputPane();
  CMIDICCSettingsPane& out = dialog->GetMIDIOutputPane();
  ASSERT_EQ(in.GetRows().size(), 2u);
  ASSERT_EQ(out.GetRows().size(), 3u);
  // The two pages use different lowest channels: inputs may be set to 0, outputs start at 1. The
  // "All parameters" control follows its page, so it opens at 0 and at 1.
  EXPECT_EQ(in.GetRows()[0].channel->GetInfo().GetMin(), 0);
  EXPECT_EQ(out.GetRows()[0].channel->GetInfo().GetMin(), 1);
  EXPECT_EQ(in.GetAllChannel()->GetValue(), 0);
  EXPECT_EQ(out.GetAllChannel()->GetValue(), 1);
  std::vector<std::string> labels = out.GetLabels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "(1-16)"), labels.end());
  // P2 is the third output and has no counterpart among the two inputs, so finding it shows that
  // the page names its rows after the outputs.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "P2"), labels.end());
  // The range columns carry the parameter's own range and unit.
  EXPECT_STREQ(out.GetRows()[2].max->GetInfo().GetName(), "Max P2");
  // The default of the "Max" column is the parameter's upper end, 10, which is the value an
  // Alt-click returns to.
  EXPECT_EQ(out.GetRows()[2].max->GetInfo().GetDefault(), 10);
  EXPECT_STREQ(out.GetRows()[2].min->GetInfo().GetUnit(), "dB");
}

// The range columns are text controls: a drag up over 100 pixels covers the
// parameter's range, Alt-click puts the parameter's own end back. The mouse
// goes to the window over the shown page.
TEST_F(SettingsDialogTest, TheRangeColumnsDragAndAltClickResetsThem) {
  IMIDICCSetting& setting = controller.GetInputSettings().GetAt(1);
  // Puts the upper end at the parameter's own maximum, so the downward drag below starts from a
  // known 10.
  setting.SetMax(10);
  auto dialog = Make(false);
  // The page has to be the one shown, or the hit test in the mouse helper would not find its
  // content under the pointer.
  dialog->GetTabs().SelectTab(1);  // "MIDI Input"
  Native::CWindow* window = dialog->GetNativeHandle();
  CMIDICCSettingsPane& in = dialog->GetMIDIInputPane();
  ASSERT_EQ(in.GetRows().size(), 2u);
  const CMIDICCSettingsPane::SRow& row = in.GetRows()[1];
  Native::CView* host = in.GetContentHost().GetNativeView();
  // Sends a mouse event at a point of the control (from its top-left corner, y down).
  auto mouse = [&](const char* what, int type, Nimbal::DataModel::GUIWidgets::CGUIParamTextControl& control,
                   double y, unsigned modifiers) {
    const Nimbal::Core::C2DPoint origin = control.GetAbsolutePosition();
    const double height = Native::Bounds(host).size.height;
    // Control positions count downwards from the top, while a native view that is not flipped
    // counts upwards from the bottom. With a height of 200, an origin of 40 and y = 5, the flipped
    // result is 45 and the other is 155.
    const double local = Native::IsFlipped(host) ? origin.y + y : height - origin.y - y;
    Native::CEventDesc desc;
    desc.type = type;
    desc.location = Native::ConvertPoint(host, Native::MakePoint(origin.x + 5, local), nullptr);
    desc.modifiers = modifiers;
    desc.clickCount = 1;
    // The page's scrolled content takes the press; the drag follows it anywhere.
    if (type == Native::kLeftMouseDown) {
      // Checked for the press alone, because a drag may leave the page: moving up 30 from y = 5
      // ends at -25, above the control.
      EXPECT_TRUE(Native::IsDescendantOf(Native::HitTest(Native::ContentView(window), desc.location), host)) << what;
    }
    Native::CEvent* event = Native::CreateEvent(window, desc);
    Native::SendEvent(window, event);
    Native::Release(event);
  };
  auto drag = [&](Nimbal::DataModel::GUIWidgets::CGUIParamTextControl& control, double up) {
    mouse("mouseDown:", Native::kLeftMouseDown, control, 5, 0);
    // y grows downwards, so an upward move is subtracted. A negative distance therefore moves the
    // pointer down.
    mouse("mouseDragged:", Native::kLeftMouseDragged, control, 5 - up, 0);
    mouse("mouseUp:", Native::kLeftMouseUp, control, 5 - up, 0);
  };
  auto altClick = [&](Nimbal::DataModel::GUIWidgets::CGUIParamTextControl& control) {
    mouse("mouseDown:", Native::kLeftMouseDown, control, 5, Native::kAlternateKeyMask);
    mouse("mouseUp:", Native::kLeftMouseUp, control, 5, Native::kAlternateKeyMask);
  };
  // 100 pixels stand for the range of 10, so 30 pixels up add 3 to the minimum of 0. The next drag
  // goes 45 down and takes 4.5 from the maximum of 10, which leaves 5.5.
  drag(*row.minControl, 30);
  EXPECT_FLOAT_EQ(setting.GetMin(), 3);
  drag(*row.maxControl, -45);
  EXPECT_FLOAT_EQ(setting.GetMax(), 5.5f);
  EXPECT_STREQ(row.minControl->GetTextViewer().GetValue(), "3.00 dB");
  EXPECT_EQ(controller.GetInputSettings().GetAt(0).GetMin(), 0);  // the other row untouched
  // The reset goes to the ends of the parameter's range, 0 and 10, not to the values from before
  // the drag.
  altClick(*row.minControl);
  altClick(*row.maxControl);
  EXPECT_FLOAT_EQ(setting.GetMin(), 0);
  EXPECT_FLOAT_EQ(setting.GetMax(), 10);
}

TEST_F(SettingsDialogTest, LearnIsExclusiveAndCopiesTheLastMessageAtOnce) {
  message.SetChannel(5);
  message.SetNumber(40);  // before learning starts
  auto dialog = Make(false);
  const auto& rows = dialog->GetMIDIInputPane().GetRows();
  IMIDICCSetting& first = controller.GetInputSettings().GetAt(0);
  IMIDICCSetting& second = controller.GetInputSettings().GetAt(1);
  // Kept for the last check: it proves that the second row did not hold 42 from the start, so the
  // match there comes from learning.
  const int untouched = second.GetNumber();
  // A message is already there, so the row copies channel 5 and number 40 as soon as it starts to
  // learn and has nothing to wait for.
  rows[0].learn->SetValue(1);
  EXPECT_STREQ(rows[0].learnButton->GetText(), "Learn");  // nothing to wait for
  EXPECT_EQ(first.GetChannel(), 5);
  EXPECT_EQ(first.GetNumber(), 40);
  message.SetNumber(41);
  EXPECT_EQ(first.GetNumber(), 41);

  // Starting the second row stops the first. The new row takes the latest message, 41, at once,
  // and from then on a change reaches it alone.
  rows[1].learn->SetValue(1);
  EXPECT_EQ(rows[0].learn->GetValue(), 0);
  EXPECT_EQ(second.GetNumber(), 41);
  message.SetNumber(42);
  EXPECT_EQ(first.GetNumber(), 41);  // stopped learning, kept what it learned
  EXPECT_EQ(second.GetNumber(), 42);
  EXPECT_NE(untouched, 42);
}

// Before any message there is nothing to learn: the row keeps its mapping, and
// the first message that arrives while it learns is taken whole, even one
// whose controller is 0 like the record's placeholder.
TEST_F(SettingsDialogTest, LearnBeforeAnyMessageWaitsForTheFirstOne) {
  // The second pair is the awkward one: controller 0 equals what an unused record holds, so a row
  // that judged by the number instead of by IsReceived would miss it.
  const struct {
    int channel;
    int number;
  } firsts[] = {{9, 21}, {1, 0}};
  for (const auto& first : firsts) {
    SCOPED_TRACE(first.number);
    // Each pass needs a record that has received nothing. The fixture's own message is bound by
    // Make, so the dialog is built by hand around this one.
    CMIDICCMessage fresh;
    IMIDICCSetting& setting = controller.GetInputSettings().GetAt(1);
    // Set again in each pass, because the first leaves this setting at channel 9 and number 26,
    // which is 21 + 5.
    setting.SetChannel(3);
    setting.SetNumber(20);
    std::unique_ptr<CPluginSettingsDialog> dialog(new CPluginSettingsDialog(
        fresh, skinPath, readInputs, controller.GetInputSettings(), readOutputs, controller.GetOutputSettings(),
        controller.GetAutomationSettings(), &rate, nullptr, nullptr, nullptr, nullptr));
    dialog->Show(false);
    ASSERT_TRUE(dialog->CreateInNativeWindow(nullptr));
    const auto& row = dialog->GetMIDIInputPane().GetRows()[1];
    EXPECT_STREQ(row.learnButton->GetText(), "Learn");
    row.learn->SetValue(1);
    EXPECT_FALSE(fresh.IsReceived());
    EXPECT_EQ(row.channel->GetValue(), 3);
    EXPECT_EQ(row.number->GetValue(), 20);
    // The button says it waits, and stops when it no longer learns.
    EXPECT_STREQ(row.learnButton->GetText(), "Waiting...");
    // Switching off and on again before any message shows that the label follows the learning
    // state in both directions and that waiting can be resumed.
    row.learn->SetValue(0);
    EXPECT_STREQ(row.learnButton->GetText(), "Learn");
    row.learn->SetValue(1);
    EXPECT_STREQ(row.learnButton->GetText(), "Waiting...");

    CMIDICCMessage block;  // as the render hands a block's last message over
    block.SetChannel(first.channel);
    block.SetNumber(first.number);
    block.SetValue(64);
    fresh.Set(block, true);
    EXPECT_EQ(setting.GetChannel(), first.channel);
    EXPECT_EQ(setting.GetNumber(), first.number);
    // The label drops "Waiting..." once a message has come, but the row goes on learning: the next
    // message, 26 in the first pass and 5 in the second, is still taken.
    EXPECT_STREQ(row.learnButton->GetText(), "Learn");
    block.SetNumber(first.number + 5);
    fresh.Set(block, true);
    EXPECT_EQ(setting.GetNumber(), first.number + 5);  // and every further one
  }
}

TEST_F(SettingsDialogTest, AllParametersWritesAColumnOnlyWhenTouched) {
  // Two rows are made to differ from the rest before the dialog opens, so an "All parameters"
  // control that wrote its start value while being built would be noticed.
  controller.GetOutputSettings().GetAt(1).SetChannel(7);
  controller.GetAutomationSettings().GetAt(0).SetEnabled(false);
  auto dialog = Make(false);
  CMIDICCSettingsPane& out = dialog->GetMIDIOutputPane();
  EXPECT_EQ(controller.GetOutputSettings().GetAt(1).GetChannel(), 7);  // opening pushed nothing
  EXPECT_FALSE(controller.GetAutomationSettings().GetAt(0).IsEnabled());
  EXPECT_TRUE(controller.GetAutomationSettings().GetAt(1).IsEnabled());

  // One write to the control on top goes to each of the three rows, over the channel 7 set above
  // as well.
  out.GetAllResponse()->SetValue(9);  // "Slow 2"
  out.GetAllChannel()->SetValue(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(int(controller.GetOutputSettings().GetAt(i).GetCurve()), 9);
    EXPECT_EQ(controller.GetOutputSettings().GetAt(i).GetChannel(), 3);
  }
  EXPECT_STREQ(kResponseNames[9], "Slow 2");

  CAutomationSettingsPane& automation = dialog->GetAutomationPane();
  automation.GetAllEnable()->SetValue(1);
  automation.GetAllEnable()->SetValue(0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(controller.GetAutomationSettings().GetAt(i).IsEnabled());
  // The link runs one way: changing a single row does not move the control on top, which still
  // reads 0 below.
  automation.GetRows()[2]->SetValue(1);
  EXPECT_TRUE(controller.GetAutomationSettings().GetAt(2).IsEnabled());
  EXPECT_EQ(automation.GetAllEnable()->GetValue(), 0);
}

TEST_F(SettingsDialogTest, UseGlobalGreysOutEveryEditWidgetOfItsPage) {
  // Set before the dialog is made, so the page has to open greyed out and not merely react to a
  // later change.
  useInput.SetValue(true);
  auto dialog = Make(true);
  auto countEnabled = [](const CSettingsPane& pane) {
    int enabled = 0;
    for (const auto& widget : pane.GetWidgets()) enabled += widget->IsEnabled() ? 1 : 0;
    return enabled;
  };
  CMIDICCSettingsPane& in = dialog->GetMIDIInputPane();
  EXPECT_EQ(countEnabled(in), 1);  // the check box itself
  EXPECT_FALSE(in.GetRows()[0].minControl->IsEnabled());
  EXPECT_FALSE(in.GetRows()[0].maxControl->IsEnabled());
  // Clearing the box works at once: each widget of the page is enabled again and the flag behind
  // it turns false, without waiting for Ok.
  in.GetUseGlobalParam()->SetValue(0);
  EXPECT_EQ(countEnabled(in), int(in.GetWidgets().size()));
  EXPECT_TRUE(in.GetRows()[0].maxControl->IsEnabled());
  EXPECT_FALSE(useInput.GetValue());
  // The automation page has its own flag, still false, so greying out the input page must not have
  // touched it.
  EXPECT_EQ(countEnabled(dialog->GetAutomationPane()), int(dialog->GetAutomationPane().GetWidgets().size()));

  CGeneralSettingsPane& general = dialog->GetGeneralPane();
  EXPECT_TRUE(general.GetPathBox().IsEnabled());
  general.GetUseGlobalParam()->SetValue(1);
  EXPECT_FALSE(general.GetPathBox().IsEnabled());
  EXPECT_FALSE(general.GetBrowseButton().IsEnabled());
  EXPECT_TRUE(useGlobalSkin.GetValue());

  auto global = Make(false);
  // useGlobalSkin is true by now, but the global dialog is not given that flag, so its path and
  // its Browse button stay usable.
  EXPECT_TRUE(global->GetGeneralPane().GetPathBox().IsEnabled());
  EXPECT_TRUE(global->GetGeneralPane().GetBrowseButton().IsEnabled());
}

TEST_F(SettingsDialogTest, BrowseWritesTheChosenFileAndCancelLeavesThePath) {
  auto dialog = Make(false);
  Native::CPanelResponse cancel;
  cancel.result = Native::kPanelCancelButton;
  Native::CPanelResponse chosen;
  chosen.result = Native::kPanelOKButton;
  chosen.filename = "/skins/b.xml";
  // Answers are used up in order: the first OnBrowse gets the cancel and leaves a.xml, the second
  // gets the file name and writes b.xml.
  Native::ScriptPanelResponses({cancel, chosen});
  dialog->GetGeneralPane().OnBrowse();
  EXPECT_STREQ(skinPath.GetValue(), "/skins/a.xml");
  dialog->GetGeneralPane().OnBrowse();
  EXPECT_STREQ(skinPath.GetValue(), "/skins/b.xml");
  // The record of shown panels is shared, and other tests count its entries, so it is emptied
  // here.
  Native::ClearShownPanels();
}

// --- the editor's commands -------------------------------------------------

class SettingsCommandTest : public NimbalTest::EditorFixture {
protected:
  SettingsCommandTest() : inputs(3), outputs(5), readOutputs(&outputs) {
    // Replaces the editor that the base fixture made with one that has the settings commands. Run
    // casts down to this class, so no other type may be put here.
    editor.reset(new CAudioPluginSettingsGUI(data.c_str()));
    controller.SetCounts(3, 5);
  }
  void SetUp() override {
    NimbalTest::EditorFixture::SetUp();
    // The connections have to be complete before Connect hands them to the editor, and the global
    // skin has to exist before Open loads it.
    connections.midiController = &controller;
    connections.inputParams = &inputs;
    connections.outputParams = &readOutputs;
    connections.followMIDIInputDefaults = &followInput;
    connections.followMIDIOutputDefaults = &followOutput;
    connections.followAutomationDefaults = &followAutomation;
    SetGlobalSkin(Skin("global.xml"));
    Connect();
    ASSERT_TRUE(Open());
    // Connected last, so a notification from connecting or opening is not in the log, and an empty
    // log in a test speaks for the command alone.
    editor->GetModelChangedEvent().Connect(recorder.Listener("model changed"));
  }
  // Runs the command with the answer given inside the dialog's modal loop.
  void Run(void (CAudioPluginSettingsGUI::*command)(), std::function<void(CPluginSettingsDialog&)> answer) {
    // Runs inside the command, which does not return until its dialog is closed. If no settings
    // dialog is modal, the ASSERT leaves just this function, not the test.
    std::function<void()> action = [&] {
      CPluginSettingsDialog* dialog = ModalDialog();
      ASSERT_NE(dialog, nullptr);
      // Copied now, because the dialog no longer exists when the test looks at the title after
      // Run.
      shownTitle = dialog->GetTitle();
      answer(*dialog);
      // An answer that does not close the dialog counts as Cancel. This also keeps the command
      // from waiting for ever, since nobody else would press a button.
      if (dialog->IsCreated()) dialog->GetCancelButton().PerformClick();
    };
    Native::CTimer* timer = DuringModal(&action);
    (static_cast<CAudioPluginSettingsGUI&>(*editor).*command)();
    Native::InvalidateTimer(timer);
    Native::Release(timer);
  }
  static void Ok(CPluginSettingsDialog& dialog) { dialog.GetOkButton().PerformClick(); }

  CParams inputs;
  CParams outputs;
  CReadOnly readOutputs;
  CMIDIController controller;
  TValue<bool> followInput{false};
  TValue<bool> followOutput{false};
  TValue<bool> followAutomation{false};
  CEventRecorder recorder;
  std::string shownTitle;
};

TEST_F(SettingsCommandTest, PresetOkWritesTheCopiesBackAndNotifiesOnce) {
  // Set before the command runs and not touched in the dialog. It has to survive Ok, which writes
  // the whole edited copy back over the settings.
  controller.GetInputSettings().GetAt(1).SetChannel(4);
  Run(&CAudioPluginSettingsGUI::EditPresetSettings, [](CPluginSettingsDialog& dialog) {
    EXPECT_EQ(dialog.GetMIDIInputPane().GetRows().size(), 3u);
    dialog.GetMIDIOutputPane().GetRows()[0].number->SetValue(12);
    Ok(dialog);
  });
  EXPECT_EQ(shownTitle, "Tarnix Current Preset Settings");
  // Two things could be announced separately, the flags and the settings, but one Ok leads to a
  // single notification.
  EXPECT_EQ(recorder.Log(), "model changed");
  EXPECT_EQ(controller.GetInputSettings().GetAt(1).GetChannel(), 4);
  EXPECT_EQ(controller.GetOutputSettings().GetAt(0).GetNumber(), 12);
  EXPECT_FALSE(followInput.GetValue());
}

// The dialog runs modally; a learning row still hears the messages that
// arrive meanwhile, relayed by a timer that runs in the modal loop too.
TEST_F(SettingsCommandTest, LearnHearsMessagesThatArriveWhileTheDialogRuns) {
  Run(&CAudioPluginSettingsGUI::EditPresetSettings, [&](CPluginSettingsDialog& dialog) {
    const auto& rows = dialog.GetMIDIInputPane().GetRows();
    rows[0].learn->SetValue(1);
    controller.GetLastMessage().SetChannel(7);  // as the audio thread does
    controller.GetLastMessage().SetNumber(33);
    // Turns the modal loop from within the answer, long enough for the relay to pass the new
    // message on. Without it the rows would be checked before they could have heard of it.
    Native::RunFor(0.2, Native::kModalMode);
    EXPECT_EQ(rows[0].channel->GetValue(), 7);
    EXPECT_EQ(rows[0].number->GetValue(), 33);
    Ok(dialog);
  });
  EXPECT_EQ(controller.GetInputSettings().GetAt(0).GetChannel(), 7);
  EXPECT_EQ(controller.GetInputSettings().GetAt(0).GetNumber(), 33);
}

// Learn pressed on an instance that has received no message yet: Ok keeps
// the mapping the row shows instead of channel 0, controller 0.
TEST_F(SettingsCommandTest, LearnWithoutAMessageKeepsTheMappingOnOk) {
  IMIDICCSetting& setting = controller.GetInputSettings().GetAt(0);
  setting.SetChannel(4);
  setting.SetNumber(74);
  Run(&CAudioPluginSettingsGUI::EditPresetSettings, [&](CPluginSettingsDialog& dialog) {
    const auto& rows = dialog.GetMIDIInputPane().GetRows();
    rows[0].learn->SetValue(1);
    // Gives the relay time to run although no message has come. A relay that passed on the empty
    // record would put channel 0 and controller 0 into the row here.
    Native::RunFor(0.2, Native::kModalMode);
    EXPECT_EQ(rows[0].channel->GetValue(), 4);
    EXPECT_EQ(rows[0].number->GetValue(), 74);
    Ok(dialog);
  });
  EXPECT_EQ(setting.GetChannel(), 4);
  EXPECT_EQ(setting.GetNumber(), 74);
}

TEST_F(SettingsCommandTest, CancelDiscardsTheEditsAndKeepsThePageShown) {
  // The answer presses no button, so Run cancels. The edit is lost, but the selected page is
  // remembered by the editor and shown again by the second dialog.
  Run(&CAudioPluginSettingsGUI::EditPresetSettings, [](CPluginSettingsDialog& dialog) {
    dialog.GetMIDIOutputPane().GetRows()[0].number->SetValue(12);
    dialog.GetTabs().SelectTab(2);
  });
  EXPECT_NE(controller.GetOutputSettings().GetAt(0).GetNumber(), 12);
  EXPECT_EQ(recorder.Log(), "");
  Run(&CAudioPluginSettingsGUI::EditPresetSettings,
      [](CPluginSettingsDialog& dialog) { EXPECT_EQ(dialog.GetTabs().GetSelectedTab(), 2); });
}

TEST_F(SettingsCommandTest, UsingTheGlobalMIDIInputDropsThePagesEdits) {
  const int channel = controller.GetInputSettings().GetAt(0).GetChannel();
  Run(&CAudioPluginSettingsGUI::EditPresetSettings, [](CPluginSettingsDialog& dialog) {
    // The edit comes first and the switch to the global settings second. Ok must then set the flag
    // and leave the channel as it was, instead of writing 9.
    dialog.GetMIDIInputPane().GetRows()[0].channel->SetValue(9);
    dialog.GetMIDIInputPane().GetUseGlobalParam()->SetValue(1);
    Ok(dialog);
  });
  EXPECT_TRUE(followInput.GetValue());
  EXPECT_FALSE(followOutput.GetValue());
  // Guards the test itself: if the starting channel were 9, the next check would pass even when
  // the edit had been written.
  EXPECT_NE(channel, 9);
  EXPECT_EQ(controller.GetInputSettings().GetAt(0).GetChannel(), channel);
}

TEST_F(SettingsCommandTest, GlobalOkSavesThePreferencesAndReloadsAGlobalSkin) {
  const std::string other = Skin("other.xml");
  Run(&CAudioPluginSettingsGUI::EditGlobalSettings, [&](CPluginSettingsDialog& dialog) {
    EXPECT_EQ(dialog.GetMIDIInputPane().GetRows().size(), 3u);
    EXPECT_EQ(dialog.GetMIDIOutputPane().GetRows().size(), 5u);
    EXPECT_EQ(dialog.GetAutomationPane().GetRows().size(), 5u);
    dialog.GetGeneralPane().GetRefreshParam()->SetValue(120);
    dialog.GetGeneralPane().GetPathBox().GetText()->SetValue(other.c_str());
    Ok(dialog);
  });
  EXPECT_EQ(shownTitle, "Tarnix Global Settings");
  EXPECT_EQ(settings.GetOutputRefreshRate(), 120);
  EXPECT_EQ(SavedGlobalSkin(), other);
  EXPECT_EQ(editor->GetSkinFile(), other);  // the editor follows the global skin
  // The global settings are preferences and not part of the preset, so Ok changes the saved values
  // without announcing a changed model.
  EXPECT_EQ(recorder.Log(), "");

  // Cancelled by Run, as the answer presses nothing: the rate of 30 is dropped and the saved 120
  // stays.
  Run(&CAudioPluginSettingsGUI::EditGlobalSettings, [](CPluginSettingsDialog& dialog) {
    dialog.GetGeneralPane().GetRefreshParam()->SetValue(30);
  });
  EXPECT_EQ(settings.GetOutputRefreshRate(), 120);
}

TEST_F(SettingsCommandTest, AGlobalSkinChangeLeavesAPresetsOwnSkin) {
  const std::string own = Skin("own.xml");
  Run(&CAudioPluginSettingsGUI::EditPresetSettings, [&](CPluginSettingsDialog& dialog) {
    // The box has to be cleared along with the new path. That gives the preset a skin of its own,
    // which the next command must leave in place.
    dialog.GetGeneralPane().GetUseGlobalParam()->SetValue(0);
    dialog.GetGeneralPane().GetPathBox().GetText()->SetValue(own.c_str());
    Ok(dialog);
  });
  EXPECT_EQ(editor->GetSkinFile(), own);
  EXPECT_FALSE(editor->UsesGlobalSkin());
  const std::string other = Skin("other.xml");
  Run(&CAudioPluginSettingsGUI::EditGlobalSettings, [&](CPluginSettingsDialog& dialog) {
    dialog.GetGeneralPane().GetPathBox().GetText()->SetValue(other.c_str());
    Ok(dialog);
  });
  EXPECT_EQ(SavedGlobalSkin(), other);
  EXPECT_EQ(editor->GetSkinFile(), own);
}

TEST_F(SettingsCommandTest, ResetPutsTheGlobalMIDISettingsBack) {
  // Works by setting the two MIDI flags, both false at the start, so the preset follows the global
  // settings again. The automation flag is not part of it and stays false.
  editor->ResetPresetMIDISettings();
  EXPECT_TRUE(followInput.GetValue());
  EXPECT_TRUE(followOutput.GetValue());
  EXPECT_FALSE(followAutomation.GetValue());
}

}  // namespace
