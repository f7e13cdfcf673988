// Each product in a real host: jalv on a JACK server of the test's own (the
// dummy driver, a private server name), running in real time for a couple of
// seconds with controls set, then told to quit as a user's Ctrl-C does. Both
// programs are started and stopped by their process ids.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LV2TestHost.h"
#include "support/TempFolder.h"

extern char** environ;

namespace NimbalTest {
namespace {

// A program started by its path with extra environment, its standard input
// from `input` (-1: nothing), its output in a file.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& output, int input = -1) {
  std::vector<std::string> env = environment;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::vector<char*> argv;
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
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of `pid` once it ends, within `seconds`; -1 if it does not
// (it is then killed) or did not exit by itself.
int Wait(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A JACK server of the test's own on the dummy driver, stopped by its id when
// the object goes, whatever the test did.
class CJackServer {
public:
  explicit CJackServer(const std::string& log)
      : m_name("nimbal-lv2-" + std::to_string(getpid())),
        m_environment({"JACK_DEFAULT_SERVER=" + m_name, "JACK_NO_AUDIO_RESERVATION=1"}),
        m_pid(Start({NIMBAL_JACKD, "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "256"}, m_environment, log)) {}
  ~CJackServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      Wait(m_pid, 30.0);
    }
  }
  // Up once jack_wait finds it running (a loaded machine may take seconds).
  bool WaitUntilRunning(const std::string& scratch) const {
    for (int attempt = 0; attempt < 300 && m_pid > 0; ++attempt) {
      const pid_t check = Start({NIMBAL_JACK_WAIT, "-c"}, m_environment, scratch);
      if (Wait(check, 30.0) != 0) return false;
      if (ReadTextFile(scratch).compare(0, 7, "running") == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  const std::vector<std::string>& GetEnvironment() const { return m_environment; }

private:
  std::string m_name;
  std::vector<std::string> m_environment;
  pid_t m_pid;
};

TEST(Jalv, RunsEachProductWithControlsSetAndQuitsCleanly) {
  CTempFolder folder;
  CJackServer server(folder.Join("jackd.log"));
  ASSERT_TRUE(server.WaitUntilRunning(folder.Join("check.log"))) << ReadTextFile(folder.Join("jackd.log"));
  std::vector<std::string> env = server.GetEnvironment();
  env.push_back("LV2_PATH=" NIMBAL_LV2_PATH);
  env.push_back("XDG_CONFIG_HOME=" + folder.GetPath());
  // Bundles built with the address sanitizer need its runtime first in a host
  // that has none; the host's own leaks are not ours to report.
  if (*NIMBAL_SANITIZER_RUNTIME) {
    env.push_back("LD_PRELOAD=" NIMBAL_SANITIZER_RUNTIME);
    env.push_back("ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0");
  }
  for (const char* product : {"TarnixMono", "TarnixDual", "TarnixStereo"}) {
    SCOPED_TRACE(product);
    // jalv's console reads commands until its input ends: the test holds it open.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const std::string log = folder.Join(std::string(product) + ".log");
    const pid_t jalv = Start({NIMBAL_JALV, "-c", "bands=3", "-c", "b1_mute=1", "-c", "freq_1_2=150", "-c",
                              "enabled=1", PluginURI(product)},
                             env, log, input[0]);
    close(input[0]);
    ASSERT_GT(jalv, 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Still running: it took the plug-in and the controls and plays in real time.
    EXPECT_EQ(waitpid(jalv, nullptr, WNOHANG), 0) << ReadTextFile(log);
    kill(jalv, SIGINT);
    EXPECT_EQ(Wait(jalv, 60.0), 0) << ReadTextFile(log);
    close(input[1]);
    const std::string text = ReadTextFile(log);
    EXPECT_NE(text.find("bands = 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
    EXPECT_EQ(text.find("AddressSanitizer"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace NimbalTest
