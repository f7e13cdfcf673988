#pragma once
// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes.

#include <string>

namespace NimbalTest {

class CTempFolder {
public:
  CTempFolder();
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::string& GetPath() const { return m_path; }
  // The folder's path joined with `name`.
  std::string Join(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

// A whole file as bytes ("" when it cannot be read), and a file made of text.
std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, const std::string& text);

// Points the user's preferences folder (XDG_CONFIG_HOME) at a temporary folder
// that lives as long as the program, so that the plug-in instances a test
// creates never write below the real home folder. Call it before the first
// instance (a static initialiser of the test file will do); always true.
bool RedirectUserPreferences();

}  // namespace NimbalTest
