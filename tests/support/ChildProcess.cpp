/*
 * Starts programs with redirected streams, waits for them with a deadline, and builds a private
 * JACK server on those two steps. The server's name goes both into its command line and into the
 * environment passed to clients, which is how they find it. WaitUntilRunning polls by running a
 * helper program and reading its answer from a file.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TempFolder.h"

extern char** environ;

namespace NimbalTest {

pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                   const std::string& output, int input) {
  // The extra variables come before the inherited ones, so a lookup that takes the first match
  // finds the test's value.
  std::vector<std::string> env = environment;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::vector<char*> argv;
  // argv needs writable strings. Pointers are taken once the copy is complete, since growing it
  // could move them.
  std::vector<std::string> copy = args;
  for (std::string& arg : copy) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in order: stdout must already be the file when stderr is made its duplicate.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // No PATH search happens here, so args[0] must be a usable path.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitForExit(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child so that it does not stay a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// m_pid is declared last, so the name and environment are ready when the server starts.
CJackServer::CJackServer(const std::string& jackd, const std::string& jackWait, const std::string& log)
    : m_name("nimbal-lv2-" + std::to_string(getpid())),
      m_jackWait(jackWait),
      m_environment({"JACK_DEFAULT_SERVER=" + m_name, "JACK_NO_AUDIO_RESERVATION=1"}),
      // Without real-time scheduling, which a CI container may not grant.
      m_pid(StartProgram({jackd, "--no-realtime", "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "256"},
                         m_environment, log)) {}

CJackServer::~CJackServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    WaitForExit(m_pid, 30.0);
  }
}

bool CJackServer::WaitUntilRunning(const std::string& scratch) const {
  for (int attempt = 0; attempt < 300 && m_pid > 0; ++attempt) {
    const pid_t check = StartProgram({m_jackWait, "-c"}, m_environment, scratch);
    if (WaitForExit(check, 30.0) != 0) return false;
    // Only the first seven characters count, so a trailing newline does no harm.
    if (ReadTextFile(scratch).compare(0, 7, "running") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace NimbalTest
