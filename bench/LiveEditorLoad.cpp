// What the live editor costs while it is open: `plugin-host editor` on the
// mono bundle, live on an Xvfb display of the benchmark's own, measured from
// /proc over a few seconds of wall time, first rendering silence (no input),
// then playing the demo input at the default refresh rate. Then the same
// editor as the bundle's LV2 UI in jalv.gtk3 on a JACK dummy server of the
// benchmark's own, on silence, beside jalv.gtk3 showing its own generic
// controls instead (what the host and the plug-in's sound cost without our
// editor).
//
//   BM_LiveEditor/silent, BM_LiveEditor/playing,
//   BM_JalvEditor/editor, BM_JalvEditor/generic   counters (percent of one
//   core): process_pct, gui_thread_pct (the main thread: the GUI, its loop
//   and the render's hand-over) and thread_<name>_pct for every thread name
//   (threads of one name added up)
//
// The measure starts once the editor said it is on the display and its use of
// the CPU has settled; a start that fails is tried again. Skipped where Xvfb
// is not installed. PLUGIN_HOST and TARNIX_MONO in the
// environment measure another build of the program and bundle, for a before
// and after on the same machine in the same run conditions.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const double kSeconds = 6.0;

std::string Setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0; }

// A server on the first free display, which it reports on a pipe.
class CServer {
public:
  CServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pollfd wait = {fds[0], POLLIN, 0};
    char number[32] = {};
    if (poll(&wait, 1, 20000) == 1 && read(fds[0], number, sizeof(number) - 1) > 0)
      m_name = ":" + std::to_string(std::atoi(number));
    close(fds[0]);
  }
  ~CServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  const std::string& Name() const { return m_name; }

private:
  pid_t m_pid = -1;
  std::string m_name;
};

// CPU seconds of a process or thread from its /proc folder, with its name:
// the scheduler's own count in nanoseconds (schedstat) where the kernel keeps
// it, else user and system ticks of stat, which on a thread that wakes often
// for little are charged a whole tick or nothing.
double CpuSeconds(const std::string& folder, std::string* name) {
  std::ifstream in(folder + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return 0;
  if (name != nullptr) *name = text.substr(open + 1, close - open - 1);
  std::ifstream scheduled(folder + "/schedstat");
  double nanoseconds = 0;
  if (scheduled >> nanoseconds) return nanoseconds * 1e-9;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    if (i == 15) break;
  }
  return ticks / double(sysconf(_SC_CLK_TCK));
}

struct SSample {
  double process = 0;  // of the threads alive at the time
  std::map<pid_t, std::pair<std::string, double>> threads;
};

SSample Sample(pid_t pid) {
  SSample sample;
  const std::string base = "/proc/" + std::to_string(pid);
  sample.process = 0;
  if (DIR* dir = opendir((base + "/task").c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::string name;
      const double seconds = CpuSeconds(base + "/task/" + entry->d_name, &name);
      sample.threads[pid_t(std::atoi(entry->d_name))] = {name, seconds};
      sample.process += seconds;
    }
    closedir(dir);
  }
  return sample;
}

// One editor on a server of its own, stopped with the object.
class CEditor {
public:
  CEditor(const std::string& host, const std::string& bundle, const std::string& config, bool playing) {
    if (m_server.Name().empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      setenv("DISPLAY", m_server.Name().c_str(), 1);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      if (playing)
        execl(host.c_str(), "plugin-host", "editor", bundle.c_str(), "--generate", "demo", "--seconds", "600",
              static_cast<char*>(nullptr));
      else
        execl(host.c_str(), "plugin-host", "editor", bundle.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    m_out = fds[0];
  }
  ~CEditor() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }
  CEditor(const CEditor&) = delete;
  CEditor& operator=(const CEditor&) = delete;

  pid_t Pid() const { return m_pid; }
  // Whether the editor said it is on the display within the time.
  bool Opened(std::chrono::seconds within) {
    if (m_pid <= 0 || m_out < 0) return false;
    std::string printed;
    pollfd wait = {m_out, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (printed.find("editor: ") == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           poll(&wait, 1, 1000) >= 0) {
      if (!(wait.revents & POLLIN)) {
        if (wait.revents & (POLLHUP | POLLERR)) return false;  // it ended without a word
        continue;
      }
      char buffer[512];
      const ssize_t got = read(m_out, buffer, sizeof(buffer));
      if (got <= 0) return false;
      printed.append(buffer, size_t(got));
    }
    return printed.find("editor: ") != std::string::npos;
  }
  bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
  CServer m_server;
  pid_t m_pid = -1;
  int m_out = -1;
};

double WallSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits until the process's use of the CPU has settled after the opening:
// two half-second spans in a row within a point of a percent (or a tenth)
// of each other, for at most the time given.
void Settle(pid_t pid, double mostSeconds) {
  const auto start = std::chrono::steady_clock::now();
  double previous = -1;
  while (WallSince(start) < mostSeconds) {
    const auto spanStart = std::chrono::steady_clock::now();
    const double before = Sample(pid).process;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double percent = 100.0 * (Sample(pid).process - before) / WallSince(spanStart);
    if (previous >= 0 && std::abs(percent - previous) <= std::max(1.0, 0.1 * previous)) return;
    previous = percent;
  }
}

void LiveEditor(benchmark::State& state, bool playing) {
  if (!XvfbInstalled()) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  const std::string host = Setting("PLUGIN_HOST", NIMBAL_BENCH_PLUGIN_HOST);
  const std::string bundle = Setting("TARNIX_MONO", NIMBAL_BENCH_PRODUCT_BUNDLE);
  char folder[] = "/tmp/live-editor-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    // A server or an editor that fails to start (a display taken meanwhile,
    // a loaded machine) gets two more tries.
    bool measured = false;
    for (int attempt = 0; attempt < 3 && !measured; ++attempt) {
      CEditor editor(host, bundle, folder, playing);
      if (!editor.Opened(std::chrono::seconds(60))) continue;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      Settle(editor.Pid(), 10.0);
      const auto start = std::chrono::steady_clock::now();
      const SSample before = Sample(editor.Pid());
      std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
      const SSample after = Sample(editor.Pid());
      const double wall = WallSince(start);
      if (!editor.Running()) continue;
      measured = true;

      state.counters["process_pct"] = 100.0 * (after.process - before.process) / wall;
      std::map<std::string, double> byName;
      for (const auto& thread : after.threads) {
        const auto earlier = before.threads.find(thread.first);
        const double used = thread.second.second - (earlier != before.threads.end() ? earlier->second.second : 0.0);
        byName[thread.second.first] += used;
        if (thread.first == editor.Pid()) state.counters["gui_thread_pct"] = 100.0 * used / wall;
      }
      for (const auto& entry : byName) {
        std::string name = entry.first;
        for (char& c : name)
          if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        state.counters["thread_" + name + "_pct"] = 100.0 * entry.second / wall;
      }
    }
    if (!measured) {
      state.SkipWithError("the editor did not open or did not stay open");
      break;
    }
  }
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// A program started with extra environment, its output to `log`, stopped with the object.
class CProgram {
public:
  CProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log) {
    m_pid = fork();
    if (m_pid == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(strdup(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~CProgram() {
    if (m_pid > 0) {
      kill(m_pid, SIGINT);
      int status = 0;
      for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (waitpid(m_pid, &status, WNOHANG) == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
    }
  }
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;
  pid_t Pid() const { return m_pid; }
  bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
  pid_t m_pid = -1;
};

void JalvEditor(benchmark::State& state, bool generic) {
  if (!XvfbInstalled() || access(NIMBAL_BENCH_JALV_GTK3, X_OK) != 0 || access(NIMBAL_BENCH_JACKD, X_OK) != 0) {
    state.SkipWithError("Xvfb, jalv.gtk3 or jackd is not installed");
    return;
  }
  char folder[] = "/tmp/jalv-editor-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string base = folder;
  for (auto _ : state) {
    bool measured = false;
    for (int attempt = 0; attempt < 3 && !measured; ++attempt) {
      CServer server;
      if (server.Name().empty()) continue;
      const std::string jackName = "nimbal-bench-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + jackName, "JACK_NO_AUDIO_RESERVATION=1",
                                            "DISPLAY=" + server.Name(), "LV2_PATH=" NIMBAL_BENCH_LV2_DIR,
                                            "XDG_CONFIG_HOME=" + base, "NO_AT_BRIDGE=1"};
      CProgram jack({NIMBAL_BENCH_JACKD, "--no-realtime", "-n", jackName, "-d", "dummy", "-r", "48000", "-p", "256"},
                    env, base + "/jackd.log");
      std::this_thread::sleep_for(std::chrono::seconds(2));
      std::vector<std::string> args = {NIMBAL_BENCH_JALV_GTK3};
      if (generic) args.push_back("-g");
      args.push_back("https://www.vornhal-audio.example/plugins/TarnixMono");
      CProgram jalv(args, env, base + "/jalv.log");
      // Its output waits in a buffer: a few seconds let it open, then it settles.
      std::this_thread::sleep_for(std::chrono::seconds(4));
      if (!jalv.Running()) continue;
      Settle(jalv.Pid(), 10.0);
      const auto from = std::chrono::steady_clock::now();
      const SSample before = Sample(jalv.Pid());
      std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
      const SSample after = Sample(jalv.Pid());
      const double wall = WallSince(from);
      if (!jalv.Running()) continue;
      measured = true;
      state.counters["process_pct"] = 100.0 * (after.process - before.process) / wall;
      for (const auto& thread : after.threads) {
        const auto earlier = before.threads.find(thread.first);
        const double used = thread.second.second - (earlier != before.threads.end() ? earlier->second.second : 0.0);
        if (thread.first == jalv.Pid()) state.counters["gui_thread_pct"] = 100.0 * used / wall;
      }
    }
    if (!measured) {
      state.SkipWithError("jalv.gtk3 did not start or did not stay up");
      break;
    }
  }
  std::system(("rm -rf '" + base + "'").c_str());
}

BENCHMARK_CAPTURE(LiveEditor, silent, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(LiveEditor, playing, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(JalvEditor, editor, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(JalvEditor, generic, true)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
