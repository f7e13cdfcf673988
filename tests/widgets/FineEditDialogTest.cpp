/*
 * Exercises the small edit window that opens from a knob, text control, scratch pad or string
 * field, and the capture it holds on the edited value. The tests open it by mouse, by key or by a
 * direct call, type into it with injected native keys, and close it with Return, Escape, loss of
 * the key window or deletion. The rule behind them is one begin when the window opens and one end
 * when it closes, whichever way that happens. Loss of the key window closes through a posted call,
 * so a test must run the pending calls before it looks at the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringEditableViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysFineEditDialog.h"
#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/GUI/LightWidgetGeometry.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/Window.h"
#include "support/EventRecorder.h"
#include "support/RecordingSurface.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestFont.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::Objects::CCaptureString;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;
namespace Native = Platform::Native;

namespace {

// Reads the native field itself, so the tests compare what the user sees and not the parameter's
// value.
std::string FieldText(Nimbal::GUI::IWidget& box) {
  return Native::StringValue(Native::AsTextField(box.GetNativeView()));
}

// Keys typed into the dialog's window (its edit box has the focus).
void TypeInto(Nimbal::GUI::CWindow& dialog, const char* text) {
  for (const char* c = text; *c != 0; ++c) {
    // Each character goes in as its own zero-terminated string, down then up, so "440" makes three
    // separate key strokes.
    const char key[2] = {*c, 0};
    Native::InjectKeyDown(dialog.GetNativeHandle(), key);
    Native::InjectKeyUp(dialog.GetNativeHandle(), key);
  }
}

void PressInto(Nimbal::GUI::CWindow& dialog, const char* key) {
  Native::InjectKeyDown(dialog.GetNativeHandle(), key);
  Native::InjectKeyUp(dialog.GetNativeHandle(), key);
}

// A parameter text control in a host; a double click on it opens the dialog.
struct SOpener {
  explicit SOpener(CRecordingParam& p) : param(p), widget(p, true) {
    widget.GetTextControlGraphics().GetTextDrawer().SetFont(NimbalTest::TestFont(16));
    host.Add(widget, C2DPoint(20, 20));
  }
  // Clears the log after the opening, so the dialog's begin is missing from the logs that tests
  // compare later. The dialog belongs to the widget's mouse control, and the next opening deletes
  // it, so the reference is good only until then.
  CGUISysParamFineEditDialog& Open() {
    host.DoubleClick(on);
    CGUISysParamFineEditDialog* dialog = widget.GetMouseControl().GetFineEditDialog();
    EXPECT_NE(dialog, nullptr);
    param.Clear();
    return *dialog;
  }
  CRecordingParam& param;
  CWidgetHost host;
  CGUIParamTextControl widget;
  const C2DPoint on{25, 25};
};

TEST(ParamFineEditDialog, OpensAtTheClickWithTheValueAsAPlainNumberAndTheUnitBeside) {
  // Type 2 is shown with six decimals and type 1 with none. Neither text carries the unit, which
  // the label beside the box draws.
  const struct {
    int type;
    float value;
    const char* shown;
  } cases[] = {{2, 0.25f, "0.250000"}, {1, 3.0f, "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    CRecordingParam gain(c.type, 0, 10, c.value, "Gain", "dB");
    SOpener opener(gain);
    CGUISysParamFineEditDialog& dialog = opener.Open();
    ASSERT_TRUE(dialog.IsCreated());
    EXPECT_TRUE(gain.IsCaptured());
    EXPECT_EQ(Native::Title(dialog.GetNativeHandle()), "Gain");
    EXPECT_TRUE(Native::IsVisible(dialog.GetNativeHandle()));
    EXPECT_TRUE(dialog.HasFocus());
    EXPECT_EQ(FieldText(dialog.GetEditBox()), c.shown);
    // The label's text is read by drawing it into a surface that records the text it is given.
    NimbalTest::CRecordingSurface surface;
    dialog.GetUnitLabel().GetGraphics().Draw(surface, nullptr);
    EXPECT_EQ(surface.LastText(), "dB");
    // The opener is clicked at (25, 25) in the host and lies at (20, 20), which leaves (5, 5) in
    // the widget.
    C2DPoint click(5, 5);  // the click, in the widget
    Nimbal::GUI::ClientToScreen(opener.widget, click);
    EXPECT_EQ(dialog.GetPosition(), click);
    // The box and the label side by side, 2 pixels apart.
    EXPECT_EQ(dialog.GetEditBox().GetSize(), C2DPoint(75, 23));
    EXPECT_EQ(dialog.GetClientSize().x, 75 + 2 + dialog.GetUnitLabel().GetSize().x);
  }
}

// "120.000000" is wider than the 75-pixel box: opened with all of it
// selected, the box shows its beginning. Tab ends the edit, writing the
// value, and leaves the box, the one key view, with its text selected anew.
TEST(ParamFineEditDialog, AWideValueShowsItsBeginningAndTabWritesWithoutClosing) {
  CRecordingParam frequency(2, 20, 22000, 120, "Freq 1-2", "Hz");
  SOpener opener(frequency);
  CGUISysParamFineEditDialog& dialog = opener.Open();
  Native::CTextField* field = Native::AsTextField(dialog.GetEditBox().GetNativeView());
  EXPECT_EQ(FieldText(dialog.GetEditBox()), "120.000000");
  EXPECT_TRUE(Native::IsTextSelected(field));
  EXPECT_EQ(Native::TextFieldScroll(field), 0);
  // All the text is selected, so the first key replaces "120.000000" and the field holds just
  // "440".
  TypeInto(dialog, "440");
  PressInto(dialog, "\t");
  EXPECT_EQ(frequency.GetValue(), 440.0f);
  ASSERT_TRUE(dialog.IsCreated());
  EXPECT_TRUE(dialog.HasFocus());
  EXPECT_EQ(FieldText(dialog.GetEditBox()), "440.000000");
  EXPECT_TRUE(Native::IsTextSelected(field));
  // Tab left the dialog open, so Escape closes it before the opener goes.
  PressInto(dialog, "\x1b");
}

TEST(ParamFineEditDialog, EscapeDropsTheTypedTextAndEndsTheOneCapture) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  CGUISysParamFineEditDialog& dialog = opener.Open();
  TypeInto(dialog, "7");
  PressInto(dialog, "\x1b");
  EXPECT_FALSE(dialog.IsCreated());
  EXPECT_EQ(gain.Log(), "end");  // begun when the window was created
  EXPECT_EQ(gain.GetValue(), 5.0f);
  // A close left in the queue would show up here as a second end.
  Native::RunPending();
  EXPECT_EQ(gain.Log(), "end");
}

TEST(ParamFineEditDialog, ReturnWritesThenCloses) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  CGUISysParamFineEditDialog& dialog = opener.Open();
  TypeInto(dialog, "3.5 dB");
  EXPECT_EQ(gain.GetValue(), 5.0f);  // written when editing ends
  PressInto(dialog, "\r");
  EXPECT_FALSE(dialog.IsCreated());
  // The order matters: the value is written inside the capture, which ends only afterwards.
  EXPECT_EQ(gain.Log(), "set(3.5) changed end");
  Native::RunPending();
  EXPECT_EQ(gain.Count("end"), 1);
}

// A crossover's box takes the value as the ruler writes it, prefix and all.
TEST(ParamFineEditDialog, ReturnWritesATypedPrefixedValue) {
  // The prefix multiplies by 1000, with or without a space and unit: 1.5 becomes 1500. Were it
  // ignored, 1.5 would lie below the range, whose lowest value is 20.
  for (const char* typed : {"1.5k", "1.5 kHz"}) {
    SCOPED_TRACE(typed);
    CRecordingParam frequency(2, 20, 20000, 400, "Freq 1-2", "Hz");
    SOpener opener(frequency);
    CGUISysParamFineEditDialog& dialog = opener.Open();
    TypeInto(dialog, typed);
    PressInto(dialog, "\r");
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_EQ(frequency.Log(), "set(1500) changed end");
  }
}

TEST(ParamFineEditDialog, LosingTheKeyWindowClosesOnceAfterTheInvokerRuns) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  CGUISysParamFineEditDialog& dialog = opener.Open();
  Native::MakeKeyWindow(opener.host.Window());  // a click into another window
  EXPECT_TRUE(dialog.IsCreated());              // never inside the focus notification
  // The posted close runs now. Nothing was typed, so the capture ends without a set.
  Native::RunPending();
  EXPECT_FALSE(dialog.IsCreated());
  EXPECT_EQ(gain.Log(), "end");
  // A second run must find nothing left to do, or end would be logged twice.
  Native::RunPending();
  EXPECT_EQ(gain.Log(), "end");
  EXPECT_EQ(opener.widget.GetMouseControl().GetFineEditDialog(), &dialog);  // the object stays
}

// The key window lost and won back before the posted close runs, as when the
// display reports a focus change late: the dialog stays and still edits.
TEST(ParamFineEditDialog, AWindowKeyAgainBeforeThePostedCloseRunsStaysOpen) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  CGUISysParamFineEditDialog& dialog = opener.Open();
  Native::MakeKeyWindow(opener.host.Window());
  Native::MakeKeyWindow(dialog.GetNativeHandle());
  Native::RunPending();
  ASSERT_TRUE(dialog.IsCreated());
  // Neither an end nor a second begin: the capture from the opening carries on through the change
  // of key window.
  EXPECT_EQ(gain.Log(), "");
  TypeInto(dialog, "4");
  PressInto(dialog, "\r");
  EXPECT_FALSE(dialog.IsCreated());
  EXPECT_EQ(gain.Log(), "set(4) changed end");
}

// Opened from a widget in the screen's bottom-right corner, the dialog moves
// in as far as it must to show whole.
TEST(ParamFineEditDialog, OpenedAtTheScreensCornerItShowsWhollyOnTheScreen) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  Native::CWindow* host = opener.host.Window();
  const Native::NRect screen = Native::MainScreenFrame();
  Native::NRect content = Native::ContentRect(host);
  // Native y runs up, so this puts the content's top edge 30 pixels above the screen's bottom and
  // its left edge 30 pixels from the right. The click at (25, 25) then lands 5 pixels from both
  // screen edges, too near for the dialog to fit.
  content.origin = Native::MakePoint(Native::MaxX(screen) - 30, screen.origin.y + 30 - content.size.height);
  // SetFrame takes the outer frame, so the content rectangle is first widened by what the window's
  // style adds.
  Native::SetFrame(host, Native::FrameRectForContentRect(content, Native::StyleMask(host)));
  CGUISysParamFineEditDialog& dialog = opener.Open();
  const Native::NRect frame = Native::Frame(dialog.GetNativeHandle());
  // The intersection equals the frame only if the whole frame is on the screen. The two checks
  // after it show that the dialog touches the right and bottom edges, so it moved no further than
  // needed.
  EXPECT_EQ(Native::IntersectRects(frame, screen), frame);
  EXPECT_EQ(Native::MaxX(frame), Native::MaxX(screen));
  EXPECT_EQ(frame.origin.y, screen.origin.y);
}

TEST(ParamFineEditDialog, RebindingTheOpenerMakesTheDialogEditTheNewParameter) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  CRecordingParam freq(2, 20, 20000, 1000, "Freq", "Hz");
  SOpener opener(gain);
  CGUISysParamFineEditDialog& dialog = opener.Open();
  // The dialog edits through the opener's parameter control, so connecting another parameter there
  // reaches the open dialog as well.
  opener.widget.GetParamControl().Connect(freq);
  EXPECT_EQ(Native::Title(dialog.GetNativeHandle()), "Gain");  // retitles nothing
  EXPECT_EQ(FieldText(dialog.GetEditBox()), "1000.000000");
  NimbalTest::CRecordingSurface surface;
  dialog.GetUnitLabel().GetGraphics().Draw(surface, nullptr);
  EXPECT_EQ(surface.LastText(), "Hz");
  // The rebinding put new text in the box, so it is selected again before typing replaces it.
  dialog.GetEditBox().SelectAll();
  TypeInto(dialog, "440");
  PressInto(dialog, "\r");
  EXPECT_EQ(freq.GetValue(), 440.0f);
  EXPECT_EQ(gain.GetValue(), 5.0f);
}

TEST(ParamFineEditDialog, DeletedWhileOpenItClosesEndsTheCaptureAndDropsThePostedClose) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  // The test owns this dialog, unlike one opened by the widget, so that it can delete it while its
  // window is open. Its log still holds the begin, as Open and its Clear are not used.
  std::unique_ptr<CGUISysParamFineEditDialog> dialog(
      new CGUISysParamFineEditDialog(opener.widget.GetParamControl()));
  OpenFineEditDialog(*dialog, opener.widget, C2DPoint(5, 5));
  Native::CWindow* window = dialog->GetNativeHandle();
  // Holds the native window beyond the dialog's life, so that its visibility can still be asked
  // after the deletion. The Release at the end balances it.
  Native::Retain(window);
  EXPECT_EQ(gain.Log(), "begin");
  Native::MakeKeyWindow(opener.host.Window());  // posts the deferred close
  dialog.reset();                               // while the window is open
  EXPECT_EQ(gain.Log(), "begin end");
  EXPECT_FALSE(Native::IsVisible(window));
  Native::RunPending();  // the posted close must not reach the freed dialog
  EXPECT_EQ(gain.Log(), "begin end");
  Native::Release(window);
}

TEST(ParamFineEditDialog, OpeningTheNextDialogDeletesTheOpenOne) {
  CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
  SOpener opener(gain);
  CGUISysParamFineEditDialog& first = opener.Open();
  Native::CWindow* firstWindow = first.GetNativeHandle();
  // The next double click deletes the dialog behind first, so from there on only this retained
  // window is looked at.
  Native::Retain(firstWindow);
  opener.host.DoubleClick(opener.on);
  EXPECT_NE(opener.widget.GetMouseControl().GetFineEditDialog(), nullptr);
  EXPECT_FALSE(Native::IsVisible(firstWindow));
  EXPECT_TRUE(gain.IsCaptured());  // by the second dialog alone
  // Open cleared the first begin from the log, so one end and one begin remain. A balance of 0
  // therefore goes with a parameter that is still captured.
  EXPECT_EQ(gain.Count("begin") - gain.Count("end"), 0);  // the first one's end, the second's begin
  Native::Release(firstWindow);
}

// Opens the dialog with the 'e' key on a focused widget, releases 'e' and
// another key in the widget's window, then types a value and Return: the
// edited parameter sees one gesture around the dialog's whole life.
template <class W>
void ExpectOneGestureAroundTheKeyOpenedDialog(CWidgetHost& host, W& widget, CRecordingParam& edited) {
  edited.Clear();
  host.KeyDown("e");
  CGUISysParamFineEditDialog* dialog = widget.GetKeyboardControl().GetFineEditDialog();
  ASSERT_NE(dialog, nullptr);
  // Releasing a key in the widget's window must neither end the capture nor close the dialog,
  // although it was a key press there that opened it.
  host.KeyUp("e");
  host.KeyUp("+");
  EXPECT_TRUE(dialog->IsCreated());
  // Still the single begin: the releases added neither an end nor another begin.
  EXPECT_EQ(edited.Log(), "begin");
  TypeInto(*dialog, "0.5");
  PressInto(*dialog, "\r");
  EXPECT_FALSE(dialog->IsCreated());
  EXPECT_EQ(edited.Log(), "begin set(0.5) changed end");
}

TEST(ParamFineEditDialog, AKeyOpenedDialogKeepsItsGestureWhateverKeysAreReleased) {
  {
    SCOPED_TRACE("knob");
    CRecordingParam gain(2, 0, 1, 0.2f, "Gain");
    CGUIImageParamKnob knob(gain);
    CWidgetHost host;
    host.Add(knob, C2DPoint(10, 10));
    // The 'e' key goes to the focused widget, so the knob needs the focus before the helper sends
    // it.
    knob.SetFocus(true);
    ExpectOneGestureAroundTheKeyOpenedDialog(host, knob, gain);
    // The host is declared after the knob and destroyed before it, so the knob has to leave first.
    host.Remove(knob);
  }
  {
    SCOPED_TRACE("scratch pad");
    // The pad edits three parameters, but its dialog edits z alone. The empty logs of x and y
    // below prove that the key touched neither.
    CRecordingParam x{2, 0, 1, 0.2f, "X"}, y{2, 0, 1, 0.2f, "Y"}, z{2, 0, 1, 0.2f, "Z"};
    CParamScratchPad pad(x, y, z);
    pad.SetSize(C2DPoint(100, 100));
    CWidgetHost host{C2DPoint(120, 120)};
    host.Add(pad);
    host.Move(C2DPoint(50, 50));  // the focus comes with the pointer
    // Moving the pointer over the pad may have been recorded; the helper clears only the parameter
    // it is given, z.
    x.Clear();
    y.Clear();
    ExpectOneGestureAroundTheKeyOpenedDialog(host, pad, z);
    EXPECT_EQ(x.Log(), "");
    EXPECT_EQ(y.Log(), "");

    // A dialog the double click opened holds the gesture the same way.
    host.DoubleClick(C2DPoint(50, 50));
    CGUISysParamFineEditDialog* dialog = pad.GetMouseControl().GetFineEditDialog();
    ASSERT_NE(dialog, nullptr);
    // Drops what the double click logged, the dialog's begin included, so the final log starts at
    // the set.
    z.Clear();
    host.KeyUp("+");
    EXPECT_EQ(z.Log(), "");
    TypeInto(*dialog, "0.25");
    PressInto(*dialog, "\r");
    EXPECT_EQ(z.Log(), "set(0.25) changed end");
    host.Remove(pad);
  }
}

// --- string dialog through TEXT_FIELD ----------------------------------------

struct STextField {
  STextField() : field(name, true), text(name, true) {
    // The default differs from the current value, so a reset to "Band" can be told from an
    // untouched "Low".
    name.GetStringInfo().SetDefault("Band");
    name.SetValue("Low");
    field.GetTextDrawer().SetFont(NimbalTest::TestFont(16));
    host.Add(field, C2DPoint(20, 20));
    host.Add(text, C2DPoint(20, 60));
  }
  // Draws the viewer anew at each call, so the result is its present text and not that of an
  // earlier drawing.
  std::string Shown() {
    NimbalTest::CRecordingSurface surface;
    text.GetGraphics().Draw(surface, nullptr);
    return surface.LastText();
  }
  CCaptureString name;
  CWidgetHost host;
  CGUIStringEditableViewer field;
  CGUIStringViewer text;
};

TEST(TextField, AClickOpensTheStringDialogAndTypingUpdatesTheStringAtEveryKey) {
  STextField t;
  t.host.Click(C2DPoint(25, 25));
  CGUISysStringFineEditDialog* dialog = t.field.GetFineEditDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsCreated());
  EXPECT_TRUE(t.name.IsCaptured());
  C2DPoint click(5, 5);
  Nimbal::GUI::ClientToScreen(t.field, click);
  EXPECT_EQ(dialog->GetPosition(), click);
  // The first key replaces "Low", and the later ones add to it: "M", then "Mid". The string
  // changes before Return is pressed.
  TypeInto(*dialog, "M");
  EXPECT_STREQ(t.name.GetValue(), "M");
  EXPECT_EQ(t.Shown(), "M");
  TypeInto(*dialog, "id");
  EXPECT_EQ(t.Shown(), "Mid");
  PressInto(*dialog, "\r");
  EXPECT_FALSE(dialog->IsCreated());
  EXPECT_FALSE(t.name.IsCaptured());
}

TEST(TextField, ADoubleClickOpensOneDialogAndALaterClickReplacesIt) {
  STextField t;
  const size_t windows = Native::OrderedWindows().size();
  t.host.DoubleClick(C2DPoint(25, 25));
  EXPECT_EQ(Native::OrderedWindows().size(), windows + 1);  // one dialog, opened by the first click
  CGUISysStringFineEditDialog* first = t.field.GetFineEditDialog();
  ASSERT_NE(first, nullptr);
  Native::CWindow* firstWindow = first->GetNativeHandle();
  // Keeps the first window valid after its dialog is replaced, so that the test can see that it is
  // hidden.
  Native::Retain(firstWindow);
  // Another place than the first click: (30, 26) less the field's (20, 20) is (10, 6), so the
  // position checked below can only be that of the new dialog.
  t.host.Click(C2DPoint(30, 26));
  CGUISysStringFineEditDialog* second = t.field.GetFineEditDialog();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(Native::IsVisible(firstWindow));
  EXPECT_EQ(Native::OrderedWindows().size(), windows + 1);
  C2DPoint click(10, 6);
  Nimbal::GUI::ClientToScreen(t.field, click);
  EXPECT_EQ(second->GetPosition(), click);
  Native::Release(firstWindow);
}

TEST(TextField, ARightClickResetsToTheDefaultInOneCapture) {
  STextField t;
  NimbalTest::CEventRecorder recorder;
  // The three listeners write into one log, so it shows the order across the events as well as
  // their number.
  t.name.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  t.name.GetValueChangedEventProvider().Connect(recorder.Listener("set"));
  t.name.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  t.host.RightDown(C2DPoint(25, 25));
  t.host.RightUp(C2DPoint(25, 25));
  EXPECT_EQ(recorder.Log(), "begin set end");
  EXPECT_STREQ(t.name.GetValue(), "Band");
  // The right button resets and nothing more; no dialog has been made for this field.
  EXPECT_EQ(t.field.GetFineEditDialog(), nullptr);
}

}  // namespace
