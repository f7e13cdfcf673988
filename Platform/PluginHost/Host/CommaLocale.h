#pragma once
// Switches the process (C and C++ locales both) to a locale whose decimal
// separator is a comma, when one is installed, and back when it goes; hosts use
// it to show that a plug-in's stored texts do not follow the process locale:
//
//   PluginHost::Host::CCommaLocale locale;
//   if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";

#include <locale>
#include <string>

namespace PluginHost {
namespace Host {

class CCommaLocale {
public:
  CCommaLocale();
  ~CCommaLocale();
  CCommaLocale(const CCommaLocale&) = delete;
  CCommaLocale& operator=(const CCommaLocale&) = delete;

  bool IsActive() const { return m_active; }
  // The locale switched to ("" when none).
  const std::string& GetName() const { return m_name; }

private:
  std::string m_previousC;
  std::locale m_previousCpp;
  bool m_active;
  std::string m_name;
};

}  // namespace Host
}  // namespace PluginHost
