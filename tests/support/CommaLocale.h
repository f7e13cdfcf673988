#pragma once
// Switches the process (C and C++ locales both) to a locale whose decimal
// separator is a comma, when one is installed, and back when it goes:
//
//   CCommaLocale locale;
//   if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";

#include <locale>
#include <string>

namespace NimbalTest {

class CCommaLocale {
public:
  CCommaLocale();
  ~CCommaLocale();
  CCommaLocale(const CCommaLocale&) = delete;
  CCommaLocale& operator=(const CCommaLocale&) = delete;

  bool IsActive() const { return m_active; }

private:
  std::string m_previousC;
  std::locale m_previousCpp;
  bool m_active;
};

}  // namespace NimbalTest
