#pragma once
// The bounds of a collection's item count (a skin's min_count and max_count).
// Counts from outside (a saved state, a skin) are brought into them before a
// collection is resized, so that no count below 0 or beyond the collection's
// maximum reaches it.

#include <algorithm>

#include "Nimbal/DataModel/Collection.h"

namespace Nimbal {
namespace SkinEngine {

class ICollectionCountRange {
public:
  virtual int GetMinCount() const = 0;  // [main]
  virtual int GetMaxCount() const = 0;  // [main]
  virtual ~ICollectionCountRange() {}
};

// count within the collection's range when it offers one, and never below 0.  [main]
inline int ClampCollectionCount(const DataModel::IConstCollection& collection, int count) {
  if (const auto* range = dynamic_cast<const ICollectionCountRange*>(&collection)) {
    count = std::min(std::max(count, range->GetMinCount()), range->GetMaxCount());
  }
  return std::max(count, 0);
}

}  // namespace SkinEngine
}  // namespace Nimbal
