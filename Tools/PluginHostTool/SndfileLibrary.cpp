/*
 * Binds the sf_* functions at run time through one process-wide table guarded by its mutex. The
 * first SndfileFunctions call makes the single attempt to open the library; later calls return the
 * same pointer or the same stored reason. SetSndfileLibraryName changes that table's name and has
 * to come before the attempt. A load is all or nothing: one absent symbol closes the library
 * again.
 */
#include "Tools/PluginHostTool/SndfileLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace Tools {
namespace PluginHostTool {

const char* const kSndfileLibrary = "libsndfile.so.1";

namespace {

// `loaded` points at `functions` only after a complete load; null with `tried` set means a
// failure, for which `reason` holds the text.
struct SProcessTable {
  std::mutex mutex;
  bool tried = false;
  std::string name = kSndfileLibrary;
  std::string reason;
  SSndfileFunctions functions;
  const SSndfileFunctions* loaded = nullptr;
};

SProcessTable& Table() {
  static SProcessTable table;
  return table;
}

// Opens the library and fills `functions`; on failure keeps nothing open and
// says why.
bool Load(const std::string& name, SSndfileFunctions* functions, std::string* reason) {
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror hands out its message once and then clears it, so the result is kept and tested
    // instead of calling twice.
    const char* why = dlerror();
    *reason = why != nullptr ? why : name + ": cannot be loaded";
    return false;
  }
  // Filled apart, so that *functions stays untouched when a symbol turns out missing midway.
  SSndfileFunctions found;
  bool complete = true;
#define NIMBAL_SNDFILE_FIND(function)                                                    \
  if (complete) {                                                                        \
    found.function = reinterpret_cast<decltype(found.function)>(dlsym(library, #function)); \
    if (found.function == nullptr) {                                                     \
      *reason = name + " has no function " #function;                                    \
      complete = false;                                                                  \
    }                                                                                    \
  }
  // Expands to one lookup per listed name; after the first missing one the rest are skipped, so
  // the reason names that one.
  NIMBAL_SNDFILE_FUNCTIONS(NIMBAL_SNDFILE_FIND)
#undef NIMBAL_SNDFILE_FIND
  if (!complete) {
    dlclose(library);
    return false;
  }
  *functions = found;  // the library stays open for the process's life
  return true;
}

}  // namespace

const SSndfileFunctions* SndfileFunctions(std::string* error) {
  SProcessTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (!table.tried) {
    table.tried = true;
    std::string reason;
    if (Load(table.name, &table.functions, &reason)) {
      table.loaded = &table.functions;
    } else {
      table.reason = "audio files need " + table.name + ", which cannot be loaded (" + reason + ")";
    }
  }
  if (table.loaded == nullptr && error != nullptr) *error = table.reason;
  return table.loaded;
}

bool SetSndfileLibraryName(const char* name) {
  SProcessTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (table.tried || name == nullptr) return false;
  table.name = name;
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
