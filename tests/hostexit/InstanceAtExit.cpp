// A host that links neither the native layer nor any library of ours but the
// host side: the bundles bring the native layer and open the XML reader
// module for their model files, and both go with the last of them. One round
// loads every bundle named, makes an instance of each and unloads them, the
// first while the others still read their models through the layer and the
// module it shared with them, which must leave none of those objects mapped;
// a second keeps an instance of each in a static object that process exit
// destroys, after the bundles' own statics. The run is clean when no
// sanitizer reports anything: what the layer and the module made is freed
// when they go. The arguments are the bundles' paths.

#include <link.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"

namespace {

using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

const char* const kWithTheBundle[] = {"libnimbal_native.so", "libnimbal_xmlreader.so"};

// Made before main, so destroyed after everything that registered later.
std::vector<std::unique_ptr<CInstance>> g_held;

// The objects of kWithTheBundle still mapped, and the bundles themselves.
std::string StillMapped(const std::vector<std::string>& bundles) {
  struct SScan {
    const std::vector<std::string>& bundles;
    std::string found;
  } scan{bundles, std::string()};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        SScan& scan = *static_cast<SScan*>(data);
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        bool listed = false;
        for (const std::string& bundle : scan.bundles) listed = listed || name == bundle;
        for (const char* object : kWithTheBundle) listed = listed || name.find(object) != std::string::npos;
        if (listed) scan.found += name + "\n";
        return 0;
      },
      &scan);
  return scan.found;
}

// An instance of the bundle at `path` that read its model; null, said on
// stderr, otherwise.
std::unique_ptr<CInstance> MakeInstance(const std::string& path) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(path.c_str(), &error);
  std::unique_ptr<CInstance> instance = bundle ? bundle->CreateInstance(0, 44100, &error) : nullptr;
  if (!instance) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  } else if (instance->GetModelReport().find("model.model loaded") == std::string::npos) {
    std::fprintf(stderr, "%s read no model: %s\n", path.c_str(), instance->GetModelReport().c_str());
    instance.reset();
  }
  return instance;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUNDLE...\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> bundles(argv + 1, argv + argc);
  {
    std::vector<std::unique_ptr<CInstance>> instances;
    for (const std::string& bundle : bundles) {
      instances.push_back(MakeInstance(bundle));
      if (!instances.back()) return 1;
    }
    // The first goes while the others still hold the layer and the module.
    instances.front().reset();
    if (bundles.size() > 1 && !MakeInstance(bundles.back())) return 1;
  }
  const std::string mapped = StillMapped(bundles);
  if (!mapped.empty()) {
    std::fprintf(stderr, "still mapped after the bundles were unloaded:\n%s", mapped.c_str());
    return 1;
  }
  for (const std::string& bundle : bundles) {
    g_held.push_back(MakeInstance(bundle));
    if (!g_held.back()) return 1;
  }
  std::printf("instances left to process exit\n");
  return 0;
}
