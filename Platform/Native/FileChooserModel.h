#pragma once
// What the layer's own file chooser shows and answers, apart from drawing:
// the folder, its entries (".." first unless at the root, then the folders,
// then the files of the accepted types, each group by name; names starting
// with "." are hidden), the selected row, the name typed when saving, and the
// path chosen. The chooser window (FileChooser.h) drives it from its keys
// and clicks; tests drive it directly. [main]

#include <string>
#include <vector>

namespace Platform {
namespace Native {

struct SFileEntry {
  std::string name;
  bool folder = false;
};

// Whether the file name's extension is one of `types` (without the dot,
// compared without case); any name matches when anyType.
bool MatchesFileTypes(const std::string& name, bool anyType, const std::vector<std::string>& types);
// The folder above (the root stays the root).
std::string ParentFolder(const std::string& folder);
// The folder's entries as the chooser lists them; empty (not even "..") when
// the folder cannot be read.
std::vector<SFileEntry> ListFolder(const std::string& folder, bool anyType, const std::vector<std::string>& types);

class CFileChooserModel {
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
  void Type(const std::string& text);  // added to the name (save only)
  void Erase();  // the name's last character; up a folder when the name is empty or when opening
  // The selected row activated (Return, a double click): ".." goes up, a
  // folder is entered, a file is chosen (saving: its name is only taken into
  // the name, so that writing over it takes an Ok of its own).
  void Activate();
  // Ok: opening, as Activate; saving, the typed name in the folder shown is
  // chosen (a name of a folder there enters it; an empty name does nothing).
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
