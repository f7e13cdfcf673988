#include "Nimbal/SkinEngine/XMLReaderLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "Nimbal/Core/LastingInstance.h"

namespace Nimbal {
namespace SkinEngine {

const char* const kXMLReaderLibrary = "libnimbal_xmlreader.so";

namespace {

// A lasting object: the module, once opened, stays open until this bundle (or
// program) goes, after its last parse, and a parse at teardown still finds it.
struct SLibrary {
  std::mutex mutex;
  bool tried = false;
  std::string name = kXMLReaderLibrary;
  std::string reason;
  void* handle = nullptr;
  PCreateXMLFileReader create = nullptr;

  ~SLibrary() {
    if (handle != nullptr) dlclose(handle);
  }
};

SLibrary& Library() { return Core::LastingInstance<SLibrary>(); }

// Where the object this code is linked into finds libraries: its own folder,
// then the folders its run path (and LD_LIBRARY_PATH) name. Asked of the
// loader rather than left to dlopen, which searches the run path of its
// caller: under a sanitizer, that is the sanitizer's interceptor.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  Dl_info info;
  link_map* own = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&SearchFolders), &info, reinterpret_cast<void**>(&own), RTLD_DL_LINKMAP) == 0)
    return folders;
  const std::string path(info.dli_fname != nullptr ? info.dli_fname : "");
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) folders.push_back(path.substr(0, slash));
  Dl_serinfo size;
  if (own == nullptr || dlinfo(own, RTLD_DI_SERINFOSIZE, &size) != 0) return folders;
  std::vector<char> buffer(size.dls_size);
  Dl_serinfo* paths = reinterpret_cast<Dl_serinfo*>(buffer.data());
  *paths = size;
  if (dlinfo(own, RTLD_DI_SERINFO, paths) != 0) return folders;
  for (unsigned i = 0; i < paths->dls_cnt; ++i) folders.push_back(paths->dls_serpath[i].dls_name);
  return folders;
}

// Privately (RTLD_LOCAL): the module's names never bind another object's.
void Open(SLibrary& library) {
  std::string path = library.name;
  if (path.find('/') == std::string::npos) {
    for (const std::string& folder : SearchFolders()) {
      const std::string candidate = folder + "/" + library.name;
      if (access(candidate.c_str(), F_OK) == 0) {
        path = candidate;
        break;
      }
    }
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    library.reason = "the XML reader cannot be loaded: " + std::string(why != nullptr ? why : path.c_str());
    return;
  }
  void* create = dlsym(handle, kCreateXMLFileReaderName);
  if (create == nullptr) {
    library.reason = "the XML reader cannot be loaded: " + path + " has no function " + kCreateXMLFileReaderName;
    dlclose(handle);
    return;
  }
  library.handle = handle;
  library.create = reinterpret_cast<PCreateXMLFileReader>(create);
}

}  // namespace

std::unique_ptr<IXMLFileReader> CreateXMLFileReader(std::string* error) {
  SLibrary& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  // Opened once: a module that failed to open is not tried again either.
  if (!library.tried) {
    library.tried = true;
    Open(library);
  }
  if (library.handle == nullptr) {
    if (error != nullptr) *error = library.reason;
    return nullptr;
  }
  std::unique_ptr<IXMLFileReader> reader(library.create(kXMLFileReaderVersion));
  if (!reader && error != nullptr) *error = "the XML library cannot be set up";
  return reader;
}

bool IsXMLReaderLoaded() {
  SLibrary& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  return library.handle != nullptr;
}

bool SetXMLReaderLibraryName(const char* name) {
  SLibrary& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  if (library.tried || name == nullptr) return false;
  library.name = name;
  return true;
}

}  // namespace SkinEngine
}  // namespace Nimbal
