/*
 * Writes output through a temporary file beside its destination, and offers the file checks and
 * whole-file reading that go with it. Open clears leftovers of dead processes, creates the
 * temporary and registers its path in a process-wide table; Write collects bytes that Flush passes
 * on, and Commit renames the finished file into place. The signal handler reads the same table to
 * remove what is still pending, so creation and registration happen with the stop signals blocked.
 * Without a successful Commit, the destructor removes the temporary.
 */
#include "Tools/PluginHostTool/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace {

std::string Reason(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

const char kTemporaryMark[] = ".plugin-host-";
const size_t kBufferBytes = 64u << 10;

// The temporary files of this process, for the signal handler: a slot's path
// is complete before it is marked used, and unmarked before it changes.
const int kSlots = 16;
// Fixed storage lets the signal handler read paths without allocating or taking a lock, neither of
// which is permitted there.
char g_temporaries[kSlots][PATH_MAX];
std::atomic<bool> g_used[kSlots];

void RemoveTemporaries(int signal) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_used[slot].load(std::memory_order_acquire)) unlink(g_temporaries[slot]);
  }
  // Ends the process as the signal would have.
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  // The signal is blocked while its own handler runs, so this one stays pending and ends the
  // process once the handler returns.
  raise(signal);
}

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the stop signals while it lives, so that a temporary file is never
// created without being registered.
class CStopSignalsBlocked {
public:
  CStopSignalsBlocked() {
    static bool s_installed = false;
    if (!s_installed) {
      s_installed = true;
      struct sigaction action;
      std::memset(&action, 0, sizeof(action));
      action.sa_handler = &RemoveTemporaries;
      sigemptyset(&action.sa_mask);
      for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
    }
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) sigaddset(&set, signal);
    // The previous mask is kept so that the destructor restores it, leaving signals the caller had
    // already blocked as they were.
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
  }
  ~CStopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
  CStopSignalsBlocked(const CStopSignalsBlocked&) = delete;
  CStopSignalsBlocked& operator=(const CStopSignalsBlocked&) = delete;

private:
  sigset_t m_previous;
};

// Returns the slot taken, or -1 when the path does not fit or all 16 slots are in use; Unregister
// ignores -1.
int Register(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_used[slot].load(std::memory_order_acquire)) continue;
    std::memcpy(g_temporaries[slot], path.c_str(), path.size() + 1);
    g_used[slot].store(true, std::memory_order_release);
    return slot;
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) g_used[slot].store(false, std::memory_order_release);
}

// Removes the temporary files for `base` in `folder` whose process is gone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + base + kTemporaryMark;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length test keeps the prefix and the ".tmp" ending from overlapping. For base "a.wav",
    // ".a.wav.plugin-host-123-0.tmp" leaves the tail "123-0.tmp", hence process 123.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 4 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    const std::string tail = name.substr(prefix.size());
    int64_t pid = 0;
    // Zero and negative ids would make kill address process groups, and larger ones would not
    // survive the cast. This process's own files may still be in use.
    if (!ParseInteger(tail.substr(0, tail.find('-')), &pid) || pid <= 0 || pid > INT_MAX || pid == getpid()) continue;
    // Signal 0 only probes. A process that exists but may not be signalled gives EPERM, so its
    // file stays.
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) unlink((folder + name).c_str());
  }
  closedir(dir);
}

// Resolves only the folder, so it also works for a file that does not exist yet; when the folder
// cannot be resolved, the path comes back as given.
std::string ResolvedPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = std::string(real) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::free(real);
  return resolved;
}

}  // namespace

COutputFile::COutputFile(const std::string& path) : m_path(path) {}

COutputFile::~COutputFile() {
  if (m_fd >= 0) close(m_fd);
  // Unlinking comes before unregistering, so a stop signal between the two still finds the path.
  if (!m_committed && !m_temporary.empty()) unlink(m_temporary.c_str());
  Unregister(m_slot);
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
  // The same 100-byte cut is used in the temporary's name below; if the two differed, leftovers of
  // long names would not be found.
  RemoveStaleTemporaries(folder, base.substr(0, 100));
  CStopSignalsBlocked blocked;
  static std::atomic<unsigned> s_counter{0};
  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    m_temporary = folder + "." + base.substr(0, 100) + kTemporaryMark + std::to_string(getpid()) + "-" +
                  std::to_string(s_counter++) + ".tmp";
    m_fd = open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name already taken is retried with the next counter value; other errors would only repeat.
    if (m_fd < 0 && errno != EEXIST) break;
  }
  if (m_fd < 0) {
    // Saved first, since later calls may change errno. The emptied path tells the destructor there
    // is nothing to unlink.
    int failure = errno;
    m_temporary.clear();
    *error = Reason("cannot write beside", m_path, failure);
    return false;
  }
  m_slot = Register(m_temporary);
  return true;
}

bool COutputFile::Write(const std::string& bytes, std::string* error) {
  m_buffer += bytes;
  return m_buffer.size() < kBufferBytes || Flush(error);
}

bool COutputFile::Flush(std::string* error) {
  for (size_t written = 0; written < m_buffer.size();) {
    ssize_t count = write(m_fd, m_buffer.data() + written, m_buffer.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      *error = Reason("cannot write", m_path, errno);
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    written += size_t(count);
  }
  m_buffer.clear();
  return true;
}

bool COutputFile::Commit(std::string* error) {
  if (m_fd < 0) {
    *error = "\"" + m_path + "\" was never opened";
    return false;
  }
  if (!Flush(error)) return false;
  // Data reaches the disk before the rename, so the final name does not come to stand for
  // unwritten content. The first failure is the one reported.
  int failure = fsync(m_fd) != 0 ? errno : 0;
  if (close(m_fd) != 0 && !failure) failure = errno;
  // Cleared even when close failed, so the destructor does not close the descriptor again.
  m_fd = -1;
  if (!failure && rename(m_temporary.c_str(), m_path.c_str()) != 0) failure = errno;
  if (failure) {
    *error = Reason("cannot finish", m_path, failure);
    return false;
  }
  m_committed = true;
  Unregister(m_slot);
  m_slot = -1;
  return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // If just one exists they differ; if neither does, "out.wav" and "./out.wav" both resolve to the
  // current folder plus "out.wav" and match.
  return firstExists == secondExists && ResolvedPath(a) == ResolvedPath(b);
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* content, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = Reason("cannot read", path, errno);
    return false;
  }
  // Checked before opening, because opening a pipe could block.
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
  // The caller's string changes only here, after a complete read.
  content->swap(bytes);
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
