#pragma once

#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ostest {

// A folder of its own for one test, removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const char* prefix = "mvkos") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Little-endian words inside an image of bytes.
inline uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// Writes a small file, making its folders.
inline void Touch(const std::filesystem::path& path, const std::string& content = "x") {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

// Sets (or with null removes) an environment variable while it lives.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A file's permission bits.
inline unsigned FileMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : ~0u;
}

// The process's umask while it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// Runs work in a child process made by fork; true when it ran and returned true there.
template <typename Work>
bool InChildProcess(Work work) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs work with no more rights than any other user has: for root in a child process as the user
// nobody (65534), which needs the folders on the way open to others; else in this process. True
// when work returned true.
template <typename Work>
bool AsOtherUser(Work work) {
  if (::geteuid() != 0) return work();
  return InChildProcess(
      [&] { return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 && work(); });
}

// A child process made by fork that holds something, as a crash would leave it: its work calls
// hold(worked) while what it holds is still alive; the child says whether it worked and waits to be
// killed. Work that returns without calling hold counts as failed.
class HoldingChild {
 public:
  template <typename Work>
  explicit HoldingChild(Work work) {
    if (::pipe(ready_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      auto hold = [this](bool worked) {
        char c = worked ? '1' : '0';
        (void)!::write(ready_[1], &c, 1);
        ::pause();
        ::_exit(0);
      };
      work(hold);
      hold(false);
    }
    // Only the child writes: a child that dies before its word ends the parent's read.
    ::close(ready_[1]);
    ready_[1] = -1;
  }
  ~HoldingChild() { Kill(); }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  // Waits for the child's word: true when its work worked.
  bool Worked() {
    char c = 0;
    return pid_ > 0 && ::read(ready_[0], &c, 1) == 1 && c == '1';
  }
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    for (int& fd : ready_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace ostest
