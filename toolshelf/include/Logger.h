#pragma once

#include "Path.h"
#include "ToolshelfApi.h"

#include <cstdio>

// The process's log: one CSV file a day ("Log_%i.%i.%i.csv") in a log folder, one row a message with
// group, message, the file being worked on, an optional source position and the time of day.
class TOOLSHELF_API CLogger {
 public:
  static CLogger& GetInstance();

  void SetLogDir(const CPath& folder) { logDir_ = folder; }
  void SetCurrentFile(const CPath& file) { currentFile_ = file; }

  // 1 when the log is open (also when it already was); 0 when the folder cannot be made or the file
  // cannot be opened.
  int Start();
  int IsStarted() const { return file_ != nullptr; }
  void Stop();

  void Write(const char* group, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void Write(const char* group, const char* sourceFile, int line, const char* format, ...)
      __attribute__((format(printf, 5, 6)));

  // A "Start" row naming the program version from the last child of a version tree file.
  void WriteStartup(const CPath& versionFile);
  // Deletes the log files of the folder whose last write is more than days whole days ago.
  void PurgeLogFiles(int days);

  const CPath& GetLogFilePath() const { return logFile_; }

 private:
  CLogger() = default;
  ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  void WriteRow(const char* group, const char* sourceFile, int line, const std::string& message);

  CPath logDir_;
  CPath logFile_;
  CPath currentFile_;
  std::FILE* file_ = nullptr;
};
