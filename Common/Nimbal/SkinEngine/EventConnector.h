#pragma once
// Ties a command made from a parameter's script to the parameter's
// value-changed event, so that the skin model can cut the tie with the other
// disconnectable objects. The creator subscribes the command; the connector
// only removes it. It owns neither the event nor the command. Main thread.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/Core/EventProvider.h"

class CEventConnector : public virtual Nimbal::Core::IDisconnect {
public:
  CEventConnector(Nimbal::Core::IEventProvider* event, Nimbal::Core::ICommand* command)
      : m_event(event), m_command(command) {}
  CEventConnector(const CEventConnector&) = delete;
  CEventConnector& operator=(const CEventConnector&) = delete;
  ~CEventConnector() override {}

  // Removes the command from the event, once.  [main]
  void Disconnect() override {
    if (m_event && m_command) m_event->Disconnect(m_command);
    m_event = nullptr;
  }

private:
  Nimbal::Core::IEventProvider* m_event;
  Nimbal::Core::ICommand* m_command;
};
