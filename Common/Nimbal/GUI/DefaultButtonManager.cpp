/*
 * Tracks buttons through entries that pair each one with commands on its events. A focus change
 * leads to SetDefaultButton and a deletion to Forget, while Clear and Forget both undo the
 * subscriptions through Disconnect.
 */
#include "Nimbal/GUI/DefaultButtonManager.h"

#include "Nimbal/GUI/Button.h"

namespace Nimbal {
namespace GUI {

void CDefaultButtonManager::CButtonFocusCommand::Execute() { m_manager.SetDefaultButton(&m_button); }

CDefaultButtonManager::~CDefaultButtonManager() { Clear(); }

void CDefaultButtonManager::Register(IButton* button) {
  if (button == nullptr) return;
  CEntry entry{button, &button->GetFocusChangedEvent(), new CButtonFocusCommand(*this, *button), nullptr, nullptr};
  entry.focusEvent->Connect(entry.focusCommand);
  // A button that is no CWidgetRoot has no deletion event here, so its owner must call Forget
  // before it goes.
  if (CWidgetRoot* widget = dynamic_cast<CWidgetRoot*>(button)) {
    entry.deletedEvent = &widget->GetDeletedEvent();
    entry.goneCommand = new CButtonGoneCommand(*this, *button);
    entry.deletedEvent->Connect(entry.goneCommand);
  }
  m_buttons.push_back(entry);
}

void CDefaultButtonManager::Disconnect(CEntry& entry) {
  entry.focusEvent->Disconnect(entry.focusCommand, true);
  if (entry.deletedEvent != nullptr) entry.deletedEvent->Disconnect(entry.goneCommand, true);
}

void CDefaultButtonManager::SetDefaultButton(IButton* button) {
  if (button == nullptr) {
    m_defaultButton = nullptr;
    return;
  }
  bool known = false;
  for (const CEntry& entry : m_buttons) known = known || entry.button == button;
  if (!known) Register(button);
  if (m_defaultButton != nullptr) m_defaultButton->SetDefault(false);
  button->SetDefault(true);
  m_defaultButton = button;
}

void CDefaultButtonManager::Clear() {
  std::vector<CEntry> buttons;
  // The list is emptied before disconnecting, so the loop runs on entries the manager no longer
  // holds.
  buttons.swap(m_buttons);
  for (CEntry& entry : buttons) Disconnect(entry);
}

void CDefaultButtonManager::Forget(IButton* button) {
  if (button == nullptr) return;
  if (m_defaultButton == button) m_defaultButton = nullptr;
  // The scan continues past a match, because Register does not check for duplicates and one button
  // may have several entries.
  for (auto it = m_buttons.begin(); it != m_buttons.end();) {
    if (it->button == button) {
      // Copied because erase destroys the element that Disconnect still needs.
      CEntry entry = *it;
      it = m_buttons.erase(it);
      Disconnect(entry);
    } else {
      ++it;
    }
  }
}

}  // namespace GUI
}  // namespace Nimbal
