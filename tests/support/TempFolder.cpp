/*
 * Makes a test's folder with mkdtemp, deletes its tree with nftw, and reads and writes whole files
 * in binary mode.
 */
#include "support/TempFolder.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace NimbalTest {

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

CTempFolder::CTempFolder() {
  const char* root = getenv("TMPDIR");
  std::string pattern = std::string(root && root[0] ? root : "/tmp") + "/nimbal-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy.
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) {
    m_path = buffer.data();
  } else {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
  }
}

CTempFolder::~CTempFolder() {
  // FTW_DEPTH visits a folder after its contents, since remove() takes only empty folders;
  // FTW_PHYS keeps the walk from following symbolic links.
  if (!m_path.empty()) nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

bool RedirectUserPreferences() {
  // Being static, one folder serves repeated calls.
  static CTempFolder folder;
  setenv("XDG_CONFIG_HOME", folder.Join("preferences").c_str(), 1);
  return true;
}

}  // namespace NimbalTest
