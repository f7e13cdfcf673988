/*
 * Construction connects the command and destruction disconnects it; both skip a null provider, so
 * a helper without one does nothing.
 */
#include "Nimbal/CoreUtilities/CallbackHelper.h"

namespace Nimbal {
namespace CoreUtilities {

CCallbackHelper::CCallbackHelper(Nimbal::Core::IEventProvider* provider, Nimbal::Core::ICommand* command)
    : m_provider(provider), m_command(command) {
  if (m_provider != nullptr) m_provider->Connect(m_command);
}

CCallbackHelper::~CCallbackHelper() {
  if (m_provider != nullptr) m_provider->Disconnect(m_command);
}

}  // namespace CoreUtilities
}  // namespace Nimbal
