#include "PrintRun.h"

#include "PrintEngine.h"
#include "os/FileSystem.h"
#include "ui/PrintInfo.h"

#include <filesystem>
#include <system_error>

int reportStartPage(const ui::CPrintInfo& info) {
  return info.offsetPage > 0 ? info.offsetPage : 0;
}

bool writeReportTextFile(CPrintEngine& engine, const std::string& target, bool append) {
  // The text goes into a copy beside the file, and the copy's text replaces the file as every save does.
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
