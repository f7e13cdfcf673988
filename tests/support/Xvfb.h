#pragma once
// A virtual X server of the test's own, on the first free display, stopped
// with the object. Tests that show windows on a display skip themselves when
// Xvfb is not installed.

#include <string>

#include <sys/types.h>

namespace NimbalTest {

class CXvfb {
public:
  // Starts the server with one screen of width x height at `depth` bits.
  explicit CXvfb(int width = 320, int height = 240, int depth = 24);
  ~CXvfb();
  CXvfb(const CXvfb&) = delete;
  CXvfb& operator=(const CXvfb&) = delete;

  const std::string& Name() const { return m_name; }  // ":N"; "" when it did not start
  static bool Installed();

private:
  pid_t m_pid = -1;
  std::string m_name;
};

// The program's path along $PATH ("" when none is found).
std::string FindProgram(const char* name);

}  // namespace NimbalTest
