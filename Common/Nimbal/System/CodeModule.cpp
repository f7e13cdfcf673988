#include "Nimbal/System/CodeModule.h"

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace System {

namespace {

// The canonical form of `path` as a new[] text; the path itself when it cannot
// be resolved.
char* CanonicalCopy(const char* path) {
  char* resolved = realpath(path, nullptr);
  if (!resolved) return Core::DuplicateText(path);
  char* copy = Core::DuplicateText(resolved);
  free(resolved);
  return copy;
}

// Loader information about the image containing `address`; `isMain` tells
// whether that image is the executable, whose recorded name is only argv[0].
bool QueryLoader(const void* address, Dl_info& info, bool& isMain) {
  if (!address) return false;
  struct link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return false;
  isMain = map && map->l_name && map->l_name[0] == '\0';
  return true;
}

// Lies in the image that holds this framework.
const char s_anchor = 0;

}  // namespace

CCodeModule CCodeModule::GetModuleOf(const void* address) {
  if (!address) address = &s_anchor;
  Dl_info info;
  bool isMain = false;
  return CCodeModule(QueryLoader(address, info, isMain) ? info.dli_fbase : nullptr);
}

CCodeModule::CCodeModule(const void* base) : m_base(base), m_path(nullptr) {
  Dl_info info;
  bool isMain = false;
  if (QueryLoader(base, info, isMain)) {
    m_base = info.dli_fbase;
    if (isMain) {
      m_path = GetExecutablePath();
    } else if (info.dli_fname && info.dli_fname[0]) {
      m_path = CanonicalCopy(info.dli_fname);
    }
  } else {
    m_path = GetExecutablePath();
  }
}

CCodeModule::CCodeModule(const CCodeModule& other) : m_base(other.m_base), m_path(Core::DuplicateText(other.m_path)) {}

CCodeModule::CCodeModule(CCodeModule&& other) noexcept : m_base(other.m_base), m_path(other.m_path) {
  other.m_path = nullptr;
}

CCodeModule& CCodeModule::operator=(const CCodeModule& other) {
  if (this != &other) {
    char* path = Core::DuplicateText(other.m_path);
    delete[] m_path;
    m_path = path;
    m_base = other.m_base;
  }
  return *this;
}

CCodeModule& CCodeModule::operator=(CCodeModule&& other) noexcept {
  if (this != &other) {
    delete[] m_path;
    m_path = other.m_path;
    m_base = other.m_base;
    other.m_path = nullptr;
  }
  return *this;
}

CCodeModule::~CCodeModule() { delete[] m_path; }

const char* CCodeModule::GetFileName() const {
  if (!m_path) return "";
  const char* slash = strrchr(m_path, '/');
  return slash ? slash + 1 : m_path;
}

char* CCodeModule::GetExecutablePath() { return ReadSymbolicLink("/proc/self/exe"); }

char* CCodeModule::ReadSymbolicLink(const char* path) {
  if (!path) return nullptr;
  // A link's length cannot be asked beforehand (the process file system reports
  // none): grow the buffer until the whole target fits.
  for (size_t size = 256; size <= (size_t(1) << 20); size *= 2) {
    char* buffer = new char[size];
    ssize_t length = readlink(path, buffer, size);
    if (length < 0) {
      delete[] buffer;
      return nullptr;
    }
    if (size_t(length) < size) {
      buffer[length] = '\0';
      return buffer;
    }
    delete[] buffer;
  }
  return nullptr;
}

}  // namespace System
}  // namespace Nimbal
