#pragma once
// A file the host writes: its content goes to a temporary file in the same
// folder, which replaces the named file only when Commit succeeds. A file
// never committed leaves nothing behind, so a failed render leaves no
// half-written output and the old file, if any, as it was. All operations: [main].
//
// Temporary files are named ".NAME.plugin-host-PID-N.tmp". SIGINT, SIGTERM and
// SIGHUP remove those of the running process before it ends; those a killed
// process left are removed by the next one that writes NAME in that folder.

#include <string>

namespace Tools {
namespace PluginHostTool {

class COutputFile {
public:
  explicit COutputFile(const std::string& path);
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;
  // Removes the temporary file unless committed.
  ~COutputFile();

  // Creates the temporary file; false with the reason when the folder does not
  // take it.
  bool Open(std::string* error);
  // The temporary file's descriptor (-1 before Open), for writers that take one.
  int GetDescriptor() const { return m_fd; }
  const std::string& GetPath() const { return m_path; }
  const std::string& GetTemporaryPath() const { return m_temporary; }
  // Writes through a buffer of its own, emptied when it fills and by Commit.
  bool Write(const std::string& bytes, std::string* error);
  // Flushes to disk, closes and renames over the named file.
  bool Commit(std::string* error);

private:
  bool Flush(std::string* error);

  std::string m_path;
  std::string m_temporary;
  std::string m_buffer;
  int m_fd = -1;
  int m_slot = -1;
  bool m_committed = false;
};

// The whole file, refused when larger than maxBytes.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* content, std::string* error);

// Whether two paths name one file, however spelt: the same device and inode
// for files that exist (links followed), else the same resolved folder and name.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace PluginHostTool
}  // namespace Tools
