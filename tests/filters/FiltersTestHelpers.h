#pragma once
// The product filter suite's names for the shared filter-test helpers.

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

}  // namespace FiltersTest
