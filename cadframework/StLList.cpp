#include "StLList.h"

#include "CtrString.h"
#include "Format.h"
#include "MarvekLib.h"
#include "ReportData.h"
#include "StringEx.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kStlTextUnit = "_VT";
constexpr const char* kStlPreferredManufacturer = "Quillon";
constexpr const char* kStlNoManufacturer = "????????";

// Capitals of ASCII and Latin-1 letters ("stück" gives "STÜCK"); other characters stay.
std::string stlUpper(const std::string& text) {
  std::u32string chars = os::Utf8ToUtf32(text);
  for (char32_t& c : chars)
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 32;
  return os::Utf32ToUtf8(chars);
}

bool stlEqualNoCase(const std::string& a, const std::string& b) {
  return String::ToLower(a) == String::ToLower(b);
}

int stlCompareNoCase(const std::string& a, const std::string& b) {
  return String::ToLower(a).compare(String::ToLower(b));
}

// Manufacturer (preferred first, named before none), standard before alternative, then the sort key
// (keyed before unkeyed).
int stlCompare(const StLEntry& a, const StLEntry& b, const std::string& preferred) {
  if (!stlEqualNoCase(a.manufacturer, b.manufacturer)) {
    if (stlEqualNoCase(a.manufacturer, preferred)) return -1;
    if (stlEqualNoCase(b.manufacturer, preferred)) return 1;
    if (a.manufacturer.empty()) return 1;
    if (b.manufacturer.empty()) return -1;
    return stlCompareNoCase(a.manufacturer, b.manufacturer);
  }
  if ((a.alternative != 0) != (b.alternative != 0)) return a.alternative == 0 ? -1 : 1;
  if (a.sortKey.empty() != b.sortKey.empty()) return a.sortKey.empty() ? 1 : -1;
  return stlCompareNoCase(a.sortKey, b.sortKey);
}

// What a pipe position is ordered by, worked out once per position.
struct StlPipeKey {
  bool late = false;  // the whole key begins with "ZZ"
  bool preferred = false;
  int category = 0;  // 0 other, 1 "USER", 2 "ISO", 3 "ZZ"
  std::string key;   // the part before "#" or a line feed, in small letters
  int16_t size = 0;  // counts for "USER" keys only
};

StlPipeKey stlPipeKey(const StLEntry& entry, const std::string& preferred) {
  StlPipeKey k;
  k.late = entry.sortKey.rfind("ZZ", 0) == 0;
  k.preferred = stlEqualNoCase(entry.manufacturer, preferred);
  const std::string cut = entry.sortKey.substr(0, entry.sortKey.find_first_of("#\n"));
  if (cut.find("ZZ") != std::string::npos)
    k.category = 3;
  else if (cut.find("ISO") != std::string::npos)
    k.category = 2;
  else if (cut.find("USER") != std::string::npos)
    k.category = 1;
  k.key = String::ToLower(cut);
  if (k.category == 1) k.size = entry.nominalSize;
  return k;
}

// A strict weak order: positions with equal keys compare equal and keep their order in a stable sort.
bool stlPipeLess(const StlPipeKey& a, const StlPipeKey& b) {
  if (a.late != b.late) return b.late;
  if (a.preferred != b.preferred) return a.preferred;
  if (a.category != b.category) return a.category < b.category;
  if (a.key != b.key) return a.key < b.key;
  return a.size < b.size;
}

}  // namespace

StLEntry::StLEntry(float quantity, const std::string& unit, const std::string& manufacturer,
                   const std::string& articleNumber, const std::string& text,
                   const std::string& dimensionText, int16_t nominalSize, int32_t alternative,
                   const std::string& manufacturerKey, const std::string& sortKey)
    : quantity(quantity),
      unit(unit),
      manufacturer(manufacturer),
      manufacturerKey(manufacturerKey),
      articleNumber(articleNumber),
      text(text),
      dimensionText(dimensionText),
      sortKey(sortKey),
      nominalSize(nominalSize),
      alternative(alternative) {}

void StLEntry::Clear() {
  *this = StLEntry();
}

bool StLEntry::IsPieceUnit() const {
  if (unit.empty()) return false;
  const std::string upper = stlUpper(unit);
  for (const char* piece : {"ST.", "ST", "STCK", "STUECK", "STÜCK", "SET"})
    if (upper == CtrString::translate(piece)) return true;
  return false;
}

StLList::~StLList() {
  RemoveAll();
}

StLEntry* StLList::Find(const std::string& manufacturerKey, const std::string& articleNumber,
                        const std::string& text, const std::string& dimensionText, int16_t nominalSize,
                        const std::string& sortKey, int32_t alternative) const {
  for (const auto& entry : entries_) {
    if (entry->manufacturerKey == manufacturerKey && entry->articleNumber == articleNumber &&
        entry->nominalSize == nominalSize && entry->dimensionText == dimensionText &&
        entry->sortKey == sortKey && entry->alternative == alternative &&
        (text.empty() || entry->text == text))
      return entry.get();
  }
  return nullptr;
}

void StLList::AddPosition(float quantity, const std::string& unit, const std::string& manufacturer,
                          const std::string& manufacturerKey, const std::string& articleNumber,
                          const std::string& text, const std::string& dimensionText, int16_t nominalSize,
                          const std::string& sortKey, int32_t alternative) {
  if (quantity == 0) return;
  if (unit == kStlTextUnit) {
    for (const auto& entry : entries_)
      if (entry->text == text) return;
    if (Find(manufacturerKey, articleNumber, text, dimensionText, nominalSize, sortKey, alternative)) return;
    entries_.push_back(
        std::make_unique<StLEntry>(1.0f, unit, manufacturer, "", text, "", 0, 0, manufacturerKey, sortKey));
    return;
  }
  if (StLEntry* found =
          Find(manufacturerKey, articleNumber, text, dimensionText, nominalSize, sortKey, alternative)) {
    found->quantity += quantity;
    return;
  }
  entries_.push_back(std::make_unique<StLEntry>(quantity, unit, manufacturer, articleNumber, text,
                                                dimensionText, nominalSize, alternative, manufacturerKey,
                                                sortKey));
}

StLEntry* StLList::GetFirst() {
  cursor_ = 0;
  return entries_.empty() ? nullptr : entries_.front().get();
}

StLEntry* StLList::GetNext() {
  if (static_cast<size_t>(cursor_) < entries_.size()) ++cursor_;
  return static_cast<size_t>(cursor_) < entries_.size() ? entries_[static_cast<size_t>(cursor_)].get()
                                                        : nullptr;
}

void StLList::RoundQuantities() {
  for (const auto& entry : entries_) {
    if (entry->unit.empty()) continue;
    const double value = entry->quantity;
    if (entry->IsPieceUnit()) {
      // ceil(-0.5) is -0: stored as 0.
      entry->quantity = static_cast<float>(std::ceil(value)) + 0.0f;
    } else if (value > 0 && value < static_cast<double>(0.1f)) {
      // Only small positive amounts rise; corrections below zero keep their sign.
      entry->quantity = 0.1f;
    }
  }
}

void StLList::SortByManufacturer() {
  RoundQuantities();
  if (entries_.size() < 2) return;
  // Stable, so equal positions keep their arrival order and the exports are reproducible.
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return stlCompare(*a, *b, kStlPreferredManufacturer) < 0;
  });

  std::string manufacturer = kStlNoManufacturer;
  int32_t alternative = 0;
  for (const auto& entry : entries_) {
    if ((entry->alternative != 0) != (alternative != 0)) {
      alternative = entry->alternative;
      manufacturer = kStlNoManufacturer;
    }
    if (stlEqualNoCase(entry->manufacturer, "1988")) entry->manufacturer.clear();
    if (stlEqualNoCase(entry->manufacturer, manufacturer)) continue;
    manufacturer = entry->manufacturer;
    if (manufacturer.empty())
      entry->heading = getLangText("\nohne Herstellerangabe: \n");
    else if (alternative)
      entry->heading = CStringFormat(getLangText("\nHersteller: %s (Alternativ)\n"), manufacturer.c_str());
    else
      entry->heading = CStringFormat(getLangText("\nHersteller: %s\n"), manufacturer.c_str());
  }
}

void StLList::SortPipes(const std::string& preferredManufacturer) {
  if (entries_.empty()) return;
  RoundQuantities();
  std::vector<std::pair<StlPipeKey, std::unique_ptr<StLEntry>>> keyed;
  keyed.reserve(entries_.size());
  for (auto& entry : entries_) {
    StlPipeKey key = stlPipeKey(*entry, preferredManufacturer);
    keyed.emplace_back(std::move(key), std::move(entry));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return stlPipeLess(a.first, b.first); });
  for (size_t i = 0; i < keyed.size(); ++i) entries_[i] = std::move(keyed[i].second);

  std::string previous;
  for (const auto& entry : entries_) {
    const size_t bar = entry->dimensionText.find('|');
    if (bar == std::string::npos) continue;
    std::string preText = entry->dimensionText.substr(bar + 1);
    if (preText == previous)
      preText.clear();
    else
      previous = preText;
    if (!preText.empty()) entry->heading = "\n" + preText;
    entry->dimensionText.erase(bar);
  }
}

bool StLList::PipeLess(const StLEntry& a, const StLEntry& b, const std::string& preferredManufacturer) {
  return stlPipeLess(stlPipeKey(a, preferredManufacturer), stlPipeKey(b, preferredManufacturer));
}

bool StLList::ManufacturerLess(const StLEntry& a, const StLEntry& b,
                               const std::string& preferredManufacturer) {
  return stlCompare(a, b, preferredManufacturer) < 0;
}

void StLList::SortByManufacturerHz(const std::string& preferredManufacturer) {
  RoundQuantities();
  if (entries_.size() < 2) return;
  std::stable_sort(entries_.begin(), entries_.end(), [&preferredManufacturer](const auto& a, const auto& b) {
    return ManufacturerLess(*a, *b, preferredManufacturer);
  });
  for (const auto& entry : entries_)
    if (stlEqualNoCase(entry->manufacturer, "heizung")) entry->manufacturer.clear();
}

void StLList::RemoveAll() {
  entries_.clear();
}

void writeStLEntryRow(CDataTree& node, int number, const StLEntry& entry, const std::string& shortText) {
  node.AddValue("POS", number);
  if (entry.quantity != 0)
    node.AddValue("ANZAHL", std::string(CStringFormat(entry.IsPieceUnit() ? "%.0f" : "%.1f",
                                                      static_cast<double>(entry.quantity))));
  node.AddValue("EINHEIT", entry.unit);
  node.AddValue("KURZTEXT", shortText);
  node.AddValue("ARTNR", entry.manufacturer.empty() ? std::string() : entry.articleNumber);
  if (entry.alternative) node.AddValue("ALT", std::string("A"));
}
