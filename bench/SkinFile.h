#pragma once
// A skin file with the given text in a temporary folder, removed with the
// object: the skin benchmarks open real files, as the editor does.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class CSkinFile {
public:
  explicit CSkinFile(const std::string& text) {
    char folder[] = "/tmp/nimbal-bench-XXXXXX";
    if (mkdtemp(folder)) m_folder = folder;
    m_path = m_folder + "/skin.xml";
    if (FILE* file = std::fopen(m_path.c_str(), "w")) {
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
  }
  ~CSkinFile() {
    std::remove(m_path.c_str());
    rmdir(m_folder.c_str());
  }
  CSkinFile(const CSkinFile&) = delete;
  CSkinFile& operator=(const CSkinFile&) = delete;
  const char* Path() const { return m_path.c_str(); }

private:
  std::string m_folder;
  std::string m_path;
};
