/*
 * Text and timing helpers: escaping of symbol names, line weights, trade names and scope timers. A
 * CScopeTimer runs from construction to Stop or destruction and can report its time to an
 * accumulator, which sums the milliseconds by name.
 */
#include "SchemeText.h"

#include "StringEx.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"
#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/FileSystem.h"

#include <cstdio>
#include <map>

namespace {
// No replacement text contains a character from the left column, so the passes cannot disturb each
// other: "A_1.5" becomes "A-underscore-1-dot-5".
constexpr std::pair<const char*, const char*> kSymbolEscapes[] = {
    {"_", "-underscore-"}, {"$", "-dollar-"},   {"@", "-at-"},      {".", "-dot-"},
    {" ", "-space-"},      {"<", "-Lbracket-"}, {">", "-Rbracket-"}};
}  // namespace

std::string EscapeSymbolName(const std::string& name) {
  std::string out = name;
  for (const auto& [plain, escaped] : kSymbolEscapes) String::ReplaceAll(out, plain, escaped);
  return out;
}

std::string UnescapeSymbolName(const std::string& name) {
  std::string out = name;
  for (const auto& [plain, escaped] : kSymbolEscapes) String::ReplaceAll(out, escaped, plain);
  return out;
}

bool FileExists(const std::string& path) {
  return os::FileExists(path);
}

int toLineWeight(double width) {
  static constexpr int kWeights[] = {5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50, 53,
                                     60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  // Cuts off the remainder before comparing: 2.5 and 2.59 both give 25, while 2.6 gives 26, which
  // is not in the list and yields 0.
  const int weight = static_cast<int>(width * 10);
  for (int w : kWeights)
    if (w == weight) return weight;
  return 0;
}

std::string tradeDisplayName(const std::string& trade) {
  static const std::map<std::string, std::string> known = {
      {"H", "Heizung"}, {"S", "Sanitaer"}, {"L", "Lueftung"},    {"E", "Elektro"}, {"A", "Architektur"},
      {"G", "Gas"},     {"K", "Kaelte"},   {"B", "Brandschutz"}, {"USER", "User"}};
  // The fixed names win over the working database, and a trade found in neither gives an empty
  // text.
  if (auto it = known.find(trade); it != known.end()) return it->second;
  std::unique_ptr<mvkGewerkRecord> record =
      mvkGewerkeManager::instance()->getAtDictkuerzel(trade, cad::workingDatabase());
  return record ? record->getBezeichnung() : std::string();
}

CScopeTimer::CScopeTimer(const char* label)
    : label_(label ? label : ""), start_(os::GetTickCount64()), running_(true) {}

CScopeTimer::~CScopeTimer() {
  if (!running_) return;
  // A paused timer counts only up to the moment of Pause.
  const uint64_t now = paused_ ? pausedAt_ : os::GetTickCount64();
  char text[64];
  std::snprintf(text, sizeof text, "': %u msec\n", static_cast<unsigned>(now - start_));
  os::OutputDebugString("Time for '" + label_ + text);
  // Also feeds the accumulator. After an explicit Stop the destructor has returned above, so
  // nothing is reported twice.
  Stop();
}

void CScopeTimer::Pause() {
  // A second Pause keeps the time of the first.
  if (!running_ || paused_) return;
  paused_ = true;
  pausedAt_ = os::GetTickCount64();
}

unsigned CScopeTimer::Stop() {
  // A timer that was already stopped returns 0 and adds nothing.
  if (!running_) return 0;
  const uint64_t now = paused_ ? pausedAt_ : os::GetTickCount64();
  const unsigned elapsed = static_cast<unsigned>(now - start_);
  if (accumulator_) accumulator_->Add(name_, elapsed);
  running_ = false;
  paused_ = false;
  start_ = pausedAt_ = 0;
  return elapsed;
}

void CScopeTimerAccumulator::Add(const std::string& name, unsigned ms) {
  for (auto& entry : entries_)
    if (entry.first == name) {
      entry.second += ms;
      return;
    }
  entries_.emplace_back(name, ms);
}

unsigned CScopeTimerAccumulator::Total(const std::string& name) const {
  for (const auto& entry : entries_)
    if (entry.first == name) return entry.second;
  return 0;
}
