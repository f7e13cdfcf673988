/*
 * Ignores SIGXFSZ before lowering the process's file size limit, and undoes the two in reverse
 * order.
 */
#include "support/FileSizeLimit.h"

namespace NimbalTest {

CFileSizeLimit::CFileSizeLimit(rlim_t bytes) : m_oldHandler(SIG_DFL), m_active(false) {
  if (getrlimit(RLIMIT_FSIZE, &m_old) != 0) return;
  m_oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = m_old;
  // Only the soft limit drops, as an unprivileged process cannot raise a lowered hard limit.
  small.rlim_cur = bytes;
  m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

CFileSizeLimit::~CFileSizeLimit() {
  if (m_active) setrlimit(RLIMIT_FSIZE, &m_old);
  signal(SIGXFSZ, m_oldHandler);
}

}  // namespace NimbalTest
