/*
 * Works out the channel counts offered to a host from a block's own counts.
 */
#include "Nimbal/Audio/Plugin/ChannelCounts.h"

#include "Nimbal/Audio/DSP/ProcessInfo.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

void GetChannelCounts(const DSP::IProcessInfo& info, int* inputs, int* outputs) {
  int in = info.GetInputs().GetCount();
  int out = info.GetOutputs().GetCount();
  // Tested first, or an empty input would copy the output's 0; 0 in and 6 out becomes 6 and 6.
  if (in == 0 && out == 0) {
    in = 2;
    out = 2;
  } else if (in == 0) {
    in = out;
  } else if (out == 0) {
    out = in;
  }
  if (inputs) *inputs = in;
  if (outputs) *outputs = out;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
