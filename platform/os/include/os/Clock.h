#pragma once

#include "os/Api.h"

#include <compare>
#include <cstdint>
#include <ctime>

namespace os {

// The process's clock: wall time and a millisecond tick. Everything in the suite that reads the time
// goes through here, so a test can fix the clock for the whole process.
OS_API int64_t GetSystemTimeMs();  // milliseconds since 1970-01-01 UTC
OS_API int64_t GetSystemTime();    // seconds since 1970-01-01 UTC
OS_API uint64_t GetTickCount64();  // milliseconds since an arbitrary start, never going back
OS_API uint32_t GetTickCount();    // the same, wrapping at 2^32

// A source of time. The default one reads the system clocks.
class OS_API ClockSource {
 public:
  virtual ~ClockSource();
  virtual int64_t NowMs() = 0;
  virtual uint64_t TickMs() = 0;
};

// Installs a source for the whole process and returns the one it replaces; null restores the system.
OS_API ClockSource* SetClockSource(ClockSource* source);

// A clock for tests that stands still until it is set or advanced. Installs itself while it lives.
class OS_API FixedClock : public ClockSource {
 public:
  explicit FixedClock(int64_t nowMs, uint64_t tickMs = 0);
  ~FixedClock() override;
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  int64_t NowMs() override { return now_; }
  uint64_t TickMs() override { return tick_; }
  void Set(int64_t nowMs) { now_ = nowMs; }
  void Advance(int64_t ms);

 private:
  int64_t now_;
  uint64_t tick_;
  ClockSource* previous_;
};

// Local time of a moment after the time zone of the environment (TZ, read again on every call).
OS_API bool LocalTime(int64_t seconds, std::tm& out);
// The moment of a local time (the fields may be out of range, as for mktime); -1 when it has none.
// isDst -1 lets the time zone tell whether daylight saving time applies; 0 reads the time as standard
// time, 1 as daylight saving time.
OS_API int64_t MakeLocalTime(std::tm local, int isDst = -1);
// The same from a date (month 1 to 12) and a time of day.
OS_API int64_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second, int isDst = -1);

// File times as the platform keeps them: 100-nanosecond intervals since 1601-01-01 UTC.
using FILETIME = uint64_t;
inline constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 as a FILETIME
OS_API FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds = 0);
// Whole seconds since 1970 (rounded toward the past).
OS_API int64_t FileTimeToUnix(FILETIME time);

// A moment to the second, read in local time (the framework's CTime).
class OS_API CTime {
 public:
  CTime() = default;
  explicit CTime(int64_t seconds) : time_(seconds) {}
  // From local date and time; a date that does not exist gives the zero time.
  CTime(int year, int month, int day, int hour, int minute, int second);

  static CTime GetCurrentTime();

  int64_t GetTime() const { return time_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 is Sunday

  bool operator==(const CTime&) const = default;
  auto operator<=>(const CTime&) const = default;

 private:
  std::tm Local() const;
  int64_t time_ = 0;
};

}  // namespace os
