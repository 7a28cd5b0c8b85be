#pragma once
// Text and file helpers of the scheme planner and drawing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// "_" -> "-underscore-", "$" -> "-dollar-", "@" -> "-at-", "." -> "-dot-", " " -> "-space-",
// "<" -> "-Lbracket-", ">" -> "-Rbracket-", in that order; Unescape undoes them in the same order.
std::string EscapeSymbolName(const std::string& name);
std::string UnescapeSymbolName(const std::string& name);
bool FileExists(const std::string& path);
// The width in tenths of a millimetre as one of the platform's line weights (hundredths), else 0.
int toLineWeight(double width);
// The display name of a trade letter; other keys through the working drawing's trades.
std::string tradeDisplayName(const std::string& trade);

// A named stopwatch on the process clock. Stop adds the elapsed milliseconds to the accumulator (when
// one is attached) under the timer's name; a timer still running when it goes writes
// "Time for '<label>': <n> msec" to the debugger output.
class CScopeTimerAccumulator;
class CScopeTimer {
 public:
  explicit CScopeTimer(const char* label);
  ~CScopeTimer();
  CScopeTimer(const CScopeTimer&) = delete;
  CScopeTimer& operator=(const CScopeTimer&) = delete;
  void SetName(const std::string& name) { name_ = name; }
  void Attach(CScopeTimerAccumulator* accumulator) { accumulator_ = accumulator; }
  void Pause();
  unsigned Stop();
  bool IsRunning() const { return running_; }

 private:
  std::string name_;
  std::string label_;
  uint64_t start_ = 0;
  bool running_ = false;
  CScopeTimerAccumulator* accumulator_ = nullptr;
  bool paused_ = false;
  uint64_t pausedAt_ = 0;
};

// The names of timers in the order of their first report, with the sum of their milliseconds.
class CScopeTimerAccumulator {
 public:
  void Add(const std::string& name, unsigned ms);
  unsigned Total(const std::string& name) const;
  const std::string& NameAt(size_t index) const { return entries_[index].first; }
  size_t Size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, unsigned>> entries_;
};
