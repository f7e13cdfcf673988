/*
 * Evaluates single biquad sections as functions of frequency in Hz: CBiquadGain gives the
 * magnitude and CBiquadPhaseShift the phase in turns. Both share the same coefficient fields and
 * invSampleRate, which lets the templates build either kind and run the same storage and clone
 * tests on both. The two read the feedback coefficients with opposite signs, so each is compared
 * with its own complex formula. Above half the sample rate both return 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "Nimbal/Audio/DSP/Algorithm/BiquadFrequencyResponse.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/RecordingStream.h"

using Nimbal::Audio::DSP::Algorithm::CBiquadFrequencyResponse;
using Nimbal::Audio::DSP::Algorithm::CBiquadGain;
using Nimbal::Audio::DSP::Algorithm::CBiquadPhaseShift;
using Nimbal::Math::IFunction;
using Nimbal::Serialization::CMemDataObject;

namespace {

const double kPi = 3.14159265358979323846;

template <class T>
T MakeSection(double b0, double b1, double b2, double a1, double a2, double sampleRate) {
  // The rate is stored as its reciprocal, so sampleRate must not be 0 here. The test of a zero
  // factor writes the field directly instead.
  T section;
  section.b0 = b0;
  section.b1 = b1;
  section.b2 = b2;
  section.a1 = a1;
  section.a2 = a2;
  section.invSampleRate = 1.0 / sampleRate;
  return section;
}

// A low-pass biquad at 1 kHz, 48 kHz (a1, a2 with the added-feedback sign).
template <class T>
T MakeLowPass() {
  return MakeSection<T>(0.003916126660547, 0.007832253321095, 0.003916126660547, 1.815341082704568,
                        -0.831005589346757, 48000.0);
}

// Covers 0 Hz, both sides of half of 48000 Hz, the exact half at 24000 Hz, and one value beyond
// it.
const float kFrequencies[] = {0.0f, 20.0f, 440.0f, 1000.0f, 5000.0f, 12345.6f, 23999.0f, 24000.0f, 30000.0f};

}  // namespace

TEST(BiquadGainTest, IdentitySectionIsOneUpToHalfTheSampleRateAndZeroAbove) {
  const CBiquadGain identity = MakeSection<CBiquadGain>(1.0, 0.0, 0.0, 0.0, 0.0, 44100.0);
  // The limit is inclusive: 22050 Hz is exactly half of 44100 Hz and still passes, while 22051 Hz
  // gives 0.
  for (float f : {0.0f, 1000.0f, 22049.0f, 22050.0f}) EXPECT_EQ(1.0f, identity.Evaluate(f)) << f;
  for (float f : {22051.0f, 40000.0f}) EXPECT_EQ(0.0f, identity.Evaluate(f)) << f;
}

TEST(BiquadGainTest, TwoPointAverageFallsToZeroAtHalfTheSampleRate) {
  const CBiquadGain average = MakeSection<CBiquadGain>(0.5, 0.5, 0.0, 0.0, 0.0, 48000.0);
  EXPECT_EQ(1.0f, average.Evaluate(0.0f));
  // The magnitude of 0.5 + 0.5e^{-iw} is cos(w/2). At 12000 Hz w is a quarter turn, giving
  // cos(45°) = 0.7071, and at 24000 Hz it is cos(90°) = 0.
  EXPECT_NEAR(0.70710678f, average.Evaluate(12000.0f), 1e-7f);
  EXPECT_NEAR(0.0f, average.Evaluate(24000.0f), 1e-15f);
}

TEST(BiquadGainTest, MatchesTheTransferFunctionWithAddedFeedback) {
  const CBiquadGain lowPass = MakeLowPass<CBiquadGain>();
  for (float f : {0.0f, 100.0f, 1000.0f, 10000.0f}) {
    // z holds e^{-iw}, the delay by one sample, so the powers of z below are positive.
    const std::complex<double> z = std::polar(1.0, -2.0 * kPi * f / 48000.0);
    const std::complex<double> h = (lowPass.b0 + lowPass.b1 * z + lowPass.b2 * z * z) /
                                   (1.0 - lowPass.a1 * z - lowPass.a2 * z * z);
    EXPECT_NEAR(std::abs(h), lowPass.Evaluate(f), 1e-6) << f;
  }
  EXPECT_NEAR(1.0f, lowPass.Evaluate(0.0f), 1e-6f);
  EXPECT_NEAR(std::sqrt(0.5), lowPass.Evaluate(1000.0f), 1e-4);
}

TEST(BiquadGainTest, ZeroSampleRateFactorEvaluatesEveryFrequencyAtZero) {
  CBiquadGain average = MakeSection<CBiquadGain>(0.25, 0.5, 0.0, 0.0, 0.0, 48000.0);
  // With a factor of 0 any finite frequency maps to angle 0, below the cut-off at half the rate.
  // The result is the gain at 0 Hz, 0.25 + 0.5 = 0.75, even for 1e9 Hz.
  average.invSampleRate = 0.0;
  EXPECT_EQ(0.75f, average.Evaluate(1e9f));
}

TEST(BiquadPhaseShiftTest, IdentityHasNoPhaseAndAnInversionHasHalfATurn) {
  const CBiquadPhaseShift identity = MakeSection<CBiquadPhaseShift>(1.0, 0.0, 0.0, 0.0, 0.0, 44100.0);
  for (float f : kFrequencies) EXPECT_EQ(0.0f, identity.Evaluate(f)) << f;
  const CBiquadPhaseShift inversion = MakeSection<CBiquadPhaseShift>(-1.0, 0.0, 0.0, 0.0, 0.0, 44100.0);
  // Phase is counted in turns, so the 180 degrees of -1 read 0.5. Past half the rate the phase is
  // 0, even for an inversion.
  EXPECT_EQ(0.5f, inversion.Evaluate(0.0f));
  EXPECT_EQ(0.0f, inversion.Evaluate(30000.0f));
}

// The denominator is 1 + a1 e^{iw} + a2 e^{2iw}, with plus signs, and each phase
// is taken in 0 ... 1 turn before the difference.
TEST(BiquadPhaseShiftTest, SubtractsThePhaseOfThePlusSignedDenominator) {
  const CBiquadPhaseShift section = MakeSection<CBiquadPhaseShift>(0.2, -0.7, 0.1, 0.5, -0.3, 48000.0);
  // std::arg returns -π to π. Negative angles gain a full turn, so -0.25 becomes 0.75.
  auto turns = [](std::complex<double> c) {
    double t = std::arg(c) / (2.0 * kPi);
    return t < 0.0 ? t + 1.0 : t;
  };
  for (float f : {0.0f, 100.0f, 3000.0f, 9000.0f, 20000.0f}) {
    // The angle is rounded to single precision before the double-precision reference uses it.
    const double w = static_cast<float>(2.0 * kPi * f / 48000.0);
    const std::complex<double> e = std::polar(1.0, w);
    // The difference is not wrapped again: 0.1 minus 0.9 would stay -0.8, hence the open range -1
    // to 1 checked below. At 0 Hz the numerator is -0.4 (0.5 turn) and the denominator 1.2 (0
    // turns), giving 0.5.
    const double expected = turns(0.2 + -0.7 * e + 0.1 * e * e) - turns(1.0 + 0.5 * e + -0.3 * e * e);
    const float phase = section.Evaluate(f);
    EXPECT_NEAR(expected, phase, 1e-6) << f;
    EXPECT_GT(phase, -1.0f);
    EXPECT_LT(phase, 1.0f);
  }
}

TEST(BiquadResponseTest, StoresSixNamedDoublesInOrder) {
  const CBiquadGain section = MakeSection<CBiquadGain>(1.0, 2.0, 3.0, 4.0, 5.0, 0.5);
  const std::string text = NimbalTest::Record(section);
  const char* names[] = {"inputCoeff0=", "inputCoeff1=", "inputCoeff2=", "outputCoeff1=", "outputCoeff2=",
                         "invSampleRate="};
  size_t last = 0;
  for (const char* name : names) {
    const size_t at = text.find(name);
    ASSERT_NE(std::string::npos, at) << name << " in " << text;
    // Each name must be found no earlier than the one before it, which fixes the stored order as
    // well as the names.
    EXPECT_GE(at, last) << name;
    last = at;
  }
}

template <class T>
class BiquadStoredFormTest : public ::testing::Test {};
using BiquadKinds = ::testing::Types<CBiquadGain, CBiquadPhaseShift>;
TYPED_TEST_SUITE(BiquadStoredFormTest, BiquadKinds);

TYPED_TEST(BiquadStoredFormTest, ReadsBackWhatItWroteAndEvaluatesIdentically) {
  const TypeParam original = MakeLowPass<TypeParam>();
  CMemDataObject data;
  ASSERT_TRUE(original.Serialize(data));
  TypeParam restored;
  ASSERT_TRUE(restored.DeSerialize(data));
  // Exact equality: storing must not round the coefficients enough to change a result.
  for (float f : kFrequencies) EXPECT_EQ(original.Evaluate(f), restored.Evaluate(f)) << f;
}

TYPED_TEST(BiquadStoredFormTest, AMissingValueFailsTheReadAndKeepsThatCoefficient) {
  const TypeParam original = MakeLowPass<TypeParam>();
  CMemDataObject data;
  ASSERT_TRUE(original.Serialize(data));
  // This key holds a2. The value preset below must survive, while invSampleRate, stored after it,
  // is still read: the read reports failure but doesn't stop at the gap.
  data.Remove("outputCoeff2");
  TypeParam restored;
  restored.a2 = 0.25;
  EXPECT_FALSE(restored.DeSerialize(data));
  EXPECT_EQ(0.25, restored.a2);
  EXPECT_EQ(original.a1, restored.a1);
  EXPECT_EQ(original.invSampleRate, restored.invSampleRate);
}

TYPED_TEST(BiquadStoredFormTest, ClonesAreIndependentCopiesOfTheSameClass) {
  TypeParam original = MakeLowPass<TypeParam>();
  std::unique_ptr<IFunction> clone(original.Clone());
  ASSERT_NE(nullptr, dynamic_cast<TypeParam*>(clone.get()));
  EXPECT_STREQ(original.GetTypeId(), clone->GetTypeId());
  const float before = original.Evaluate(5000.0f);
  // Changed after cloning, so a clone that shared coefficients with the original would no longer
  // give the earlier value.
  original.b0 = 1.0;
  EXPECT_EQ(before, clone->Evaluate(5000.0f));
}

TEST(BiquadResponseTest, AreCreatedByClassIdentifierAsDefaultSections) {
  std::unique_ptr<IFunction> gain(
      Nimbal::Runtime::CreateObject<IFunction>("{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}"));
  ASSERT_NE(nullptr, gain);
  CBiquadGain* section = dynamic_cast<CBiquadGain*>(gain.get());
  ASSERT_NE(nullptr, section);
  // A default section has zero coefficients and a zero rate factor, so it evaluates to 0 at the
  // listed frequencies, including those beyond 24000 Hz.
  EXPECT_EQ(0.0, section->b0);
  EXPECT_EQ(0.0, section->invSampleRate);
  for (float f : kFrequencies) EXPECT_EQ(0.0f, gain->Evaluate(f)) << f;

  std::unique_ptr<IFunction> phase(
      Nimbal::Runtime::CreateObject<IFunction>("{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}"));
  ASSERT_NE(nullptr, dynamic_cast<CBiquadPhaseShift*>(phase.get()));

  const char* id = Nimbal::Runtime::ClassIds::CBiquadGain;
  // The second argument names the type the pointer is returned as. Asking for the class itself is
  // what makes the static_cast to CBiquadGain valid.
  std::unique_ptr<CBiquadGain> itself(static_cast<CBiquadGain*>(Nimbal::Runtime::CreateObject(id, id)));
  EXPECT_NE(nullptr, itself);
  // A type the class doesn't implement yields null, so there is no object to release here.
  EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(id, Nimbal::Runtime::ClassIds::IBinaryFunction));
}
