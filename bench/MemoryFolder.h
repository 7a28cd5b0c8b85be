#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A benchmark's own folder, removed with its files. It lives in memory when the system offers it: the
// disk is not what is measured.
class MemoryFolder {
 public:
  explicit MemoryFolder(const char* prefix) {
    namespace fs = std::filesystem;
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~MemoryFolder() { std::filesystem::remove_all(path_); }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
