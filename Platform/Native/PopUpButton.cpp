/*
 * Implements a button that owns a menu and shows one of its items. Mouse and keyboard both lead to
 * PopUpMouseDown, which tracks the menu, stores the chosen index in selected and asks for a
 * redraw; PopUpDrawRect then reads the title back from the menu. The items live in the menu alone,
 * and selected is an index into it, -1 until the first item is added through
 * AddPopUpItemWithTitle.
 */
#include "Platform/Native/PopUpButton.h"

#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakePopUpButton() {
  CPopUpButton* button = new CPopUpButton;
  // The button owns this reference until PopUpDealloc releases it.
  button->menu = CreateMenu("");
  return button;
}

void PopUpDealloc(CObject* self, Selector selector, CMessage& message) {
  CPopUpButton* button = static_cast<CPopUpButton*>(self);
  Release(button->menu);
  button->menu = nullptr;
  // The superclass is named outright rather than taken from the object, whose class may have been
  // swapped for a subclass; starting from that one's superclass could lead back to this method.
  SendSuper(self, ControlClass(), selector, message);
}

void PopUpMouseDown(CObject* self, Selector, CMessage&) {
  CPopUpButton* button = static_cast<CPopUpButton*>(self);
  if (!button->enabled || NumberOfItems(button->menu) == 0) return;
  // Code run by the action may drop the last outside reference to the button, so both button and
  // menu are held until the end.
  Retain(button);
  CMenu* menu = button->menu;
  Retain(menu);
  // The list opens with the shown item ticked.
  if (!button->pullsDown)
    for (int i = 0; i < NumberOfItems(menu); ++i) SetItemState(ItemAtIndex(menu, i), i == button->selected ? 1 : 0);
  // Where the click landed does not matter: the menu opens over the button.
  const int chosen = TrackMenu(menu, button, Bounds(button), !button->pullsDown);
  // A negative result means no choice: the selection stays and no action is sent.
  if (chosen >= 0) {
    // Set before SendAction, so a handler that asks for the selected item gets the new one.
    button->selected = chosen;
    SetNeedsDisplay(button, true);
    CMenuItem* item = ItemAtIndex(menu, chosen);
    // The button's action stands in when the item lacks a target or an action, as items from
    // AddPopUpItemWithTitle do until they are given both.
    if (item == nullptr || item->target == nullptr || item->action == nullptr) SendAction(button);
  }
  Release(menu);
  Release(button);
}

// The width of the arrows' part at the button's right.
const double kArrowsWidth = 18;

// A bezel showing the selected item's title (a pull-down list its first
// item's, its own title) and the arrows of a list at the right; greyed while
// disabled.
void PopUpDrawRect(CObject* self, Selector, CMessage&) {
  CPopUpButton* button = static_cast<CPopUpButton*>(self);
  cairo_t* cr = BeginTopDownDrawing(button);
  // Past this point the code must reach the cairo_restore at the end, which also undoes the
  // title's clip.
  if (cr == nullptr) return;
  const NRect bounds = Bounds(button);
  const SBox box{0, 0, bounds.size.width, bounds.size.height};
  const bool enabled = button->enabled;
  DrawBezel(cr, box, enabled, false);
  // For a button 100 wide the divider stands at 82 and the arrows are centred on 91.
  const double arrowsX = box.width - kArrowsWidth;
  FillBox(cr, SBox{arrowsX, 4, 1, box.height - 8}, enabled ? 0.6 : 0.8);
  const double grey = enabled ? 0.2 : 0.65;
  cairo_set_source_rgb(cr, grey, grey, grey);
  const double middleX = arrowsX + kArrowsWidth / 2, middleY = box.height / 2;
  if (button->pullsDown) {
    // Drawing is top-down, so the larger y is the lower point and this triangle points down.
    cairo_move_to(cr, middleX - 4, middleY - 2);
    cairo_line_to(cr, middleX + 4, middleY - 2);
    cairo_line_to(cr, middleX, middleY + 3);
  } else {
    // One arrow up, one down: the list opens over the button.
    cairo_move_to(cr, middleX - 3.5, middleY - 2);
    cairo_line_to(cr, middleX + 3.5, middleY - 2);
    cairo_line_to(cr, middleX, middleY - 6.5);
    // Closes the first triangle before the second begins; the shared close and fill below finish
    // both.
    cairo_close_path(cr);
    cairo_move_to(cr, middleX - 3.5, middleY + 2);
    cairo_line_to(cr, middleX + 3.5, middleY + 2);
    cairo_line_to(cr, middleX, middleY + 6.5);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  // Choosing from a pull-down list still changes selected, but its face keeps showing item 0.
  const std::string title = ItemTitle(ItemAtIndex(button->menu, button->pullsDown ? 0 : button->selected));
  const double size = 12;
  // Keeps a long title off the arrows: at 100 wide the clip runs from 1 to 81, just short of the
  // divider at 82.
  cairo_rectangle(cr, 1, 0, arrowsX - 2, box.height);
  cairo_clip(cr);
  DrawText(cr, title, 6, box.height / 2 + size * 0.35, size, false, TextGrey(enabled));
  cairo_restore(cr);
}

// Space and the up and down arrows open the list the keyboard is on, as a
// press does; other keys go on up.
void PopUpKeyDown(CObject* self, Selector selector, CMessage& message) {
  const std::u32string keys = Characters(AsEvent(message.object));
  // The whole string must match, so an event carrying more than one character goes up. A matching
  // key stops here even when the button is disabled or empty and PopUpMouseDown does nothing.
  if (keys == U" " || keys == U"\uF700" || keys == U"\uF701")
    PopUpMouseDown(self, selector, message);
  else
    SendSuper(self, ControlClass(), selector, message);
}

void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }

}  // namespace

CClass* PopUpButtonClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NPopUpButton", ControlClass(), &MakePopUpButton);
    AddMethod(c, "dealloc", &PopUpDealloc);
    AddMethod(c, "mouseDown:", &PopUpMouseDown);
    AddMethod(c, "keyDown:", &PopUpKeyDown);
    // Lets the click that activates the window also press the button.
    AddMethod(c, "acceptsFirstMouse:", &AnswerYes);
    AddMethod(c, "drawRect:", &PopUpDrawRect);
    return c;
  }();
  return cls;
}

CPopUpButton* AsPopUpButton(CObject* object) {
  return IsKindOf(object, PopUpButtonClass()) ? static_cast<CPopUpButton*>(object) : nullptr;
}

void SetPullsDown(CPopUpButton* button, bool pullsDown) {
  if (button != nullptr) button->pullsDown = pullsDown;
}
bool PullsDown(const CPopUpButton* button) { return button != nullptr && button->pullsDown; }
CMenu* PopUpMenu(const CPopUpButton* button) { return button != nullptr ? button->menu : nullptr; }
void SetPopUpAutoenablesItems(CPopUpButton* button, bool autoenables) {
  if (button != nullptr) SetAutoenablesItems(button->menu, autoenables);
}

void AddPopUpItemWithTitle(CPopUpButton* button, const char* title) {
  if (button == nullptr) return;
  AddItemWithTitle(button->menu, title, nullptr);
  // Applies to the first item; later additions leave the selection alone.
  if (button->selected < 0) button->selected = 0;
  SetNeedsDisplay(button, true);
}

int PopUpItemCount(const CPopUpButton* button) { return button != nullptr ? NumberOfItems(button->menu) : 0; }
CMenuItem* PopUpItemAtIndex(const CPopUpButton* button, int index) {
  return button != nullptr ? ItemAtIndex(button->menu, index) : nullptr;
}

void SelectPopUpItemAtIndex(CPopUpButton* button, int index) {
  // The check keeps selected within the menu, and it also means -1 cannot be used to clear the
  // selection.
  if (button == nullptr || index < 0 || index >= PopUpItemCount(button)) return;
  button->selected = index;
  SetNeedsDisplay(button, true);
}

int IndexOfSelectedItem(const CPopUpButton* button) { return button != nullptr ? button->selected : -1; }
std::string TitleOfSelectedItem(const CPopUpButton* button) {
  // A null button passes through as index -1 and a null item, so ItemTitle is relied on to accept
  // null.
  return ItemTitle(PopUpItemAtIndex(button, IndexOfSelectedItem(button)));
}

}  // namespace Native
}  // namespace Platform
