/*
 * Holds the state behind the file chooser: the current folder, its sorted entries, the selected
 * row, the typed name and the chosen path. Each change of folder goes through EnterFolder, which
 * replaces the entries and picks a new selection. Activate acts on the selected row and Confirm on
 * the typed name; either may enter a folder or set the chosen path, which the caller reads as the
 * sign to finish.
 */
#include "Platform/Native/FileChooserModel.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace Platform {
namespace Native {

namespace {

// Follows links, so a link to a folder is a folder; a broken link or a failed stat is not.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Without a trailing slash, but for the root itself.
std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// Types are given without a dot and compared regardless of case. The last dot counts, so
// "a.tar.gz" has type "gz"; a name whose only dot comes first has none.
bool MatchesFileTypes(const std::string& name, bool anyType, const std::vector<std::string>& types) {
  if (anyType) return true;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string extension = Lower(name.substr(dot + 1));
  for (const std::string& type : types)
    if (Lower(type) == extension) return true;
  return false;
}

// "/a/b/" gives "/a", "/a" gives "/", and the root is its own parent.
std::string ParentFolder(const std::string& folder) {
  const std::string trimmed = Trimmed(folder);
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return trimmed;
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// A folder that cannot be opened gives an empty list, without even "..". Names starting with a dot
// are skipped, so ".." is added by hand, except in the root.
std::vector<SFileEntry> ListFolder(const std::string& folder, bool anyType, const std::vector<std::string>& types) {
  std::vector<SFileEntry> folders, files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {};
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    // Links count as what they lead to.
    if (IsFolder(Join(folder, name)))
      folders.push_back(SFileEntry{name, true});
    else if (MatchesFileTypes(name, anyType, types))
      files.push_back(SFileEntry{name, false});
  }
  closedir(dir);
  // Byte order, so "Zoo" sorts before "apple".
  auto byName = [](const SFileEntry& a, const SFileEntry& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  std::vector<SFileEntry> entries;
  if (Trimmed(folder) != "/") entries.push_back(SFileEntry{"..", true});
  entries.insert(entries.end(), folders.begin(), folders.end());
  entries.insert(entries.end(), files.begin(), files.end());
  return entries;
}

// Starts in the given folder, else the working directory, else the root. Only saving starts with
// the proposed name typed in.
CFileChooserModel::CFileChooserModel(bool save, const std::string& directory, const std::string& file, bool anyType,
                                     std::vector<std::string> types)
    : m_save(save), m_anyType(anyType), m_types(std::move(types)), m_name(save ? file : std::string()) {
  std::string start = directory;
  if (start.empty() || !IsFolder(start)) {
    char* here = getcwd(nullptr, 0);
    start = here != nullptr ? here : "/";
    free(here);
  }
  if (!EnterFolder(start)) EnterFolder("/");
  // Opening, a proposed file is selected when it is there.
  if (!save && !file.empty()) Reselect(file);
}

// On failure nothing changes and the old folder stays shown.
bool CFileChooserModel::EnterFolder(const std::string& folder) {
  const std::string trimmed = Trimmed(folder);
  // Read permission is needed to list the folder, search permission to reach what is in it.
  if (!IsFolder(trimmed) || access(trimmed.c_str(), R_OK | X_OK) != 0) return false;
  const std::string previous = m_folder;
  m_folder = trimmed;
  m_entries = ListFolder(m_folder, m_anyType, m_types);
  // A provisional choice. Going from "/a/b" to "/a" then selects "b"; otherwise the first entry
  // after ".." is taken, if there is one.
  m_selected = m_entries.empty() ? -1 : 0;
  // Back up a level, the folder just left stays selected.
  if (!previous.empty() && ParentFolder(previous) == m_folder && previous != m_folder)
    Reselect(previous.substr(previous.rfind('/') + 1));
  else if (m_entries.size() > 1 && m_entries[0].name == "..")
    m_selected = 1;
  return true;
}

// Leaves the selection alone when no entry has the name.
void CFileChooserModel::Reselect(const std::string& name) {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].name == name) m_selected = int(i);
}

void CFileChooserModel::GoUp() { EnterFolder(ParentFolder(m_folder)); }

// Clamps to the list: with 5 entries, row 9 selects row 4. An empty list keeps -1.
void CFileChooserModel::Select(int row) {
  if (m_entries.empty()) return;
  m_selected = std::max(0, std::min(int(m_entries.size()) - 1, row));
}

void CFileChooserModel::MoveSelection(int delta) { Select(m_selected + delta); }

void CFileChooserModel::Type(const std::string& text) { m_name += text; }
void CFileChooserModel::SetName(const std::string& name) { m_name = name; }

void CFileChooserModel::Erase() {
  if (m_name.empty()) {
    GoUp();
    return;
  }
  // The last character, with its continuation bytes.
  while (!m_name.empty()) {
    const unsigned char last = static_cast<unsigned char>(m_name.back());
    m_name.pop_back();
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For C3 A9 the loop drops A9, goes on,
    // drops C3 and stops.
    if ((last & 0xC0) != 0x80) break;
  }
}

void CFileChooserModel::Activate() {
  if (m_selected < 0) return;
  // A copy, because EnterFolder replaces m_entries.
  const SFileEntry entry = m_entries[size_t(m_selected)];
  if (entry.name == "..") {
    GoUp();
  } else if (entry.folder) {
    EnterFolder(Join(m_folder, entry.name));
  } else if (m_save) {
    m_name = entry.name;  // taken, not yet chosen: saving over a file is confirmed apart
  } else {
    m_chosen = Join(m_folder, entry.name);
  }
}

void CFileChooserModel::Confirm() {
  if (m_name.empty()) {
    if (!m_save) Activate();
    return;
  }
  // A name starting with a slash is a full path; any other is taken from the current folder.
  const std::string path = m_name[0] == '/' ? m_name : Join(m_folder, m_name);
  if (IsFolder(path)) {
    // The name is cleared only once the folder is entered, so a refused one stays for editing.
    if (EnterFolder(path)) m_name.clear();
    return;
  }
  // Opening takes an existing file of the accepted types only.
  if (!m_save) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !MatchesFileTypes(path, m_anyType, m_types)) return;
  }
  m_chosen = path;
}

}  // namespace Native
}  // namespace Platform
