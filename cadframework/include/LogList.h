#pragma once
// Named diagnostic text files: a calculation opens a log under a short name, writes formatted lines
// to it by name and closes it by name. Nothing is opened or written while logging is off.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CLog {
 public:
  CLog() = default;
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;
  ~CLog() { Close(); }

  // Unless open already: takes the name and creates the file (replacing one); open only on success.
  void Open(const std::string& logName, const std::string& path);
  void Close();
  // Text mode, one byte per character; nothing when the file is not open.
  void WriteString(const std::string& text);

  bool open = false;
  // Each write reaches the file at once, so a log is readable while a long calculation runs; a log
  // written in one short burst and closed right after may leave that to Close.
  bool flushEachWrite = true;
  std::string name;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
};

class CLogList {
 public:
  CLogList() = default;
  CLogList(const CLogList&) = delete;
  CLogList& operator=(const CLogList&) = delete;
  ~CLogList() = default;

  // When enabled: opens the log of that name (exact spelling) unless it is open, else creates and
  // registers a new one, also when its file cannot be created.
  void Open(const std::string& name, const std::string& path);
  // When enabled: the formatted text (printf style, UTF-8, however long) to the log of that name; no
  // line end is added.
  void WriteLine(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Closes and forgets the log of that name, also while disabled.
  void Close(const std::string& name);
  CLog* find(const std::string& name) const;

  std::vector<std::unique_ptr<CLog>> logs;
  bool enabled = false;
};

// The module's log list, from its first use until the module unloads.
CLogList& getLogList();
