#pragma once
// One per window: the window's default button. A registered button becomes the
// default button whenever its focus changes; a registered widget that is deleted
// is forgotten, so the manager never reaches a freed button.

#include <vector>

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace GUI {

class IButton;

class CDefaultButtonManager {
public:
  CDefaultButtonManager() = default;
  CDefaultButtonManager(const CDefaultButtonManager&) = delete;
  CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;
  ~CDefaultButtonManager();  // Clear

  IButton* GetDefaultButton() const { return m_defaultButton; }  // [main]
  // Watches the button's focus event. [main]
  void Register(IButton* button);
  // Null clears the current default button; else registers the button when
  // needed, takes the role from the current one and gives it to this one. [main]
  void SetDefaultButton(IButton* button);
  // Stops watching every button. [main]
  void Clear();
  // A button going away: forgotten, and no longer the default button. [main]
  void Forget(IButton* button);
  int GetRegisteredCount() const { return static_cast<int>(m_buttons.size()); }

  class CButtonFocusCommand : public virtual Nimbal::Core::ICommand {
  public:
    CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button) : m_manager(manager), m_button(button) {}
    void Execute() override;

  private:
    CDefaultButtonManager& m_manager;
    IButton& m_button;
  };

private:
  class CButtonGoneCommand : public virtual Nimbal::Core::ICommand {
  public:
    CButtonGoneCommand(CDefaultButtonManager& manager, IButton& button) : m_manager(manager), m_button(button) {}
    void Execute() override { m_manager.Forget(&m_button); }

  private:
    CDefaultButtonManager& m_manager;
    IButton& m_button;
  };
  struct CEntry {
    IButton* button;
    Nimbal::Core::IEventProvider* focusEvent;  // read once: the button may be half destroyed when it goes
    Nimbal::Core::ICommand* focusCommand;
    Nimbal::Core::IEventProvider* deletedEvent;  // null for buttons that are no toolkit widgets
    Nimbal::Core::ICommand* goneCommand;
  };
  static void Disconnect(CEntry& entry);
  IButton* m_defaultButton = nullptr;
  std::vector<CEntry> m_buttons;
};

}  // namespace GUI
}  // namespace Nimbal
