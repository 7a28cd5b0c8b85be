#include "../../platform/os/tests/TestSupport.h"
#include "Logger.h"
#include "TestUtil.h"
#include "os/Clock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr auto ReadLog = testutil::ReadBytes;

std::vector<std::string> LogRows(const fs::path& path) {
  std::vector<std::string> rows;
  std::string text = ReadLog(path);
  for (size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    rows.push_back(text.substr(pos, end - pos));
  return rows;
}

// The logger is process-wide: every test stops it and points it at its own folder.
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tzset();
    CLogger::GetInstance().Stop();
    CLogger::GetInstance().SetLogDir(dir_.string());
    CLogger::GetInstance().SetCurrentFile("");
  }
  void TearDown() override { CLogger::GetInstance().Stop(); }

  ostest::EnvVar zone_{"TZ", "UTC"};

  // 2024-03-07 10:20:30 UTC
  os::FixedClock clock_{1709806830000, 5123};
  testutil::TempDir temp_{"mvklog"};
  fs::path dir_ = temp_.path();
};

TEST_F(LoggerTest, RowsAreMadeSafeAndTheHeaderIsWrittenOncePerDay) {
  CLogger& log = CLogger::GetInstance();
  log.Write("Early", "%s", "dropped");  // before Start: nothing, and no file
  EXPECT_FALSE(log.IsStarted());
  EXPECT_TRUE(fs::is_empty(dir_));

  ASSERT_EQ(log.Start(), 1);
  EXPECT_EQ(log.Start(), 1);
  fs::path file = dir_ / "Log_2024.3.7.csv";
  EXPECT_EQ(log.GetLogFilePath(), file.string());
  log.SetCurrentFile("/p/a;b.pro");
  log.Write("Calc", "%s", "a;b");
  log.Write("Calc", "%s", "line1\r\nline2");
  log.Write("Calc", "%d K", -5);
  log.Write("G;x", "src/Calc.cpp", 42, "n=%d", 3);
  log.Stop();

  ASSERT_EQ(log.Start(), 1);  // the same day continues the file
  log.Write("Again", "%s", "");
  log.Stop();

  std::vector<std::string> rows = LogRows(file);
  std::vector<std::string> expected = {
      "Group;Message;Current File;Source File;Line;Time", "Calc;a,b;/p/a,b.pro;;;10:20:30.123",
      "Calc;line1||line2;/p/a,b.pro;;;10:20:30.123",      "Calc; -5 K;/p/a,b.pro;;;10:20:30.123",
      "G,x;n=3;/p/a,b.pro;src/Calc.cpp;42;10:20:30.123",  "Again;;/p/a,b.pro;;;10:20:30.123",
  };
  EXPECT_EQ(rows, expected);
}

TEST_F(LoggerTest, StartFailsWhereNoFolderCanBeMade) {
  CLogger::GetInstance().SetLogDir((dir_ / "missing" / "deeper").string());
  EXPECT_EQ(CLogger::GetInstance().Start(), 0);  // only one level is created
  CLogger::GetInstance().SetLogDir((dir_ / "new").string());
  EXPECT_EQ(CLogger::GetInstance().Start(), 1);
  EXPECT_TRUE(fs::exists(dir_ / "new" / "Log_2024.3.7.csv"));
}

TEST_F(LoggerTest, StartupRowNamesTheLastVersion) {
  std::ofstream(dir_ / "version.txt")
      << "[Versions]\r\n[V1]\r\nName:1.0\r\nInternalVersion:1.5\r\n[ENDE_V1]\r\n"
         "[V2]\r\nName:2.1 Beta\r\nInternalVersion:2.126\r\n[ENDE_V2]\r\n"
         "[ENDE_Versions]\r\n";
  CLogger& log = CLogger::GetInstance();
  ASSERT_EQ(log.Start(), 1);
  log.WriteStartup((dir_ / "version.txt").string());
  log.WriteStartup((dir_ / "none.txt").string());
  log.Stop();
  std::vector<std::string> rows = LogRows(dir_ / "Log_2024.3.7.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "Start;Version 2.1 Beta (2.13);;;;10:20:30.123");
  EXPECT_EQ(rows[2], "Start;;;;;10:20:30.123");
}

TEST_F(LoggerTest, PurgeDeletesOnlyOldLogFiles) {
  auto make = [&](const std::string& name, int64_t ageSeconds) {
    std::ofstream(dir_ / name) << "x";
    std::time_t when = 1709806830 - ageSeconds;
    struct utimbuf times {
      when, when
    };
    ::utime((dir_ / name).c_str(), &times);
  };
  make("Log_2024.3.6.csv", 86400);
  make("Log_2024.3.5.csv", 2 * 86400 + 5);
  make("Log_2024.3.7.csv", 86399);
  make("other.csv", 10 * 86400);  // not a log file: the folder may be the shared temporary folder
  CLogger::GetInstance().PurgeLogFiles(0);
  EXPECT_FALSE(fs::exists(dir_ / "Log_2024.3.6.csv"));
  EXPECT_FALSE(fs::exists(dir_ / "Log_2024.3.5.csv"));
  EXPECT_TRUE(fs::exists(dir_ / "Log_2024.3.7.csv"));
  EXPECT_TRUE(fs::exists(dir_ / "other.csv"));

  make("Log_2024.3.1.csv", 2 * 86400);
  CLogger::GetInstance().PurgeLogFiles(1);  // two whole days are more than one
  EXPECT_FALSE(fs::exists(dir_ / "Log_2024.3.1.csv"));
}

}  // namespace
