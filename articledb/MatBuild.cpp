/*
 * Derives a build number and a version line from the compiler's date, and keeps 255 stop watches
 * in one static set shared by the watch functions. ResetStopWatches sets the time base that
 * ReportStopWatches measures against, so a run goes reset, start and stop (or times added
 * directly), then report. The shared set has no lock of its own.
 */
#include "MatModel.h"
#include "os/DebugOutput.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The library's own version, shown in its version line.
constexpr int kVersionMajor = 8;
constexpr int kVersionMinor = 0;

struct StopWatches {
  uint64_t start = 0;
  std::array<uint32_t, 255> total{};
  std::array<uint32_t, 255> second{};
  std::array<uint64_t, 255> running{};  // start of a running watch + 1, 0 when stopped
};

StopWatches& Watches() {
  static StopWatches watches;
  return watches;
}

uint64_t Ticks() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Each name takes three characters of kMonths, so month m starts at 3 * m: "Mar" is found at
// offset 6 and gives 2. The match is case-sensitive.
int MonthOf(std::string_view name) {
  for (int m = 0; m < 12; ++m)
    if (name == std::string_view(kMonths + 3 * m, 3)) return m;
  return -1;
}

}  // namespace

// Counts 31 days for each month, so a later date has the larger number though numbers are skipped:
// "Mar 15 2024" gives 31 * (12 * 34 + 2) + 15 = 12725. Fewer than three parts give 0, and an
// unknown month counts as January.
uint32_t MatBuildNumberOf(const char* date) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = date; p && *p; ++p) {
    if (*p == ' ') {
      // The compiler pads a one-digit day with a second space ("Mar  5 2024"); empty parts are
      // dropped so that the day stays the second part.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  if (!part.empty()) parts.push_back(part);
  if (parts.size() < 3) return 0;
  int m = MonthOf(parts[0]);
  int d = std::atoi(parts[1].c_str());
  int y = std::atoi(parts[2].c_str());
  if (m < 0) m = 0;
  return static_cast<uint32_t>(31 * (12 * (y - 1990) + m) + d);
}

uint32_t GetBuildNumber() {
  static const uint32_t number = MatBuildNumberOf(__DATE__);
  return number;
}

int ResetStopWatches() {
  StopWatches& w = Watches();
  // This also forgets running watches: stopping one afterwards adds nothing.
  w = StopWatches{};
  w.start = Ticks();
  return 0;
}

void StartStopWatch(int slot) {
  if (slot < 0 || slot >= 255) return;
  // The added 1 keeps a start at tick 0 apart from a stopped watch; StopStopWatch takes it off
  // again.
  Watches().running[static_cast<size_t>(slot)] = Ticks() + 1;
}

void StopStopWatch(int slot) {
  if (slot < 0 || slot >= 255) return;
  uint64_t& started = Watches().running[static_cast<size_t>(slot)];
  if (!started) return;
  AddStopWatchTime(slot, static_cast<uint32_t>(Ticks() - (started - 1)));
  started = 0;
}

void AddStopWatchTime(int slot, uint32_t ms) {
  if (slot < 0 || slot >= 255) return;
  Watches().total[static_cast<size_t>(slot)] += ms;
}

// Only stopped or added time counts, and slots with a total of 0 are left out. The returned
// pointer is into the caller's report and lasts only while that string is unchanged.
const char* ReportStopWatches(std::string& report, const std::vector<std::string>* names) {
  StopWatches& w = Watches();
  uint64_t elapsed = Ticks() - w.start;
  char line[512];
  std::snprintf(line, sizeof line, "/--------[ Stop Watches ]--------\\\nms since last reset: %3u\n\n",
                static_cast<unsigned>(elapsed));
  report = line;
  for (size_t i = 0; i < w.total.size(); ++i) {
    uint32_t t = w.total[i];
    if (!t) continue;
    std::string name = names && i < names->size() ? (*names)[i] : "(no Name)";
    // Without elapsed time a watch has taken all of it.
    unsigned percent = elapsed ? static_cast<unsigned>(uint64_t{t} * 100 / elapsed) : 100;
    std::snprintf(line, sizeof line, "%3u. %-15s: %u ms (%3u%%)\n", static_cast<unsigned>(i), name.c_str(), t,
                  percent);
    report += line;
  }
  report += "\\--------------------------------/\n";
  os::OutputDebugString(report);
  return report.c_str();
}

// The returned pointer is into a static string that the next call overwrites; text receives a copy
// of its own.
const char* MatGetVersionText(std::string& text) {
  static std::string versionLine;
  // The build date with its month in German.
  std::string date = __DATE__;
  int m = MonthOf(date.substr(0, 3));
  std::string german = MatTr("JanFebMärAprMaiJunJulAugSepOktNovDez");
  // Three characters per month; "Mär" holds a two-byte letter.
  std::vector<std::string> months;
  for (size_t i = 0; i < german.size();) {
    std::string month;
    for (int c = 0; c < 3 && i < german.size(); ++c) {
      size_t len = (static_cast<unsigned char>(german[i]) & 0xE0) == 0xC0 ? 2 : 1;
      month += german.substr(i, len);
      i += len;
    }
    months.push_back(month);
  }
  if (m >= 0 && static_cast<size_t>(m) < months.size())
    date = months[static_cast<size_t>(m)] + date.substr(3);
  char line[256];
  std::snprintf(line, sizeof line, MatTr("ArticleDb80 Version %d.%d vom %s (%s)\r\n"), kVersionMajor,
                kVersionMinor, date.c_str(), __TIME__);
  versionLine = line;
  text = versionLine;
  return versionLine.c_str();
}
