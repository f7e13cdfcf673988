#pragma once

namespace Nimbal {
namespace Core {

// Detaches an object from whatever it observes.
class IDisconnect {
public:
  virtual void Disconnect() = 0;
  virtual ~IDisconnect() {}
};

}  // namespace Core
}  // namespace Nimbal
