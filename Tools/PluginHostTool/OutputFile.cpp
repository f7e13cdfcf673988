#include "Tools/PluginHostTool/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Tools {
namespace PluginHostTool {

namespace {

std::string Reason(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

COutputFile::COutputFile(const std::string& path) : m_path(path) {}

COutputFile::~COutputFile() {
  if (m_fd >= 0) close(m_fd);
  if (!m_committed && !m_temporary.empty()) unlink(m_temporary.c_str());
}

bool COutputFile::Open(std::string* error) {
  struct stat info;
  if (stat(m_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    *error = "\"" + m_path + "\" exists and is not a regular file";
    return false;
  }
  const size_t slash = m_path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
  static std::atomic<unsigned> s_counter{0};
  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    m_temporary = folder + "." + base.substr(0, 100) + "." + std::to_string(getpid()) + "-" +
                  std::to_string(s_counter++) + ".tmp";
    m_fd = open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0 && errno != EEXIST) break;
  }
  if (m_fd < 0) {
    int failure = errno;
    m_temporary.clear();
    *error = Reason("cannot write beside", m_path, failure);
    return false;
  }
  return true;
}

bool COutputFile::Write(const std::string& bytes, std::string* error) {
  for (size_t written = 0; written < bytes.size();) {
    ssize_t count = write(m_fd, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      *error = Reason("cannot write", m_path, errno);
      return false;
    }
    written += size_t(count);
  }
  return true;
}

bool COutputFile::Commit(std::string* error) {
  if (m_fd < 0) {
    *error = "\"" + m_path + "\" was never opened";
    return false;
  }
  int failure = fsync(m_fd) != 0 ? errno : 0;
  if (close(m_fd) != 0 && !failure) failure = errno;
  m_fd = -1;
  if (!failure && rename(m_temporary.c_str(), m_path.c_str()) != 0) failure = errno;
  if (failure) {
    *error = Reason("cannot finish", m_path, failure);
    return false;
  }
  m_committed = true;
  return true;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* content, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = Reason("cannot read", path, errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = "\"" + path + "\" is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = Reason("cannot read", path, errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > maxBytes) {
    *error = "\"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  in.seekg(0, std::ios::beg);
  std::string bytes(size_t(size), '\0');
  if (size > 0 && !in.read(&bytes[0], size)) {
    *error = "cannot read \"" + path + "\"";
    return false;
  }
  content->swap(bytes);
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
