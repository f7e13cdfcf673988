// A host that links neither the native layer nor any library of ours but the
// host side: the bundle brings the native layer and opens the XML reader
// module for its model files, and both go with it. One round loads the
// bundle, makes an instance and unloads it, which must leave none of those
// objects mapped; a second keeps its instance in a static object that process
// exit destroys, after the bundle's own statics. The run is clean when no
// sanitizer reports anything: what the layer and the module made is freed
// when they go. The bundle's path is the only argument.

#include <link.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"

// Not our leaks: OpenSSL, which the XML library's network access starts,
// keeps a per-thread error record on the bundle's loop thread.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libcrypto.so\n";
}

namespace {

using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

const char* const kWithTheBundle[] = {"libnimbal_native.so", "libnimbal_xmlreader.so"};

// Made before main, so destroyed after everything that registered later.
std::unique_ptr<CInstance> g_held;

// The objects of kWithTheBundle still mapped, and the bundle itself.
std::string StillMapped(const std::string& bundle) {
  struct SScan {
    const std::string& bundle;
    std::string found;
  } scan{bundle, std::string()};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        SScan& scan = *static_cast<SScan*>(data);
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        bool listed = name == scan.bundle;
        for (const char* object : kWithTheBundle) listed = listed || name.find(object) != std::string::npos;
        if (listed) scan.found += name + "\n";
        return 0;
      },
      &scan);
  return scan.found;
}

std::unique_ptr<CInstance> MakeInstance(const char* path) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(path, &error);
  std::unique_ptr<CInstance> instance = bundle ? bundle->CreateInstance(0, 44100, &error) : nullptr;
  if (!instance) std::fprintf(stderr, "%s\n", error.c_str());
  return instance;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUNDLE\n", argv[0]);
    return 2;
  }
  {
    std::unique_ptr<CInstance> instance = MakeInstance(argv[1]);
    if (!instance) return 1;
    if (instance->GetModelReport().find("model.model loaded") == std::string::npos) {
      std::fprintf(stderr, "the instance read no model: %s\n", instance->GetModelReport().c_str());
      return 1;
    }
  }
  const std::string mapped = StillMapped(argv[1]);
  if (!mapped.empty()) {
    std::fprintf(stderr, "still mapped after the bundle was unloaded:\n%s", mapped.c_str());
    return 1;
  }
  g_held = MakeInstance(argv[1]);
  if (!g_held) return 1;
  std::printf("instance left to process exit\n");
  return 0;
}
