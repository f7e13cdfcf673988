#include "Platform/Native/PopUpButton.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakePopUpButton() {
  CPopUpButton* button = new CPopUpButton;
  button->menu = CreateMenu("");
  return button;
}

void PopUpDealloc(CObject* self, Selector selector, CMessage& message) {
  CPopUpButton* button = static_cast<CPopUpButton*>(self);
  Release(button->menu);
  button->menu = nullptr;
  SendSuper(self, ControlClass(), selector, message);
}

void PopUpMouseDown(CObject* self, Selector, CMessage&) {
  CPopUpButton* button = static_cast<CPopUpButton*>(self);
  if (!button->enabled || NumberOfItems(button->menu) == 0) return;
  Retain(button);
  CMenu* menu = button->menu;
  Retain(menu);
  // Where the click landed does not matter: the menu opens over the button.
  const int chosen = TrackMenu(menu, button, Bounds(button), !button->pullsDown);
  if (chosen >= 0) {
    button->selected = chosen;
    SetNeedsDisplay(button, true);
    CMenuItem* item = ItemAtIndex(menu, chosen);
    if (item == nullptr || item->target == nullptr || item->action == nullptr) SendAction(button);
  }
  Release(menu);
  Release(button);
}

void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }

}  // namespace

CClass* PopUpButtonClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NPopUpButton", ControlClass(), &MakePopUpButton);
    AddMethod(c, "dealloc", &PopUpDealloc);
    AddMethod(c, "mouseDown:", &PopUpMouseDown);
    AddMethod(c, "acceptsFirstMouse:", &AnswerYes);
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
  if (button->selected < 0) button->selected = 0;
  SetNeedsDisplay(button, true);
}

int PopUpItemCount(const CPopUpButton* button) { return button != nullptr ? NumberOfItems(button->menu) : 0; }
CMenuItem* PopUpItemAtIndex(const CPopUpButton* button, int index) {
  return button != nullptr ? ItemAtIndex(button->menu, index) : nullptr;
}

void SelectPopUpItemAtIndex(CPopUpButton* button, int index) {
  if (button == nullptr || index < 0 || index >= PopUpItemCount(button)) return;
  button->selected = index;
  SetNeedsDisplay(button, true);
}

int IndexOfSelectedItem(const CPopUpButton* button) { return button != nullptr ? button->selected : -1; }
std::string TitleOfSelectedItem(const CPopUpButton* button) {
  return ItemTitle(PopUpItemAtIndex(button, IndexOfSelectedItem(button)));
}

}  // namespace Native
}  // namespace Platform
