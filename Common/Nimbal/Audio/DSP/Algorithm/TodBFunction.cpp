/*
 * Converts a linear amplitude to decibels, limited to the range from m_mindB to m_maxdB. Both
 * limits are stored by name, and the class registers itself during static initialisation.
 */
#include "Nimbal/Audio/DSP/Algorithm/TodBFunction.h"

#include <cmath>

#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

const char* CTodBFunction::GetStaticClassId() { return Runtime::ClassIds::CTodBFunction; }
const char* CTodBFunction::GetTypeId() const { return GetStaticClassId(); }
Math::IFunction* CTodBFunction::Clone() const { return new CTodBFunction(*this); }

bool CTodBFunction::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteFloat("mindB", m_mindB);
  return stream.WriteFloat("maxdB", m_maxdB) && result;
}

bool CTodBFunction::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = stream.ReadFloat("mindB", &m_mindB);
  return stream.ReadFloat("maxdB", &m_maxdB) && result;
}

// In double precision, rounded to float once.
float CTodBFunction::Evaluate(float x) const {
  // Starting from the lower limit covers zero, negative and NaN input, which never reach the
  // logarithm. With limits -60 and 12, x = 0.0001 is -80 dB and gives -60, while x = 10 is 20 dB
  // and gives 12.
  double value = m_mindB;
  if (x > 0.0f) {
    const double dB = 20.0 * std::log10(static_cast<double>(x));
    if (dB > value) value = dB;
  }
  // Applied last, so the upper limit wins if the two are ever crossed.
  if (value > m_maxdB) value = m_maxdB;
  return static_cast<float>(value);
}

namespace {
[[maybe_unused]] const bool s_registered = Runtime::RegisterClass<CTodBFunction, Math::IFunction>();
}  // namespace

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
