#pragma once
// Limits the size of files this process may write, for as long as the object
// lives, so that a test can make a file write fail half way. The signal that
// an overlong write raises is ignored meanwhile: the write just fails.

#include <signal.h>
#include <sys/resource.h>

namespace NimbalTest {

class CFileSizeLimit {
public:
  explicit CFileSizeLimit(rlim_t bytes);
  ~CFileSizeLimit();
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

  // Whether the limit could be set.
  bool IsActive() const { return m_active; }

private:
  struct rlimit m_old;
  void (*m_oldHandler)(int);
  bool m_active;
};

}  // namespace NimbalTest
