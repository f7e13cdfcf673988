#pragma once
// Switches the process to a locale whose decimal separator is a comma (such as
// de_DE.UTF-8) for the life of the object, to show that numbers stay in the "C"
// format whatever locale the host sets. Restores the previous locale.

#include <string>

namespace NimbalTest {

class CScopedCommaLocale {
public:
  CScopedCommaLocale();
  CScopedCommaLocale(const CScopedCommaLocale&) = delete;
  CScopedCommaLocale& operator=(const CScopedCommaLocale&) = delete;
  ~CScopedCommaLocale();

  // False when no such locale is installed (the process locale is unchanged).
  bool IsActive() const { return m_active; }

private:
  std::string m_previous;
  bool m_active;
};

}  // namespace NimbalTest
