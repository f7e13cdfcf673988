/*
 * Supplies the class id strings of the test shapes, the stored form of a circle, and the static
 * initializers that enter three shapes in the class registry.
 */
#include "TestShapes.h"

#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace NimbalTest {

int ITestShape::s_alive = 0;

const char* ITestShape::GetStaticClassId() { return "{0A1B2C3D-0000-4aaa-8000-00000000000A}"; }
const char* ITestOther::GetStaticClassId() { return "{0A1B2C3D-0000-4aaa-8000-00000000000B}"; }
const char* CTestCircle::GetStaticClassId() { return "{0A1B2C3D-0000-4aaa-8000-0000000000c1}"; }
const char* CTestBroken::GetStaticClassId() { return "{0A1B2C3D-0000-4aaa-8000-0000000000b1}"; }
const char* CTestSquare::GetStaticClassId() { return "{0A1B2C3D-0000-4aaa-8000-0000000000d1}"; }

bool CTestCircle::Serialize(Nimbal::Serialization::IWriteDataStream& stream) const {
  // Must use the same field name as DeSerialize, or a stored circle cannot be read back.
  return stream.WriteFloat("radius", m_radius);
}

bool CTestCircle::DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) {
  return stream.ReadFloat("radius", &m_radius);
}

namespace {
// Circle and broken add two keys each and the square adds one: 2 + 2 + 1 = 5, which
// kTestRegistryKeys must match.
const bool s_circle = Nimbal::Runtime::RegisterClass<CTestCircle, ITestShape>();
const bool s_broken = Nimbal::Runtime::RegisterClass<CTestBroken, ITestShape>();
const bool s_square = Nimbal::Runtime::RegisterClass<CTestSquare>();
}  // namespace

}  // namespace NimbalTest
