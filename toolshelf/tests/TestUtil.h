#pragma once

#include "../../platform/os/tests/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testutil {

// A folder of its own for one test, removed with everything in it.
class TempDir : public ostest::TempDir {
 public:
  explicit TempDir(const char* prefix = "toolshelf") : ostest::TempDir(prefix) {}
};

// Writes a file, making its folders.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string DataFile(const std::string& name) {
  return std::string(MVK_TEST_DATA_DIR) + "/" + name;
}

}  // namespace testutil
