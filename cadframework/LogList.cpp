#include "LogList.h"

#include "MvkStrUtil.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cstdarg>

void CLog::Open(const std::string& logName, const std::string& path) {
  if (open) return;
  name = logName;
  file.reset(os::OpenFile(path, "wb"));
  open = file != nullptr;
}

void CLog::Close() {
  file.reset();
  open = false;
}

void CLog::WriteString(const std::string& text) {
  if (!open) return;
  mvkStrUtil::writeStringToFile(text, file.get(), kCodePageOneByte);
  // Readable while the calculation still runs.
  if (flushEachWrite) std::fflush(file.get());
}

CLog* CLogList::find(const std::string& name) const {
  for (const auto& log : logs)
    if (log->name == name) return log.get();
  return nullptr;
}

void CLogList::Open(const std::string& name, const std::string& path) {
  if (!enabled) return;
  if (CLog* log = find(name)) {
    log->Open(name, path);
    return;
  }
  auto log = std::make_unique<CLog>();
  log->Open(name, path);
  log->name = name;
  logs.push_back(std::move(log));
}

void CLogList::WriteLine(const char* name, const char* format, ...) {
  if (!enabled || !name || !format) return;
  CLog* log = find(name);
  if (!log) return;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.pop_back();
  }
  va_end(again);
  log->WriteString(text);
}

void CLogList::Close(const std::string& name) {
  auto it = std::find_if(logs.begin(), logs.end(), [&](const auto& log) { return log->name == name; });
  if (it == logs.end()) return;
  (*it)->Close();
  logs.erase(it);
}

CLogList& getLogList() {
  static CLogList list;
  return list;
}
