#pragma once
// Small polymorphic classes registered by this test binary's own start-up code,
// for the factory registry and the polymorphic-member serializers.

#include "Nimbal/Serialization/Serializable.h"

namespace NimbalTest {

class ITestShape : public virtual Nimbal::Serialization::ITypeSerializable {
public:
  static const char* GetStaticClassId();
  static int s_alive;  // shapes currently constructed
  ITestShape() { ++s_alive; }
  ~ITestShape() override { --s_alive; }
  virtual float GetSize() const = 0;
};

// An interface no shape is registered under.
class ITestOther {
public:
  static const char* GetStaticClassId();
  virtual ~ITestOther() {}
};

// Stores its radius as the float "radius"; registered as itself and as ITestShape.
class CTestCircle : public ITestShape {
public:
  static const char* GetStaticClassId();
  explicit CTestCircle(float radius = 1.0f) : m_radius(radius) {}
  float GetSize() const override { return m_radius; }
  const char* GetTypeId() const override { return GetStaticClassId(); }
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override;
  float m_radius;
};

// Its content never reads; registered as itself and as ITestShape.
class CTestBroken : public ITestShape {
public:
  static const char* GetStaticClassId();
  float GetSize() const override { return 0.0f; }
  const char* GetTypeId() const override { return GetStaticClassId(); }
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return false; }
};

// Registered only as itself.
class CTestSquare : public ITestShape {
public:
  static const char* GetStaticClassId();
  float GetSize() const override { return 2.0f; }
  const char* GetTypeId() const override { return GetStaticClassId(); }
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
};

// Names no class: stored as present but empty.
class CTestAnonymous : public ITestShape {
public:
  float GetSize() const override { return 3.0f; }
  const char* GetTypeId() const override { return nullptr; }
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
};

// Registry keys the classes above add.
const int kTestRegistryKeys = 5;

}  // namespace NimbalTest
