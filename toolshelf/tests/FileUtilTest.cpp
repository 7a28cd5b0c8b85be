#include "FileUtil.h"
#include "ScrambleByte.h"
#include "TestUtil.h"
#include "os/Error.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testutil::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  const char* pos = nullptr;
  while (MarvekReadLine(line, text, pos)) lines.push_back(line);
  return lines;
}

TEST(MarvekReadLine, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\n\r\n  b", {"a", "", "b"}},
      {"x\n\ry", {"x", "y"}},
      {"x\r\rz", {"x", "", "z"}},
      {"\t a b \n", {"a b "}},
      {"", {}},
      {"\n", {""}},
      {std::string(5000, 'L') + "\nz", {std::string(5000, 'L'), "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.text.substr(0, 20);
  // A position from another text is taken as the end.
  std::string other = "abc", line;
  const char* pos = other.data() + 1;
  EXPECT_EQ(MarvekReadLine(line, "text", pos), 0);
}

TEST(Folders, CreatesEveryMissingFolder) {
  TempDir dir;
  EXPECT_EQ(mvkRecurseCreateDir(dir.path() + "\\a\\b/c"), 1);
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  testutil::WriteBytes(dir / "file", "x");
  EXPECT_EQ(mvkRecurseCreateDir(dir / "file/sub"), 1);  // failures are ignored
}

TEST(Folders, GlobalIterationNestsAndListsDots) {
  TempDir dir;
  fs::create_directories(dir / "x");
  testutil::WriteBytes(dir / "A.DAT", "1");
  testutil::WriteBytes(dir / "b.txt", "2");
  std::vector<std::string> dirs, files;
  std::string name;
  for (int ok = GetFirstDirName(dir.path().c_str(), "*", name); ok; ok = GetNextDirName(name)) {
    dirs.push_back(name);
    if (name == "x") {
      // A nested search runs on top and leaves the outer one where it was.
      std::string inner;
      EXPECT_EQ(GetFirstFileName((dir / "x").c_str(), "*", inner), 0);
      ASSERT_EQ(GetFirstFileName(dir.path().c_str(), "*.dat", inner), 1);
      EXPECT_EQ(inner, "A.DAT");
      EXPECT_EQ(GetNextFileName(inner), 0);
    }
  }
  std::sort(dirs.begin(), dirs.end());
  EXPECT_EQ(dirs, (std::vector<std::string>{".", "..", "x"}));
  for (int ok = GetFirstFileName((dir.path() + "\\").c_str(), "*.*", name); ok; ok = GetNextFileName(name))
    files.push_back(name);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"A.DAT", "b.txt"}));
  EXPECT_EQ(GetNextFileName(name), 0);  // nothing open any more
  EXPECT_EQ(GetFirstFileName((dir / "missing").c_str(), "*", name), 0);
}

TEST(Folders, SixtyFifthSearchFailsAndStopPops) {
  TempDir dir;
  testutil::WriteBytes(dir / "f1", "1");
  testutil::WriteBytes(dir / "f2", "2");
  std::string name;
  for (int i = 0; i < 64; ++i) ASSERT_EQ(GetFirstFileName(dir.path().c_str(), "*", name), 1) << i;
  EXPECT_EQ(GetFirstFileName(dir.path().c_str(), "*", name), 0);
  StopDirIteration();
  EXPECT_EQ(GetFirstFileName(dir.path().c_str(), "*", name), 1);
  for (int i = 0; i < 64; ++i) StopDirIteration();
  StopDirIteration();  // on an empty stack nothing happens
  EXPECT_EQ(GetNextFileName(name), 0);
  ASSERT_EQ(GetFirstFileName(dir.path().c_str(), "*", name), 1);
  EXPECT_EQ(GetNextFileName(name), 1);
  EXPECT_EQ(GetNextFileName(name), 0);
}

TEST(Folders, FindFilesStartsAgainAfterItsEnd) {
  TempDir dir;
  testutil::WriteBytes(dir / "A.DAT", "1");
  testutil::WriteBytes(dir / "c.txt", "1");
  fs::create_directories(dir / "sub.dat");
  CFindFiles files(dir.path(), "*.dat", 1);
  std::string name;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(files.GetNext(name), 1);
    EXPECT_EQ(name, "A.DAT");
    EXPECT_EQ(files.GetNext(name), 0);
  }
  CFindFiles folders(dir.path() + "/", "*.dat", 0);
  ASSERT_EQ(folders.GetNext(name), 1);
  EXPECT_EQ(name, "sub.dat");
  CFindFiles missing(dir / "none", "*", 1);
  EXPECT_EQ(missing.GetNext(name), 0);

  std::vector<std::string> names{"old"};
  EXPECT_EQ(GetDirNames(dir.path().c_str(), "*", names), 1);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "sub.dat"}));
  EXPECT_EQ(GetDirNames((dir / "none").c_str(), "*", names), 0);
  EXPECT_TRUE(names.empty());
}

TEST(Files, AccessSearchesTheListAfterTheSystem) {
  TempDir dir;
  testutil::WriteBytes(dir / "two/Data.cfg", "x");
  std::string found = "none";
  std::string list = dir / "one" + ";;" + dir.path() + "\\TWO";
  EXPECT_TRUE(mvk_access("data.cfg", 4, list.c_str(), found));
  EXPECT_EQ(found, dir / "two/Data.cfg");
  EXPECT_FALSE(mvk_access("other.cfg", 0, list.c_str(), found));
  EXPECT_FALSE(mvk_access("data.cfg", 0, nullptr, found));
  EXPECT_FALSE(mvk_access(nullptr, 0, list.c_str(), found));
  // Lists of any length.
  std::string longList;
  for (int i = 0; i < 500; ++i) longList += dir / ("f" + std::to_string(i)) + ";";
  longList += dir / "two";
  EXPECT_TRUE(mvk_access("Data.cfg", 0, longList.c_str(), found));
}

TEST(Files, ScrambleRoundTripsEveryByte) {
  TempDir dir;
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  testutil::WriteBytes(dir / "plain.bin", all);
  ASSERT_EQ(Codieren((dir / "plain.bin").c_str(), (dir / "code.binx").c_str()), 1);
  std::string scrambled = testutil::ReadBytes(dir / "code.binx");
  ASSERT_EQ(scrambled.size(), 256u);
  EXPECT_EQ(static_cast<unsigned char>(scrambled[0]), kScrambleByte);
  EXPECT_NE(scrambled, all);
  // A write-protected target is replaced all the same.
  testutil::WriteBytes(dir / "back.bin", "old");
  ::chmod((dir / "back.bin").c_str(), 0444);
  ASSERT_EQ(Decodieren((dir / "code.binx").c_str(), (dir / "back.bin").c_str()), 1);
  EXPECT_EQ(testutil::ReadBytes(dir / "back.bin"), all);
  EXPECT_EQ(Codieren((dir / "missing").c_str(), (dir / "t").c_str()), 0);
  EXPECT_FALSE(fs::exists(dir / "t"));
  // A target that cannot be written leaves nothing half-written.
  EXPECT_EQ(Codieren((dir / "plain.bin").c_str(), (dir / "none/t").c_str()), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(Files, DeCodedFile) {
  TempDir dir;
  std::string plain(300, 'p');
  std::string scrambled = plain;
  for (char& c : scrambled) c = static_cast<char>(c + kScrambleByte);
  testutil::WriteBytes(dir / "mod.vdx", scrambled);
  os::RecordingMessageBoxHost host;
  EXPECT_EQ(getDeCodedFile(dir.path() + "\\Mod.xyz", 1, "", "vdx", "vdi", ""), dir / "Mod.vdi");
  EXPECT_EQ(testutil::ReadBytes(dir / "Mod.vdi"), plain);
  std::string out = dir / "out";
  fs::create_directories(out);
  EXPECT_EQ(getDeCodedFile(dir / "mod", 0, "", "vdx", "tmp", out), out + "/mod.tmp");
  std::string partly = testutil::ReadBytes(out + "/mod.tmp");
  EXPECT_EQ(partly.substr(0, 100), plain.substr(0, 100));
  EXPECT_EQ(partly.substr(100), scrambled.substr(100));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(getDeCodedFile(dir / "gone.x", 1, "", "vdx", "vdi", out + "/"), out + "/gone.vdi");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Die Datei " + dir.path() + "/gone.vdx wurde nicht gefunden");
  EXPECT_FALSE(fs::exists(out + "/gone.vdi"));
}

TEST(Files, FileTimes) {
  TempDir dir;
  testutil::WriteBytes(dir / "t.txt", "x");
  auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(dir / "t.txt", when);
  int64_t expected = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::file_clock::to_sys(when).time_since_epoch())
                         .count();
  os::CTime time(5);
  ASSERT_EQ(GetFileTime((dir / "T.TXT").c_str(), eLastWriteTime, time), 1);
  EXPECT_EQ(time.GetTime(), expected);
  ASSERT_EQ(GetFileTime((dir / "t.txt").c_str(), eCreationTime, time), 1);
  EXPECT_NE(time.GetTime(), 0);
  ASSERT_EQ(GetFileTime((dir / "t.txt").c_str(), eLastAccessTime, time), 1);
  EXPECT_NE(time.GetTime(), 0);
  os::CTime untouched(7);
  EXPECT_EQ(GetFileTime((dir / "t.txt").c_str(), static_cast<EFileTime>(3), untouched), 1);
  EXPECT_EQ(untouched.GetTime(), 7);
  EXPECT_EQ(GetFileTime((dir / "none").c_str(), eLastWriteTime, untouched), 0);
  // Before 1900 there is no time.
  EXPECT_EQ(FileTimeToCTime(0).GetTime(), 0);
  EXPECT_EQ(FileTimeToCTime(os::FileTimeFromUnix(1700000000)).GetTime(), 1700000000);
}

TEST(Files, LoadFromFileReadsUtf16OrAnsi) {
  TempDir dir;
  testutil::WriteBytes(dir / "u16.txt", std::string("\xFF\xFE"
                                                    "A\0\xC4\0",
                                                    6));
  testutil::WriteBytes(dir / "ansi.txt", "\xC4\x80x");
  testutil::WriteBytes(dir / "bom8.txt", "\xEF\xBB\xBFz");
  std::string text = "old";
  ASSERT_EQ(LoadFromFile((dir / "U16.TXT").c_str(), text, nullptr), 1);
  EXPECT_EQ(text, "AÄ");
  ASSERT_EQ(LoadFromFile((dir / "ansi.txt").c_str(), text, nullptr), 1);
  EXPECT_EQ(text, "Ä€x");
  ASSERT_EQ(LoadFromFile((dir / "bom8.txt").c_str(), text, nullptr), 1);
  EXPECT_EQ(text, "ï»¿z");  // only FF FE is a mark here
  CFileException error;
  EXPECT_EQ(LoadFromFile((dir / "none.txt").c_str(), text, &error), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(error.osError, os::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadFromFile((dir / "no/none.txt").c_str(), text, &error), 0);
  EXPECT_EQ(error.osError, os::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(LoadFromFile(dir.path().c_str(), text, &error), 0);
  EXPECT_EQ(error.osError, os::ERROR_ACCESS_DENIED);
}

TEST(Files, MessagesAndSmallFunctions) {
  EXPECT_EQ(FormatMessageW(2), "The system cannot find the file specified.\r\n");
  EXPECT_EQ(FormatMessageW(5), "Access is denied.\r\n");
  EXPECT_EQ(FormatMessageW(77777), "");
  EXPECT_EQ(FormatMessageW(0x1FFFFFFFFul), "");
  EXPECT_STREQ(TrueFalseText(2), "True");
  EXPECT_STREQ(TrueFalseText(0), "False");
  int32_t state = 1, value = 0;
  for (int i = 0; i < 10000; ++i) value = NextParkMiller(state);
  EXPECT_EQ(value, 1043618065);
  struct Case {
    const char* text;
    bool notSingle;
  } cases[] = {{"x", false}, {"", true}, {"xx", true}, {"y", true}};
  for (const Case& c : cases) EXPECT_EQ(IsNotSingleChar(c.text, 'x'), c.notSingle) << c.text;
}

}  // namespace
