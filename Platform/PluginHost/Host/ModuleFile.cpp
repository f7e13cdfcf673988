/*
 * Reads an ELF header and its two header tables with positioned reads and holds the offsets and
 * sizes found there against the length that fstat gave. CheckModuleFile owns the descriptor and
 * lends it to CheckHeaders, which stops at the first failed test and leaves one reason. The order
 * of the tests matters: a table is read only after its place and entry size have passed. Nothing
 * is mapped or run, and no state outlives a call.
 */
#include "Platform/PluginHost/Host/ModuleFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace PluginHost {
namespace Host {

namespace {

// Whether [offset, offset + count × size) lies inside a file of `fileSize` bytes.
bool Inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
  // This test comes first so that fileSize - offset below cannot wrap. Dividing the rest, instead
  // of multiplying count by size, keeps huge header values from overflowing: with offset 64, size
  // 56 and 400 bytes, 336 / 56 = 6, so six entries fit and seven do not.
  if (offset > fileSize) return false;
  if (size != 0 && count > (fileSize - offset) / size) return false;
  return true;
}

// pread may give fewer bytes than asked, so the loop goes on behind what it has; reaching the end
// of the file early counts as failure.
bool ReadAt(int fd, uint64_t offset, void* target, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    ssize_t count = pread(fd, static_cast<char*>(target) + done, bytes - done, off_t(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += size_t(count);
  }
  return true;
}

bool CheckHeaders(int fd, uint64_t fileSize, std::string* reason) {
  ElfW(Ehdr) header;
  if (fileSize < sizeof(header) || !ReadAt(fd, 0, &header, sizeof(header))) {
    *reason = "too short for a shared object";
    return false;
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    *reason = "not a shared object (no ELF header)";
    return false;
  }
  const unsigned char expectedClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  const uint16_t one = 1;
  const unsigned char expectedData = *reinterpret_cast<const unsigned char*>(&one) == 1 ? ELFDATA2LSB : ELFDATA2MSB;
  if (header.e_ident[EI_CLASS] != expectedClass || header.e_ident[EI_DATA] != expectedData) {
    *reason = "built for another word size or byte order";
    return false;
  }
  if (header.e_type != ET_DYN) {
    *reason = "not a shared object (ELF type " + std::to_string(header.e_type) + ")";
    return false;
  }
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      !Inside(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), fileSize)) {
    *reason = "its program headers lie outside the file (cut short?)";
    return false;
  }
  // A file without section headers passes, since loading goes by the program headers; the vector
  // below then stays empty.
  if (header.e_shnum != 0 && (header.e_shentsize != sizeof(ElfW(Shdr)) ||
                              !Inside(header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr)), fileSize))) {
    *reason = "its section headers lie outside the file (cut short?)";
    return false;
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)))) {
    *reason = "its program headers cannot be read";
    return false;
  }
  for (const ElfW(Phdr)& segment : segments) {
    if (!Inside(segment.p_offset, 1, segment.p_filesz, fileSize)) {
      *reason = "a segment reaches past the end of the file (cut short?)";
      return false;
    }
  }
  std::vector<ElfW(Shdr)> sections(header.e_shnum);
  if (!sections.empty() && !ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(ElfW(Shdr)))) {
    *reason = "its section headers cannot be read";
    return false;
  }
  for (const ElfW(Shdr)& section : sections) {
    // SHT_NOBITS sections such as .bss have a size but no bytes in the file, so their size must
    // not be held against its length.
    if (section.sh_type != SHT_NOBITS && !Inside(section.sh_offset, 1, section.sh_size, fileSize)) {
      *reason = "a section reaches past the end of the file (cut short?)";
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckModuleFile(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  struct stat info;
  std::string reason;
  bool ok = false;
  if (fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
  } else {
    ok = CheckHeaders(fd, uint64_t(info.st_size), &reason);
  }
  // Each path after a successful open ends here, so the descriptor is closed once.
  close(fd);
  if (!ok && error) *error = reason;
  return ok;
}

}  // namespace Host
}  // namespace PluginHost
