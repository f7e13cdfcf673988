/*
 * Builds paths from the file values of skin attributes and picks the file variant that fits a list
 * of name parts. Attribute values go through ResolvePath, which joins them to the root folder and
 * has IsContained check the result; the searching methods then insert suffixes and also ask
 * FileExists. Both caches are keyed by the path text, so a folder change drops the containment
 * answers, while ClearFileExistsCache drops both kinds.
 */
#include "Nimbal/SkinEngine/SkinFileAttributes.h"

#include <memory>

#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

using Containers::IConstNamedAttributes;
using Core::CCharString;
using System::CFilePath;

// Joins the parts from first up to, but not including, end. An empty range gives an empty text and
// not null, which FindExistingFileAttribute relies on when it tests suffix[0].
char* JoinParts(const CSkinFileAttributes::CNameParts& parts, int first, int end) {
  CCharString joined("");
  for (int i = first; i < end; ++i) joined += parts[i];
  return joined.Duplicate();
}

// A state's file is named by the suffix before the extension; a file name
// without one has no such variants (appending would not name a variant either,
// and taking the name itself would make an image its own mask or state).
bool HasExtension(const CFilePath& path) {
  std::unique_ptr<char[]> extension(path.GetExtension());
  return extension[0] != '\0';
}

}  // namespace

CSkinFileAttributes::CSkinFileAttributes(Core::IMessageLog* log) : m_log(log) { m_fileExists.reserve(100); }

namespace {

// The folder's real path, or empty when it has none.
CCharString RealFolder(const CCharString& folder) {
  if (folder.GetLength() == 0) return CCharString();
  CFilePath real(folder.GetString());
  return real.ResolveLinks() ? CCharString(real.GetString()) : CCharString();
}

}  // namespace

void CSkinFileAttributes::SetRootFolder(const char* folder) {
  m_rootFolder = folder;
  m_realRootFolder = RealFolder(m_rootFolder);
  // Containment answers depend on both folders, so those for the old folder must go; whether a
  // file exists does not depend on them and stays cached.
  m_contained.clear();
}

void CSkinFileAttributes::SetDataFolder(const char* folder) {
  m_dataFolder = folder;
  // "/a/data" becomes "/a/data/". An empty folder stays empty, so IsContained goes on skipping it.
  if (m_dataFolder.GetLength() > 0 && m_dataFolder.GetString()[m_dataFolder.GetLength() - 1] != '/') m_dataFolder += "/";
  m_realDataFolder = RealFolder(m_dataFolder);
  m_contained.clear();
}

bool CSkinFileAttributes::IsContained(const char* path) {
  CCharString key(path);
  auto found = m_contained.find(key);
  if (found != m_contained.end()) return found->second;
  CFilePath folded(path);
  folded.RemoveDotSegments();
  // The text comparison comes first, so links are followed only for paths that already look
  // inside.
  bool inside = (m_rootFolder.GetLength() > 0 && folded.IsInside(m_rootFolder.GetString())) ||
                (m_dataFolder.GetLength() > 0 && folded.IsInside(m_dataFolder.GetString()));
  if (inside) {
    // Again as the file system sees it, so that a link cannot lead outside.
    CFilePath real(folded.GetString());
    // A path whose links cannot be resolved counts as outside. The real path may lie in either
    // folder, not necessarily in the one that matched as text.
    inside = real.ResolveLinks() &&
             ((m_realRootFolder.GetLength() > 0 && real.IsInside(m_realRootFolder.GetString())) ||
              (m_realDataFolder.GetLength() > 0 && real.IsInside(m_realDataFolder.GetString())));
  }
  m_contained.emplace(std::move(key), inside);
  return inside;
}

char* CSkinFileAttributes::Refuse(const char* value) {
  CCharString text(value);
  text += ": this path leads outside the skin's folder and is refused";
  m_log->Log(Core::IMessageLog::kError, text.GetString(), 0);
  return nullptr;
}

bool CSkinFileAttributes::FileExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  CCharString key(path);
  auto found = m_fileExists.find(key);
  if (found != m_fileExists.end()) return found->second;
  // Only a file will do: a folder would go to the XML reader or image decoder.
  const bool exists = CFilePath::IsFile(path);
  // A negative answer is kept as well, so a file created later is noticed only after
  // ClearFileExistsCache.
  m_fileExists.emplace(std::move(key), exists);
  return exists;
}

void CSkinFileAttributes::ClearFileExistsCache() {
  m_fileExists.clear();
  m_contained.clear();
}

char* CSkinFileAttributes::ResolvePath(const char* value) {
  CFilePath path(m_rootFolder.GetString());
  path.Append("/");
  path.Append(value);
  path.Normalize();
  CFilePath folded(path.GetString());
  // With the root "/skin", the value "img/../b.png" ends as "/skin/b.png". The folded text is both
  // what gets checked and what is returned.
  folded.RemoveDotSegments();
  if (!IsContained(folded.GetString())) return Refuse(value);
  return folded.Detach();
}

char* CSkinFileAttributes::ResolveAttribute(const IConstNamedAttributes& attributes, const char* name) {
  const char* value = attributes.GetAttribute(name);
  return value ? ResolvePath(value) : nullptr;
}

char* CSkinFileAttributes::GetFileAttribute(const IConstNamedAttributes& attributes, const char* name,
                                            const char* nameSuffix, const char* fileSuffix) {
  CCharString fullName(name);
  fullName += nameSuffix;
  // The attribute with the full name wins as it is written: no suffix is inserted, and there is no
  // fallback to the base attribute if its path is refused.
  if (attributes.GetAttribute(fullName.GetString())) return ResolveAttribute(attributes, fullName.GetString());
  char* base = ResolveAttribute(attributes, name);
  if (base == nullptr) return nullptr;
  CFilePath path;
  path.Attach(base);
  if (HasExtension(path)) path.InsertBeforeExtension(fileSuffix);
  // The name has changed since ResolvePath checked it, and the variant may be a link even if the
  // base file is none, so it is checked again.
  if (!IsContained(path.GetString())) return Refuse(path.GetString());
  return path.Detach();
}

char* CSkinFileAttributes::GetJoinedFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  std::unique_ptr<char[]> name(JoinParts(parts, 0, parts.GetCount()));
  return ResolveAttribute(attributes, name.get());
}

char* CSkinFileAttributes::FindExistingFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  const int count = parts.GetCount();
  // For the parts "image", "_hover", "_on" this tries attribute image_hover_on as it is, then
  // image_hover with "_on" inserted, then image with "_hover_on" inserted, which turns knob.png
  // into knob_hover_on.png.
  for (int k = count - 1; k >= 0; --k) {
    std::unique_ptr<char[]> name(JoinParts(parts, 0, k + 1));
    if (attributes.GetAttribute(name.get()) == nullptr) continue;
    char* resolved = ResolveAttribute(attributes, name.get());
    if (resolved == nullptr) continue;
    CFilePath path;
    path.Attach(resolved);
    std::unique_ptr<char[]> suffix(JoinParts(parts, k + 1, count));
    if (suffix[0] != '\0') {
      if (!HasExtension(path)) continue;
      path.InsertBeforeExtension(suffix.get());
    }
    // A variant that lies outside or does not exist is passed over without a message, and the
    // search goes on with a shorter attribute name.
    if (IsContained(path.GetString()) && FileExists(path.GetString())) return path.Detach();
  }
  return nullptr;
}

char* CSkinFileAttributes::GetFirstFileAttribute(const IConstNamedAttributes& attributes, const CNameParts& parts) {
  std::unique_ptr<char[]> joined(JoinParts(parts, 0, parts.GetCount()));
  if (attributes.GetAttribute(joined.get())) return ResolveAttribute(attributes, joined.get());
  // Dropping parts from the end gives up the most specific state first: "image", "_hover", "_on"
  // is searched in full, then as "image", "_hover", and at last as "image" alone.
  for (int n = parts.GetCount(); n >= 1; --n) {
    CNameParts first;
    first.Resize(n);
    for (int i = 0; i < n; ++i) first[i] = parts[i];
    if (char* found = FindExistingFileAttribute(attributes, first)) return found;
  }
  return nullptr;
}

char* CSkinFileAttributes::GetFirstFileAttributeWithSuffixes(const IConstNamedAttributes& attributes,
                                                             const CNameParts& names, const CNameParts& suffixes) {
  const int nameCount = names.GetCount();
  const int suffixCount = suffixes.GetCount();
  CCharString full("");
  for (int i = 0; i < nameCount; ++i) full += names[i];
  for (int i = 0; i < suffixCount; ++i) full += suffixes[i];
  if (attributes.GetAttribute(full.GetString())) return ResolveAttribute(attributes, full.GetString());
  for (int n = nameCount; n >= 1; --n) {
    // Leading suffixes are dropped before names are. Names "image", "_a" with suffixes "_hover",
    // "_on" give image _a _hover _on, image _a _on, image _hover _on, image _on. The last suffix
    // is kept throughout, and without suffixes only the full attribute counts.
    for (int j = 0; j < suffixCount; ++j) {
      CNameParts parts;
      parts.Resize(n + suffixCount - j);
      int count = 0;
      for (int i = 0; i < n; ++i) parts[count++] = names[i];
      for (int i = j; i < suffixCount; ++i) parts[count++] = suffixes[i];
      if (char* found = FindExistingFileAttribute(attributes, parts)) return found;
    }
  }
  return nullptr;
}

}  // namespace SkinEngine
}  // namespace Nimbal
