// Whole plugin-host processes, as a user or a script starts them: what a
// process costs before and around its work, where loading libraries and
// start-up set-up dominate. Each iteration runs the command as a child
// process, timed from fork to wait4; the child's peak resident memory is
// wait4's ru_maxrss.
//
//   BM_Process/version   `plugin-host --version`: the program alone
//   BM_Process/info      `plugin-host info TarnixMono.so`: one instance made,
//                        described and freed, its editor not built; its peak
//                        resident memory is that of a process with one
//                        loaded mono instance
//   BM_Process/render    `plugin-host render TarnixMono.so -o x.wav
//                        --generate noise --seconds 0.01`: one instance, a
//                        render of 441 samples
//
//   BM_LoadedInstance    a host with one loaded mono instance and nothing
//                        else (bench/probes/LoadedInstanceProbe.cpp):
//                        its resident memory while the instance lives,
//                        loaded_rss_MiB (median of the runs)
//
// Counters: median_s (median wall time of a process), median_cpu_s (its
// median user and system time: steadier than the wall time on a loaded
// machine), peak_rss_MiB (the largest peak resident memory of the runs). With NIMBAL_BENCH_PARTNER set to
// another build folder (its bin/plugin-host and bundles/TarnixMono.so, say
// one of an earlier commit), every iteration runs that build's command too,
// right after ours, and the counters add partner_median_s,
// partner_median_cpu_s, partner_peak_rss_MiB, median_over_partner and
// cpu_over_partner: ratios taken under the same load.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct SRun {
  bool ok = false;
  double seconds = 0.0;
  double cpuSeconds = 0.0;  // user and system, all threads
  double peakMiB = 0.0;
};

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Runs argv[0] with its output thrown away; ok when it exits with 0.
SRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SRun run;
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = Now() - start;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMiB = usage.ru_maxrss / 1024.0;  // KiB on Linux
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec * 1e-6;
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

enum class ECommand { Version, Info, Render };

std::vector<std::string> Command(ECommand command, const std::string& host, const std::string& bundle) {
  switch (command) {
    case ECommand::Version:
      return {host, "--version"};
    case ECommand::Info:
      return {host, "info", bundle};
    case ECommand::Render:
      break;
  }
  char wav[] = "/tmp/nimbal-bench-XXXXXX.wav";
  const int fd = mkstemps(wav, 4);
  if (fd >= 0) close(fd);
  return {host, "render", bundle, "-o", wav, "--generate", "noise", "--seconds", "0.01"};
}

void BM_Process(benchmark::State& state, ECommand command) {
  const std::vector<std::string> ours = Command(command, NIMBAL_BENCH_PLUGIN_HOST, NIMBAL_BENCH_PRODUCT_BUNDLE);
  const char* partnerFolder = std::getenv("NIMBAL_BENCH_PARTNER");
  std::vector<std::string> partner;
  if (partnerFolder != nullptr && *partnerFolder != '\0') {
    const std::string folder(partnerFolder);
    partner = Command(command, folder + "/bin/plugin-host", folder + "/bundles/TarnixMono.so");
  }
  std::vector<double> times, partnerTimes, cpu, partnerCpu;
  double peak = 0.0, partnerPeak = 0.0;
  for (auto _ : state) {
    const SRun run = RunChild(ours);
    if (!run.ok) {
      state.SkipWithError("the command failed");
      break;
    }
    state.SetIterationTime(run.seconds);
    times.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    peak = std::max(peak, run.peakMiB);
    if (partner.empty()) continue;
    const SRun other = RunChild(partner);
    if (!other.ok) {
      state.SkipWithError("the partner's command failed");
      break;
    }
    partnerTimes.push_back(other.seconds);
    partnerCpu.push_back(other.cpuSeconds);
    partnerPeak = std::max(partnerPeak, other.peakMiB);
  }
  if (command == ECommand::Render) {  // the outputs named by Command
    std::remove(ours[4].c_str());
    if (!partner.empty()) std::remove(partner[4].c_str());
  }
  state.counters["median_s"] = Median(times);
  state.counters["median_cpu_s"] = Median(cpu);
  state.counters["peak_rss_MiB"] = peak;
  if (partnerTimes.empty()) return;
  state.counters["partner_median_s"] = Median(partnerTimes);
  state.counters["partner_median_cpu_s"] = Median(partnerCpu);
  state.counters["partner_peak_rss_MiB"] = partnerPeak;
  state.counters["median_over_partner"] = Median(times) / Median(partnerTimes);
  state.counters["cpu_over_partner"] = Median(cpu) / Median(partnerCpu);
}

// The resident memory the probe prints, in MiB; negative when it failed.
double LoadedInstanceMiB() {
  int fds[2];
  if (pipe(fds) != 0) return -1.0;
  const pid_t pid = fork();
  if (pid < 0) return -1.0;
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execl(NIMBAL_BENCH_LOADED_PROBE, "loaded-instance-probe", NIMBAL_BENCH_PRODUCT_BUNDLE, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char text[64] = {};
  size_t length = 0;
  ssize_t got = 0;
  while (length + 1 < sizeof(text) && (got = read(fds[0], text + length, sizeof(text) - 1 - length)) > 0) length += got;
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::atof(text) / 1024.0;
}

void BM_LoadedInstance(benchmark::State& state) {
  std::vector<double> resident;
  for (auto _ : state) {
    const double start = Now();
    const double mib = LoadedInstanceMiB();
    if (mib < 0) {
      state.SkipWithError("the probe failed");
      break;
    }
    state.SetIterationTime(Now() - start);
    resident.push_back(mib);
  }
  state.counters["loaded_rss_MiB"] = Median(resident);
}

BENCHMARK_CAPTURE(BM_Process, version, ECommand::Version)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, info, ECommand::Info)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, render, ECommand::Render)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedInstance)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
