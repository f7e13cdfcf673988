/*
 * Looks for an absolute path in three places in turn and returns the first hit as a fresh heap
 * copy, so the caller never holds a pointer into the environment or the password buffer.
 */
#include "Nimbal/System/UserFolders.h"

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace Nimbal {
namespace System {

namespace {

// Copying b + 1 bytes brings the terminator along; an empty second text makes this a plain copy.
char* Join(const char* first, const char* second) {
  size_t a = strlen(first);
  size_t b = strlen(second);
  char* text = new char[a + b + 1];
  memcpy(text, first, a);
  memcpy(text + a, second, b + 1);
  return text;
}

}  // namespace

void GetUserPreferencesFolder(char** path) {
  if (!path) return;
  *path = nullptr;
  // Relative values are to be ignored, as the desktop's base-directory rules say.
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    *path = Join(config, "");
    return;
  }
  const char* home = getenv("HOME");
  if (home && home[0] == '/') {
    *path = Join(home, "/.config");
    return;
  }
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it knows no limit. The buffer holds the strings that entry points to,
  // so it must outlive the Join below.
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    *path = Join(found->pw_dir, "/.config");
  }
}

}  // namespace System
}  // namespace Nimbal
