#include "os/Process.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

namespace {

int WaitFor(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Arguments reach the program one by one: quotes, separators and "$" are never read by a shell.
TEST(ProcessTest, ArgumentsReachTheProgramUnread) {
  ostest::TempDir dir;
  const std::string name = dir / "a;b $(echo x) 'c\"";
  int pid = 0;
  ASSERT_TRUE(os::StartProgram({"touch", {name}, {}}, &pid));
  EXPECT_EQ(0, WaitFor(pid));
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(ProcessTest, WorkingFolderAndMissingProgram) {
  ostest::TempDir dir;
  int pid = 0;
  ASSERT_TRUE(os::StartProgram({"touch", {"made-here"}, dir.path()}, &pid));
  EXPECT_EQ(0, WaitFor(pid));
  EXPECT_TRUE(std::filesystem::exists(dir / "made-here"));
  EXPECT_FALSE(os::StartProgram({dir / "no-such-program", {}, {}}));
  EXPECT_FALSE(os::StartProgram({"", {}, {}}));
}

TEST(ProcessTest, RecordingStarterSeesStartsInsteadOfTheSystem) {
  ostest::TempDir dir;
  {
    os::RecordingProgramStarter starter;
    starter.result = false;
    EXPECT_FALSE(os::StartProgram({"touch", {dir / "never"}, {}}));
    EXPECT_FALSE(os::OpenInSystemViewer(dir / "doc.pdf"));
    ASSERT_EQ(2u, starter.starts.size());
    EXPECT_EQ("xdg-open", starter.starts[1].program);
    EXPECT_EQ(std::vector<std::string>{dir / "doc.pdf"}, starter.starts[1].arguments);
    EXPECT_FALSE(os::OpenInSystemViewer(""));
    EXPECT_EQ(2u, starter.starts.size());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "never"));
}

}  // namespace
