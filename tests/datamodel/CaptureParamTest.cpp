/*
 * Checks how a capture parameter limits and announces written values, and how an adapter presents
 * a constant through the same reading interface. The parameter applies its record's range at the
 * moment of a write and then stores the result. The adapter stores no result: a read evaluates the
 * constant again and ignores the range.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/ConstantToCaptureParamAdapter.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(CaptureParam, ClampsToTheRecordAndNotifiesChangeBeforeEveryWrite) {
  // The upper limit wins when the limits cross: with 5 and 2, writing 3 is raised to 5 and then
  // cut to 2. A NaN ends at the maximum. "changed" compares the limited value with the stored one,
  // so 12 written twice under a maximum of 10 logs it once, while "set" follows both writes.
  const struct {
    const char* name;
    float min, max;
    std::vector<float> writes;
    float expected;
    const char* log;
  } cases[] = {
      {"above range", 0, 10, {12, 12}, 10, "changed set set"},
      {"below range", 0, 10, {5, -5}, 0, "changed set changed set"},
      {"not a number", 0, 10, {kNaN}, 10, "changed set"},
      {"fresh record", 0, 0, {7, -3}, 0, "set set"},
      {"minimum above maximum", 5, 2, {3, 10, -1}, 2, "changed set set set"},
      {"equal write", 0, 10, {4, 4}, 4, "changed set set"},
  };
  for (const auto& c : cases) {
    CCaptureParam param;
    param.GetParamInfo().SetMin(c.min);
    param.GetParamInfo().SetMax(c.max);
    CEventRecorder recorder;
    // Connected first, heard second: value-changed always runs before value-set.
    param.GetValueSetEventProvider().Connect(recorder.Listener("set"));
    param.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
    for (float value : c.writes) param.SetValue(value);
    EXPECT_EQ(c.expected, param.GetValue()) << c.name;
    EXPECT_EQ(c.log, recorder.Log()) << c.name;
  }
}

TEST(CaptureParam, ChangingTheRangeLaterDoesNotReclamp) {
  CCaptureParam param;
  param.GetParamInfo().SetMax(10);
  param.SetValue(8);
  param.GetParamInfo().SetMax(5);
  EXPECT_EQ(8.0f, param.GetValue());
  // The same number is written again, but now it meets the lowered maximum and becomes 5.
  param.SetValue(8);
  EXPECT_EQ(5.0f, param.GetValue());
}

// A constant that reads a variable the test changes.
class CVariableConstant : public Nimbal::Math::CConstant {
public:
  explicit CVariableConstant(const float* variable) : m_variable(variable) {}
  float Evaluate() const override { return *m_variable; }
  // The clone shares the pointer, so it sees later changes too, and the variable must outlive
  // both.
  IConstant* Clone() const override { return new CVariableConstant(m_variable); }

private:
  const float* m_variable;
};

TEST(ConstantToCaptureParamAdapter, EvaluatesItsConstantAtEveryRead) {
  // A null constant is accepted and reads as 0.
  CConstantToCaptureParamAdapter zero(nullptr, false);
  EXPECT_EQ(0.0f, zero.GetValue());

  float input = 3;
  CConstantToCaptureParamAdapter adapter(new CVariableConstant(&input), true);
  adapter.GetParamInfo().SetMax(1);  // the range is not applied to reads
  EXPECT_EQ(3.0f, adapter.GetValue());
  input = -2;
  EXPECT_EQ(-2.0f, adapter.GetValue());
  EXPECT_FALSE(adapter.IsCaptured());
}

}  // namespace
