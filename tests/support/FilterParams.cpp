/*
 * Looks up filter parameters by name through two helpers that walk a parameter list, one shared by
 * the input and output index lookups and one by the name lists. SetParam builds on the index
 * lookup to write into a values list.
 */
#include "support/FilterParams.h"

#include <gtest/gtest.h>

#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace NimbalTest {

using Nimbal::Audio::DSP::CParamsValues;
using Nimbal::Audio::DSP::IFilter;

namespace {

int IndexIn(const IFilter::ConstParamsInfo& list, const char* name) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const char* own = list.GetAt(i).GetName();
    // Unnamed parameters are skipped, and the first match wins if a name occurs twice.
    if (own != nullptr && std::string(own) == name) return i;
  }
  return -1;
}

std::vector<std::string> NamesIn(const IFilter::ConstParamsInfo& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) {
    const char* own = list.GetAt(i).GetName();
    // An unnamed parameter becomes an empty string, so that positions in the result still equal
    // parameter indices.
    names.push_back(own != nullptr ? own : "");
  }
  return names;
}

}  // namespace

int ParamIndex(const IFilter& filter, const char* name) { return IndexIn(filter.GetParamsInfo(), name); }
int OutputIndex(const IFilter& filter, const char* name) { return IndexIn(filter.GetOutputParamsInfo(), name); }
std::vector<std::string> ParamNames(const IFilter& filter) { return NamesIn(filter.GetParamsInfo()); }
std::vector<std::string> OutputNames(const IFilter& filter) { return NamesIn(filter.GetOutputParamsInfo()); }

CParamsValues DefaultValues(const IFilter& filter) { return CParamsValues::FromDefaults(filter.GetParamsInfo()); }

void SetParam(CParamsValues& values, const IFilter& filter, const char* name, float value) {
  const int index = ParamIndex(filter, name);
  // A failed ASSERT returns from this function only: the values stay unchanged and the calling
  // test carries on.
  ASSERT_GE(index, 0) << "no parameter " << name;
  values.SetValue(index, value);
}

std::string ValueText(const Nimbal::DataModel::Objects::IConstParamInfo& info, float value) {
  char* text = nullptr;
  info.GetValueToText()->ToText(value, &text);
  std::string result = text != nullptr ? text : "";
  // ToText hands over a new[] buffer that is released here after copying. A null result gives an
  // empty string, and delete[] accepts null.
  delete[] text;
  return result;
}

}  // namespace NimbalTest
