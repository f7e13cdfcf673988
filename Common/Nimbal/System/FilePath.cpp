/*
 * Edits and queries a path held as one text buffer; the last few functions ask the file system as
 * well. The name getters share two index helpers and CopyRange, so they hand out a fresh array
 * even for an empty result. The larger rewrites build the new text aside and swap or attach it at
 * the end, because they still read the old buffer until then. IsInside and MakeRelative compare
 * whole segments by giving the folder a closing slash.
 */
#include "Nimbal/System/FilePath.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Nimbal {
namespace System {

char* CFilePath::Detach() {
  char* text = m_path.Detach();
  if (!text) {
    text = new char[1];
    text[0] = '\0';
  }
  return text;
}

void CFilePath::Append(const char* part) {
  if (!part) return;
  int length = m_path.GetLength();
  if (length == 0 || m_path.GetString()[length - 1] == '/') {
    m_path.Append(part);
    return;
  }
  // Built aside: `part` may point into this path's own buffer.
  Core::CCharString joined;
  joined.Reserve(length + 1 + static_cast<int>(strlen(part)));
  joined.Append(m_path);
  joined.Append("/");
  joined.Append(part);
  m_path.Swap(joined);
}

int CFilePath::GetFileNameStart() const { return m_path.ReverseFindChar('/') + 1; }

// The dot counts only at or after the name's start: in "/a.b/c" it is at 2 and the name starts at
// 5, so the result is -1. A name such as ".cfg" is all extension, with an empty title.
int CFilePath::GetExtensionStart() const {
  int dot = m_path.ReverseFindChar('.');
  return dot >= GetFileNameStart() ? dot : -1;
}

void CFilePath::InsertBeforeExtension(const char* text) {
  if (!text) return;
  Core::CCharString copy(text);  // `text` may point into this path
  int dot = GetExtensionStart();
  m_path.Insert(copy.GetString(), dot >= 0 ? dot : m_path.GetLength());
}

void CFilePath::Normalize() {
  int length = m_path.GetLength();
  if (length == 0) return;
  const char* source = m_path.GetString();
  char* result = new char[length + 1];
  int count = 0;
  for (int i = 0; i < length; ++i) {
    char c = source[i] == '\\' ? '/' : source[i];
    if (c == '/' && count > 0 && result[count - 1] == '/') continue;
    result[count++] = c;
  }
  result[count] = '\0';
  m_path.Attach(result);
}

void CFilePath::RemoveDotSegments() {
  Normalize();
  // Read after Normalize, which replaces the buffer. The segment offsets below refer to this text,
  // so m_path must stay untouched until the final swap. For example, "a/../../b/./c/" folds a
  // away, counts one leading up, keeps b and c, and gives "../b/c/".
  const char* source = m_path.GetString();
  const int length = m_path.GetLength();
  if (length == 0) return;
  const bool absolute = source[0] == '/';
  const bool trailingSlash = source[length - 1] == '/';
  // Start offsets and lengths of the kept segments.
  std::vector<std::pair<int, int>> kept;
  int leadingUps = 0;
  for (int start = absolute ? 1 : 0; start < length;) {
    int end = start;
    while (end < length && source[end] != '/') ++end;
    const int size = end - start;
    if (size == 1 && source[start] == '.') {
    } else if (size == 2 && source[start] == '.' && source[start + 1] == '.') {
      if (!kept.empty()) {
        kept.pop_back();
      } else if (!absolute) {
        ++leadingUps;
      }
    } else if (size > 0) {
      kept.emplace_back(start, size);
    }
    start = end + 1;
  }
  Core::CCharString result(absolute ? "/" : "");
  for (int i = 0; i < leadingUps; ++i) result.Append("../");
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result.Append("/");
    result.Append(source + kept[i].first, kept[i].second);
  }
  // Without kept segments the result is empty, "/" or ends in the slash of its last "../", so none
  // is added.
  if (result.GetLength() > 0 && !kept.empty() && trailingSlash) result.Append("/");
  // Only "." segments: the folder itself.
  if (result.GetLength() == 0) result.Assign(absolute ? "/" : ".");
  m_path.Swap(result);
}

bool CFilePath::IsInside(const char* folder) const {
  CFilePath path(m_path.GetString());
  path.RemoveDotSegments();
  CFilePath base(folder);
  base.RemoveDotSegments();
  Core::CCharString prefix(base.GetString());
  if (prefix.GetLength() == 0) return false;
  // The closing slash keeps "/database" from counting as inside "/data".
  if (prefix.GetString()[prefix.GetLength() - 1] != '/') prefix.Append("/");
  // "." as the base: every relative path that does not climb out.
  if (prefix == "./") return path.GetString()[0] != '/' && strncmp(path.GetString(), "../", 3) != 0 && path.m_path != "..";
  // The path gets the same slash, so that the folder itself matches.
  Core::CCharString withSlash(path.GetString());
  if (withSlash.GetLength() == 0 || withSlash.GetString()[withSlash.GetLength() - 1] != '/') withSlash.Append("/");
  return strncmp(withSlash.GetString(), prefix.GetString(), prefix.GetLength()) == 0;
}

char* CFilePath::CopyRange(int first, int end) const {
  int count = end > first ? end - first : 0;
  char* copy = new char[count + 1];
  if (count > 0) memcpy(copy, m_path.GetString() + first, count);
  copy[count] = '\0';
  return copy;
}

char* CFilePath::GetFileName() const { return CopyRange(GetFileNameStart(), m_path.GetLength()); }

char* CFilePath::GetDirectory() const { return CopyRange(0, GetFileNameStart()); }

char* CFilePath::GetExtension() const {
  int dot = GetExtensionStart();
  return dot >= 0 ? CopyRange(dot, m_path.GetLength()) : CopyRange(0, 0);
}

char* CFilePath::GetFileTitle() const {
  int dot = GetExtensionStart();
  return CopyRange(GetFileNameStart(), dot >= 0 ? dot : m_path.GetLength());
}

bool CFilePath::MakeRelative(const char* base) {
  Normalize();
  // The base with exactly one "/" at its end, in lower case.
  CFilePath prefix(base);
  prefix.m_path.Append("/");
  prefix.Normalize();
  prefix.m_path.MakeLower();
  // Only copies are lowered, so the rest keeps its letter case: base "/Data" and path
  // "/data/Skins/A" compare over 6 bytes and leave "Skins/A". The count comes from the lowered
  // base but cuts the original text, so lowering must not change byte lengths.
  Core::CCharString lower(m_path);
  lower.MakeLower();
  int prefixLength = prefix.m_path.GetLength();
  if (strncmp(lower.GetString(), prefix.GetString(), prefixLength) != 0) return false;
  Core::CCharString rest;
  m_path.GetSubString(prefixLength, m_path.GetLength() - 1, &rest);
  m_path.Swap(rest);
  return true;
}

bool CFilePath::MakeAbsolute(const char* base) {
  if (m_path.GetString()[0] == '/') return false;
  CFilePath absolute(base);
  absolute.Normalize();
  absolute.Append(m_path.GetString());
  m_path.Swap(absolute.m_path);
  return true;
}

bool CFilePath::CreateDirectory(const char* path) {
  if (!path || !path[0]) return false;
  if (mkdir(path, 0700) == 0) return true;
  // A missing parent folder ends here, as mkdir makes just the last level.
  if (errno != EEXIST) return false;
  // Something of that name exists: only a folder will do.
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool CFilePath::Exists(const char* path) { return path && path[0] && access(path, F_OK) == 0; }

bool CFilePath::IsFile(const char* path) {
  struct stat info;
  return path && path[0] && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool CFilePath::ResolveLinks() {
  std::string rest;
  std::string existing(m_path.GetString());
  for (;;) {
    // Given a null buffer, realpath allocates with malloc, hence free and not delete[]. The empty
    // text stands for the current folder, the last start tried for a relative path.
    char* real = realpath(existing.empty() ? "." : existing.c_str(), nullptr);
    if (real != nullptr) {
      std::string resolved(real);
      free(real);
      if (!rest.empty()) {
        if (resolved.empty() || resolved.back() != '/') resolved += '/';
        resolved += rest;
      }
      m_path = resolved.c_str();
      return true;
    }
    if (existing.empty()) return false;
    // The last segment does not resolve: keep it as text and try its folder.
    while (!existing.empty() && existing.back() == '/') existing.pop_back();
    const size_t slash = existing.rfind('/');
    const std::string segment = slash == std::string::npos ? existing : existing.substr(slash + 1);
    rest = rest.empty() ? segment : segment + "/" + rest;
    // The slash stays so that "/x" falls back to "/" and not to the empty text. With "/tmp" linked
    // to "/private/tmp" and no x in it, "/tmp/x/y" shrinks to "/tmp/x/", then "/tmp/", and becomes
    // "/private/tmp/x/y".
    existing = slash == std::string::npos ? std::string() : existing.substr(0, slash + 1);
  }
}

}  // namespace System
}  // namespace Nimbal
