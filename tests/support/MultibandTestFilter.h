#pragma once
// The band-splitting template made concrete for tests: Clone is all it lacks.

#include "Nimbal/Audio/DSP/MultibandFromFilterBase.h"

namespace NimbalTest {

template <class T>
class TMultibandTestFilter : public Nimbal::Audio::DSP::TMultibandFromFilterBase<T> {
public:
  explicit TMultibandTestFilter(const Nimbal::Audio::DSP::CMultibandSettings& settings)
      : Nimbal::Audio::DSP::TMultibandFromFilterBase<T>(settings) {}
  TMultibandTestFilter(const TMultibandTestFilter& other)
      : Nimbal::Audio::DSP::IFilter(), Nimbal::Audio::DSP::TMultibandFromFilterBase<T>(other) {}

  Nimbal::Audio::DSP::IFilter* Clone() const override { return new TMultibandTestFilter(*this); }
};

}  // namespace NimbalTest
