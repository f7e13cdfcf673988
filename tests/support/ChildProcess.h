#pragma once
// Programs a test starts and stops by their process ids: a real host, a
// JACK server of the test's own.

#include <sys/types.h>

#include <string>
#include <vector>

namespace NimbalTest {

// A program started by its path with extra environment, its standard input
// from `input` (-1: nothing), its output in a file; -1 when it cannot start.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                   const std::string& output, int input = -1);

// The exit status of `pid` once it ends, within `seconds`; -1 if it does not
// (it is then killed) or did not exit by itself.
int WaitForExit(pid_t pid, double seconds);

// A JACK server of the test's own on the dummy driver under a private name,
// stopped by its id when the object goes, whatever the test did.
class CJackServer {
public:
  CJackServer(const std::string& jackd, const std::string& jackWait, const std::string& log);
  ~CJackServer();
  CJackServer(const CJackServer&) = delete;
  CJackServer& operator=(const CJackServer&) = delete;
  // Up once jack_wait finds it running (a loaded machine may take seconds);
  // `scratch` holds jack_wait's answer.
  bool WaitUntilRunning(const std::string& scratch) const;
  // What a client of this server needs in its environment.
  const std::vector<std::string>& GetEnvironment() const { return m_environment; }

private:
  std::string m_name;
  std::string m_jackWait;
  std::vector<std::string> m_environment;
  pid_t m_pid;
};

}  // namespace NimbalTest
