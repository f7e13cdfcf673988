// lv2-describe BUNDLE.so: writes the description files of a built bundle
// (manifest.ttl, BUNDLE.ttl, presets.ttl) into the bundle's folder, as the
// bundle itself gives them through its private description interface. The
// build runs it on every product's folder under lv2/.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "Platform/PluginHost/LV2/LV2DescriptionABI.h"
#include "Platform/PluginHost/PluginABI.h"
#include "lv2/core/lv2.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lv2-describe BUNDLE.so\n");
    return 2;
  }
  const std::string path = argv[1];
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string binary = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string loaded = slash == std::string::npos ? "./" + path : path;
  void* module = dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "lv2-describe: cannot load %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  int status = 1;
  auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor"));
  const LV2_Descriptor* descriptor = entry ? entry(0) : nullptr;
  const auto* description = descriptor && descriptor->extension_data
                                ? static_cast<const PH_LV2Description*>(descriptor->extension_data(PH_LV2_DESCRIPTION_URI))
                                : nullptr;
  if (!description) {
    std::fprintf(stderr, "lv2-describe: %s describes no plug-in\n", path.c_str());
  } else {
    char message[512] = {0};
    if (description->write_files(folder.c_str(), binary.c_str(), message, sizeof(message)) == PH_OK) {
      status = 0;
    } else {
      std::fprintf(stderr, "lv2-describe: %s: %s\n", path.c_str(), message);
    }
  }
  dlclose(module);
  return status;
}
