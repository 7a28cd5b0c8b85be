/*
 * Checks wildcard matching, folder listing, file data, error codes, path search and the clock of
 * the os layer. The tests that touch the disk build their own temporary folder, and whole listings
 * go through List, which runs a FileFinder to its end. A failed lookup leaves its reason in
 * os::GetLastError, so the code is read straight after the call it belongs to. PATH, the current
 * folder and the clock are shared by the whole process, so the tests that change them put them
 * back.
 */
#include "TestSupport.h"
#include "os/Clock.h"
#include "os/Directory.h"
#include "os/Error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ostest::TempDir;
using ostest::Touch;

TEST(Wildcard, MatchesAsThePlatformDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.dat", "A.DAT", true},
      {"*.dat", "a.dat.bak", false},
      {"*.*", "noext", true},
      {"*", ".", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", "Ä.txt", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"Log_*.csv", "log_1.2.2026.csv", true},
      {"", "", true},
      {"", "a", false},
      {"**", "", true},
      {"x?", "x", false},
      {"ÄRGER", "ärger", false},  // only ASCII letters fold
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
  // Long names and patterns of stars stay fast and safe.
  std::string longName(20000, 'a');
  // Two hundred stars before a b that the name lacks is the worst case for a matcher that
  // backtracks at every star: it would try the 20000 letters in countless splits.
  EXPECT_FALSE(os::MatchWildcard(std::string(200, '*') + "b", longName));
  // The star has to stop one letter short, taking 19999 and leaving the last a for the literal.
  EXPECT_TRUE(os::MatchWildcard("*a", longName));
}

// Differs from MatchWildcard in two ways: letters beyond ASCII fold too, and "*.*" needs a real
// dot, so "ohne" fails here while "noext" passes above. A byte that is not valid UTF-8 equals only
// the same byte; \xC4 is not taken for the Latin-1 Ä.
TEST(Wildcard, NamesMatchByUnicodeCase) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"ÄRGER*", "ärger-1", true}, {"MAẞE", "maße", true}, {"?σ", "ΩΣ", true},
      {"*.*", "ohne", false},      {"Ä", "\xC4", false},   {"a\xFF", "a\xFF", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::MatchWildcardUtf8(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
  EXPECT_FALSE(os::MatchWildcard("\xC4", "Ä"));  // a broken byte is no character
}

// FindFirst already delivers an entry, so the body runs before the first FindNext. A search that
// finds nothing gives an empty list, with no hint of the reason.
std::vector<std::string> List(const std::string& pathAndPattern, bool dirsOnly = false) {
  std::vector<std::string> names;
  os::FileFinder finder;
  os::FindData data;
  for (bool ok = finder.FindFirst(pathAndPattern, data); ok; ok = finder.FindNext(data))
    if (!dirsOnly || data.IsDirectory()) names.push_back(data.name);
  // The order in which a disk returns entries is not fixed. Sorting by bytes puts capitals before
  // small letters, hence "A.DAT", "Sub", "b.txt" in the expectations.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileFinder, ListsEntriesWithDotsAndMatchesWithoutCase) {
  TempDir dir;
  Touch(fs::path(dir.path()) / "A.DAT");
  Touch(fs::path(dir.path()) / "b.txt");
  fs::create_directories(fs::path(dir.path()) / "Sub");
  EXPECT_EQ(List(dir.path() + "/*"), (std::vector<std::string>{".", "..", "A.DAT", "Sub", "b.txt"}));
  EXPECT_EQ(List(dir.path() + "/*", true), (std::vector<std::string>{".", "..", "Sub"}));
  // The pattern is in small letters and follows a backslash, yet the name comes back as it is
  // spelt on disk.
  EXPECT_EQ(List(dir.path() + "\\*.dat"), (std::vector<std::string>{"A.DAT"}));
  // The folder itself is found without case.
  EXPECT_EQ(List(dir.path() + "/SUB/*"), (std::vector<std::string>{".", ".."}));
}

TEST(FileFinder, ReportsWhyNothingWasFound) {
  TempDir dir;
  os::FileFinder finder;
  os::FindData data;
  // A missing folder and a folder without a match give different codes, so callers can tell a
  // wrong path from an empty result.
  EXPECT_FALSE(finder.FindFirst(dir.path() + "/missing/*", data));
  EXPECT_EQ(os::GetLastError(), os::ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(finder.FindFirst(dir.path() + "/*.none", data));
  EXPECT_EQ(os::GetLastError(), os::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(finder.IsOpen());
  EXPECT_FALSE(finder.FindNext(data));
  // The pattern "." fits a single entry, so the next call must run out. Asserted, because after a
  // failed FindFirst the FindNext below would be false for another reason.
  ASSERT_TRUE(finder.FindFirst(dir.path() + "/.", data));
  EXPECT_FALSE(finder.FindNext(data));
  EXPECT_EQ(os::GetLastError(), os::ERROR_NO_MORE_FILES);
}

TEST(FileData, GivesTimesSizeAndAttributes) {
  TempDir dir;
  std::string file = dir.path() + "/Data.txt";
  Touch(file, "12345");
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(48));
  os::FindData data;
  ASSERT_TRUE(os::GetFileData(dir.path() + "\\DATA.TXT", data));
  EXPECT_EQ(data.name, "Data.txt");
  EXPECT_EQ(data.size, 5u);
  EXPECT_FALSE(data.IsDirectory());
  EXPECT_NE(data.lastWriteTime, 0u);
  EXPECT_NE(data.creationTime, 0u);  // the last write time stands in where none is kept
  // The file was set back 48 hours, and an hour of slack on either side allows for a slow run. A
  // wrong epoch or unit would land far outside.
  int64_t age = os::GetSystemTime() - os::FileTimeToUnix(data.lastWriteTime);
  EXPECT_GE(age, 47 * 3600);
  EXPECT_LE(age, 49 * 3600);
  ASSERT_TRUE(os::GetFileData(dir.path(), data));
  EXPECT_TRUE(data.IsDirectory());
  EXPECT_FALSE(os::GetFileData(dir.path() + "/none/x", data));
  EXPECT_EQ(os::GetLastError(), os::ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(os::GetFileData(dir.path() + "/x", data));
  EXPECT_EQ(os::GetLastError(), os::ERROR_FILE_NOT_FOUND);
}

// ENOENT alone is ambiguous, so the path decides: for "/x" the folder exists and only the file is
// missing, for "/none/x" the folder is missing too.
TEST(Error, NumbersAndTexts) {
  TempDir dir;
  struct Case {
    int error;
    std::string path;
    uint32_t code;
  } cases[] = {
      {ENOENT, dir.path() + "/x", os::ERROR_FILE_NOT_FOUND},
      {ENOENT, dir.path() + "/none/x", os::ERROR_PATH_NOT_FOUND},
      {ENOTDIR, "", os::ERROR_PATH_NOT_FOUND},
      {EACCES, "", os::ERROR_ACCESS_DENIED},
      {EROFS, "", os::ERROR_ACCESS_DENIED},
      {ENOSPC, "", os::ERROR_DISK_FULL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::ErrorFromErrno(c.error, c.path), c.code) << c.error << " " << c.path;
  // The texts end in CR LF, which a caller joining them into a line has to strip. An unknown
  // number gives an empty text.
  EXPECT_EQ(os::SystemErrorText(2), "The system cannot find the file specified.\r\n");
  EXPECT_EQ(os::SystemErrorText(3), "The system cannot find the path specified.\r\n");
  EXPECT_EQ(os::SystemErrorText(5), "Access is denied.\r\n");
  EXPECT_EQ(os::SystemErrorText(99999), "");
}

TEST(SearchPath, FindsInTheCurrentFolderAndOnPath) {
  TempDir dir;
  Touch(fs::path(dir.path()) / "bin" / "Tool.cfg");
  Touch(fs::path(dir.path()) / "cwd" / "Here.cfg");
  // Copied into a string, since setenv may invalidate the pointer that getenv returned.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::path oldCwd = fs::current_path();
  // The first entry does not exist, which must not end the search before the bin folder is
  // reached.
  setenv("PATH", ("/nonexistent:" + dir.path() + "/bin").c_str(), 1);
  fs::current_path(fs::path(dir.path()) / "cwd");
  EXPECT_EQ(os::SearchPath("tool.cfg"), dir.path() + "/bin/Tool.cfg");
  // The expectation asks for the current folder again instead of using dir.path(), because the
  // system reports it with symbolic links resolved and the two spellings may differ.
  EXPECT_EQ(os::SearchPath("here.CFG"), fs::current_path().string() + "/Here.cfg");
  EXPECT_EQ(os::SearchPath("nowhere.cfg"), "");
  EXPECT_EQ(os::SearchPath(""), "");
  fs::current_path(oldCwd);
  setenv("PATH", oldPath.c_str(), 1);
  // Mode 6 asks for reading (4) and writing (2), mode 0 only whether the file exists.
  EXPECT_TRUE(os::Access(dir.path() + "/BIN/tool.cfg", 6));
  EXPECT_FALSE(os::Access(dir.path() + "/bin/none", 0));
}

TEST(Clock, TestsCanFixIt) {
  int64_t before = os::GetSystemTimeMs();
  {
    os::FixedClock clock(1700000000123, 5000);
    EXPECT_EQ(os::GetSystemTimeMs(), 1700000000123);
    EXPECT_EQ(os::GetSystemTime(), 1700000000);
    EXPECT_EQ(os::GetTickCount(), 5000u);
    // Moves both clocks: the ticks go from 5000 to 6500, and the wall time to 1700000001623 ms,
    // which is second 1700000001.
    clock.Advance(1500);
    EXPECT_EQ(os::GetTickCount64(), 6500u);
    EXPECT_EQ(os::CTime::GetCurrentTime().GetTime(), 1700000001);
    clock.Set(-1);  // before 1970: seconds round toward the past
    // Plain integer division would turn -1 ms into second 0.
    EXPECT_EQ(os::GetSystemTime(), -1);
  }
  // The fixed clock ended its scope at -1 ms, so this holds only if real time is back.
  EXPECT_GE(os::GetSystemTimeMs(), before);
}

// In a POSIX TZ string "CET-1" means one hour east of UTC. 1700000000 is 22:13 UTC, so 23:13 in
// winter time; 1690000000 is 04:26 UTC and falls into summer time, two hours ahead, so 06:26.
TEST(Clock, LocalTimeFollowsTz) {
  struct Case {
    const char* tz;
    int64_t utc;
    int year, month, day, hour;
  } cases[] = {
      {"UTC0", 1700000000, 2023, 11, 14, 22},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1700000000, 2023, 11, 14, 23},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1690000000, 2023, 7, 22, 6},
  };
  for (const Case& c : cases) {
    ostest::EnvVar tz("TZ", c.tz);
    os::CTime t(c.utc);
    EXPECT_EQ(t.GetYear(), c.year) << c.tz;
    EXPECT_EQ(t.GetMonth(), c.month) << c.tz;
    EXPECT_EQ(t.GetDay(), c.day) << c.tz;
    EXPECT_EQ(t.GetHour(), c.hour) << c.tz;
    // The way back: local fields must give the same instant, with minute and second taken from t
    // as the table leaves them out.
    EXPECT_EQ(os::CTime(c.year, c.month, c.day, c.hour, t.GetMinute(), t.GetSecond()), t) << c.tz;
  }
}

TEST(Clock, FileTimesConvert) {
  EXPECT_EQ(os::FileTimeFromUnix(0), static_cast<os::FILETIME>(os::kFileTimeUnixEpoch));
  // The fraction just short of a second must be cut off, not rounded up to 1700000001.
  EXPECT_EQ(os::FileTimeToUnix(os::FileTimeFromUnix(1700000000, 999999999)), 1700000000);
  EXPECT_EQ(os::FileTimeToUnix(0), -11644473600);     // 1601-01-01
  EXPECT_EQ(os::FileTimeFromUnix(-20000000000), 0u);  // before 1601 has no file time
}

}  // namespace
