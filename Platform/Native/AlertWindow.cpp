/*
 * Lays an alert record out as a panel, runs it modally and turns the outcome into a button code.
 * RunAlertWindow wraps the texts first, because the window's height depends on the number of
 * lines, then builds the window, its content view and the buttons. A button's action, Escape and
 * closing the window each lead to StopModal with 1000 plus an index into the view's button list.
 * That list must therefore stay in the order of the record's titles.
 */
#include "Platform/Native/AlertWindow.h"

#include <algorithm>
#include <sstream>

#include "Platform/Native/Button.h"
#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {

const double kWidth = 420;
const double kMargin = 16;
const double kMessageSize = 13;
const double kTextSize = 12;
const double kLineHeight = 17;
const double kButtonHeight = 24;

// The text view: the wrapped message and informative lines, and the answers.
class CAlertView : public CView {
public:
  std::vector<std::string> messageLines;
  std::vector<std::string> informativeLines;
  std::vector<CButton*> buttons;  // owned by the content view
  int cancelIndex = 0;
};

CObject* MakeAlertView() { return new CAlertView; }

// Splits the text into lines no wider than `width` at spaces and at newlines.
std::vector<std::string> Wrap(const std::string& text, double width, double size, bool bold) {
  // Measuring text needs a cairo context, so a one-pixel surface serves and nothing is drawn on
  // it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  std::vector<std::string> lines;
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    // Reading word by word drops runs of spaces and leading spaces, so the wrapped text has single
    // spaces between words.
    std::istringstream words(paragraph);
    std::string word, line;
    while (words >> word) {
      const std::string longer = line.empty() ? word : line + " " + word;
      // A word wider than the width still gets a line of its own and sticks out: the check for an
      // empty line stops an empty one being pushed before it.
      if (!line.empty() && TextWidth(cr, longer, size, bold) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
    }
    // A paragraph without words adds an empty line here, so blank lines in the text survive. An
    // empty text has no paragraphs and gives no lines at all.
    lines.push_back(line);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return lines;
}

void AlertViewDrawRect(CObject* self, Selector, CMessage&) {
  CAlertView* view = static_cast<CAlertView*>(self);
  cairo_t* cr = BeginTopDownDrawing(view);
  if (cr == nullptr) return;
  const NRect bounds = Bounds(view);
  FillBox(cr, SBox{0, 0, bounds.size.width, bounds.size.height}, 0.93);
  // DrawText takes baselines, so the first line sits at 16 + 13 = 29 from the top and the next at
  // 46.
  double y = kMargin + kMessageSize;
  for (const std::string& line : view->messageLines) {
    DrawText(cr, line, kMargin, y, kMessageSize, true);
    y += kLineHeight;
  }
  // This gap is the 6 in RunAlertWindow's height sum; change both together or the text may run
  // into the buttons.
  y += 6;
  for (const std::string& line : view->informativeLines) {
    DrawText(cr, line, kMargin, y, kTextSize);
    y += kLineHeight;
  }
  // Balances the cairo_save made by BeginTopDownDrawing.
  cairo_restore(cr);
}

void AlertViewButton(CObject* self, Selector, CMessage& message) {
  CAlertView* view = static_cast<CAlertView*>(self);
  // SendAction passes the control as the message's object, and its place in the list gives the
  // answer: the third button answers 1000 + 2. A sender that isn't in the list is ignored and the
  // session goes on.
  const auto found = std::find(view->buttons.begin(), view->buttons.end(), message.object);
  if (found != view->buttons.end()) StopModal(kAlertFirstButtonReturn + int(found - view->buttons.begin()));
}

CClass* AlertViewClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NAlertView", ViewClass(), &MakeAlertView);
    AddMethod(c, "drawRect:", &AlertViewDrawRect);
    AddMethod(c, "alertButton:", &AlertViewButton);
    return c;
  }();
  return cls;
}

CAlertView* AlertViewOf(CObject* window) {
  CView* content = ContentView(AsWindow(window));
  // The kind is checked before the cast, so a window with some other content view gives null and
  // Cancel then does nothing.
  return IsKindOf(content, AlertViewClass()) ? static_cast<CAlertView*>(content) : nullptr;
}

void Cancel(CObject* window) {
  if (CAlertView* view = AlertViewOf(window)) StopModal(kAlertFirstButtonReturn + view->cancelIndex);
}

void AlertWindowKeyDown(CObject* self, Selector selector, CMessage& message) {
  CEvent* event = AsEvent(message.object);
  // Only a lone Escape character cancels; other keys go on to the panel's own handling.
  if (event != nullptr && Characters(event) == U"\x1b") {
    Cancel(self);
    return;
  }
  SendSuper(self, PanelClass(), selector, message);
}

void AlertWindowClose(CObject* self, Selector selector, CMessage& message) {
  // Ends the modal session with the cancel answer, which is read from the content view, before the
  // inherited close runs.
  Cancel(self);
  SendSuper(self, PanelClass(), selector, message);
}

CClass* AlertWindowClass() {
  static CClass* cls = [] {
    // The class overrides two methods and adds no fields, so it brings no maker of its own.
    CClass* c = DefineBuiltinClass("NAlertWindow", PanelClass(), nullptr);
    AddMethod(c, "keyDown:", &AlertWindowKeyDown);
    AddMethod(c, "close", &AlertWindowClose);
    return c;
  }();
  return cls;
}

}  // namespace

int RunAlertWindow(const CAlertRecord& record) {
  std::vector<std::string> titles = record.buttons;
  // Guarantees at least one button, which the call to front() below relies on.
  if (titles.empty()) titles.push_back("OK");
  const double textWidth = kWidth - 2 * kMargin;
  const std::vector<std::string> message = Wrap(record.messageText, textWidth, kMessageSize, true);
  const std::vector<std::string> informative =
      record.informativeText.empty() ? std::vector<std::string>() : Wrap(record.informativeText, textWidth, kTextSize, false);
  // Margin, lines, gap, margin, button row, margin: with one message line and two informative ones
  // that is 16 + 51 + 6 + 16 + 24 + 16 = 129.
  const double height =
      kMargin + kLineHeight * double(message.size() + informative.size()) + 6 + kMargin + kButtonHeight + kMargin;

  // Centred over the window in front, else on the main screen.
  std::vector<CWindow*> ordered = OrderedWindows();
  const NRect over = ordered.empty() ? MainScreenFrame() : Frame(ordered.front());
  // Half of the spare width goes on each side: over a window 1000 wide at x 100 the alert starts
  // at 100 + 290 = 390.
  const NRect content = MakeRect(over.origin.x + (over.size.width - kWidth) / 2,
                                 over.origin.y + (over.size.height - height) / 2, kWidth, height);
  CWindow* window = CreateWindow(AlertWindowClass(), content, kTitledWindowMask);
  // The message is the alert's caption ("Error", "Information" from the toolkit).
  SetTitle(window, record.messageText.empty() ? "Alert" : record.messageText.c_str());
  SetLevel(window, kModalPanelWindowLevel);

  CAlertView* view = static_cast<CAlertView*>(CreateView(AlertViewClass(), MakeRect(0, 0, kWidth, height)));
  view->messageLines = message;
  view->informativeLines = informative;
  SetContentView(window, view);
  // Buttons are placed from the right edge leftwards: the first ends at 404, and if it is 80 wide
  // the second ends at 404 - 88 = 316.
  double right = kWidth - kMargin;
  for (size_t i = 0; i < titles.size(); ++i) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // Leaves 12 on each side of the title but never goes below 80: a title 40 wide gives 80, one
    // 70 wide gives 94.
    const double width = std::max(80.0, TextWidth(cr, titles[i], 12) + 24);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    CButton* button = static_cast<CButton*>(CreateView(ButtonClass(), MakeRect(right - width, kMargin, width, kButtonHeight)));
    SetButtonTitle(button, titles[i].c_str());
    SetBezelStyle(button, kRoundedBezelStyle);
    SetTarget(button, view);
    SetAction(button, Sel("alertButton:"));
    AddSubview(view, button);
    view->buttons.push_back(button);
    // The title must match exactly. Without a match the index stays 0, the first button; with
    // several the last one counts.
    if (titles[i] == "Cancel") view->cancelIndex = int(i);
    // The view keeps the button as its subview, so the reference from CreateView is given back.
    Release(button);
    right -= width + 8;
  }
  SetDefaultButton(window, view->buttons.front());
  // From here the window keeps the view, and the view its buttons.
  Release(view);

  const int code = RunModalForWindow(window);
  OrderOut(window);
  Release(window);
  // With two buttons only 1000 and 1001 count as answers. A session ended with another code is
  // reported as the first button.
  const bool answered = code >= kAlertFirstButtonReturn && code < kAlertFirstButtonReturn + int(titles.size());
  return answered ? code : kAlertFirstButtonReturn;
}

}  // namespace Native
}  // namespace Platform
