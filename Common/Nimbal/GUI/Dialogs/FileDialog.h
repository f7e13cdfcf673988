#pragma once
// Modal dialogs choosing a file to open or a name to save under. Build one,
// set it up, Show it, take the path, destroy it. The panel exists for the
// dialog's whole life; it is application-modal. [main] throughout.

#include <string>
#include <vector>

#include "Nimbal/Core/CharString.h"
#include "Platform/Native/SavePanel.h"

namespace Nimbal {
namespace GUI {

class IWidget;

namespace Dialogs {

class CFileDialog {
public:
  CFileDialog();
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;
  virtual ~CFileDialog();

  void SetTitle(const char* title);
  // The description is not shown on this platform; a null extension adds nothing.
  void AddFileType(const char* description, const char* extension);
  // Null clears it; "\" becomes "/" and runs of "/" become one.
  void SetInitialPath(const char* path);
  void SetDefaultExtension(const char* extension);  // without the dot
  // True with *path a new[] string the caller frees; false (cancelled) with *path null.
  bool Show(IWidget* parent, char** path);

protected:
  virtual bool RunModal() = 0;
  // The folder (up to and including the last "/") and the file part of the initial path.
  void GetInitialLocation(std::string& directory, std::string& file) const;

  Platform::Native::CSavePanel* m_panel;
  std::vector<std::string>* m_fileTypes;  // null until the first type: any file
  Nimbal::Core::CCharString m_directory;
  Nimbal::Core::CCharString m_initialPath;
  Nimbal::Core::CCharString m_defaultExtension;
};

class CFileOpenDialog : public CFileDialog {
public:
  CFileOpenDialog();
  ~CFileOpenDialog() override;

protected:
  bool RunModal() override;
};

class CFileSaveDialog : public CFileDialog {
public:
  CFileSaveDialog();
  ~CFileSaveDialog() override;

protected:
  bool RunModal() override;
};

}  // namespace Dialogs
}  // namespace GUI
}  // namespace Nimbal
