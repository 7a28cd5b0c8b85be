/*
 * Checks that CopyFile replaces an existing target under its spelling on disk, carries over the
 * write time, and leaves the target folder as it was when the copy fails.
 */
#include "TestSupport.h"
#include "os/FileCopy.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

using ostest::TempDir;
using ostest::Touch;

// Returns the time with its nanoseconds. If stat fails, the zeroed struct gives time 0, which
// matches no time set here.
struct timespec WriteTime(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

TEST(FileCopy, ReplacesTheTargetAndKeepsTheSourceTime) {
  TempDir dir;
  Touch(dir / "Quelle/Vorlage.DWG", "neu");
  // Longer than the new content, so bytes left over from the old file would show up in the
  // comparison.
  Touch(dir / "Ziel/vorlage.dwg", "alt und lang");
  const struct timespec past = {1357002000, 123456789};  // 2013-01-01, with nanoseconds
  const struct timespec times[2] = {past, past};
  // The first entry is the access time, the second the write time. It must be set before the copy,
  // which has to carry it over.
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "Quelle/Vorlage.DWG").c_str(), times, 0), 0);

  // Names in any case and either separator reach the files as they are spelt on disk.
  ASSERT_TRUE(os::CopyFile(dir / "quelle\\vorlage.dwg", dir / "ZIEL/Vorlage.dwg"));
  std::string content;
  ASSERT_TRUE(os::ReadFile(dir / "Ziel/vorlage.dwg", content));
  EXPECT_EQ(content, "neu");
  auto entries = std::filesystem::directory_iterator(dir / "Ziel");
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);  // replaced, not a second spelling
  const struct timespec copied = WriteTime(dir / "Ziel/vorlage.dwg");
  EXPECT_EQ(copied.tv_sec, past.tv_sec);
  EXPECT_EQ(copied.tv_nsec, past.tv_nsec);
}

TEST(FileCopy, FailsWithoutSourceOrTargetFolderAndLeavesTheTarget) {
  TempDir dir;
  Touch(dir / "a.txt", "a");
  Touch(dir / "b.txt", "b");
  // The target exists here: a copy that emptied it before opening the source would lose the "b"
  // checked below.
  EXPECT_FALSE(os::CopyFile(dir / "fehlt.txt", dir / "b.txt"));
  EXPECT_FALSE(os::CopyFile(dir.path(), dir / "c.txt"));  // a folder is no file to copy
  EXPECT_FALSE(os::CopyFile(dir / "a.txt", dir / "fehlt/a.txt"));
  std::string content;
  ASSERT_TRUE(os::ReadFile(dir / "b.txt", content));
  EXPECT_EQ(content, "b");
  // The refused folder copy must not leave an empty target behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
}

}  // namespace
