#pragma once
// A filter's parameter and output lists addressed by name in tests, its
// defaults as a values list, and the text a parameter record shows.

#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"

namespace NimbalTest {

// Index of the input (output) parameter of that name; -1 when there is none.
int ParamIndex(const Nimbal::Audio::DSP::IFilter& filter, const char* name);
int OutputIndex(const Nimbal::Audio::DSP::IFilter& filter, const char* name);
std::vector<std::string> ParamNames(const Nimbal::Audio::DSP::IFilter& filter);
std::vector<std::string> OutputNames(const Nimbal::Audio::DSP::IFilter& filter);

// Every input parameter at its default.
Nimbal::Audio::DSP::CParamsValues DefaultValues(const Nimbal::Audio::DSP::IFilter& filter);
// values[name] = value; fails the test when the filter has no such parameter.
void SetParam(Nimbal::Audio::DSP::CParamsValues& values, const Nimbal::Audio::DSP::IFilter& filter, const char* name,
              float value);

// The value text a parameter record shows for a value.
std::string ValueText(const Nimbal::DataModel::Objects::IConstParamInfo& info, float value);

}  // namespace NimbalTest
