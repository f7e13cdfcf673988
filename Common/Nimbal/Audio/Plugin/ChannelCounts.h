#pragma once
// The channel counts a host is offered for a processing block: a side without
// channels takes the other side's count (a generator is offered as an effect of
// its output width, an analyser of its input width); a block with none at all
// is offered as stereo.

namespace Nimbal {
namespace Audio {
namespace DSP {
class IProcessInfo;
}
namespace Plugin {

// Stores the input and output counts of `info` with the rule above; a null
// out-pointer is skipped.  [any]
void GetChannelCounts(const DSP::IProcessInfo& info, int* inputs, int* outputs);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
