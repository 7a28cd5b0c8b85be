#include "fuzz/FuzzEntry.h"

#include "os/MessageBox.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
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
    // In memory where the machine has it: readers write their files with fsync, which on a busy disk
    // costs more than the rest of an input.
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path base = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm"
                                 : tmp && *tmp                          ? tmp
                                                                        : "/tmp";
    std::error_code ec;
    // The folders of fuzzers that ended without clearing up (a crash ends at once).
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("mvkfuzz-", 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + 8, nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        std::filesystem::remove_all(entry.path(), ec);
    }
    folder = (base / ("mvkfuzz-" + std::to_string(::getpid()))).string();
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
