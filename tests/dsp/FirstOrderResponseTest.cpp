/*
 * Checks three function objects: the gain and the phase shift of a first-order filter section over
 * frequency, and the conversion of an amplitude to decibels within a range. The two responses
 * share four doubles, a0, a1, b1 and invSampleRate, which a test sets directly before calling
 * Evaluate. Further tests send the objects through the factory, serialization and Clone, and
 * compare results exactly to show that no coefficient loses a bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"
#include "Nimbal/Audio/DSP/Algorithm/MonoQuadFrequencyResponse.h"
#include "Nimbal/Audio/DSP/Algorithm/TodBFunction.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/FunctionRegistration.h"
#include "support/RecordingStream.h"

namespace {

using namespace Nimbal::Audio::DSP::Algorithm;
using Nimbal::Math::IFunction;
using Nimbal::Serialization::CMemDataObject;
namespace ClassIds = Nimbal::Runtime::ClassIds;

// The angle is rounded to float before its sine and cosine are taken.
const float kAngleRoundingTolerance = 1e-6f;

// Bilinear-transform design, with tan(w / 2) written as sin(w) / (1 + cos(w)). For 1000 Hz at
// 48000 Hz, w is 0.1309, which gives a0 = a1 = 0.0615 and b1 = 0.8770. The gain at 0 Hz is then
// (a0 + a1) / (1 - b1) = 1.
void SetButterworthLowPass(CMonoQuadFrequencyResponse& response, double cutoff, double sampleRate) {
  const double w = 2 * M_PI * cutoff / sampleRate;
  const double norm = 1 + std::sin(w) + std::cos(w);
  response.a0 = response.a1 = std::sin(w) / norm;
  response.b1 = (1 + std::cos(w) - std::sin(w)) / norm;
  response.invSampleRate = 1 / sampleRate;
}

TEST(MonoQuadGain, ButterworthLowPassIsHalfPowerAtTheCornerAndSilentAboveNyquist) {
  CMonoQuadGain gain;
  SetButterworthLowPass(gain, 1000, 48000);
  EXPECT_NEAR(1.0f, gain.Evaluate(0), kAngleRoundingTolerance);
  EXPECT_NEAR(0.7071068f, gain.Evaluate(1000), kAngleRoundingTolerance);
  EXPECT_NEAR(0.7071068f, gain.Evaluate(-1000), kAngleRoundingTolerance);
  // The expected value follows from tan(w / 2): 0.7673 at 10000 Hz over 0.0655 at the corner is
  // 11.71, and 1 / sqrt(1 + 11.71^2) = 0.0851.
  EXPECT_NEAR(0.0851f, gain.Evaluate(10000), 0.0001f);
  // At half the sample rate the delayed term flips sign and a0 - a1 cancels, up to rounding. Above
  // it the result is exactly 0, without any tolerance.
  EXPECT_NEAR(0.0f, gain.Evaluate(24000), kAngleRoundingTolerance);
  EXPECT_EQ(0.0f, gain.Evaluate(24001));
  EXPECT_EQ(0.0f, gain.Evaluate(std::numeric_limits<float>::infinity()));
}

TEST(MonoQuadGain, PassThroughSectionIsOneUpToHalfTheSampleRate) {
  CMonoQuadGain gain;
  gain.a0 = 1;
  gain.invSampleRate = 1.0 / 48000;
  for (float f : {0.0f, 100.0f, 12000.0f, 23999.0f, 24000.0f}) EXPECT_EQ(1.0f, gain.Evaluate(f)) << f;
  // Half the sample rate itself still belongs to the range; the first zero comes just beyond it.
  EXPECT_EQ(0.0f, gain.Evaluate(24000.5f));
}

TEST(MonoQuadPhaseShift, OneSampleDelayLagsByTheFrequencyInTurns) {
  CMonoQuadPhaseShift phase;
  phase.a1 = 1;
  phase.invSampleRate = 1.0 / 48000;
  // Phase is reported in turns, not radians: 6000 / 48000 = 0.125 and 18000 / 48000 = 0.375.
  // Beyond 24000 Hz it is 0, like the gain.
  EXPECT_EQ(0.125f, phase.Evaluate(6000));
  EXPECT_EQ(0.375f, phase.Evaluate(18000));
  EXPECT_NEAR(0.0f, phase.Evaluate(0), kAngleRoundingTolerance);
  EXPECT_EQ(0.0f, phase.Evaluate(30000));
}

TEST(MonoQuadPhaseShift, FeedbackAnglesAreSubtracted) {
  CMonoQuadPhaseShift phase;
  phase.a0 = 1;  // numerator angle 0
  phase.b1 = 1;  // 1 + e^{jw}: angle w / 2
  phase.invSampleRate = 1.0 / 48000;
  // At 6000 Hz w is 1/8 turn, so the feedback angle w / 2 is 0.0625 turns, and subtracting it from
  // the numerator's 0 makes the result negative.
  EXPECT_NEAR(-0.0625f, phase.Evaluate(6000), kAngleRoundingTolerance);
}

TEST(MonoQuadResponses, FactoryMadeResponsesAreZeroEverywhere) {
  // A factory-made response has no coefficients set, so it evaluates to 0 until it is filled by
  // DeSerialize. The caller owns the created object.
  for (const char* id : {ClassIds::CMonoQuadGain, ClassIds::CMonoQuadPhaseShift}) {
    std::unique_ptr<IFunction> response(Nimbal::Runtime::CreateObject<IFunction>(id));
    ASSERT_TRUE(response) << id;
    EXPECT_STREQ(id, response->GetTypeId());
    for (float f : {-100.0f, 0.0f, 1000.0f, 1e9f}) EXPECT_EQ(0.0f, response->Evaluate(f)) << id << " at " << f;
  }
}

TEST(MonoQuadResponses, ConstantsAreTwoPiAndItsInverse) {
  EXPECT_EQ(M_PI, kPi);
  EXPECT_EQ(2 * M_PI, kTwoPi);
  EXPECT_EQ(0.5 / M_PI, kInvTwoPi);
  EXPECT_STREQ("{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}", CMonoQuadGain().GetTypeId());
  EXPECT_STREQ("{48B0C70A-D795-4688-B588-A030C7283963}", CMonoQuadPhaseShift().GetTypeId());
}

TEST(MonoQuadResponses, StoreTheirFourDoublesAndCloneThem) {
  CMonoQuadPhaseShift phase;
  phase.a0 = 0.25;
  phase.a1 = -0.5;
  phase.b1 = 0.75;
  phase.invSampleRate = 1.0 / 44100;
  EXPECT_EQ(
      "inputCoeff0=double:0x1p-2\ninputCoeff1=double:-0x1p-1\noutputCoeff1=double:0x1.8p-1\n"
      "invSampleRate=double:" + [] {
        // The record holds doubles in hexadecimal, which is exact. 1 / 44100 has no short binary
        // form, so its text is produced with the same format at run time.
        char text[64];
        std::snprintf(text, sizeof(text), "%a", 1.0 / 44100);
        return std::string(text);
      }() + "\n",
      NimbalTest::Record(phase));

  CMemDataObject store;
  ASSERT_TRUE(phase.Serialize(store));
  std::unique_ptr<IFunction> read(Nimbal::Runtime::CreateObject<IFunction>(ClassIds::CMonoQuadPhaseShift));
  ASSERT_TRUE(read->DeSerialize(store));
  std::unique_ptr<IFunction> clone(phase.Clone());
  for (float f : {100.0f, 5000.0f, 20000.0f}) {
    EXPECT_EQ(phase.Evaluate(f), read->Evaluate(f));
    EXPECT_EQ(phase.Evaluate(f), clone->Evaluate(f));
  }

  CMemDataObject partial;
  // Two of the four keys are missing. DeSerialize reports that with false, yet still applies the
  // keys it finds and leaves a1 and b1 at their earlier values, so a failed read can change the
  // object.
  partial.WriteDouble("inputCoeff0", 2);
  partial.WriteDouble("invSampleRate", 0.5);
  CMonoQuadGain gain;
  gain.a1 = 3;
  gain.b1 = 4;
  EXPECT_FALSE(gain.DeSerialize(partial));
  EXPECT_EQ(2.0, gain.a0);
  EXPECT_EQ(3.0, gain.a1);
  EXPECT_EQ(4.0, gain.b1);
  EXPECT_EQ(0.5, gain.invSampleRate);
}

TEST(TodBFunction, ConvertsAmplitudesWithinTheRange) {
  const float inf = std::numeric_limits<float>::infinity();
  // The value is 20 * log10(x) held to -200 ... 200 dB: 1e12 would be 240 and 1e-20 would be -400.
  // Zero, negative input and NaN have no usable logarithm and give the minimum.
  const struct {
    float x;
    float expected;
  } cases[] = {{1, 0},   {0.001f, -60}, {10, 20},       {0, -200}, {-1, -200},
               {1e12f, 200}, {NAN, -200},  {inf, 200},     {1e-20f, -200}, {-inf, -200}};
  CTodBFunction dB;
  for (const auto& c : cases) EXPECT_EQ(c.expected, dB.Evaluate(c.x)) << "x = " << c.x;
  EXPECT_FLOAT_EQ(-6.0206f, dB.Evaluate(0.5f));
}

TEST(TodBFunction, RangeWhoseMinimumExceedsItsMaximumGivesTheMaximum) {
  CTodBFunction dB;
  dB.SetMindB(0);
  dB.SetMaxdB(-10);
  // The maximum wins over a larger minimum: x = 1 is 0 dB, which satisfies the minimum of 0 but is
  // still brought down to -10.
  for (float x : {-1.0f, 0.0f, 0.5f, 1.0f, 1e6f}) EXPECT_EQ(-10.0f, dB.Evaluate(x)) << x;
}

TEST(TodBFunction, StoresItsRangeAndKeepsWhatIsAbsent) {
  CTodBFunction dB;
  dB.SetMindB(-96);
  dB.SetMaxdB(12);
  // In hexadecimal, -96 is -1.5 * 2^6 and 12 is 1.5 * 2^3. These strings pin the key names, their
  // order and the float type.
  EXPECT_EQ("mindB=float:-0x1.8p+6\nmaxdB=float:0x1.8p+3\n", NimbalTest::Record(dB));
  CMemDataObject store;
  ASSERT_TRUE(dB.Serialize(store));
  std::unique_ptr<IFunction> read(Nimbal::Runtime::CreateObject<IFunction>(ClassIds::CTodBFunction));
  ASSERT_TRUE(read);
  EXPECT_STREQ("{999F366A-274C-4bd8-9E5A-B14A2865C500}", read->GetTypeId());
  EXPECT_EQ(-200.0f, read->Evaluate(0)) << "made with the default range";
  ASSERT_TRUE(read->DeSerialize(store));
  EXPECT_EQ(-96.0f, read->Evaluate(0));
  // An amplitude of 100 is 40 dB, so getting 12 shows that the restored maximum is in effect.
  EXPECT_EQ(12.0f, read->Evaluate(100));
  std::unique_ptr<IFunction> clone(read->Clone());
  EXPECT_EQ(-96.0f, clone->Evaluate(0));

  CMemDataObject partial;
  partial.WriteFloat("maxdB", 6);
  CTodBFunction other;
  // As with the responses, an absent key makes the read return false while the present one is
  // applied; the minimum keeps its default of -200.
  EXPECT_FALSE(other.DeSerialize(partial));
  EXPECT_EQ(-200.0f, other.GetMindB());
  EXPECT_EQ(6.0f, other.GetMaxdB());
}

TEST(FirstOrderResponseRegistration, ClassesCarryAndAreRegisteredUnderTheTableIdentifiers) {
  NimbalTest::ExpectFunctionsRegisteredUnderTableIdentifiers({
      {"Nimbal::Audio::DSP::Algorithm::CMonoQuadGain", CMonoQuadGain::GetStaticClassId()},
      {"Nimbal::Audio::DSP::Algorithm::CMonoQuadPhaseShift", CMonoQuadPhaseShift::GetStaticClassId()},
      {"Nimbal::Audio::DSP::Algorithm::CTodBFunction", CTodBFunction::GetStaticClassId()},
  });
}

}  // namespace
