// Checks the library map: a library's sources may include, with quotes, only
// headers of its own library or of a library it links (directly or through
// what those link). The map, written by the build's configuration, gives each
// library its files and its link closure:
//
//   T <library>      a library; the lines up to the next T are about it
//   S <file>         one of its files (absolute path)
//   C <library>      a library of its link closure
//   A <header>       a header any library may include (absolute path)
//
// Usage: library-includes MAP ROOT INCLUDE_DIR... — ROOT is the source tree,
// the folders are where quoted includes are looked up after the including
// file's own folder. Prints each fault as "FILE:LINE: includes HEADER: LIB
// does not link OWNER" and exits 1 when there is any.

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct SLibrary {
  std::vector<std::string> files;
  std::set<std::string> closure;
};

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "a/b/../c" → "a/c", so that a header reached two ways has one name.
std::string Normalise(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result;
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The header a quoted include names, or "" when none of the folders has it.
std::string Resolve(const std::string& includer, const std::string& name, const std::vector<std::string>& folders) {
  const std::string local = Normalise(Folder(includer) + "/" + name);
  if (IsFile(local)) return local;
  for (const std::string& folder : folders) {
    const std::string found = Normalise(folder + "/" + name);
    if (IsFile(found)) return found;
  }
  return "";
}

// The quoted name of an include directive, or "".
std::string QuotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  const size_t open = line.find_first_not_of(" \t", i + 7);
  if (open == std::string::npos || line[open] != '"') return "";
  const size_t close = line.find('"', open + 1);
  return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

std::string Shown(const std::string& path, const std::string& root) {
  return path.compare(0, root.size() + 1, root + "/") == 0 ? path.substr(root.size() + 1) : path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: library-includes MAP ROOT [INCLUDE_DIR...]\n";
    return 2;
  }
  const std::string root = Normalise(argv[2]);
  std::vector<std::string> folders;
  for (int i = 3; i < argc; ++i) folders.push_back(Normalise(argv[i]));

  std::map<std::string, SLibrary> libraries;
  std::map<std::string, std::string> owners;  // file → library
  std::set<std::string> shared;
  std::ifstream map(argv[1]);
  if (!map) {
    std::cerr << "library-includes: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::string line;
  SLibrary* current = nullptr;
  std::string currentName;
  while (std::getline(map, line)) {
    if (line.size() < 3 || line[1] != ' ') continue;
    const std::string value = line.substr(2);
    if (line[0] == 'T') {
      currentName = value;
      current = &libraries[value];
    } else if (line[0] == 'A') {
      shared.insert(Normalise(value));
    } else if (current && line[0] == 'S') {
      const std::string file = Normalise(value);
      current->files.push_back(file);
      owners.emplace(file, currentName);
    } else if (current && line[0] == 'C') {
      current->closure.insert(value);
    }
  }

  int includes = 0;
  int crossing = 0;
  int faults = 0;
  for (const auto& library : libraries) {
    for (const std::string& file : library.second.files) {
      std::ifstream source(file);
      int number = 0;
      while (std::getline(source, line)) {
        ++number;
        const std::string name = QuotedInclude(line);
        if (name.empty()) continue;
        const std::string header = Resolve(file, name, folders);
        const auto owner = owners.find(header);
        if (owner == owners.end()) continue;
        ++includes;
        if (owner->second == library.first) continue;
        ++crossing;
        if (library.second.closure.count(owner->second) || shared.count(header)) continue;
        std::cout << Shown(file, root) << ":" << number << ": includes " << name << ": " << library.first
                  << " does not link " << owner->second << "\n";
        ++faults;
      }
    }
  }
  std::cout << libraries.size() << " libraries, " << includes << " includes of their headers, " << crossing
            << " across libraries, " << faults << " outside the including library's links\n";
  return faults == 0 ? 0 : 1;
}
