#pragma once
// An element type that counts its constructions, destructions and assignments,
// so container tests can see how many objects a buffer creates and destroys.

namespace NimbalTest {

class CLiveObject {
public:
  static int s_constructed;
  static int s_destroyed;
  static int s_assigned;
  static void ResetCounts() { s_constructed = s_destroyed = s_assigned = 0; }
  static int Alive() { return s_constructed - s_destroyed; }

  CLiveObject() : m_value(0) { ++s_constructed; }
  explicit CLiveObject(int value) : m_value(value) { ++s_constructed; }
  CLiveObject(const CLiveObject& other) : m_value(other.m_value) { ++s_constructed; }
  CLiveObject& operator=(const CLiveObject& other) {
    m_value = other.m_value;
    ++s_assigned;
    return *this;
  }
  ~CLiveObject() { ++s_destroyed; }

  int m_value;
};

}  // namespace NimbalTest
