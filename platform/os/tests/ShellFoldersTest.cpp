/*
 * Checks how the folder functions turn environment variables into paths, first from a table of
 * values and results, then for the fallback under HOME. Each variable is set through a guard that
 * restores it at the end of its scope, so one case does not leak into the next.
 */
#include "TestSupport.h"
#include "os/ShellFolders.h"

#include <gtest/gtest.h>

namespace {

using ostest::EnvVar;

TEST(ShellFolders, ComeFromTheEnvironment) {
  struct Case {
    const char* variable;
    const char* value;
    std::string (*folder)();
    std::string expected;
  } cases[] = {
      {"MVK_PROGRAM_FILES_COMMON", "/srv/Common Files/", os::GetCommonProgramFilesFolder,
       "/srv/Common Files"},
      {"MVK_PROGRAM_FILES_COMMON", nullptr, os::GetCommonProgramFilesFolder, "/opt/Common Files"},
      {"MVK_PROGRAM_FILES_COMMON", "", os::GetCommonProgramFilesFolder, ""},
      {"TMPDIR", "/var/tmp", os::GetTempPath, "/var/tmp/"},
      {"TMPDIR", "/var/tmp//", os::GetTempPath, "/var/tmp/"},
      {"TMPDIR", nullptr, os::GetTempPath, "/tmp/"},
      {"TMPDIR", "relative", os::GetTempPath, "/tmp/"},
      {"XDG_DATA_HOME", "/d/share", os::GetLocalAppDataFolder, "/d/share"},
  };
  for (const Case& c : cases) {
    EnvVar set(c.variable, c.value);
    EXPECT_EQ(c.folder(), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
  }
  // Must outlive the loop, because the expected fallback is built from HOME when XDG_DATA_HOME is
  // unset, empty or relative.
  EnvVar home("HOME", "/home/u");
  for (const char* data : {static_cast<const char*>(nullptr), "", "relative"}) {
    EnvVar set("XDG_DATA_HOME", data);
    EXPECT_EQ(os::GetLocalAppDataFolder(), "/home/u/.local/share");
  }
}

}  // namespace
