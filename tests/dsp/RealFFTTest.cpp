/*
 * Checks a real-valued FFT that works in place, both as the free function RealFFT, whose caller
 * supplies the work areas, and as TFFT, which keeps its own. Random blocks are compared with a
 * direct DFT or sent forward and back, and small signals with known spectra pin down the packed
 * layout and the sign. Real parts stand at 2k and sine sums at 2k + 1, except that slot 0 holds
 * bin 0 and slot 1 holds bin n/2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/FFT.h"
#include "support/NaiveDFT.h"

using Nimbal::Audio::DSP::Algorithm::RealFFT;
using Nimbal::Audio::DSP::Algorithm::TFFT;

namespace {

const double kPi = 3.14159265358979323846;

// Rounding of a transform of n values of magnitude up to 1: each output sums n
// products through log2(n) stages. The errors seen stay below 4e-18 n; 1e-14 n
// leaves a wide margin and is still ten orders below any wrong butterfly.
double RoundingTolerance(int n) { return 1e-14 * n; }

// The naive DFT costs n² sines and cosines: it checks sizes up to this one;
// larger sizes are checked by the forward-backward round trip.
const int kLargestNaiveSize = 4096;

std::vector<double> RandomBlock(int n, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> distribution(-1.0, 1.0);
  std::vector<double> block(n);
  for (double& v : block) v = distribution(generator);
  return block;
}

// Work areas sized as the routine asks: 2 + sqrt(n/2) ints, n/2 doubles.
struct CTables {
  // The cast cuts the square root, so the extra element rounds it up: n = 4 gives 2 + 1 + 1 = 4
  // against the 3.41 asked for. The zero in ip[0] tells RealFFT that no tables exist yet.
  explicit CTables(int n) : ip(2 + static_cast<int>(std::sqrt(n / 2.0)) + 1, 0), w(n / 2 + 1, 0.0) {}
  std::vector<int> ip;
  std::vector<double> w;
};

double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

}  // namespace

TEST(RealFFTTest, ForwardMatchesNaiveDFTInPackedLayoutForEveryPowerOfTwoSize) {
  for (int n = 2; n <= kLargestNaiveSize; n *= 2) {
    SCOPED_TRACE(n);
    std::vector<double> block = RandomBlock(n, 1234u + n);
    const std::vector<double> expected = NimbalTest::NaiveRealDFTPacked(block);
    CTables tables(n);
    RealFFT(n, 1, block.data(), tables.ip.data(), tables.w.data());
    EXPECT_LE(MaxDifference(block, expected), RoundingTolerance(n));
  }
}

TEST(RealFFTTest, TwoPointTransformIsSumAndDifferenceWithoutTables) {
  double a[2] = {3.0, 1.25};
  int ip[2] = {0, 0};
  // 3 + 1.25 = 4.25 is bin 0 and 3 - 1.25 = 1.75 is bin 1. No twiddle factor is needed, so w may
  // be null.
  RealFFT(2, 1, a, ip, nullptr);
  EXPECT_EQ(4.25, a[0]);
  EXPECT_EQ(1.75, a[1]);
}

TEST(RealFFTTest, ImpulseIsFlatAndCosineFallsIntoItsBin) {
  const int n = 64;
  CTables tables(n);
  std::vector<double> impulse(n, 0.0);
  impulse[0] = 1.0;
  RealFFT(n, 1, impulse.data(), tables.ip.data(), tables.w.data());
  EXPECT_EQ(1.0, impulse[0]);
  EXPECT_EQ(1.0, impulse[1]);
  for (int k = 1; k < n / 2; ++k) {
    EXPECT_DOUBLE_EQ(1.0, impulse[2 * k]) << k;
    EXPECT_NEAR(0.0, impulse[2 * k + 1], RoundingTolerance(n)) << k;
  }

  std::vector<double> cosine(n);
  for (int j = 0; j < n; ++j) cosine[j] = std::cos(2.0 * kPi * j / n);
  RealFFT(n, 1, cosine.data(), tables.ip.data(), tables.w.data());
  // One cycle over the block falls into bin 1, whose real part is in slot 2 with the value n/2 =
  // 32.
  for (int i = 0; i < n; ++i) EXPECT_NEAR(i == 2 ? n / 2.0 : 0.0, cosine[i], RoundingTolerance(n)) << i;
}

TEST(RealFFTTest, SineSumsCarryAPlusSign) {
  const int n = 16;
  CTables tables(n);
  std::vector<double> sine(n);
  for (int j = 0; j < n; ++j) sine[j] = std::sin(2.0 * kPi * 3.0 * j / n);
  RealFFT(n, 1, sine.data(), tables.ip.data(), tables.w.data());
  // Three cycles belong to bin 3, whose sine sum is in slot 2 * 3 + 1 = 7. A transform with a
  // negative exponent would give -8 here.
  EXPECT_NEAR(n / 2.0, sine[7], RoundingTolerance(n));
}

TEST(RealFFTTest, ForwardThenBackwardRestoresHalfTheSizeTimesTheInput) {
  for (int n = 2; n <= 16384; n *= 2) {
    SCOPED_TRACE(n);
    const std::vector<double> original = RandomBlock(n, 99u + n);
    std::vector<double> block = original;
    CTables tables(n);
    RealFFT(n, 1, block.data(), tables.ip.data(), tables.w.data());
    RealFFT(n, -1, block.data(), tables.ip.data(), tables.w.data());
    // The pair of transforms multiplies by n/2; at n = 8 each value comes back four times as
    // large.
    for (double& v : block) v *= 2.0 / n;
    EXPECT_LE(MaxDifference(block, original), RoundingTolerance(n));
  }
}

TEST(RealFFTTest, TablesBuiltForALargerSizeServeSmallerSizes) {
  CTables tables(16384);
  std::vector<double> large = RandomBlock(16384, 5u);
  RealFFT(16384, 1, large.data(), tables.ip.data(), tables.w.data());
  // ip[0] holds a quarter of the size the tables were built for, 16384 / 4. Its staying at 4096 in
  // the loop shows that smaller sizes do not rebuild them.
  ASSERT_EQ(4096, tables.ip[0]);
  for (int n = 4; n <= kLargestNaiveSize; n *= 2) {
    SCOPED_TRACE(n);
    std::vector<double> block = RandomBlock(n, 7u + n);
    const std::vector<double> expected = NimbalTest::NaiveRealDFTPacked(block);
    RealFFT(n, 1, block.data(), tables.ip.data(), tables.w.data());
    EXPECT_EQ(4096, tables.ip[0]);
    EXPECT_LE(MaxDifference(block, expected), RoundingTolerance(n));
  }
}

TEST(RealFFTTest, SizesThatAreNotPowersOfTwoLeaveTheDataAlone) {
  std::vector<double> block = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  const std::vector<double> original = block;
  CTables tables(8);
  // 6 is no power of two, and 1 and 0 are below the smallest size of 2; none of the three calls
  // touches the block.
  RealFFT(6, 1, block.data(), tables.ip.data(), tables.w.data());
  RealFFT(1, 1, block.data(), tables.ip.data(), tables.w.data());
  RealFFT(0, 1, block.data(), tables.ip.data(), tables.w.data());
  EXPECT_EQ(original, block);
}

TEST(FFTObjectTest, SizeChangesRebuildTheTablesAtTheNextTransformAlsoWhenShrinking) {
  TFFT<double> fft;
  EXPECT_EQ(0, fft.GetCount());
  fft.SetCount(1024);
  EXPECT_EQ(1024, fft.GetCount());
  EXPECT_EQ(0, fft.GetTablesSize());
  std::vector<double> block = RandomBlock(1024, 11u);
  fft.Forward(block.data());
  EXPECT_EQ(1024, fft.GetTablesSize());

  fft.SetCount(1024);
  EXPECT_EQ(1024, fft.GetTablesSize());

  for (int n : {256, 4096, 8}) {
    SCOPED_TRACE(n);
    // A new count drops the tables and the next Forward builds them; setting the same count above
    // kept them.
    fft.SetCount(n);
    EXPECT_EQ(n, fft.GetCount());
    EXPECT_EQ(0, fft.GetTablesSize());
    std::vector<double> data = RandomBlock(n, 13u + n);
    const std::vector<double> expected = NimbalTest::NaiveRealDFTPacked(data);
    fft.Forward(data.data());
    EXPECT_EQ(n, fft.GetTablesSize());
    EXPECT_LE(MaxDifference(data, expected), RoundingTolerance(n));
  }
}

TEST(FFTObjectTest, CopiesTransformWithTheirOwnTables) {
  TFFT<double> fft;
  fft.SetCount(512);
  std::vector<double> first = RandomBlock(512, 17u);
  fft.Forward(first.data());
  TFFT<double> copy(fft);
  // Changing the source's size drops its tables, which would break the copy if the two shared
  // them.
  fft.SetCount(64);
  std::vector<double> block = RandomBlock(512, 19u);
  const std::vector<double> expected = NimbalTest::NaiveRealDFTPacked(block);
  copy.Forward(block.data());
  EXPECT_LE(MaxDifference(block, expected), RoundingTolerance(512));
}
