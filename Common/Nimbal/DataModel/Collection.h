#pragma once
// A collection of model items whose number can be watched (and, for the
// writable form, changed). The count-changed event fires with the new count
// before the items change, the changed event once they match the count.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace DataModel {

class IConstCollection : public virtual Core::IDisconnect {
public:
  virtual int GetCount() const = 0;                                     // [main]
  virtual ~IConstCollection() {}
  virtual Core::TArgEventProvider<int>& GetCountChangedEvent() = 0;     // [main]
  virtual Core::CEventProvider& GetChangedEvent() = 0;                  // [main]
};

class ICollection : public virtual IConstCollection, public virtual Containers::ICount {
public:
  using IConstCollection::GetCount;
};

}  // namespace DataModel
}  // namespace Nimbal
