#pragma once
// Named diagnostic text files: a calculation opens a log under a short name, writes formatted lines
// to it by name and closes it by name. Nothing is opened or written while logging is off.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLog {
 public:
  CLog() = default;
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;
  ~CLog() { Close(); }

  // Unless open already: takes the name and creates the file (replacing one); open only on success.
  // Kept whole: the text gathers in memory and the file is made at the close in one write (a log of
  // one short burst, many of them a run); nothing is written when the file cannot be made then.
  void Open(const std::string& logName, const std::string& path, bool keptWhole = false);
  // `keep` false: a log kept whole is dropped instead of written.
  void Close(bool keep = true);
  // Text mode, one byte per character; nothing when the log is not open.
  void WriteString(const std::string& text);

  bool open = false;
  std::string name;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};

 private:
  // A log kept whole: its path and the memory its stream writes into.
  std::string wholePath_;
  char* wholeBytes_ = nullptr;
  size_t wholeSize_ = 0;
  // The bytes of the line being written, kept for the next line.
  std::string bytes_;
};

class CLogList {
 public:
  CLogList() = default;
  CLogList(const CLogList&) = delete;
  CLogList& operator=(const CLogList&) = delete;
  ~CLogList() = default;

  // When enabled: opens the log of that name (exact spelling) unless it is open, else creates and
  // registers a new one, also when its file cannot be created (`keptWhole` as in CLog::Open).
  void Open(const std::string& name, const std::string& path, bool keptWhole = false);
  // When enabled: the formatted text (printf style, UTF-8, however long) to the log of that name; no
  // line end is added.
  void WriteLine(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Closes and forgets the log of that name, also while disabled (`keep` as in CLog::Close).
  void Close(const std::string& name, bool keep = true);
  CLog* find(std::string_view name) const;

  std::vector<std::unique_ptr<CLog>> logs;
  bool enabled = false;

 private:
  // The log found last (a calculation writes many lines to one), and the text of the line being
  // formatted, kept for the next line.
  mutable CLog* last_ = nullptr;
  std::string text_;
};

// The module's log list, from its first use until the module unloads.
CLogList& getLogList();
