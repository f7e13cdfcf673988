#pragma once
// Polls a condition until it holds or a generous time-out passes. For threading
// tests: waits for another thread to reach a state, never measures speed.

#include <functional>

namespace NimbalTest {

// True as soon as condition() holds; false when it still fails after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// Lets other threads run for a moment; only for checking that something does
// NOT happen (a correct program passes however long this really takes).
void GracePeriod(int milliseconds = 50);

}  // namespace NimbalTest
