/*
 * Checks path handling with plain tables of input and expected output: CPath with its operators ^
 * for joining and - for relative paths, its getters, setters and normalizing, and the free
 * functions CleanPath and CompleteFileName. Windows and Unix spellings stand side by side in the
 * tables, and results are expected with forward slashes apart from a few SetDrive rows. The last
 * test changes TMPDIR for the whole process and then looks at the system folders.
 */
#include "Path.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Path, JoinsWithExactlyOneSeparator) {
  struct Case {
    const char* folder;
    const char* part;
    const char* joined;
  } cases[] = {
      {"C:\\Data", "x.txt", "C:/Data/x.txt"},
      {"C:\\Data\\", "\\x.txt", "C:/Data/x.txt"},
      {"", "x", "x"},
      {"/data", "", "/data"},
      {"/data", nullptr, "/data"},
      {"/data", "x.txt", "/data/x.txt"},
      {"/data/", "/x.txt", "/data/x.txt"},
      {"/data/", "sub\\x.txt", "/data/sub/x.txt"},
      {"rel", "/abs", "rel/abs"},  // a part starting with a separator is not absolute
      {"", "\\x", "/x"},
  };
  // The left side is made a std::string because an operator for two plain char pointers cannot be
  // overloaded. A null part is printed as "null", since streaming a null char pointer is
  // undefined.
  for (const Case& c : cases)
    EXPECT_EQ(std::string(c.folder) ^ c.part, c.joined) << c.folder << " ^ " << (c.part ? c.part : "null");
}

// The last dot after the last separator starts the extension: "a.tar.gz" gives "a.tar" and "gz",
// while the dot in "/dir.d/file" belongs to the folder and leaves the extension empty.
TEST(Path, Parts) {
  struct Case {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* shortName;
    const char* ext;
  } cases[] = {
      {"C:\\x\\a.tar.gz", "C:", "C:/x/", "a.tar.gz", "a.tar", "gz"},
      {"/x/y/a.", "", "/x/y/", "a.", "a", ""},
      {"a", "", "", "a", "a", ""},
      {"/dir.d/file", "", "/dir.d/", "file", "file", ""},
      {"\\\\server\\share\\f..dat", "", "//server/share/", "f..dat", "f.", "dat"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    CPath p(c.path);
    EXPECT_EQ(p.GetDrive(), c.drive) << c.path;
    EXPECT_EQ(p.GetFilePath(), c.folder) << c.path;
    EXPECT_EQ(p.GetFileName(), c.name) << c.path;
    EXPECT_EQ(p.GetShortFileName(), c.shortName) << c.path;
    EXPECT_EQ(p.GetFileExt(), c.ext) << c.path;
  }
  EXPECT_TRUE(CPath("a.DAT").IsFileExt("dat"));
  EXPECT_FALSE(CPath("a.dat").IsFileExt("da"));
  EXPECT_FALSE(CPath("a.dat").IsFileExt(nullptr));
}

// A drive needs a letter, so "c:" alone counts as absolute and "1:x" does not; two leading
// separators of either kind make a UNC path, which is absolute too.
TEST(Path, AbsoluteAndUnc) {
  struct Case {
    const char* path;
    bool absolute, unc;
  } cases[] = {
      {"/x", true, false},   {"\\x", true, false},    {"C:\\x", true, false},
      {"c:", true, false},   {"//srv/x", true, true}, {"\\\\srv", true, true},
      {"x/y", false, false}, {"1:x", false, false},   {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPath(c.path).IsAbsolute(), c.absolute) << c.path;
    EXPECT_EQ(CPath(c.path).IsUNC(), c.unc) << c.path;
  }
}

// SetFileName replaces the whole name with its extension, while SetShortFileName keeps the
// extension and even a bare trailing dot. SetDrive takes the letter without a colon, ignores an
// empty one and does nothing to a path that has no drive; it leaves backslashes as they are,
// unlike the other setters.
TEST(Path, SetParts) {
  struct Case {
    const char* path;
    const char* op;
    const char* arg;
    const char* result;
  } cases[] = {
      {"a.dat", "ext", "txt", "a.txt"},
      {"a", "ext", "txt", "a.txt"},
      {"a.dat", "ext", "", "a"},
      {"a.dat", "ext", ".", "a"},
      {"a.dat", "ext", nullptr, "a"},
      {"a.dat", "ext", ".txt", "a.txt"},
      {"a.", "ext", "txt", "a.txt"},
      {"/x.d/a", "ext", "", "/x.d/a"},
      {"C:\\x\\a.dat", "ext", "txt", "C:/x/a.txt"},
      {"C:\\x\\a.dat", "name", "b.txt", "C:/x/b.txt"},
      {"/x/a.dat", "name", "b.txt", "/x/b.txt"},
      {"a.dat", "name", "b", "b"},
      {"/x/a.dat", "short", "b", "/x/b.dat"},
      {"/x/a.", "short", "b", "/x/b."},
      {"/x/a", "short", "b", "/x/b"},
      {"/x/a.dat", "short", "", "/x/.dat"},
      {"/x/a.dat", "folder", "/y", "/y/a.dat"},
      {"C:\\x\\a.dat", "folder", "D:\\y\\", "D:/y/a.dat"},
      {"C:\\x\\a.dat", "drive", "d", "d:\\x\\a.dat"},
      {"/x/a.dat", "drive", "d", "/x/a.dat"},  // no drive: the root stays
      {"C:\\x", "drive", "", "C:\\x"},
  };
  for (const Case& c : cases) {
    CPath p(c.path);
    std::string op = c.op;
    if (op == "ext") p.SetFileExt(c.arg);
    if (op == "name") p.SetFileName(c.arg);
    if (op == "short") p.SetShortFileName(c.arg);
    if (op == "folder") p.SetFilePath(CPath(c.arg));
    if (op == "drive") p.SetDrive(c.arg);
    EXPECT_EQ(p, c.result) << op << " " << c.path << " " << (c.arg ? c.arg : "null");
  }
}

TEST(Path, Relative) {
  struct Case {
    const char* path;
    const char* base;
    const char* relative;
  } cases[] = {
      {"C:\\x\\y\\f.txt", "C:\\x\\z", "../y/f.txt"},
      {"C:\\x\\y\\f.txt", "D:\\x", "C:/x/y/f.txt"},
      {"C:\\x", "C:\\x\\y", "../"},
      {"/x/y/f.txt", "/x/z", "../y/f.txt"},
      {"/x/y/f.txt", "/X/Y", "f.txt"},  // names compare without case
      {"/x/y", "/x/y", ""},
      {"/a/f.txt", "/b", "/a/f.txt"},  // nothing in common
      {"/x/f.txt", "x", "/x/f.txt"},   // one of them relative
      {"//srv/s/a", "//SRV/s/b", "../a"},
      {"//srv/s/a", "//other/s/b", "//srv/s/a"},
      {"//srv/s/a", "/s/a", "//srv/s/a"},
      {"c:/a//b/./c/../d", "C:\\a\\e", "../b/d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPath(c.path) - CPath(c.base), c.relative) << c.path << " - " << c.base;
}

TEST(Path, NormalizeAndClean) {
  struct Case {
    const char* path;
    const char* normalized;
  } normalizeCases[] = {
      {"c:/a//b/./c/../d ", "c:/a/b/d"},
      {"/a//b/./c/../d", "/a/b/d"},
      {"  /a/b/  ", "/a/b"},
      {"/", "/"},
      {"\\\\srv\\share\\..\\x", "//srv/x"},
      {"\\\\srv\\..\\x", "//srv/../x"},  // the server part stays
      {"/..", "/.."},
      {"../a/../b", "../b"},
      {"a/../b", "b"},
      {"a/b/..", "a"},
      {"/a/..b/c", "/a/..b/c"},  // ".." only as a whole name
      {"a / b", "a/b"},
      {"c:a/../b", "c:b"},
      {"", ""},
  };
  for (const Case& c : normalizeCases) {
    EXPECT_EQ(CPath(c.path).Normalized(), c.normalized) << c.path;
    CPath p(c.path);
    EXPECT_EQ(p.Normalize(), c.normalized) << c.path;
  }
  // CleanPath reuses the table type but differs at the end of a path: "a/b/.." becomes "a/" here,
  // where Normalized gives "a".
  Case cleanCases[] = {
      {"C:\\a\\b\\..\\c", "C:/a/c"},
      {"/a/b/../c", "/a/c"},
      {"/a//b/../../c", "/c"},
      {"../a/../b", "../b"},
      {"../../a", "../../a"},
      {"/../a", "/../a"},
      {"a/b/..", "a/"},
      {"\\\\srv\\s\\..\\x", "//srv/x"},
      {"..", ".."},
  };
  for (const Case& c : cleanCases) {
    std::string s = c.path;
    CleanPath(s);
    EXPECT_EQ(s, c.normalized) << c.path;
  }
}

TEST(Path, BadInputEndsSafely) {
  std::string longPath;
  // From the second one on, each ".." takes back one of the two folders before it, so the cleaned
  // path must be shorter.
  for (int i = 0; i < 2000; ++i) longPath += i % 3 ? "/dir" : "/..";
  CPath p(longPath);
  std::string cleaned = longPath;
  CleanPath(cleaned);
  EXPECT_LT(cleaned.size(), longPath.size());
  EXPECT_FALSE(p.Normalized().empty());
  std::string separators(5000, '\\');
  EXPECT_EQ(CPath(separators).Normalized(), "/");
  EXPECT_EQ(CPath(separators).Trimmed(), "/");
  CPath dots(std::string(3000, '.'));
  dots.SetFileExt("x");
  EXPECT_EQ(dots.GetFileExt(), "x");
  EXPECT_EQ((CPath(longPath) - CPath(separators)), CPath(longPath));
}

TEST(Path, CompleteFileName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* ext;
    const char* result;
  } cases[] = {
      {"sub/a", "/data", "dat", "/data/a.dat"},  // a relative folder is replaced, not joined
      {"/x/a.txt", "/data", "dat", "/x/a.txt"},
      {"a", nullptr, "dat", "a.dat"},
      {"a", "/data", nullptr, "/data/a"},
  };
  for (const Case& c : cases) {
    CPath p(c.path);
    // Fills in just what is missing: a rooted folder and an existing extension stay, and a null
    // folder or extension adds nothing.
    CompleteFileName(p, c.folder, c.ext);
    EXPECT_EQ(p, c.result) << c.path;
  }
}

TEST(Path, SystemFolders) {
  // Copied into a string, as a later setenv may invalidate the pointer that getenv returned.
  std::string old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(GetTempPathW(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(GetTempPathW(), "/tmp/");
  if (!old.empty()) setenv("TMPDIR", old.c_str(), 1);
  CPath system = GetSystemDirectoryW();
  EXPECT_EQ(system.back(), '/');
  EXPECT_TRUE(os::IsRegularFile(system ^ "libmvkos.so")) << system;
}

}  // namespace
