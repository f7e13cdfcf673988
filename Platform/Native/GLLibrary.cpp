/*
 * Looks up the OpenGL and GLU entry points at run time and hands them out as one table of function
 * pointers. LoadGLFunctions does the work for a given pair of library names. GLFunctions runs it
 * at most once for the process, under a mutex, then publishes the table through an atomic pointer
 * that later calls read without locking. A failed attempt is remembered too, so SetGLLibraryNames
 * has an effect only before the first GLFunctions call.
 */
#include "Platform/Native/GLLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Platform {
namespace Native {

const char* const kGLRendererLibrary = "libOSMesa.so.8";
const char* const kGLUtilityLibrary = "libGLU.so.1";

namespace {

// Opened privately (RTLD_LOCAL): a host's own OpenGL, or another plug-in's,
// never resolves to this renderer. That is also why nothing here calls a GLU
// function that draws: GLU reaches OpenGL through the system's dispatch
// library, not through this renderer.
void* Open(const char* name, std::string* error) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    // Kept in a variable because dlerror clears its message when read: a second call would return
    // null.
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : std::string(name) + ": cannot be loaded";
  }
  return handle;
}

template <typename F>
bool Find(void* library, const char* libraryName, const char* name, F* function, std::string* error) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  if (*function != nullptr) return true;
  if (error != nullptr) *error = std::string(libraryName) + " has no function " + name;
  return false;
}

// The mutex guards every field except loaded, which points to functions only once that table is
// complete.
struct SProcessTable {
  std::mutex mutex;
  bool tried = false;
  std::string renderer = kGLRendererLibrary;
  std::string utility = kGLUtilityLibrary;
  std::string reason;
  SGLFunctions functions;
  std::atomic<const SGLFunctions*> loaded{nullptr};
};

SProcessTable& Table() {
  static SProcessTable* table = new SProcessTable;  // never freed: contexts may outlive static destruction
  return *table;
}

}  // namespace

bool LoadGLFunctions(const char* renderer, const char* utility, SGLFunctions* functions, std::string* error) {
  if (renderer == nullptr || utility == nullptr || functions == nullptr) {
    if (error != nullptr) *error = "no library named";
    return false;
  }
  void* rendererLibrary = Open(renderer, error);
  if (rendererLibrary == nullptr) return false;
  void* utilityLibrary = Open(utility, error);
  if (utilityLibrary == nullptr) {
    dlclose(rendererLibrary);
    return false;
  }
  // Filled apart from the caller's table, so a lookup that fails halfway leaves no partial result
  // there.
  SGLFunctions found;
  bool complete = true;
// The && skips every lookup after the first miss, so the error names that function and is not
// overwritten.
#define NIMBAL_GL_FROM_RENDERER(name) complete = complete && Find(rendererLibrary, renderer, #name, &found.name, error);
#define NIMBAL_GL_FROM_UTILITY(name) complete = complete && Find(utilityLibrary, utility, #name, &found.name, error);
  NIMBAL_GL_UTILITY_FUNCTIONS(NIMBAL_GL_FROM_UTILITY)
  NIMBAL_GL_RENDERER_FUNCTIONS(NIMBAL_GL_FROM_RENDERER)
#undef NIMBAL_GL_FROM_RENDERER
#undef NIMBAL_GL_FROM_UTILITY
  if (!complete) {
    dlclose(utilityLibrary);
    dlclose(rendererLibrary);
    return false;
  }
  *functions = found;
  return true;  // the libraries stay loaded for the life of the process
}

const SGLFunctions* GLFunctions() {
  SProcessTable& table = Table();
  if (const SGLFunctions* loaded = table.loaded.load(std::memory_order_acquire)) return loaded;
  std::lock_guard<std::mutex> lock(table.mutex);
  // Reached by threads that waited while another one loaded, and by every call after a failure.
  // Relaxed is enough here, since the mutex already orders the store before this read.
  if (table.tried) return table.loaded.load(std::memory_order_relaxed);
  table.tried = true;
  std::string error;
  if (!LoadGLFunctions(table.renderer.c_str(), table.utility.c_str(), &table.functions, &error)) {
    table.reason = error;
    std::fprintf(stderr, "native layer: OpenGL is unavailable, 3D views stay empty: %s\n", error.c_str());
    return nullptr;
  }
  // Pairs with the acquire loads: a thread that sees the pointer also sees the filled table.
  table.loaded.store(&table.functions, std::memory_order_release);
  return &table.functions;
}

bool IsGLLoaded() { return Table().loaded.load(std::memory_order_acquire) != nullptr; }

// Takes the mutex, so a call made during the first load waits for its outcome.
std::string GLUnavailableReason() {
  SProcessTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.reason;
}

bool SetGLLibraryNames(const char* renderer, const char* utility) {
  SProcessTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (table.tried || renderer == nullptr || utility == nullptr) return false;
  table.renderer = renderer;
  table.utility = utility;
  return true;
}

}  // namespace Native
}  // namespace Platform
