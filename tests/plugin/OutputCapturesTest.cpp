// The store the audio thread publishes curve, surface and text outputs into:
// texts cut on character boundaries, a writer thread that never waits, and
// readers that always find one whole refresh of an output (also run under
// ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Nimbal/Audio/Plugin/OutputCaptures.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/Math/LUTFunction.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "support/AllocationCounter.h"

using Nimbal::Audio::Plugin::COutputCaptures;
using Nimbal::Math::CConstantBinaryFunction;
using Nimbal::Math::CConstantFunction;
using Nimbal::Math::IBinaryFunction;
using Nimbal::Math::IFunction;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

using Product = Nimbal::Math::TFunctionsOperation<&FL::Product>;

template <class T>
class CPointers : public Nimbal::Containers::IConstValueVector<const T&> {
public:
  std::vector<const T*> items;
  int GetCount() const override { return static_cast<int>(items.size()); }
  const T& GetValue(int index) const override { return *items[index]; }
};

class CTexts : public Nimbal::Containers::IConstValueVector<const char*> {
public:
  std::vector<const char*> items;
  int GetCount() const override { return static_cast<int>(items.size()); }
  const char* GetValue(int index) const override { return items[index]; }
};

// A live curve, a · b (· x when rewired), whose factors the writer sets to the
// same value on every refresh: a reader that saw half a refresh would find
// a ≠ b.
struct SLiveCurve {
  CConstantFunction a{1.0f}, b{1.0f};
  Product product{3};
  SLiveCurve() { Wire(false); }
  void Wire(bool withIdentity) {
    product.SetFunction(0, &a);
    product.SetFunction(1, &b);
    product.SetFunction(2, withIdentity ? Nimbal::Math::SharedIdentity() : nullptr);
  }
};

}  // namespace

TEST(OutputCaptures, TextsAreCutOnCharacterBoundaries) {
  const std::string x9(9, 'x');
  struct SCase {
    std::string text;
    int capacity;
    int expected;
  } cases[] = {
      {"", 10, 0},
      {"short", 10, 5},
      {x9, 10, 9},                    // fills the buffer exactly
      {x9 + "y", 10, 9},              // one byte too many
      {"xxxxxxxx\xC3\xA9", 10, 8},    // a two-byte character across the end goes whole
      {"xxxxxxx\xC3\xA9", 10, 9},     // ... and stays when it fits
      {"xxxxxx\xE2\x82\xAC!", 10, 9},  // a three-byte character just fits
      {"xxxxxxx\xE2\x82\xAC", 10, 7},  // ... or goes whole
      {"abc", 0, 0},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(c.expected, COutputCaptures::GetStoredLength(c.text.c_str(), c.capacity)) << c.text;
  }
  EXPECT_EQ(0, COutputCaptures::GetStoredLength(nullptr, 10));
}

TEST(OutputCaptures, ReadersSeeWholeRefreshesWhileTheWriterNeverWaitsNorAllocates) {
  SLiveCurve live;
  CConstantBinaryFunction plane(1.0f);
  CPointers<IFunction> curves;
  curves.items = {&live.product};
  CPointers<IBinaryFunction> surfaces;
  surfaces.items = {&plane};
  CTexts texts;
  texts.items = {"1"};
  COutputCaptures captures(curves, surfaces, texts);

  static const char* const kTexts[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  std::atomic<bool> stop(false);
  std::atomic<long> writerAllocations(0);
  std::atomic<int> refreshes(0);
  // The writer rewires whenever the reader has seen the last shape, so both
  // shapes keep reaching the reader without any timing assumption.
  std::atomic<int> shapesSeen(0);
  std::thread writer([&] {
    for (int i = 1; !stop.load(); ++i) {
      const float value = float(i % 8 + 1);
      live.a.SetValue(value);
      live.b.SetValue(value);
      live.Wire(shapesSeen.load() % 2 == 0);
      plane.SetValue(value);
      texts.items[0] = kTexts[i % 8];
      NimbalTest::CAllocationScope scope;
      captures.MarkCurveChanged(0);
      captures.MarkSurfaceChanged(0);
      captures.CheckText(0, texts.items[0]);
      captures.Publish(curves, surfaces);
      captures.TakeCallForCurveReaders(0);
      writerAllocations += scope.GetCount();
      ++refreshes;
    }
  });

  bool lastRewired = false;
  int reads = 0;
  for (; reads < 1000000 && (reads < 3000 || refreshes.load() < 200 || shapesSeen.load() < 6); ++reads) {
    // Failures stop the loop: the writer must be joined before the test ends.
    std::unique_ptr<IFunction> curve(captures.GetCurves().CreatePublishedValue(0));
    const Product* product = dynamic_cast<const Product*>(curve.get());
    if (product == nullptr || product->GetCount() != 3) {
      ADD_FAILURE() << "not the published product";
      break;
    }
    const float a = product->GetFunction(0)->Evaluate(0.0f), b = product->GetFunction(1)->Evaluate(0.0f);
    if (a != b) {
      ADD_FAILURE() << "half a refresh: " << a << " and " << b;
      break;
    }
    const bool rewired = product->GetFunction(2) != nullptr;
    if (rewired != lastRewired) ++shapesSeen;
    lastRewired = rewired;
    std::unique_ptr<IBinaryFunction> surface(captures.GetSurfaces().CreatePublishedValue(0));
    const float height = surface->Evaluate(0.0f, 0.0f);
    EXPECT_TRUE(height >= 1.0f && height <= 8.0f);
    std::unique_ptr<char[]> text(captures.GetTexts().CreatePublishedValue(0));
    EXPECT_TRUE(text != nullptr && std::strlen(text.get()) == 1);
  }
  stop = true;
  writer.join();
  EXPECT_EQ(0, writerAllocations.load());
  EXPECT_GE(shapesSeen.load(), 6);  // each new shape reached the reader
  EXPECT_LT(reads, 1000000);
}

namespace {

// The writer's side of one refresh of the curves only, counting what it allocated.
int Refresh(COutputCaptures& captures, CPointers<IFunction>& curves, bool changed) {
  static const CPointers<IBinaryFunction> kNoSurfaces{};
  NimbalTest::CAllocationScope scope;
  if (changed) captures.MarkCurveChanged(0);
  captures.Publish(curves, kNoSurfaces);
  captures.TakeCallForCurveReaders(0);
  return int(scope.GetCount());
}

float Read(const COutputCaptures& captures, float x) {
  std::unique_ptr<IFunction> curve(captures.GetCurves().CreatePublishedValue(0));
  return curve->Evaluate(x);
}

}  // namespace

// A host may stop rendering right after a refresh that rewired a curve: the
// reader who comes next reads the new curve all the same, and later refreshes
// copy into clones of the new shape without allocating.
TEST(OutputCaptures, ARewiredCurveReachesTheNextReaderWithoutAnotherRefresh) {
  SLiveCurve live;
  CPointers<IFunction> curves;
  curves.items = {&live.product};
  COutputCaptures captures(curves, CPointers<IBinaryFunction>(), CTexts());
  EXPECT_EQ(1.0f, Read(captures, 3.0f));

  // Sequences of refreshes between two reads: the values (a = b) and whether
  // the product is multiplied by x (a new shape) before each refresh.
  struct SStep {
    float value;
    bool withIdentity;
  };
  const struct {
    const char* label;
    std::vector<SStep> refreshes;
  } kCases[] = {
      {"rewired", {{2.0f, true}}},
      {"new values in the new shape", {{3.0f, true}}},
      {"rewired back", {{4.0f, false}}},
      {"rewired twice", {{5.0f, true}, {6.0f, false}}},
      {"rewired and back", {{7.0f, true}, {8.0f, true}, {9.0f, false}}},
      {"rewired with nothing read between", {{1.5f, true}}},
      {"several refreshes", {{2.5f, false}, {3.5f, true}, {4.5f, true}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    for (const SStep& step : c.refreshes) {
      live.a.SetValue(step.value);
      live.b.SetValue(step.value);
      live.Wire(step.withIdentity);
      EXPECT_EQ(0, Refresh(captures, curves, true));
    }
    for (float x : {0.5f, 3.0f}) EXPECT_EQ(live.product.Evaluate(x), Read(captures, x)) << "at " << x;
  }
  // Refreshes that change nothing keep the value, allocating nothing.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(0, Refresh(captures, curves, false));
    EXPECT_EQ(live.product.Evaluate(3.0f), Read(captures, 3.0f));
  }
}

// A record larger than the room held cannot be read from; the readers' side
// makes the room, and the curve arrives with the refresh after that.
TEST(OutputCaptures, ARecordBeyondItsRoomGetsRoomFromTheReaders) {
  using Table = Nimbal::Math::TLUTFunction<Nimbal::Math::CLinearLookupTable>;
  Table table(8, [](float x) { return -x; }, 0.0f, 1.0f);
  CPointers<IFunction> curves;
  curves.items = {&table};
  COutputCaptures captures(curves, CPointers<IBinaryFunction>(), CTexts());

  // Ten thousand values do not fit the first room, nor into the clones.
  const int kCount = 10000;
  table.GetTable().SetCount(kCount);
  for (int i = 0; i < kCount; ++i) table.GetTable().SetValue(i, float(i));
  table.GetTable().SetMax(float(kCount - 1));
  EXPECT_EQ(0, Refresh(captures, curves, true));
  EXPECT_EQ(-1.0f, Read(captures, 7.0f));  // as before: the room is made now
  EXPECT_EQ(0, Refresh(captures, curves, false));
  EXPECT_EQ(5000.0f, Read(captures, 5000.0f));
  EXPECT_EQ(0, Refresh(captures, curves, true));
  EXPECT_EQ(9999.0f, Read(captures, 9999.0f));
}
