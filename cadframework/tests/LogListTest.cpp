#include "../../platform/os/tests/TestSupport.h"
#include "LogList.h"

#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string bytesOf(const std::string& path) {
  std::string content;
  os::ReadFile(path, content);
  return content;
}

class LogListTest : public ::testing::Test {
 protected:
  ostest::TempDir dir{"loglist"};
  CLogList list;
};

}  // namespace

TEST_F(LogListTest, SwitchedOffOpensAndWritesNothing) {
  list.Open("ZSim", dir / "z.log");
  list.WriteLine("ZSim", "x %d\n", 1);
  EXPECT_TRUE(list.logs.empty());
  EXPECT_FALSE(os::FileExists(dir / "z.log"));

  list.enabled = true;
  list.Open("ZSim", dir / "z.log");
  list.enabled = false;
  list.WriteLine("ZSim", "still off\n");
  EXPECT_EQ(bytesOf(dir / "z.log"), "");
  // Closing works while switched off.
  list.Close("ZSim");
  EXPECT_TRUE(list.logs.empty());
}

TEST_F(LogListTest, LinesAreWrittenInTextModeOneBytePerCharacter) {
  list.enabled = true;
  list.Open("ZSim", dir / "Zirkulationssimulation_60.log");
  struct Case {
    const char* format;
    const char* argument;
    const char* bytes;
  } cases[] = {
      {"%s", "a\nb", "a\r\nb"},
      {"Schritt %s\n", "1", "Schritt 1\r\n"},
      {"%s", "Wärme 20°C",
       "W\xE4rme 20\xB0"
       "C"},
      {"%s", "€", "?"},
      // Broken sequences: a byte each, the ASCII around them kept.
      {"%s", "a\xC3(b\xE2\x82", "a?(b??"},
      {"%s", "\xC3\xA4\xC3x\xB0", "\xE4?x?"},
      {"%s", "", ""},
  };
  std::string expected;
  for (const Case& c : cases) {
    list.WriteLine("ZSim", c.format, c.argument);
    expected += c.bytes;
    EXPECT_EQ(bytesOf(dir / "Zirkulationssimulation_60.log"), expected) << c.argument;
  }
  list.WriteLine("ZSim", "%d|%.2f|%5s", 42, 1.5, "ab");
  expected += "42|1.50|   ab";
  EXPECT_EQ(bytesOf(dir / "Zirkulationssimulation_60.log"), expected);
  // The conversions the calculations use, formatted as printf does (ties, signs, no number, %%), and
  // others after them.
  const double values[] = {0.0,         -0.0,    0.5,   1.5,
                           2.5,         -0.125,  0.005, 1.005,
                           123456.785,  -1e-300, 1e300, std::numeric_limits<double>::infinity(),
                           std::nan("")};
  for (double value : values) {
    for (const char* format : {"\n%.0f Pa %d", "%.2fPa/m %d %% %s", "%.1f|%d %s", "%.2f %x %s"}) {
      list.WriteLine("ZSim", format, value, -7, "s");
      char bytes[1024];
      std::snprintf(bytes, sizeof bytes, format, value, -7, "s");
      for (const char* c = bytes; *c; ++c) expected += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    }
  }
  list.WriteLine("ZSim", "%s|%.2f|%d", "vor", 3.14159, 2);
  expected += "vor|3.14|2";
  EXPECT_EQ(bytesOf(dir / "Zirkulationssimulation_60.log"), expected);
}

TEST_F(LogListTest, ALogKeptWholeIsWrittenAtItsCloseAndReplacesTheFile) {
  list.enabled = true;
  ASSERT_TRUE(os::WriteFileAtomic(dir / "gs.log", std::string(5000, 'x')));
  list.Open("GS", dir / "gs.log", true);
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    list.WriteLine("GS", "\nZeile %d m³/h", i);
    expected += "\r\nZeile " + std::to_string(i) + " m\xB3/h";
  }
  // The old file stays until the close; the new one holds every line and nothing of the old.
  EXPECT_EQ(bytesOf(dir / "gs.log"), std::string(5000, 'x'));
  list.Close("GS");
  EXPECT_EQ(bytesOf(dir / "gs.log"), expected);
  // Opened again as a plain log, each line reaches the file at once.
  list.Open("GS", dir / "gs.log");
  list.WriteLine("GS", "%s", std::string(3000, 'y').c_str());
  EXPECT_EQ(bytesOf(dir / "gs.log"), std::string(3000, 'y'));
  list.Close("GS");
  // Dropped: the file stays as it was.
  list.Open("GS", dir / "gs.log", true);
  list.WriteLine("GS", "verworfen");
  list.Close("GS", false);
  EXPECT_EQ(bytesOf(dir / "gs.log"), std::string(3000, 'y'));
  EXPECT_TRUE(list.logs.empty());
  // A folder that does not exist: nothing is made, nothing fails.
  list.Open("GS", dir / "no/such/folder/gs.log", true);
  list.WriteLine("GS", "lost");
  list.Close("GS");
  EXPECT_FALSE(os::FileExists(dir / "no"));
}

TEST_F(LogListTest, OneEntryPerNameAndUnknownNamesWriteNothing) {
  list.enabled = true;
  list.Open("A", dir / "a.log");
  list.WriteLine("A", "eins");
  // The second open keeps the open file: no reopen, no truncation, no second entry.
  list.Open("A", dir / "b.log");
  ASSERT_EQ(list.logs.size(), 1u);
  EXPECT_FALSE(os::FileExists(dir / "b.log"));
  list.WriteLine("A", "zwei");
  list.WriteLine("a", "case matters");
  list.WriteLine("B", "never opened");
  EXPECT_EQ(bytesOf(dir / "a.log"), "einszwei");
  EXPECT_FALSE(os::FileExists(dir / "B"));

  list.Open("B", dir / "b.log");
  ASSERT_EQ(list.logs.size(), 2u);
  list.Close("A");
  ASSERT_EQ(list.logs.size(), 1u);
  EXPECT_EQ(list.logs[0]->name, "B");
  list.Close("A");
  EXPECT_EQ(list.logs.size(), 1u);
}

TEST_F(LogListTest, ALogWhoseFileWasNotCreatedStaysClosed) {
  list.enabled = true;
  list.Open("X", dir / "no/such/folder/x.log");
  ASSERT_EQ(list.logs.size(), 1u);
  EXPECT_FALSE(list.logs[0]->open);
  EXPECT_EQ(list.logs[0]->name, "X");
  list.WriteLine("X", "lost");
  EXPECT_FALSE(os::FileExists(dir / "no"));
  // A later open with a usable path takes the same entry.
  list.Open("X", dir / "x.log");
  ASSERT_EQ(list.logs.size(), 1u);
  EXPECT_TRUE(list.logs[0]->open);
  list.WriteLine("X", "da");
  EXPECT_EQ(bytesOf(dir / "x.log"), "da");
}

TEST_F(LogListTest, OpeningReplacesAnExistingFileAndLongLinesAreWrittenWhole) {
  ostest::Touch(dir / "l.log", "old content");
  list.enabled = true;
  list.Open("L", dir / "l.log");
  const std::string line(10000, 'x');
  list.WriteLine("L", "%s", line.c_str());
  EXPECT_EQ(bytesOf(dir / "l.log"), line);
  EXPECT_EQ(&getLogList(), &getLogList());
  EXPECT_FALSE(getLogList().enabled);
}
