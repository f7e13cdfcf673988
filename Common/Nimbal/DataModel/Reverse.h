#pragma once

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace DataModel {

// A mapping that can be turned upside down (links, connections, multi-links).
class IReverse {
public:
  virtual void SetReverse(bool reverse) = 0;                         // [main]
  virtual bool IsReversed() const = 0;                               // [main]
  virtual Core::IEventProvider& GetReverseChangedEventProvider() = 0;  // [main]
  virtual ~IReverse() {}
};

}  // namespace DataModel
}  // namespace Nimbal
