#pragma once
// Keeps a command connected to an event provider for its own lifetime. The
// provider must outlive the helper; the command's owner deletes the command
// after the helper is gone. Owners keep helpers in lists of IDestroy through
// TDestroyAdapter<CCallbackHelper>.

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace CoreUtilities {

class CCallbackHelper {
public:
  CCallbackHelper(Nimbal::Core::IEventProvider* provider, Nimbal::Core::ICommand* command);
  CCallbackHelper(const CCallbackHelper&) = delete;
  CCallbackHelper& operator=(const CCallbackHelper&) = delete;
  // Removes every entry of the command from the provider; the command stays alive.
  virtual ~CCallbackHelper();

private:
  Nimbal::Core::IEventProvider* m_provider;  // borrowed
  Nimbal::Core::ICommand* m_command;         // borrowed
};

}  // namespace CoreUtilities
}  // namespace Nimbal
