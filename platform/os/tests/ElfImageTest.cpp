/*
 * Takes the bytes of the os library this test runs with, writes whole and cut copies into a
 * temporary folder, and checks that IsWholeElfImage and LoadLibrary tell them apart and give a
 * reason.
 */
#include "TestSupport.h"
#include "os/ElfImage.h"
#include "os/FileSystem.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <link.h>

#include <string>

namespace {

using ostest::TempDir;

// The platform library itself: a real shared object of this machine.
std::string OwnLibraryBytes() {
  // The address of a function inside the library leads to its module, and the module to its file.
  std::string bytes;
  os::ReadFile(
      os::GetModuleFileName(os::GetModuleOfAddress(reinterpret_cast<const void*>(&os::IsWholeElfImage))),
      bytes);
  return bytes;
}

TEST(ElfImage, AcceptsAWholeLibraryAndRefusesCutOrForeignFiles) {
  const std::string whole = OwnLibraryBytes();
  // Also catches a failed read, whose result OwnLibraryBytes drops; the header below must not be
  // read from an empty string.
  ASSERT_GT(whole.size(), 4096u);
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(whole.data());
  // The cut inside the program headers keeps just the first table entry. The text literal is split
  // after \x7f because the E would otherwise count as a hex digit.
  struct Case {
    const char* name;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"whole", whole, true},
      {"half", whole.substr(0, whole.size() / 2), false},
      {"all but the last byte", whole.substr(0, whole.size() - 1), false},
      {"header only", whole.substr(0, sizeof(ElfW(Ehdr))), false},
      {"program headers cut", whole.substr(0, header->e_phoff + header->e_phentsize), false},
      {"magic only", whole.substr(0, 4), false},
      {"text",
       "\x7f"
       "ELF but nothing else",
       false},
      {"empty", "", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / (std::string(c.name) + ".so");
    ASSERT_TRUE(os::WriteFileAtomic(path, c.bytes));
    std::string why;
    EXPECT_EQ(os::IsWholeElfImage(path, why), c.whole) << c.name;
    // The reason is empty exactly when the file is accepted.
    EXPECT_EQ(why.empty(), c.whole) << c.name << ": " << why;
  }
}

// Touching a mapped page beyond the end of a file raises SIGBUS, so a cut library has to be
// refused before it is mapped.
TEST(ElfImage, TheLoaderRefusesACutLibraryInsteadOfMappingIt) {
  const std::string whole = OwnLibraryBytes();
  TempDir dir;
  const std::string path = dir / "Cut.so";
  ASSERT_TRUE(os::WriteFileAtomic(path, whole.substr(0, whole.size() / 3)));
  EXPECT_EQ(os::LoadLibrary(path), nullptr);
  EXPECT_NE(os::LastLoadError().find("not a module: "), std::string::npos) << os::LastLoadError();
  EXPECT_NE(os::LastLoadError().find("Cut.so"), std::string::npos) << os::LastLoadError();
}

}  // namespace
