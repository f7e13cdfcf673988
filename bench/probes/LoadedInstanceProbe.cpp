// A host process with one loaded instance and nothing else: loads the bundle
// named, makes an instance at 44.1 kHz and prints the process's resident
// memory (VmRSS, KiB) while the instance lives. Run by bench_ProcessStartup.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"

namespace {

long ResidentKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof(line), status) != nullptr)
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUNDLE.so\n", argv[0]);
    return 2;
  }
  std::string error;
  std::shared_ptr<PluginHost::Host::CBundle> bundle = PluginHost::Host::CBundle::Load(argv[1], &error);
  std::unique_ptr<PluginHost::Host::CInstance> instance;
  if (bundle) instance = bundle->CreateInstance(0, 44100, &error);
  if (!instance) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%ld\n", ResidentKiB());
  return 0;
}
