/*
 * Checks two platform services: the lookup of the user's preferences folder and the absolute
 * clock. The folder tests steer the lookup through XDG_CONFIG_HOME and HOME, and CEnvironment
 * makes those changes so that the process gets its old environment back when the scope ends. The
 * clock test expects a 1/1 timebase, readings that do not decrease, and a sleep that shows up as
 * nanoseconds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "Nimbal/System/AbsoluteTime.h"
#include "Nimbal/System/UserFolders.h"

using namespace Nimbal::System;

namespace {

// Sets or clears environment variables for one test and puts them back after.
class CEnvironment {
public:
  ~CEnvironment() {
    // Undone newest first, so that if a name was set twice its oldest value is written last and
    // wins.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->wasSet) setenv(it->name.c_str(), it->value.c_str(), 1);
      else unsetenv(it->name.c_str());
    }
  }
  void Set(const char* name, const char* value) {
    Save(name);
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }

private:
  struct Saved {
    std::string name, value;
    bool wasSet;
  };
  void Save(const char* name) {
    const char* old = getenv(name);
    // wasSet keeps an unset variable apart from an empty one, as both save an empty string.
    m_saved.push_back(Saved{name, old ? old : "", old != nullptr});
  }
  std::vector<Saved> m_saved;
};

std::string PreferencesFolder() {
  // Starts as a non-null junk pointer, so the function has to write the result itself, even when
  // the answer is null.
  char* path = reinterpret_cast<char*>(1);
  GetUserPreferencesFolder(&path);
  std::string result = path ? path : "<null>";
  delete[] path;
  return result;
}

}  // namespace

TEST(PlatformStandIns, PreferencesFolderFollowsTheDesktopConfigFolder) {
  struct Case {
    const char* config;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/cfg/here", "/home/u", "/cfg/here"},
      {nullptr, "/home/u", "/home/u/.config"},
      {"", "/home/u", "/home/u/.config"},
      // A relative config folder is ignored.
      {"relative/cfg", "/home/u", "/home/u/.config"},
  };
  for (const Case& c : cases) {
    // Scoped to the loop body, so one case's variables are restored before the next begins.
    CEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", c.config);
    environment.Set("HOME", c.home);
    EXPECT_EQ(c.expected, PreferencesFolder()) << (c.config ? c.config : "(unset)");
  }
}

TEST(PlatformStandIns, PreferencesFolderWithoutHomeComesFromTheUserDatabase) {
  CEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", nullptr);
  environment.Set("HOME", nullptr);
  std::string folder = PreferencesFolder();
  // Whatever the account, the answer is a null or an absolute ".config" folder.
  if (folder != "<null>") {
    EXPECT_EQ('/', folder[0]);
    EXPECT_EQ("/.config", folder.substr(folder.size() - 8));
  }
}

TEST(PlatformStandIns, AbsoluteTimeIsMonotonicNanoseconds) {
  CTimebase timebase = GetAbsoluteTimebase();
  EXPECT_EQ(1u, timebase.numerator);
  EXPECT_EQ(1u, timebase.denominator);
  uint64_t previous = GetAbsoluteTime();
  for (int i = 0; i < 1000; ++i) {
    uint64_t now = GetAbsoluteTime();
    ASSERT_GE(now, previous);
    previous = now;
  }
  struct timespec pause = {0, 2000000};  // 2 ms
  uint64_t before = GetAbsoluteTime();
  nanosleep(&pause, nullptr);
  // Only a lower bound, since a sleep may last longer than asked.
  EXPECT_GE(GetAbsoluteTime() - before, 2000000u);
}
