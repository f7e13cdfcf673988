/*
 * Waits by polling against the steady clock, which changes to the system time don't move.
 */
#include "support/WaitUntil.h"

#include <chrono>
#include <thread>

namespace NimbalTest {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    // One last check catches a condition that came true since the loop's test.
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void GracePeriod(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace NimbalTest
