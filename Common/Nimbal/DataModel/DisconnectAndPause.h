#pragma once

#include "Nimbal/Core/Disconnect.h"

namespace Nimbal {
namespace DataModel {

// Something that follows other objects and can stop listening for a while
// (paused: notifications are ignored; resuming brings it up to date again) or
// for good (Disconnect).
class IDisconnectAndPause : public virtual Core::IDisconnect {
public:
  virtual void Pause(bool paused) = 0;  // [main]
};

}  // namespace DataModel
}  // namespace Nimbal
