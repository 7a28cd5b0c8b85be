#include "ReportTextFile.h"

#include "PrintEngine.h"
#include "os/FileSystem.h"

#include <filesystem>

bool writeReportTextFile(CPrintEngine& engine, const std::string& target, bool append) {
  namespace fs = std::filesystem;
  if (target.empty()) return false;
  const fs::path path = fs::u8path(target);
  fs::path temp = path;
  temp += ".tmp";
  std::error_code error;
  fs::remove(temp, error);
  if (append && fs::exists(path, error) && !fs::copy_file(path, temp, error)) return false;
  engine.OutputToTextFile(temp.string().c_str(), append ? 1 : 0);
  // The text replaces the file as every save does, keeping its permissions.
  std::string text;
  const bool read = os::ReadFile(temp.string(), text);
  fs::remove(temp, error);
  return read && os::WriteFileAtomic(target, text);
}
