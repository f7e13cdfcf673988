#pragma once
// What the layer's own file chooser shows and answers, apart from drawing:
// the folder, its entries (".." first unless at the root, then the folders,
// then the files of the accepted types, each group by name; names starting
// with "." are hidden), the selected row, the name typed (saving: the file's
// name; either way a path, absolute or from the folder shown, may be typed),
// and the path chosen. The chooser window (FileChooser.h) drives it from its keys
// and clicks; tests drive it directly. [main]

#include <string>
#include <vector>

#include "Platform/Native/Export.h"

namespace Platform {
namespace Native {

struct SFileEntry {
  std::string name;
  bool folder = false;
};

// Whether the file name's extension is one of `types` (without the dot,
// compared without case); any name matches when anyType.
NATIVE_API bool MatchesFileTypes(const std::string& name, bool anyType, const std::vector<std::string>& types);
// The folder above (the root stays the root).
NATIVE_API std::string ParentFolder(const std::string& folder);
// The folder's entries as the chooser lists them; empty (not even "..") when
// the folder cannot be read.
NATIVE_API std::vector<SFileEntry> ListFolder(const std::string& folder, bool anyType, const std::vector<std::string>& types);

class NATIVE_API CFileChooserModel {
public:
  // An open chooser lists the accepted types and chooses an existing file; a
  // save chooser takes a typed name (proposed: `file`) in the folder shown.
  // The start folder is `directory` when it is one, else the current folder.
  CFileChooserModel(bool save, const std::string& directory, const std::string& file, bool anyType,
                    std::vector<std::string> types);

  const std::string& Folder() const { return m_folder; }
  const std::vector<SFileEntry>& Entries() const { return m_entries; }
  int Selected() const { return m_selected; }  // -1 when the folder shows nothing
  const std::string& Name() const { return m_name; }
  bool IsSave() const { return m_save; }
  // The path chosen; empty until the chooser is done.
  const std::string& Chosen() const { return m_chosen; }

  bool EnterFolder(const std::string& folder);  // false (nothing changes) when it cannot be listed
  void GoUp();
  void Select(int row);  // clamped to the rows
  void MoveSelection(int delta);
  void Type(const std::string& text);  // added to the name
  void SetName(const std::string& name);
  void Erase();  // the name's last character; up a folder when the name is empty
  // The selected row activated (Return, a double click): ".." goes up, a
  // folder is entered, a file is chosen (saving: its name is only taken into
  // the name, so that writing over it takes an Ok of its own).
  void Activate();
  // Ok: the typed name (in the folder shown, unless absolute) is chosen;
  // a folder's name enters it; opening, only an existing file of the accepted
  // types is chosen, and without a typed name Ok activates the selected row.
  // Saving without a name does nothing.
  void Confirm();

private:
  void Reselect(const std::string& name);

  bool m_save;
  bool m_anyType;
  std::vector<std::string> m_types;
  std::string m_folder;
  std::vector<SFileEntry> m_entries;
  int m_selected = -1;
  std::string m_name;
  std::string m_chosen;
};

}  // namespace Native
}  // namespace Platform
