/*
 * Runs a modal dialog in which the user picks or names a file. RunFileChooser builds the window,
 * view, name field and buttons around a CFileChooserModel, then waits in RunModalForWindow. Keys,
 * clicks and Ok change the model and then call Changed, which brings the field and scroll position
 * in line and ends the session once the model has a chosen path. Typing runs the other way: the
 * field's text is copied into the model. Cancelling stops the session without touching the model.
 */
#include "Platform/Native/FileChooser.h"

#include <algorithm>
#include <memory>

#include "Platform/Native/Button.h"
#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/FileChooserModel.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {

const double kWidth = 480;
const double kHeight = 380;
const double kMargin = 12;
const double kRowHeight = 18;
const double kListTop = 36;  // from the top
const double kButtonHeight = 24;
const double kTextSize = 12;
const int kChosen = 1;
const int kCancelled = 0;

// The handlers use model and name without checking them, so RunFileChooser sets both before the
// first Changed and before the session starts.
class CChooserView : public CView {
public:
  std::unique_ptr<CFileChooserModel> model;
  CButton* ok = nullptr;       // owned by the view's subviews
  CTextField* name = nullptr;  // likewise
  int firstRow = 0;            // the first row in view
};

CObject* MakeChooserView() { return new CChooserView; }

// Measured from the top: 380 - 12 - 24 - 12 - 28 = 304.
double ListBottom(const CChooserView*) { return kHeight - kMargin - kButtonHeight - kMargin - 28; }
// Whole rows only: (304 - 36) / 18 is 14.9, so 14 rows. At least 1, so that paging always moves.
int VisibleRows(const CChooserView* view) { return std::max(1, int((ListBottom(view) - kListTop) / kRowHeight)); }

// The name's line, from the top.
double NameTop(const CChooserView* view) { return ListBottom(view) + 8; }

// Keeps the selected row in view and the name field showing the model's
// name, then redraws.
void Changed(CChooserView* view) {
  // The model changes the name itself when a row is taken for saving or a typed folder is entered.
  // The field is written only when the two differ.
  if (view->model->Name() != StringValue(view->name)) SetStringValue(view->name, view->model->Name().c_str());
  const int selected = view->model->Selected();
  const int rows = VisibleRows(view);
  // An empty list has selection -1, which the max turns into first row 0.
  if (selected < view->firstRow) view->firstRow = std::max(0, selected);
  // Scrolls just far enough: with 14 rows from row 0, selecting row 14 makes row 1 the first.
  if (selected >= view->firstRow + rows) view->firstRow = selected - rows + 1;
  // The only way the session ends with kChosen.
  if (!view->model->Chosen().empty()) StopModal(kChosen);
  SetNeedsDisplay(view, true);
}

void ChooserDrawRect(CObject* self, Selector, CMessage&) {
  CChooserView* view = static_cast<CChooserView*>(self);
  cairo_t* cr = BeginTopDownDrawing(view);
  if (cr == nullptr) return;
  const CFileChooserModel& model = *view->model;
  FillBox(cr, SBox{0, 0, kWidth, kHeight}, 0.93);
  DrawText(cr, model.Folder(), kMargin, kMargin + kTextSize, kTextSize, true);
  const SBox list{kMargin, kListTop, kWidth - 2 * kMargin, ListBottom(view) - kListTop};
  FillBox(cr, list, 1.0);
  FrameBox(cr, list, 0.45);
  // The clip keeps long names from running over the list's frame.
  cairo_save(cr);
  cairo_rectangle(cr, list.x + 1, list.y + 1, list.width - 2, list.height - 2);
  cairo_clip(cr);
  const std::vector<SFileEntry>& entries = model.Entries();
  for (int row = view->firstRow; row < int(entries.size()) && row < view->firstRow + VisibleRows(view); ++row) {
    // Offset by 1 for the frame line. With firstRow 14, row 16 starts at 36 + 1 + 2 * 18 = 73.
    const double top = list.y + 1 + (row - view->firstRow) * kRowHeight;
    if (row == model.Selected()) {
      cairo_set_source_rgb(cr, 0.7, 0.8, 1.0);
      cairo_rectangle(cr, list.x + 1, top, list.width - 2, kRowHeight);
      cairo_fill(cr);
    }
    const SFileEntry& entry = entries[size_t(row)];
    const std::string label = entry.folder && entry.name != ".." ? entry.name + "/" : entry.name;
    DrawText(cr, label, list.x + 6, top + kRowHeight - 5, kTextSize, entry.folder);
  }
  cairo_restore(cr);
  DrawText(cr, model.IsSave() ? "Save as:" : "File:", kMargin, NameTop(view) + 14, kTextSize);
  // Ends the drawing begun by BeginTopDownDrawing; the restore above lifts only the clip.
  cairo_restore(cr);
}

// The chooser's own keys, wherever the keyboard is in it (the name field
// passes them on): the others go on to the window.
bool IsChooserKey(char32_t c) { return c == 27 || c == U'\r' || (c >= 0xF700 && c <= 0xF701) || c == 0xF72C || c == 0xF72D; }

// Runs as the view's own method and is also called directly by NameFieldKeyDown, with the view in
// place of the field.
void ChooserKeyDown(CObject* self, Selector selector, CMessage& message) {
  CChooserView* view = static_cast<CChooserView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  CFileChooserModel& model = *view->model;
  const std::u32string keys = Characters(event);
  // Input of more than one character, or none, is never a chooser key and goes on to the
  // superclass.
  if (keys.size() != 1 || !(IsChooserKey(keys[0]) || keys[0] == 0x7F || keys[0] == 8)) {
    SendSuper(self, ViewClass(), selector, message);
    return;
  }
  const char32_t c = keys[0];
  if (c == 27) {
    StopModal(kCancelled);
    return;
  }
  if (c == U'\r') {
    // A typed name wins over the selected row. Activate is called here because Confirm does
    // nothing with an empty name when saving.
    if (!model.Name().empty())
      model.Confirm();
    else
      model.Activate();
  } else if (c == 0xF700) {
    model.MoveSelection(-1);
  } else if (c == 0xF701) {
    model.MoveSelection(1);
  } else if (c == 0xF72C) {
    // May overshoot either end; the model clamps the row.
    model.MoveSelection(-VisibleRows(view));
  } else if (c == 0xF72D) {
    model.MoveSelection(VisibleRows(view));
  } else {
    model.Erase();  // Backspace the name field had no use for: up a folder
  }
  Changed(view);
}

// The cast is unchecked: it holds because RunFileChooser adds the field directly to the chooser
// view.
CChooserView* ChooserOfField(CObject* field) { return static_cast<CChooserView*>(Superview(AsView(field))); }

// The name field edits the text; the list's keys, and Backspace in an empty
// name, are the chooser's.
void NameFieldKeyDown(CObject* self, Selector selector, CMessage& message) {
  // A message without an event gives an empty string and so goes to the text field's own handling.
  const std::u32string keys = Characters(AsEvent(message.object));
  const bool chooserKey = keys.size() == 1 && (IsChooserKey(keys[0]) || ((keys[0] == 0x7F || keys[0] == 8) &&
                                                                       StringValue(AsTextField(self)).empty()));
  if (chooserKey)
    ChooserKeyDown(ChooserOfField(self), selector, message);
  else
    SendSuper(self, TextFieldClass(), selector, message);
}

// Keeps the model's name current for Return and Ok. Changed is not needed, as the field already
// shows the text.
void NameFieldChanged(CObject* self, Selector, CMessage&) {
  ChooserOfField(self)->model->SetName(StringValue(AsTextField(self)));
}

// Defined once, on the first call, with its methods added before anyone can use it.
CClass* NameFieldClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NFileChooserNameField", TextFieldClass(), nullptr);
    AddMethod(c, "keyDown:", &NameFieldKeyDown);
    AddMethod(c, "textDidChange:", &NameFieldChanged);
    return c;
  }();
  return cls;
}

void ChooserMouseDown(CObject* self, Selector, CMessage& message) {
  CChooserView* view = static_cast<CChooserView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  const NPoint local = ConvertPoint(nullptr, LocationInWindow(event), view);
  // View coordinates run bottom-up while the list is laid out from the top.
  const double fromTop = kHeight - local.y;
  if (fromTop < kListTop || fromTop >= ListBottom(view)) return;
  // The same 1 offset as in drawing. A click 80 from the top gives (80 - 36 - 1) / 18 = 2.4, the
  // third row in view. On the frame line itself, -1 / 18 truncates to 0, the first row.
  const int row = view->firstRow + int((fromTop - kListTop - 1) / kRowHeight);
  if (row >= int(view->model->Entries().size())) return;
  view->model->Select(row);
  // Works on the row selected just above, so the order matters.
  if (ClickCount(event) >= 2) view->model->Activate();
  Changed(view);
}

void ChooserScrollWheel(CObject* self, Selector, CMessage& message) {
  CChooserView* view = static_cast<CChooserView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  const int last = std::max(0, int(view->model->Entries().size()) - VisibleRows(view));
  // Three rows per unit of delta, positive towards the start. With 20 entries and 14 rows the last
  // first row is 6. Changed is not called, because it would scroll the selected row back into
  // view.
  view->firstRow = std::max(0, std::min(last, view->firstRow - int(DeltaY(event) * 3)));
  SetNeedsDisplay(view, true);
}

// Confirm may refuse the name or just enter a folder; Changed then leaves the session running.
void ChooserOk(CObject* self, Selector, CMessage&) {
  CChooserView* view = static_cast<CChooserView*>(self);
  view->model->Confirm();
  Changed(view);
}

void ChooserCancel(CObject*, Selector, CMessage&) { StopModal(kCancelled); }

CClass* ChooserViewClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NFileChooserView", ViewClass(), &MakeChooserView);
    AddMethod(c, "drawRect:", &ChooserDrawRect);
    AddMethod(c, "keyDown:", &ChooserKeyDown);
    AddMethod(c, "mouseDown:", &ChooserMouseDown);
    AddMethod(c, "scrollWheel:", &ChooserScrollWheel);
    AddMethod(c, "chooserOk:", &ChooserOk);
    AddMethod(c, "chooserCancel:", &ChooserCancel);
    return c;
  }();
  return cls;
}

// Closing the window counts as cancelling; otherwise the modal session would go on without its
// window.
void ChooserWindowClose(CObject* self, Selector selector, CMessage& message) {
  StopModal(kCancelled);
  SendSuper(self, PanelClass(), selector, message);
}

CClass* ChooserWindowClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NFileChooserWindow", PanelClass(), nullptr);
    AddMethod(c, "close", &ChooserWindowClose);
    return c;
  }();
  return cls;
}

// Takes the button's right edge. After the Release the view's subviews hold the reference, so the
// result is borrowed.
CButton* AddButton(CChooserView* view, const char* title, double right, const char* action) {
  CButton* button = static_cast<CButton*>(CreateView(ButtonClass(), MakeRect(right - 80, kMargin, 80, kButtonHeight)));
  SetButtonTitle(button, title);
  SetBezelStyle(button, kRoundedBezelStyle);
  SetTarget(button, view);
  SetAction(button, Sel(action));
  AddSubview(view, button);
  Release(button);
  return button;
}

}  // namespace

// Writes to chosen only when it returns true.
bool RunFileChooser(const CPanelRecord& record, std::string* chosen) {
  std::vector<CWindow*> ordered = OrderedWindows();
  const NRect over = ordered.empty() ? MainScreenFrame() : Frame(ordered.front());
  // Centred over the first ordered window, or the main screen when there is none. Over a window at
  // x 0 and 400 wide this gives (400 - 480) / 2 = -40, which is raised to 0.
  const NRect content = MakeRect(std::max(0.0, over.origin.x + (over.size.width - kWidth) / 2),
                                 std::max(0.0, over.origin.y + (over.size.height - kHeight) / 2), kWidth, kHeight);
  CWindow* window = CreateWindow(ChooserWindowClass(), content, kTitledWindowMask | kClosableWindowMask);
  const std::string title = !record.title.empty() ? record.title : (record.open ? "Open" : "Save");
  SetTitle(window, title.c_str());
  SetLevel(window, kModalPanelWindowLevel);

  CChooserView* view = static_cast<CChooserView*>(CreateView(ChooserViewClass(), MakeRect(0, 0, kWidth, kHeight)));
  view->model.reset(new CFileChooserModel(!record.open, record.directory, record.file, record.anyType, record.types));
  SetContentView(window, view);
  const double nameHeight = 20;
  // Turns the top-down line into a bottom-up origin: 380 - 312 - 20 = 48.
  view->name = static_cast<CTextField*>(CreateView(
      NameFieldClass(), MakeRect(kMargin + 64, kHeight - NameTop(view) - nameHeight, kWidth - 2 * kMargin - 64, nameHeight)));
  AddSubview(view, view->name);
  Release(view->name);
  // Buttons are 80 wide, so Ok spans 388 to 468 and Cancel 300 to 380, leaving a gap of 8.
  view->ok = AddButton(view, "Ok", kWidth - kMargin, "chooserOk:");
  AddButton(view, "Cancel", kWidth - kMargin - 88, "chooserCancel:");
  // Shows the proposed name and scrolls to the starting selection; it needs both the model and the
  // field.
  Changed(view);
  MakeFirstResponder(window, view->name);

  const int code = RunModalForWindow(window);
  const bool ok = code == kChosen && !view->model->Chosen().empty();
  // Copied before the releases below, as the model belongs to the view.
  if (ok) *chosen = view->model->Chosen();
  Release(view);
  OrderOut(window);
  Release(window);
  return ok;
}

}  // namespace Native
}  // namespace Platform
