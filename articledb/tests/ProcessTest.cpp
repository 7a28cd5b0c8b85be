// The library between processes of their own: the edit lock against a second program, and programs
// that leave without releasing the library.
#include "MatRecordList.h"
#include "MatTestUtil.h"
#include "os/FileLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A program of the program folder run as a process, with pipes to its standard input and output and
// the test's registry folder.
class Program {
 public:
  Program(const std::string& name, const std::vector<std::string>& args, const std::string& registry) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    std::string path = std::string(MVK_PROGRAM_DIR) + "/" + name;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::setenv("MVK_REGISTRY_DIR", registry.c_str(), 1);
      std::vector<char*> argv{path.data()};
      std::vector<std::string> copies = args;
      for (std::string& arg : copies) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = ::fdopen(out[0], "r");
  }
  ~Program() {
    CloseInput();
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_) std::fclose(output_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The next line of its output without the line end; empty at its end.
  std::string ReadLine() {
    char line[256];
    if (!output_ || !std::fgets(line, sizeof line, output_)) return {};
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  void WriteLine(const std::string& text) {
    std::string line = text + "\n";
    if (input_ >= 0) (void)!::write(input_, line.data(), line.size());
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  // The exit status; -1 when it ended otherwise (a signal, a sanitizer's abort).
  int Wait() {
    CloseInput();
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
};

class RecordProcesses : public MatTest {
 protected:
  // "T" (integers) with K = 1, "S" (struct) and the pool texts "K" and "L".
  void WriteDatabase(const std::string& name) {
    CMatDatenSatz* record = NewRecord("PROC", name);
    CMatTableBody* t = MatCreateTable(nullptr, "T", MAT_INT, 1);
    MatSetValue(1, t, MatAddString("K"), 0, 0);
    MatAddString("L");
    CMatTableBody* s = MatCreateTable(nullptr, "S", MAT_STRUCT, 1);
    const uint32_t def[] = {1, MAT_COL_INT};
    MatSetStructDef(s, def);
    ASSERT_TRUE(record->Save());
    MatFrame::Get().Clear();
  }
  std::string Registry() const { return dir_ + "/registry"; }
  struct FileState {
    std::string bytes;
    uint32_t mode = 0;
    bool operator==(const FileState&) const = default;
  };
  FileState StateOf(const std::string& name) const {
    os::FileStatus status;
    os::GetFileStatus(Path(name), status);
    return {ReadAll(Path(name)), status.mode};
  }
};

TEST_F(RecordProcesses, ChangesAndSavesWaitForTheProcessHoldingTheLock) {
  WriteDatabase("lock.mmd");
  Program holder("articledb_record_program", {"hold", Path("lock.mmd")}, Registry());
  ASSERT_EQ(holder.ReadLine(), "locked");
  ASSERT_TRUE(os::IsWriteProtected(Path("lock.mmd")));
  FileState held = StateOf("lock.mmd");

  CMatDatenSatz* record = NewRecord(nullptr, "lock.mmd");
  CMatTableBody *t = nullptr, *s = nullptr;
  ASSERT_EQ(MatGetTable(t, nullptr, "T"), MAT_OK);
  ASSERT_EQ(MatGetTable(s, nullptr, "S"), MAT_OK);
  MATHANDLE k = MatStringToHandle("K"), l = MatStringToHandle("L");
  const uint32_t def[] = {2, MAT_COL_INT, MAT_COL_TEXT};
  // Each change, and whether it was refused.
  const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
      {"MatSetValue", [&] { return MatSetValue(5, t, k, 0, 0) == MAT_READ_ONLY; }},
      {"MatAddKey", [&] { return MatAddKey(t, l) == MAT_READ_ONLY; }},
      {"MatDeleteKey", [&] { return MatDeleteKey(t, k) == MAT_READ_ONLY; }},
      {"MatAddString", [&] { return MatAddString("neu") == 0; }},
      {"MatReplaceString", [&] { return MatReplaceString(l, "M") == MAT_READ_ONLY; }},
      {"MatDeleteHandle", [&] { return MatDeleteHandle(l) == MAT_READ_ONLY; }},
      {"MatCreateTable", [&] { return MatCreateTable(nullptr, "Neu", MAT_INT, 1) == nullptr; }},
      {"MatDeleteTable", [&] { return MatDeleteTable(s) == MAT_READ_ONLY; }},
      {"MatUndeleteTable", [&] { return MatUndeleteTable(s) == MAT_READ_ONLY; }},
      {"MatRenameTable", [&] { return MatRenameTable(s, "R") == MAT_READ_ONLY; }},
      {"MatSetTableComment",
       [&] {
         MatSetTableComment(t, "Notiz");
         return std::string(MatGetTableComment(t)).empty();
       }},
      {"MatChangeTableFlags", [&] { return MatChangeTableFlags(t, MAT_FLAG_2, 0) == 0; }},
      {"MatSetStructDef",
       [&] {
         MatSetStructDef(s, def);
         return MatGetColumnCount(s, 0) == 1;
       }},
  };
  for (const auto& [name, refused] : changes) EXPECT_TRUE(refused()) << name;
  EXPECT_FALSE(record->modified);
  EXPECT_EQ(MatGetEntryCount(t, false), 1);
  EXPECT_EQ(MatHandleToString(l), std::string("L"));

  record->modified = true;
  boxes_.boxes.clear();
  EXPECT_FALSE(record->Save());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(boxes_.boxes[0].text.find("gesperrt"), std::string::npos) << boxes_.boxes[0].text;
  EXPECT_TRUE(StateOf("lock.mmd") == held) << "bytes and mode as the holder left them";
  EXPECT_FALSE(fs::exists(Path("lock.bak")));
  EXPECT_FALSE(fs::exists(Path("lock.mm$")));
  EXPECT_TRUE(record->modified);

  // The holder saves its change and lets go: from then on this process changes and saves.
  holder.WriteLine("save");
  ASSERT_EQ(holder.ReadLine(), "released");
  EXPECT_FALSE(fs::exists(Path("lock.$$mmd")));
  EXPECT_FALSE(MatCheckReadOnly(true));
  uint32_t value = 0;
  ASSERT_EQ(MatGetValue(value, t, k, 0, 0), MAT_OK);
  EXPECT_EQ(value, 2u) << "taking the lock reads what the holder saved";
  for (const auto& [name, refused] : changes) EXPECT_FALSE(refused()) << name;
  EXPECT_TRUE(record->lockHeld);
  EXPECT_TRUE(record->Save());
  EXPECT_TRUE(fs::exists(Path("lock.bak")));
  EXPECT_EQ(holder.Wait(), 0);
  MatFrame::Get().Clear();
  EXPECT_FALSE(os::IsWriteProtected(Path("lock.mmd")));

  NewRecord(nullptr, "lock.mmd");
  CMatTableBody* again = nullptr;
  ASSERT_EQ(MatGetTable(again, nullptr, "T"), MAT_OK);
  EXPECT_EQ(MatGetValue(value, again, MatStringToHandle("K"), 0, 0), MAT_NO_KEY) << "deleted by the second";
  CMatTableBody* renamed = nullptr;
  EXPECT_EQ(MatGetTable(renamed, nullptr, "R"), MAT_OK);
  EXPECT_EQ(MatGetTableComment(again), std::string("Notiz"));
}

// Leaving main without releasing the library ends every record quietly: exit status 0 (under the
// sanitizers too), nothing saved, the edit lock gone.
TEST_F(RecordProcesses, ProgramsThatReturnFromMainEndCleanly) {
  WriteDatabase("exit.mmd");
  FileState before = StateOf("exit.mmd");
  const std::vector<std::vector<std::string>> runs = {
      {"articledb_record_program", "open", Path("exit.mmd")},
      {"articledb_record_program", "change", Path("exit.mmd")},
      {"articledb_ordinal_program", Path("exit.mmd")},
  };
  for (const auto& run : runs) {
    Program program(run[0], std::vector<std::string>(run.begin() + 1, run.end()), Registry());
    EXPECT_EQ(program.Wait(), 0) << run[0] << " " << run[1];
    EXPECT_TRUE(StateOf("exit.mmd") == before) << "nothing saved unasked: " << run[1];
    EXPECT_FALSE(fs::exists(Path("exit.$$mmd"))) << run[1];
    EXPECT_FALSE(fs::exists(Path("exit.bak"))) << run[1];
  }
}

}  // namespace
