#pragma once
// The product filter suite's names for the shared filter-test helpers.

#include <vector>

#include "support/AudioBuffers.h"
#include "support/FilterParams.h"

namespace FiltersTest {

using namespace Nimbal::Audio::DSP;

using CChannels = NimbalTest::CAudioBuffers;
using NimbalTest::DefaultValues;
using NimbalTest::HoldValues;
using NimbalTest::MakeValues;
using NimbalTest::MakeVariations;
using NimbalTest::OutputIndex;
using NimbalTest::OutputNames;
using NimbalTest::ParamIndex;
using NimbalTest::ParamNames;
using NimbalTest::ProcessBlock;
using NimbalTest::ProcessTailBlock;
using NimbalTest::ReadValues;
using NimbalTest::SetParam;
using NimbalTest::ValueText;

// Where the magnitude of a whole band sum is probed: from 20 Hz up in steps of
// a factor 1.17 to below 21 kHz.
inline std::vector<double> SumProbeFrequencies() {
  std::vector<double> frequencies;
  for (double f = 20.0; f < 21000.0; f *= 1.17) frequencies.push_back(f);
  return frequencies;
}

}  // namespace FiltersTest
