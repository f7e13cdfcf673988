#pragma once
// The MODEL elements COLLECTION and FOREACH. Their content describes one item
// and is recorded instead of read. The pre-parse replays it once with wildcard
// item identifiers ("c[*]"), so that whatever items refer to is created; the
// parse creates the collection, publishes its ".count" parameter and hands it
// an item factory for the recorded content at the close. A FOREACH gets its
// sources first in the link phase, then every COLLECTION its initial count.
// Main thread.

namespace Nimbal {
namespace SkinEngine {

class CSkinModelFactory;

void RegisterModelCollectionElements(CSkinModelFactory& factory);

}  // namespace SkinEngine
}  // namespace Nimbal
