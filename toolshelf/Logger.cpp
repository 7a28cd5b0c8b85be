#include "Logger.h"

#include "DataTree.h"
#include "FileUtil.h"
#include "FormatV.h"
#include "os/Clock.h"
#include "os/FileSystem.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// A field of a row: line breaks become '|' when the text has a line feed, ';' becomes ',', and a text
// that starts with '-' gets a blank in front (spreadsheets would take it for a formula).
std::string SafeField(std::string text) {
  bool lineFeed = text.find('\n') != std::string::npos;
  for (char& c : text) {
    if (lineFeed && (c == '\r' || c == '\n')) c = '|';
    if (c == ';') c = ',';
  }
  if (!text.empty() && text.front() == '-') text.insert(text.begin(), ' ');
  return text;
}

std::tm Now() {
  std::tm local{};
  os::LocalTime(os::GetSystemTime(), local);
  return local;
}

}  // namespace

CLogger& CLogger::GetInstance() {
  static CLogger logger;
  return logger;
}

CLogger::~CLogger() {
  Stop();
}

int CLogger::Start() {
  if (file_) return 1;
  std::tm today = Now();
  char name[64];
  std::snprintf(name, sizeof name, "Log_%i.%i.%i.csv", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
  if (logDir_.empty()) logDir_ = GetTempPathW();
  if (!os::IsDirectory(logDir_)) {
    std::string folder = os::ResolvePath(logDir_);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return 0;
  }
  logFile_ = logDir_ ^ name;
  bool exists = os::IsRegularFile(logFile_);
  std::FILE* file = os::OpenFile(logFile_, "ab");
  if (!file) return 0;
  if (!exists) {
    std::fputs("Group;Message;Current File;Source File;Line;Time\r\n", file);
    std::fflush(file);
  }
  file_ = file;
  return 1;
}

void CLogger::Stop() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void CLogger::Write(const char* group, const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  std::string message = toolshelf::FormatV(format, args);
  va_end(args);
  WriteRow(group, nullptr, 0, message);
}

void CLogger::Write(const char* group, const char* sourceFile, int line, const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  std::string message = toolshelf::FormatV(format, args);
  va_end(args);
  WriteRow(group, sourceFile, line, message);
}

void CLogger::WriteRow(const char* group, const char* sourceFile, int line, const std::string& message) {
  std::tm now = Now();
  char time[32];
  std::snprintf(time, sizeof time, "%02i:%02i:%02i.%03i", now.tm_hour, now.tm_min, now.tm_sec,
                static_cast<int>(os::GetTickCount() % 1000));
  std::string row =
      SafeField(group ? group : "") + ";" + SafeField(message) + ";" + SafeField(currentFile_) + ";";
  if (sourceFile)
    row += SafeField(sourceFile) + ";" + std::to_string(line) + ";";
  else
    row += ";;";
  row += time;
  row += "\r\n";
  std::fwrite(row.data(), 1, row.size(), file_);
  std::fflush(file_);
}

void CLogger::WriteStartup(const CPath& versionFile) {
  std::unique_ptr<CNode> tree;
  std::string name;
  double version = 0;
  if (TreeItems::ReadFromFile(versionFile, tree, 0) && tree && tree->NrOfChildren() > 0) {
    CNode* last = tree->GetLastChild();
    if (CLeaf* leaf = last->FindLeaf("Name")) name = leaf->GetStrLeafValue(1, ':', "");
    if (CLeaf* leaf = last->FindLeaf("InternalVersion")) version = leaf->GetDblLeafValue(1, ':', 0.0);
  }
  if (version != 0)
    Write("Start", "Version %s (%.2f)", name.c_str(), version);
  else
    Write("Start", "%s", "");
}

void CLogger::PurgeLogFiles(int days) {
  // Only the logger's own files: the default folder is the shared temporary folder.
  CFindFiles files(logDir_, "Log_*.csv", 1);
  std::vector<std::string> names;
  for (std::string name; files.GetNext(name);) names.push_back(name);
  int64_t now = os::GetSystemTime();
  for (const std::string& name : names) {
    CPath path = logDir_ ^ name;
    os::CTime written;
    if (!GetFileTime(path.c_str(), eLastWriteTime, written) || written.GetTime() == 0) continue;
    if ((now - written.GetTime()) / 86400 > days) std::remove(os::ResolvePath(path).c_str());
  }
}
