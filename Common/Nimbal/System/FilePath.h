#pragma once
// A file-system path as text, with the path operations the data folders,
// presets and skins need. Separators are "/"; Normalize turns "\" into "/".
// Getters that return char* hand a new[] text to the caller (delete[]).

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace System {

class CFilePath {
public:
  // Null gives an empty path.
  explicit CFilePath(const char* path = nullptr) : m_path(path) {}

  // Never null.
  const char* GetString() const { return m_path.GetString(); }
  // Takes over a new[] text (null: empty path).
  void Attach(char* buffer) { m_path.Attach(buffer); }
  // Hands the text to the caller as a new[] array (never null) and empties the path.
  char* Detach();

  // Adds "/" unless the path is empty or ends with "/", then `part` (null: nothing).
  void Append(const char* part);
  // Inserts `text` before the file name's extension, or at the end when the
  // file name has none.
  void InsertBeforeExtension(const char* text);
  // Every "\" becomes "/" and runs of "/" become one. No "." or ".." handling.
  void Normalize();
  // Normalizes, then removes "." segments and folds each ".." into the segment
  // before it, as text only (links are not followed). A ".." with nothing left
  // to fold stays at the start of a relative path ("../a"); above the root of an
  // absolute one it is dropped. A trailing "/" stays.
  void RemoveDotSegments();
  // Whether the path is `folder` itself or lies below it, both compared after
  // RemoveDotSegments, letter case kept.
  bool IsInside(const char* folder) const;

  // After the last "/" (all of it when there is none).
  char* GetFileName() const;
  // Up to and including the last "/" ("" when there is none).
  char* GetDirectory() const;
  // The file name's last "." and what follows; "" when the file name has no ".".
  // A dot in a folder name is no extension.
  char* GetExtension() const;
  // The file name without its extension.
  char* GetFileTitle() const;

  // Normalises the path; when it then starts with the normalised `base` and a
  // "/" (letter case ignored), keeps only the rest and returns true.
  bool MakeRelative(const char* base);
  // A relative path becomes the normalised `base` joined with it (true); a path
  // starting with "/" stays as it is (false).
  bool MakeAbsolute(const char* base);

  // Creates one folder level, readable and writable by the owner only. True when
  // it was created or a folder of that name already exists.  [any]
  static bool CreateDirectory(const char* path);
  // Whether a file or folder of that name exists.  [any]
  static bool Exists(const char* path);
  // Whether a regular file of that name exists, links followed.  [any]
  static bool IsFile(const char* path);

  // The path as the file system sees it: links followed and "." and ".."
  // resolved for the longest leading part that exists, the rest appended as
  // text. False (path unchanged) when not even the start resolves.  [any]
  bool ResolveLinks();

private:
  // Index of the file name's first byte.
  int GetFileNameStart() const;
  // Index of the file name's last ".", or -1.
  int GetExtensionStart() const;
  char* CopyRange(int first, int end) const;

  Core::CCharString m_path;
};

}  // namespace System
}  // namespace Nimbal
