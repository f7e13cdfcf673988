#pragma once

namespace Nimbal {
namespace Core {

// The period, in milliseconds, at which an object refreshes itself.
class IRefreshTime {
public:
  virtual void SetRefreshTime(int ms) = 0;
  virtual int GetRefreshTime() = 0;
  virtual ~IRefreshTime() {}
};

}  // namespace Core
}  // namespace Nimbal
