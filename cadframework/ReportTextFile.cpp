#include "ReportTextFile.h"

#include "PrintEngine.h"
#include "os/FileSystem.h"

#include <filesystem>
#include <system_error>

bool writeReportTextFile(CPrintEngine& engine, const std::string& target, bool append) {
  if (target.empty()) return false;
  namespace fs = std::filesystem;
  const fs::path path = fs::u8path(target);
  fs::path temp = path;
  temp += ".tmp";
  std::error_code error;
  fs::remove(temp, error);
  if (append && fs::exists(path, error) && !fs::copy_file(path, temp, error)) return false;
  engine.OutputToTextFile(temp.string().c_str(), append ? 1 : 0);
  std::string text;
  const bool read = os::ReadFile(temp.string(), text);
  fs::remove(temp, error);
  return read && os::WriteFileAtomic(target, text);
}
