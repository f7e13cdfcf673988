/*
 * Drives text boxes with injected key, mouse and focus events and checks both what the native
 * field shows and which events the edited text sends. Typing opens a capture on the text, the end
 * of editing writes the value and closes it, and a change from outside travels back to the field.
 * The text's events share one recorder, so a single log string proves the calls and their order.
 */
#include <gtest/gtest.h>

#include "GUITestWindow.h"
#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/Widgets/TextEditBox.h"
#include "Nimbal/GUI/Widgets/TextEditBoxBase.h"
#include "Platform/Native/TextField.h"
#include "support/EventRecorder.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::CCaptureText;
using Nimbal::Graphics::CRGBColor;
using NimbalTest::CEventRecorder;
namespace Native = Platform::Native;

namespace {

class CTestBox : public Widgets::CTextEditBoxBase {
public:
  CTestBox(CCaptureText& text, CEventRecorder& recorder) : CTextEditBoxBase(&text) {
    m_returnKeyEvent.Connect(recorder.Listener("return"));
  }
  Native::CTextField* Field() { return Native::AsTextField(GetNativeView()); }
};

class TextEditBoxTest : public GUITestWindow {
protected:
  void SetUp() override {
    GUITestWindow::SetUp();
    text.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
    // Logs "set" and then the new value, so one write reads as "set a".
    text.GetValueChangedEventProvider().Connect(recorder.Listener("set", [&] { recorder.Record(text.GetValue()); }));
    text.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  }
  CTestBox& MakeBox() {
    // The new box is built before the old one is deleted, so for a moment both are attached to the
    // text.
    box.reset(new CTestBox(text, recorder));
    EXPECT_TRUE(box->CreateInWidget(*GetWidgetForView(content)));
    return *box;
  }
  // Declared before the box and so destroyed after it: the box works on this text through a
  // pointer and reports to the recorder.
  CCaptureText text{"start"};
  CEventRecorder recorder;
  std::unique_ptr<CTestBox> box;
};

TEST_F(TextEditBoxTest, TypingWritesTheTextInsideOneCapture) {
  for (const bool changeOnType : {true, false}) {
    SCOPED_TRACE(changeOnType);
    text.SetValue("");
    CTestBox& b = MakeBox();
    b.SetChangeOnType(changeOnType);
    b.SetFocus(true);
    // Cleared after the box takes the focus, yet the log starts with begin: the capture opens with
    // the first key, not with the focus.
    recorder.Clear();
    Type("ab");
    Native::MakeFirstResponder(window, nullptr);  // the focus leaves: editing ends
    // With change on type each key writes and the end of editing writes once more, so ab appears
    // twice; without it the end makes the one write.
    EXPECT_EQ(recorder.Log(), changeOnType ? "begin set a set ab set ab end" : "begin set ab end");
    EXPECT_EQ(Native::StringValue(b.Field()), "ab");
    EXPECT_EQ(Native::StringValueWrites(b.Field()), 1);  // the value shown at creation; nothing written back
  }
}

TEST_F(TextEditBoxTest, OutsideChangesAreShownOnlyWhenTheyDiffer) {
  CTestBox& b = MakeBox();
  EXPECT_EQ(Native::StringValue(b.Field()), "start");
  const int writes = Native::StringValueWrites(b.Field());
  text.SetValue("start");
  EXPECT_EQ(Native::StringValueWrites(b.Field()), writes);
  text.SetValue("other");
  EXPECT_EQ(Native::StringValue(b.Field()), "other");
  EXPECT_EQ(Native::StringValueWrites(b.Field()), writes + 1);
}

TEST_F(TextEditBoxTest, ReturnNotifiesOnItsReleaseOnly) {
  CTestBox& b = MakeBox();
  b.SetFocus(true);
  Native::InjectKeyDown(window, "\r");
  EXPECT_EQ(recorder.Count("return"), 0);
  // The release of another key while return is down must not count as a return.
  Native::InjectKeyUp(window, "x");
  EXPECT_EQ(recorder.Count("return"), 0);
  Native::InjectKeyUp(window, "\r");
  EXPECT_EQ(recorder.Count("return"), 1);
}

TEST_F(TextEditBoxTest, EscapeDropsTheTypedTextAndEndsTheCapture) {
  for (const bool changeOnType : {false, true}) {
    SCOPED_TRACE(changeOnType);
    text.SetValue("start");
    CTestBox& b = MakeBox();
    b.SetChangeOnType(changeOnType);
    b.GetEscapeKeyEvent().Connect(recorder.Listener("escape"));
    b.SetFocus(true);
    // With "start" selected, x replaces it instead of being added to it, hence "set x" in the log.
    b.SelectAll();
    recorder.Clear();
    Type("x");
    Native::InjectKeyDown(window, "\x1b");
    // Without change on type nothing was written; with it, only what the keys wrote.
    EXPECT_EQ(recorder.Log(), changeOnType ? "begin set x end escape" : "begin end escape");
    // Escape writes nothing to the text but makes the field show it again: "start" in the first
    // round, x in the second, where the key had already written it.
    EXPECT_EQ(Native::StringValue(b.Field()), text.GetValue());
    EXPECT_NE(Native::FirstResponder(window), b.GetNativeView());
  }
}

// The toolkit passes on the first press of a series and each release: a
// double click on the box still selects the word under it.
TEST_F(TextEditBoxTest, PressesOnTheBoxPlaceTheCaretAndADoubleClickSelectsAWord) {
  text.SetValue("ab cd");
  CTestBox& b = MakeBox();
  const Native::NRect frame = Native::Frame(b.GetNativeView());
  const Native::NPoint start = Native::MakePoint(frame.origin.x + 4, frame.origin.y + 10);
  const Native::NPoint past = Native::MakePoint(Native::MaxX(frame) - 2, frame.origin.y + 10);
  size_t from = 0, to = 0;
  for (int clicks : {1, 2}) {
    // A press at the left edge puts the caret at 0. A double click to the right of the text takes
    // the last word, cd, from 3 up to but not including 5.
    Native::InjectMouseDown(window, 0, clicks == 1 ? start : past, clicks);
    Native::InjectMouseUp(window, 0, clicks == 1 ? start : past, clicks);
    Native::TextFieldSelection(b.Field(), &from, &to);
    EXPECT_EQ(from, clicks == 1 ? 0u : 3u);
    EXPECT_EQ(to, clicks == 1 ? 0u : 5u);
  }
  EXPECT_EQ(Native::FirstResponder(window), b.GetNativeView());
}

TEST_F(TextEditBoxTest, DefaultsAndColoursSentOnlyOnAChange) {
  box.reset(new CTestBox(text, recorder));
  EXPECT_EQ(box->GetSize(), C2DPoint(75, 23));
  ASSERT_NE(box->GetCursor(), nullptr);
  CTestBox& b = MakeBox();
  EXPECT_TRUE(Native::IsBordered(b.Field()));
  EXPECT_TRUE(Native::IsScrollable(b.Field()));
  const int writes = Native::ColorWrites(b.Field());
  b.SetTextColor(OSXGUIUtils::GetSystemColor(0));  // already stored
  EXPECT_EQ(Native::ColorWrites(b.Field()), writes);
  b.SetTextColor(CRGBColor(255, 0, 0));
  EXPECT_EQ(Native::ColorWrites(b.Field()), writes + 1);
  EXPECT_EQ(OSXGUIUtils::ColorToRGB(Native::TextFieldTextColor(b.Field())), CRGBColor(255, 0, 0));
  b.SelectAll();
  EXPECT_TRUE(Native::IsTextSelected(b.Field()));
}

TEST_F(TextEditBoxTest, ABoxDeletedWhileEditingLeavesTheTextAlone) {
  CTestBox& b = MakeBox();
  b.SetFocus(true);
  Type("x");
  box.reset();  // the view goes; the pending end of editing must not reach the box
  Native::MakeFirstResponder(window, nullptr);
  text.SetValue("later");  // no command of the box is connected any more
  // The recorder still listens to the text, so an end sent by the dying box would be counted here.
  EXPECT_EQ(recorder.Count("end"), 0);
}

// The owning box: its own text starts empty, takes what is typed, and the
// box can go in the middle of an edit without reaching its freed text.
TEST_F(TextEditBoxTest, AnOwningBoxEditsItsOwnText) {
  std::unique_ptr<Nimbal::GUI::Widgets::CTextEditBox> own(new Nimbal::GUI::Widgets::CTextEditBox());
  EXPECT_STREQ(own->GetOwnText().GetValue(), "");
  EXPECT_EQ(own->GetText(), static_cast<Nimbal::GUI::Widgets::CTextEditBoxBase::CText*>(&own->GetOwnText()));
  ASSERT_TRUE(own->CreateInWidget(*GetWidgetForView(content)));
  own->SetFocus(true);
  Type("hi");
  // Read while the box still has the focus: a new box writes on each key without SetChangeOnType
  // being called.
  EXPECT_STREQ(own->GetOwnText().GetValue(), "hi");
  own.reset();
  Native::MakeFirstResponder(window, nullptr);
}

}  // namespace
