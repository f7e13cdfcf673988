#pragma once
// File names in skin attributes (images, cursors, fonts, included files)
// turned into paths: every value is taken relative to the root folder of the
// parse, state variants are found by inserting a suffix before the extension,
// and existence is tested through a cache kept for the parser's life.
//
// Skins are untrusted: a path must stay inside the root folder tree or the data
// folder, both compared as text and again after following links, so neither
// "../" nor a link pointing out of the skin reaches another file.
//
// Used by the skin parser on the thread that parses; no lock.

#include <unordered_map>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Core/CharStringHash.h"

namespace Nimbal {
namespace SkinEngine {

class CSkinFileAttributes {
public:
  // A skin attribute name as parts whose concatenation is the full name, for
  // example ("image", "_hover"); parts after the first may also be file-name suffixes.
  typedef Core::TDynamicVector<const char*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> CNameParts;

  // The log (not owned) receives the refusals of paths leading outside.
  explicit CSkinFileAttributes(Core::IMessageLog* log);
  CSkinFileAttributes(const CSkinFileAttributes&) = delete;
  CSkinFileAttributes& operator=(const CSkinFileAttributes&) = delete;

  // The folder values are resolved against, with its trailing "/"; empty: none.
  void SetRootFolder(const char* folder);
  const char* GetRootFolder() const { return m_rootFolder.GetString(); }
  // A second folder tree that paths may reach (the bundle's data folder); null
  // or empty: none.
  void SetDataFolder(const char* folder);

  // Cached test for a file (a folder is not one): each distinct path reaches
  // the file system once until the cache is cleared. Null or empty: false.
  bool FileExists(const char* path);
  void ClearFileExistsCache();

  // The root folder, "/" and the value, normalised, as a new[] text; null (and
  // an error) when it leads outside the allowed folders.
  char* ResolvePath(const char* value);

  // Every result below is a new[] text for the caller, or null.

  // Attribute name+nameSuffix, else attribute name with fileSuffix inserted
  // before the file's extension (nothing inserted without one). No existence test.
  char* GetFileAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, const char* nameSuffix,
                         const char* fileSuffix);
  // The attribute named by all parts joined. No existence test.
  char* GetJoinedFileAttribute(const Containers::IConstNamedAttributes& attributes, const CNameParts& parts);
  // The longest attribute name parts[0..k] present whose file, with the
  // remaining parts inserted before its extension, exists. A file without an
  // extension has no such variants: it is found only with no parts remaining.
  char* FindExistingFileAttribute(const Containers::IConstNamedAttributes& attributes, const CNameParts& parts);
  // The joined attribute when present, else the first existing file found by
  // FindExistingFileAttribute over fewer and fewer parts.
  char* GetFirstFileAttribute(const Containers::IConstNamedAttributes& attributes, const CNameParts& parts);
  // Names followed by suffixes: the full attribute when present, else existing
  // files over fewer names and, for each, fewer leading suffixes.
  char* GetFirstFileAttributeWithSuffixes(const Containers::IConstNamedAttributes& attributes, const CNameParts& names,
                                          const CNameParts& suffixes);

private:
  // Whether the path lies inside the allowed folders, as text and after
  // following links (cached like existence).
  bool IsContained(const char* path);
  // Logs the refusal of a value leading outside; null.
  char* Refuse(const char* value);
  char* ResolveAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);

  Core::IMessageLog* m_log;
  std::unordered_map<Core::CCharString, bool, Core::CCharStringHash, Core::CCharStringEquals>
      m_fileExists;
  std::unordered_map<Core::CCharString, bool, Core::CCharStringHash, Core::CCharStringEquals>
      m_contained;
  Core::CCharString m_rootFolder;
  Core::CCharString m_dataFolder;
  // Both folders as the file system sees them (links followed).
  Core::CCharString m_realRootFolder;
  Core::CCharString m_realDataFolder;
};

}  // namespace SkinEngine
}  // namespace Nimbal
