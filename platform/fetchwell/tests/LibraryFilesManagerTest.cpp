/*
 * Tests the fetching against a temporary tree with its own registry, source and library folders.
 * The manager caches its settings for the whole process, so a test has to call reInit, directly or
 * through Configure, before it relies on them.
 */
#include "fetchwell/LibraryFilesManager.h"

#include "os/FileSystem.h"
#include "os/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

class FetchwellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "mvkfetch-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(dir_ + "/registry");
    std::filesystem::create_directories(dir_ + "/source/BMP");
    std::filesystem::create_directories(dir_ + "/library");
    std::ofstream(dir_ + "/source/BMP/Pump.png") << "picture";
    // The bait for the ".." case: "BMP/../Pump.png" would lead to this file if the path check let
    // it through.
    std::ofstream(dir_ + "/source/Pump.png") << "picture";
    os::SetRegistryDirectory(dir_ + "/registry");
  }
  void TearDown() override {
    os::SetRegistryDirectory("");
    std::filesystem::remove_all(dir_);
  }
  void Configure(uint32_t online) {
    os::RegSetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "ONLINEMODE",
                    os::RegValue::Dword(online));
    // Written with a backslash so that the conversion to slashes is exercised too.
    os::RegSetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "LIBRARYFOLDER",
                    os::RegValue::Text(dir_ + "\\library"));
    os::RegSetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "SOURCEFOLDER",
                    os::RegValue::Text(dir_ + "/source"));
    mvkLibraryFilesManager::reInit();
  }
  std::string dir_;
};

TEST_F(FetchwellTest, FetchesOnlyLibraryFilesFromTheSourceWhenOnline) {
  struct Case {
    const char* name;
    uint32_t online;
    std::string path;
    bool available;
  };
  const Case cases[] = {
      {"below the library, case ignored", 1, "/library/bmp/pump.PNG", true},
      {"offline", 0, "/library/BMP/Pump.png", false},
      {"missing at the source", 1, "/library/BMP/Valve.png", false},
      {"outside the library", 1, "/elsewhere/BMP/Pump.png", false},
      {"with a \"..\" component", 1, "/library/BMP/../Pump.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An emptied library makes a case depend on fetching, not on a file left by the case before.
    std::filesystem::remove_all(dir_ + "/library");
    std::filesystem::create_directories(dir_ + "/library");
    Configure(c.online);
    std::string local;
    EXPECT_EQ(mvkLibraryFilesManager::getFile(dir_ + c.path, local), c.available);
    if (c.available) {
      std::string content;
      ASSERT_TRUE(os::ReadFile(local, content));
      EXPECT_EQ(content, "picture");
      // This time the file is found locally, without another fetch.
      EXPECT_TRUE(mvkLibraryFilesManager::accessFile(dir_ + c.path));
    }
  }
  // Looks for what the ".." case would have left. That case must stay last, because the next one
  // would empty the library.
  EXPECT_FALSE(os::FileExists(dir_ + "/library/Pump.png"));
}

TEST_F(FetchwellTest, ALocalFileIsAvailableWithoutSettings) {
  // Drops the settings cached by a test that ran earlier in the same process.
  mvkLibraryFilesManager::reInit();
  std::ofstream(dir_ + "/library/Here.bmp") << "x";
  EXPECT_TRUE(mvkLibraryFilesManager::accessFile(dir_ + "/library/Here.bmp"));
  EXPECT_FALSE(mvkLibraryFilesManager::accessFile(dir_ + "/library/Gone.bmp"));
}

}  // namespace
