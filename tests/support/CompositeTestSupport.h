#pragma once
// Helpers for the tests of function objects built from other function objects:
// parts that count how many of them are alive (so a test sees exactly what a
// holder deletes), and stored records written by hand.

#include <gtest/gtest.h>

#include <string>

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/Serializable.h"

namespace NimbalTest {

// Parts that are not creatable: a holder that stores one writes its identifier,
// which no factory answers to.
extern const char kUnregisteredId[];

// Counts the tracked parts alive; every construction adds one, every deletion
// removes one. A part may also flag its own deletion.
struct STrackedParts {
  static int s_alive;
};

// A fixture for tests that hand tracked parts around: each test starts with none
// alive and must leave none behind.
class CTrackedPartsTest : public ::testing::Test {
protected:
  void SetUp() override { STrackedParts::s_alive = 0; }
  void TearDown() override { EXPECT_EQ(0, STrackedParts::s_alive); }
};

// The module's shared instances that composites and proxies fall back to.
inline const Nimbal::Math::IFunction* Identity() {
  return Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Identity>::GetInstance();
}
inline const Nimbal::Math::IBinaryFunction* Average() {
  return Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Average>::GetInstance();
}

// scale * x; Clone gives an independent tracked part.
class CTrackedFunction : public Nimbal::Math::IFunction {
public:
  explicit CTrackedFunction(float scale, bool* deleted = nullptr) : m_scale(scale), m_deleted(deleted) {
    ++STrackedParts::s_alive;
  }
  ~CTrackedFunction() override {
    --STrackedParts::s_alive;
    if (m_deleted) *m_deleted = true;
  }
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return kUnregisteredId; }
  float Evaluate(float x) const override { return m_scale * x; }
  IFunction* Clone() const override { return new CTrackedFunction(m_scale); }

private:
  float m_scale;
  bool* m_deleted;
};

// x + offset * y.
class CTrackedBinaryFunction : public Nimbal::Math::IBinaryFunction {
public:
  explicit CTrackedBinaryFunction(float offset, bool* deleted = nullptr) : m_offset(offset), m_deleted(deleted) {
    ++STrackedParts::s_alive;
  }
  ~CTrackedBinaryFunction() override {
    --STrackedParts::s_alive;
    if (m_deleted) *m_deleted = true;
  }
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return kUnregisteredId; }
  float Evaluate(float x, float y) const override { return x + m_offset * y; }
  IBinaryFunction* Clone() const override { return new CTrackedBinaryFunction(m_offset); }

private:
  float m_offset;
  bool* m_deleted;
};

class CTrackedConstant : public Nimbal::Math::IConstant {
public:
  explicit CTrackedConstant(float value, bool* deleted = nullptr) : m_value(value), m_deleted(deleted) {
    ++STrackedParts::s_alive;
  }
  ~CTrackedConstant() override {
    --STrackedParts::s_alive;
    if (m_deleted) *m_deleted = true;
  }
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return kUnregisteredId; }
  float Evaluate() const override { return m_value; }
  IConstant* Clone() const override { return new CTrackedConstant(m_value); }

private:
  float m_value;
  bool* m_deleted;
};

// Writes under `name` a polymorphic member record naming `type` with an empty
// content, or an empty member when type is null.
void WriteMemberRecord(Nimbal::Serialization::IWriteDataStream& stream, const char* name, const char* type);

// The object's stored form as text (see support/RecordingStream.h).
std::string RecordOf(const Nimbal::Serialization::ISerialize& object);

// Writes `object` into a fresh store and reads the store into `target`; the
// result of the read.
bool StoreAndRead(const Nimbal::Serialization::ISerialize& object, Nimbal::Serialization::IDeSerialize& target);

}  // namespace NimbalTest
