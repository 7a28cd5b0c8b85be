#include "fuzz/FuzzEntry.h"

#include "os/MessageBox.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace mvkfuzz {
namespace {

std::vector<Target>& FuzzSupportTable() {
  static std::vector<Target> table;
  return table;
}

class FuzzSupportSilentHost : public os::MessageBoxHost {
 public:
  int Show(const os::MessageBoxRequest& request) override {
    return os::MessageBoxDefaultAnswer(request.style);
  }
};

struct FuzzSupportScratch {
  std::string folder;
  FuzzSupportScratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    folder = (base / ("mvkfuzz-" + std::to_string(::getpid()))).string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  ~FuzzSupportScratch() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace

Registrar::Registrar(const char* name, Entry entry) {
  FuzzSupportTable().push_back({name, entry});
}

const std::vector<Target>& Targets() {
  return FuzzSupportTable();
}

void QuietMessages() {
  static FuzzSupportSilentHost host;
  static bool installed = (os::SetMessageBoxHost(&host), true);
  (void)installed;
}

const std::string& ScratchFolder() {
  static FuzzSupportScratch scratch;
  return scratch.folder;
}

std::string ScratchFile(const uint8_t* data, size_t size, std::string_view fileName) {
  std::string path = ScratchFolder() + "/" + std::string(fileName);
  // A new file each time: readers that keep what they read by inode and time see a new one.
  std::remove(path.c_str());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace mvkfuzz
