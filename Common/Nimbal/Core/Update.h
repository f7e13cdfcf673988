#pragma once

namespace Nimbal {
namespace Core {

// Brings an object up to date (typically run by a timer or an event).
class IUpdate {
public:
  virtual void Update() = 0;
  virtual ~IUpdate() {}
};

}  // namespace Core
}  // namespace Nimbal
