// The channel counts a host is offered for a processing block.

#include <gtest/gtest.h>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/ChannelCounts.h"

namespace {

// A zero is filled from the other side, so 3 and 0 give 3 and 3; two zeros give 2 and 2. Counts
// that are both set, such as 1 and 2, pass unchanged.
TEST(ChannelCounts, ASideWithoutChannelsTakesTheOtherAndNoneAtAllIsStereo) {
  const struct {
    int in, out, inputs, outputs;
  } cases[] = {{0, 2, 2, 2}, {0, 0, 2, 2}, {1, 2, 1, 2}, {3, 0, 3, 3}};
  for (const auto& c : cases) {
    int inputs = -1, outputs = -1;
    Nimbal::Audio::Plugin::GetChannelCounts(Nimbal::Audio::DSP::CProcessInfo(c.in, c.out), &inputs, &outputs);
    EXPECT_EQ(inputs, c.inputs) << c.in << " " << c.out;
    EXPECT_EQ(outputs, c.outputs) << c.in << " " << c.out;
  }
}

}  // namespace
