#pragma once

// Test helpers for workbook files: a temporary folder, reading files, running python3 on a file and
// a folder that refuses writes.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace office_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "office_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    SetWritable(true);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

  // Makes the folder refuse new files (root is held off by the immutable attribute). False when the
  // folder still accepts them, so the caller can skip.
  bool SetWritable(bool writable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (writable) {
      if (immutable_) std::system(("chattr -i '" + path_ + "' 2>/dev/null").c_str());
      immutable_ = false;
      fs::permissions(path_, fs::perms::owner_all, ec);
      return true;
    }
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec, ec);
    if (::geteuid() == 0) immutable_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
    const std::string probe = File(".probe");
    if (std::FILE* f = std::fopen(probe.c_str(), "w")) {
      std::fclose(f);
      std::remove(probe.c_str());
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  bool immutable_ = false;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The interpreter that carries Debian's python modules; another one first in PATH may not.
inline const char* PythonProgram() {
  return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Whether python3 runs and can import the module (empty: python3 alone).
inline bool HavePython(const std::string& module = {}) {
  const std::string cmd =
      std::string(PythonProgram()) + " -c 'import " + (module.empty() ? "sys" : module) + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Runs a python3 script with the file as its argument; returns what it prints, or "FAILED: " and
// the output when it fails.
inline std::string Python(const TempDir& dir, const std::string& script, const std::string& file) {
  char py[] = "/tmp/office_py_XXXXXX";
  const int fd = ::mkstemp(py);
  if (fd < 0) return "FAILED: no temp file";
  ::close(fd);
  std::ofstream(py) << script;
  const std::string out = std::string(py) + ".out";
  const std::string cmd =
      std::string(PythonProgram()) + " '" + std::string(py) + "' '" + file + "' > '" + out + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::string text = ReadAll(out);
  std::remove(py);
  std::remove(out.c_str());
  (void)dir;
  return rc == 0 ? text : "FAILED: " + text;
}

}  // namespace office_test
