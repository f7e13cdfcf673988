#pragma once
// Helpers of the product filter suite beside FiltersTestHelpers.h: parameter
// and output lists addressed by name, default values, and tail blocks.

#include <string>
#include <vector>

#include "FiltersTestHelpers.h"

namespace FiltersTest {

// Index of the input (output) parameter of that name; -1 when there is none.
int ParamIndex(const IFilter& filter, const char* name);
int OutputIndex(const IFilter& filter, const char* name);
std::vector<std::string> ParamNames(const IFilter& filter);
std::vector<std::string> OutputNames(const IFilter& filter);

// Every input parameter at its default.
CParamsValues DefaultValues(const IFilter& filter);
// values[name] = value; fails the test when the filter has no such parameter.
void SetParam(CParamsValues& values, const IFilter& filter, const char* name, float value);
// One variation entry holding the values for a whole block.
CDynamicParamsVariations HoldValues(const Nimbal::Containers::IConstValueVector<float>& values);

// One tail block of out's length into out.
bool ProcessTailBlock(IFilter& filter, CChannels& out, const IParamsVariations* variations = nullptr);

}  // namespace FiltersTest
