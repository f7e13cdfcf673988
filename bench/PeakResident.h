#pragma once
// The process's peak resident memory, for benchmarks that hold a memory goal:
// reset the high-water mark before the measured work, read it after.

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The process's peak resident set in MiB since the last reset (VmHWM).
inline double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0.0;
}

// Freed heap goes back to the system first, so that an earlier case's memory
// does not stand in the next one's peak.
inline void ResetPeakResident() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}
