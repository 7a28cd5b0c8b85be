/*
 * Checks write protection, a file lock between processes and a folder watch, each in a fresh
 * temporary folder. The lock and the watch are tried against a child process too, since their
 * behaviour across processes is what matters. A watch stays fired after a change until Rearm, so
 * each step re-arms it before the next change.
 */
#include "TestSupport.h"
#include "os/FileLock.h"
#include "os/FolderWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class LockDir : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Must stay declared before dir_, which is initialised from it.
  ostest::TempDir temp_{"mvklock"};
  const std::string dir_ = temp_.path();
};

// The stream is a temporary and closes at the end of the statement, so the content is on file
// before the next check.
void Write(const std::string& path, const std::string& content) {
  std::ofstream(path) << content;
}

TEST_F(LockDir, StatusAndWriteProtection) {
  os::FileStatus status;
  EXPECT_FALSE(os::GetFileStatus(Path("none"), status));
  EXPECT_FALSE(os::IsWriteProtected(Path("none")));
  EXPECT_FALSE(os::SetWriteProtected(Path("none"), true));

  Write(Path("A.mmd"), "12345");
  ASSERT_TRUE(os::GetFileStatus(Path("a.MMD"), status));
  EXPECT_EQ(status.size, 5u);
  // Owner's write bit (0200) here; under protection below, the write bits of owner, group and
  // others (0222) must all be gone.
  EXPECT_NE(status.mode & 0200, 0u);
  EXPECT_FALSE(os::IsWriteProtected(Path("A.mmd")));

  ASSERT_TRUE(os::SetWriteProtected(Path("A.mmd"), true));
  EXPECT_TRUE(os::IsWriteProtected(Path("A.mmd")));
  ASSERT_TRUE(os::GetFileStatus(Path("A.mmd"), status));
  EXPECT_EQ(status.mode & 0222, 0u);
  EXPECT_NE(status.mode & 0444, 0u) << "reading stays allowed";

  ASSERT_TRUE(os::SetWriteProtected(Path("A.mmd"), false));
  EXPECT_FALSE(os::IsWriteProtected(Path("A.mmd")));
}

TEST_F(LockDir, LockAgainstAnotherProcessAndItsLeftover) {
  os::FileLock missing;
  // With false a missing file is reported and not created; the child below passes true and creates
  // it.
  EXPECT_EQ(missing.TryLock(Path("x.$$mmd"), false), os::FileLock::kMissing);

  // The lock is local to the callback, so hold is called while it is still in scope and the child
  // keeps it until Kill.
  ostest::HoldingChild child([&](auto hold) {
    os::FileLock lock;
    hold(lock.TryLock(Path("x.$$mmd"), true) == os::FileLock::kTaken && lock.Write("owner"));
  });
  ASSERT_TRUE(child.Worked());

  os::FileLock mine;
  EXPECT_EQ(mine.TryLock(Path("x.$$mmd"), false), os::FileLock::kBusy);
  EXPECT_FALSE(mine.Held());

  // Killed, the child runs no Release: the system drops its lock, but the file with "owner" in it
  // stays.
  child.Kill();

  // The file the killed process left behind can be locked again.
  ASSERT_EQ(mine.TryLock(Path("x.$$mmd"), false), os::FileLock::kTaken);
  // The old text must go first; written over "owner" without cutting, "me" would read back as
  // "mener".
  EXPECT_TRUE(mine.Write("me"));
  std::ifstream in(Path("x.$$mmd"));
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "me");
  // Passing true deletes the file along with giving up the lock.
  mine.Release(true);
  EXPECT_FALSE(fs::exists(Path("x.$$mmd")));
}

TEST_F(LockDir, FolderWatchFiresOnChangeAndRearms) {
  Write(Path("a.mmd"), "1");
  os::FolderWatch watch;
  EXPECT_FALSE(watch.Fired()) << "not watching";
  ASSERT_TRUE(watch.Watch(dir_));
  EXPECT_FALSE(watch.Fired());

  Write(Path("a.mmd"), "22");
  EXPECT_TRUE(watch.Fired());
  EXPECT_TRUE(watch.Fired()) << "stays fired until re-armed";
  watch.Rearm();
  EXPECT_FALSE(watch.Fired());

  // A second watch on the same folder sees the same change; closing one leaves the other working.
  os::FolderWatch other;
  ASSERT_TRUE(other.Watch(dir_));
  fs::rename(Path("a.mmd"), Path("b.mmd"));
  EXPECT_TRUE(watch.Fired());
  EXPECT_TRUE(other.Fired());
  other.Close();
  watch.Rearm();
  Write(Path("c.mmd"), "3");
  EXPECT_TRUE(watch.Fired());

  // A child made by fork shares nothing with the parent's watch: its own changes and watches do not
  // take the parent's events away.
  watch.Rearm();
  // The child hands its result back as a bool, and its copy of the parent's watch must fire as
  // well as its own.
  EXPECT_TRUE(ostest::InChildProcess([&] {
    os::FolderWatch own;
    own.Watch(dir_);
    Write(Path("d.mmd"), "4");
    bool ok = own.Fired() && watch.Fired();
    own.Close();
    return ok;
  }));
  EXPECT_TRUE(watch.Fired());
  watch.Rearm();
  Write(Path("e.mmd"), "5");
  EXPECT_TRUE(watch.Fired()) << "the parent's watch survives the child";

  os::FolderWatch none;
  EXPECT_FALSE(none.Watch(Path("missing")));
  // Unlike a watch never started, which reports false above, a failed one reports true, so the
  // owner looks for itself instead of missing changes.
  EXPECT_TRUE(none.Fired()) << "an unwatchable folder leaves checking to the owner";
}

}  // namespace
