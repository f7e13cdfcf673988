/*
 * Runs native file panels and hands the chosen path back as a C string. The base class collects
 * the settings and does the work around the modal run in Show, while each derived class creates
 * and releases its own panel and supplies RunModal. RunModal fetches the starting folder and file
 * name through GetInitialLocation, so settings must be made before Show.
 */
#include "Nimbal/GUI/Dialogs/FileDialog.h"

#include <cstring>

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace GUI {
namespace Dialogs {

namespace Native = Platform::Native;

CFileDialog::CFileDialog() : m_panel(nullptr), m_fileTypes(nullptr) {}

CFileDialog::~CFileDialog() {
  delete m_fileTypes;
  m_fileTypes = nullptr;
}

void CFileDialog::SetTitle(const char* title) { Native::SetPanelTitle(m_panel, title); }

void CFileDialog::AddFileType(const char*, const char* extension) {
  if (extension == nullptr) return;
  if (m_fileTypes == nullptr) {
    m_fileTypes = new std::vector<std::string>;
    m_fileTypes->reserve(3);
  }
  m_fileTypes->push_back(extension);
}

void CFileDialog::SetInitialPath(const char* path) {
  if (path == nullptr) {
    m_initialPath = "";
    return;
  }
  Nimbal::System::CFilePath normalized(path);
  // Leaves "/" as the one separator, which the split in GetInitialLocation relies on.
  normalized.Normalize();
  m_initialPath = normalized.GetString();
}

void CFileDialog::SetDefaultExtension(const char* extension) { m_defaultExtension = extension != nullptr ? extension : ""; }

void CFileDialog::GetInitialLocation(std::string& directory, std::string& file) const {
  directory = m_directory.GetString();
  file.clear();
  const std::string initial = m_initialPath.GetString();
  // A set m_directory wins over the initial path, and the file part then stays empty.
  if (!directory.empty() || initial.empty()) return;
  const size_t slash = initial.rfind('/');
  // "/Sets/Live/mix.txt" gives "/Sets/Live/" and "mix.txt"; a bare "mix.txt" gives an empty
  // folder; "/Sets/" gives an empty file name.
  directory = slash == std::string::npos ? std::string() : initial.substr(0, slash + 1);
  file = slash == std::string::npos ? initial : initial.substr(slash + 1);
}

bool CFileDialog::Show(IWidget*, char** path) {
  if (path == nullptr) return false;
  *path = nullptr;
  // Covers autoreleased objects made while the panel runs; the chosen name is in a std::string
  // before the pool is released.
  void* pool = OSXGUIUtils::CreateAutoreleasePool();
  // Lets the user browse into packages, which the panel otherwise shows as single files.
  Native::SetTreatsFilePackagesAsDirectories(m_panel, true);
  const bool confirmed = RunModal();
  if (confirmed) {
    std::string chosen = Native::PanelFilename(m_panel);
    // Only the file name decides whether the default extension is missing: a dot
    // in a folder name must not keep it off (the preset filter would hide the file).
    const size_t slash = chosen.rfind('/');
    const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    // With default extension "txt", "/Sets/v1.2/mix" becomes "/Sets/v1.2/mix.txt", while "mix.bak"
    // is kept, since any dot in the name counts as an extension.
    if (m_defaultExtension.GetLength() > 0 && name.find('.') == std::string::npos)
      chosen += std::string(".") + m_defaultExtension.GetString();
    *path = new char[chosen.size() + 1];
    // The extra byte is the terminating zero.
    std::memcpy(*path, chosen.c_str(), chosen.size() + 1);
  }
  OSXGUIUtils::ReleaseAutoreleasePool(pool);
  return confirmed;
}

CFileOpenDialog::CFileOpenDialog() { m_panel = Native::CreateOpenPanel(); }

CFileOpenDialog::~CFileOpenDialog() {
  Native::Release(m_panel);
  m_panel = nullptr;
}

bool CFileOpenDialog::RunModal() {
  std::string directory, file;
  GetInitialLocation(directory, file);
  return Native::RunPanelModal(m_panel, directory.c_str(), file.c_str(), m_fileTypes) == Native::kPanelOKButton;
}

CFileSaveDialog::CFileSaveDialog() { m_panel = Native::CreateSavePanel(); }

CFileSaveDialog::~CFileSaveDialog() {
  Native::Release(m_panel);
  m_panel = nullptr;
}

bool CFileSaveDialog::RunModal() {
  std::string directory, file;
  GetInitialLocation(directory, file);
  // The save panel takes its types as a property set before the run, so the run call gets null
  // where the open dialog passes the list.
  Native::SetAllowedFileTypes(m_panel, m_fileTypes);
  return Native::RunPanelModal(m_panel, directory.c_str(), file.c_str(), nullptr) == Native::kPanelOKButton;
}

}  // namespace Dialogs
}  // namespace GUI
}  // namespace Nimbal
