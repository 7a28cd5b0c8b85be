#include "os/Clock.h"

#include <chrono>
#include <cstdlib>

namespace os {
namespace {

class SystemClock : public ClockSource {
 public:
  int64_t NowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  uint64_t TickMs() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

ClockSource*& InstalledClockSource() {
  static ClockSource* source = nullptr;
  return source;
}

ClockSource& Source() {
  static SystemClock system;
  ClockSource* source = InstalledClockSource();
  return source ? *source : system;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

ClockSource::~ClockSource() = default;

ClockSource* SetClockSource(ClockSource* source) {
  ClockSource* previous = InstalledClockSource();
  InstalledClockSource() = source;
  return previous;
}

int64_t GetSystemTimeMs() {
  return Source().NowMs();
}
int64_t GetSystemTime() {
  return FloorDiv(GetSystemTimeMs(), 1000);
}
uint64_t GetTickCount64() {
  return Source().TickMs();
}
uint32_t GetTickCount() {
  return static_cast<uint32_t>(GetTickCount64());
}

FixedClock::FixedClock(int64_t nowMs, uint64_t tickMs)
    : now_(nowMs), tick_(tickMs), previous_(SetClockSource(this)) {}

FixedClock::~FixedClock() {
  SetClockSource(previous_);
}

void FixedClock::Advance(int64_t ms) {
  now_ += ms;
  if (ms > 0) tick_ += static_cast<uint64_t>(ms);
}

bool LocalTime(int64_t seconds, std::tm& out) {
  ::tzset();
  std::time_t t = static_cast<std::time_t>(seconds);
  return ::localtime_r(&t, &out) != nullptr;
}

int64_t MakeLocalTime(std::tm local, int isDst) {
  ::tzset();
  local.tm_isdst = isDst;
  return static_cast<int64_t>(std::mktime(&local));
}

FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  int64_t value = seconds * 10000000 + nanoseconds / 100 + kFileTimeUnixEpoch;
  return value < 0 ? 0 : static_cast<FILETIME>(value);
}

int64_t FileTimeToUnix(FILETIME time) {
  // Split first so that values beyond the signed range stay exact.
  int64_t seconds = static_cast<int64_t>(time / 10000000);
  return seconds - kFileTimeUnixEpoch / 10000000;
}

int64_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second, int isDst) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return MakeLocalTime(local, isDst);
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  int64_t t = MakeLocalTime(year, month, day, hour, minute, second);
  time_ = t == -1 ? 0 : t;
}

CTime CTime::GetCurrentTime() {
  return CTime(GetSystemTime());
}

std::tm CTime::Local() const {
  std::tm local{};
  LocalTime(time_, local);
  return local;
}

}  // namespace os
