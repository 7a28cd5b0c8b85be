/*
 * Checks that a file is a complete shared object of this build's pointer width, without loading
 * it. The ELF header is read and verified first, then the ranges of both header tables, and last
 * the file range of each segment. Each step relies on the ones before it, and the first failure
 * puts its reason in why and ends the check.
 */
#include "os/ElfImage.h"

#include "os/FileSystem.h"

#include <elf.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace os {

namespace {

#if UINTPTR_MAX > 0xFFFFFFFFu
using ElfImageEhdr = Elf64_Ehdr;
using ElfImagePhdr = Elf64_Phdr;
constexpr unsigned char kElfImageClass = ELFCLASS64;
#else
using ElfImageEhdr = Elf32_Ehdr;
using ElfImagePhdr = Elf32_Phdr;
constexpr unsigned char kElfImageClass = ELFCLASS32;
#endif

// offset + count * size <= total, without overflow.
bool ElfImageRangeInside(uint64_t offset, uint64_t count, uint64_t size, uint64_t total) {
  if (offset > total) return false;
  if (size != 0 && count > (total - offset) / size) return false;
  return true;
}

struct ElfImageFile {
  std::FILE* file = nullptr;
  ~ElfImageFile() {
    if (file) std::fclose(file);
  }
  bool ReadAt(uint64_t offset, void* out, std::size_t size) {
    return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, size, file) == size;
  }
};

}  // namespace

// On success why is left untouched, so it has meaning only after a false result.
bool IsWholeElfImage(const std::string& path, std::string& why) {
  ElfImageFile in;
  in.file = OpenFile(path, "rb");
  struct stat st {};
  if (!in.file || ::fstat(::fileno(in.file), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "cannot read the file";
    return false;
  }
  const uint64_t total = static_cast<uint64_t>(st.st_size);
  ElfImageEhdr header{};
  if (total < sizeof header || !in.ReadAt(0, &header, sizeof header)) {
    why = "shorter than an ELF header";
    return false;
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    why = "no ELF signature";
    return false;
  }
  if (header.e_ident[EI_CLASS] != kElfImageClass || header.e_ehsize < sizeof header) {
    why = "not an ELF file of this machine's class";
    return false;
  }
  if (header.e_type != ET_DYN) {
    why = "not a shared object";
    return false;
  }
  // An entry may be larger than the structure known here but not smaller, as the loop below reads
  // a whole ElfImagePhdr from each.
  if (header.e_phnum == 0 || header.e_phentsize < sizeof(ElfImagePhdr) ||
      !ElfImageRangeInside(header.e_phoff, header.e_phnum, header.e_phentsize, total)) {
    why = "program headers outside the file";
    return false;
  }
  // A section table is optional, so a count of zero passes.
  if (header.e_shnum != 0 &&
      !ElfImageRangeInside(header.e_shoff, header.e_shnum, header.e_shentsize, total)) {
    why = "section headers outside the file";
    return false;
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfImagePhdr segment{};
    // Steps by the file's own entry size, not by sizeof; the range check above keeps this sum from
    // overflowing.
    if (!in.ReadAt(header.e_phoff + static_cast<uint64_t>(i) * header.e_phentsize, &segment,
                   sizeof segment)) {
      why = "program headers outside the file";
      return false;
    }
    // A segment without file bytes, such as pure zero-filled memory, takes nothing from the file,
    // so its offset is not checked.
    if (segment.p_filesz != 0 && !ElfImageRangeInside(segment.p_offset, 1, segment.p_filesz, total)) {
      why = "segment " + std::to_string(i) + " outside the file";
      return false;
    }
  }
  return true;
}

}  // namespace os
