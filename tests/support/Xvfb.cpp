/*
 * Finds Xvfb along PATH, runs it as a child process and learns its display number through a pipe.
 * The constructor blocks until the number's line ends, the pipe closes or a wait times out. The
 * destructor terminates the child and reaps it.
 */
#include "support/Xvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace NimbalTest {

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    // For "/a:/b" end is 2, then 5 (npos cut to the size); start becomes 6 and the loop stops.
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool CXvfb::Installed() { return !FindProgram("Xvfb").empty(); }

CXvfb::CXvfb(int width, int height, int depth) {
  const std::string program = FindProgram("Xvfb");
  int fds[2];
  if (program.empty() || pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  m_pid = fork();
  if (m_pid == 0) {
    // A test that dies leaves no server behind to hold its output open.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy closed, read() returns 0 if the child exits early, instead of the poll timing
  // out.
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  // The 20 seconds apply to each byte, not the whole number.
  pollfd wait = {fds[0], POLLIN, 0};
  char c = 0;
  while (m_pid > 0 && poll(&wait, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) m_name = ":" + number;
}

CXvfb::~CXvfb() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
}

}  // namespace NimbalTest
