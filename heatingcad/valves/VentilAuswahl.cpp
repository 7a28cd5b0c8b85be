// The automatic valve choice from the settings' preselection lists and the presetting look-ups.
#include "CadHelpers.h"
#include "HeizungConfig.h"
#include "MvkSubStr.h"
#include "VentilDatenbank.h"
#include "os/CodePage.h"

#include <algorithm>

// Cuts the text to units - 1 and zeroes the rest, so the field ends in a null and keeps nothing of
// a longer old text: 14 units into a field of 11 leave the first 10.
void setVentilText(char16_t* field, size_t units, const std::string& text) {
  if (!field || units == 0) return;
  const std::u16string wide = os::Utf8ToUtf16(text);
  size_t length = std::min(wide.size(), units - 1);
  // A character of two units is kept whole or not at all.
  if (length > 0 && length < wide.size() && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF)
    --length;
  std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(length), field);
  std::fill(field + length, field + units, u'\0');
}

std::string ventilText(const char16_t* field, size_t units) {
  if (!field) return {};
  const size_t length = std::find(field, field + units, u'\0') - field;
  return os::Utf16ToUtf8(std::u16string_view(field, length));
}

// A preselection entry already looked up by FindVentil. bottom and top are the first and last
// value of its table, which bound the range only because LoadFile sorts the tables.
struct VentilDatenbank::Kandidat {
  VentilDaten record;
  float bottom = 0;
  float top = 0;
};

namespace {

const std::vector<std::string>* VorwahlListe(int kind) {
  const CHeizungConfig* config = getHeizungConfig();
  if (!config) return nullptr;
  switch (kind) {
    case kVentilThermostat:
      return &config->thkvPreselection;
    case kVentilRuecklauf:
      return &config->rlvPreselection;
    case kVentilStrang:
      return &config->strvPreselection;
    default:
      return nullptr;
  }
}

// Field n (from 0) of a ';'-joined entry; empty ones count.
std::string VorwahlFeld(const std::string& entry, int n) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    start = entry.find(';', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // For the last field find gives npos, and the huge count lets substr run to the end: of "A;B;C"
  // field 1 is "B", field 2 "C", field 3 empty.
  return entry.substr(start, entry.find(';', start) - start);
}

}  // namespace

// One remembered answer of kandidaten: the first four fields are the key, found is the result.
// list is a copy, so a change in the settings shows when the two are compared.
struct VentilDatenbank::KandidatenListe {
  int kind = 0;
  int nominalSize = 0;
  int32_t useAllValves = 0;
  std::vector<std::string> list;
  std::vector<Kandidat> found;
};

VentilDatenbank::VentilDatenbank() = default;
VentilDatenbank::~VentilDatenbank() = default;

// The kept records point to tables owned by the loaded types, so they must go before anyone uses
// them after a Clear.
void VentilDatenbank::forgetKandidaten() {
  kandidatenListen_.clear();
}

// Looks up each list entry once per key and keeps the result, an empty one too. The reference
// points into the cache, which a later call may clear, so use it at once.
const std::vector<VentilDatenbank::Kandidat>& VentilDatenbank::kandidaten(const VentilDaten& record,
                                                                          int kind) {
  static const std::vector<Kandidat> none;
  const std::vector<std::string>* list = VorwahlListe(kind);
  if (!list) return none;
  // What FindVentil answers depends on the data, the list, the size and "USE_ALLEVENTILE".
  const CHeizungConfig* config = getHeizungConfig();
  const int32_t all = config ? config->useAllValves : 0;
  const int size = static_cast<int16_t>(record.nominalSize);
  for (const KandidatenListe& kept : kandidatenListen_)
    if (kept.kind == kind && kept.nominalSize == size && kept.useAllValves == all && kept.list == *list)
      return kept.found;
  std::vector<Kandidat> found;
  for (const std::string& entry : *list) {
    Kandidat c;
    c.record.nominalSize = static_cast<int16_t>(record.nominalSize);
    const std::string maker = VorwahlFeld(entry, 0), typeName = VorwahlFeld(entry, 1);
    // FindVentil answers a record without maker or type through ChooseVorwahlVentil, which would
    // come back here before anything is kept and never end.
    if (maker.empty() || typeName.empty()) continue;
    setVentilText(c.record.manufacturer, maker);
    setVentilText(c.record.type, typeName);
    setVentilText(c.record.version, VorwahlFeld(entry, 2));
    if (FindVentil(c.record, kind) != kVentilGefunden || !c.record.presettings) continue;
    const VoreinstellTabelle& table = *c.record.presettings;
    if (table.count < 1) continue;
    c.bottom = roundHalfUpF(table.values[0], 5);
    c.top = roundHalfUpF(table.values[table.count - 1], 5);
    found.push_back(c);
  }
  // A list changed in the settings leaves its old entries behind: a few at most.
  if (kandidatenListen_.size() >= 64) kandidatenListen_.clear();
  kandidatenListen_.push_back({kind, size, all, *list, std::move(found)});
  return kandidatenListen_.back().found;
}

// Takes the valve whose range holds the required value, preferring the wanted nominal size, then
// the smallest top; on a tie the earlier entry stays. For 0.3 and equal sizes, 0.1 to 0.5 beats
// 0.2 to 0.8. A required 0 skips the range check and prefers the largest top, here 0.8. Without a
// match the record is left alone.
int VentilDatenbank::ChooseVorwahlVentil(VentilDaten& record, float required, int kind) {
  const float v = roundHalfUpF(required, 5);
  const int wanted = static_cast<int16_t>(record.nominalSize);
  const Kandidat* best = nullptr;
  const std::vector<Kandidat>& all = kandidaten(record, kind);
  for (const Kandidat& c : all) {
    if (v != 0 && !(c.bottom <= v && v <= c.top)) continue;
    if (!best) {
      best = &c;
      continue;
    }
    const bool cSize = c.record.nominalSize == wanted, bestSize = best->record.nominalSize == wanted;
    if (cSize != bestSize) {
      if (cSize) best = &c;
      continue;
    }
    if (v != 0 ? c.top < best->top : c.top > best->top) best = &c;
  }
  if (!best) return kVentilNichtGefunden;
  record = best->record;
  return kVentilGefunden;
}

// Here the list order decides, not the size: the first range holding the value wins. Otherwise the
// range starting closest above it is taken: for 0.3, 0.4 to 0.9 goes before 0.5 to 1.0. If all
// ranges end below the value, nothing is found.
int VentilDatenbank::ChooseVorwahlVentilBereich(VentilDaten& record, float required, int kind) {
  const float v = roundHalfUpF(required, 5);
  const std::vector<Kandidat>& all = kandidaten(record, kind);
  const Kandidat* nearest = nullptr;
  for (const Kandidat& c : all) {
    if (c.bottom <= v && v <= c.top) {
      record = c.record;
      return kVentilGefunden;
    }
    if (c.bottom > v && (!nearest || c.bottom - v < nearest->bottom - v)) nearest = &c;
  }
  if (!nearest) return kVentilNichtGefunden;
  record = nearest->record;
  return kVentilGefunden;
}

// Finds the smallest setting that is not below the required value and returns its index: with 0.1,
// 0.2, 0.3 and 0.15 required, the search from the top stops at 0.1 and steps up to 0.2. A single
// setting is taken whatever is required.
int VentilDaten::GetVoreinstellung(const VentilDaten* record, float required, std::string& text) {
  const VoreinstellTabelle* table = record ? record->presettings : nullptr;
  if (!table || table->count < 1) {
    text.clear();
    return -1;
  }
  const int count = std::min(table->count, VoreinstellTabelle::kMaxSettings);
  if (count == 1) {
    text = ventilText(table->names[0]);
    return 0;
  }
  const float v3 = roundHalfUpF(required, 3);
  if (v3 == 0) return -1;
  if (v3 > roundHalfUpF(table->values[count - 1], 3)) {
    text.clear();
    return -1;
  }
  int index = 0;  // also when the range passed at 3 decimals but every value lies above at 4
  if (v3 >= roundHalfUpF(table->values[0], 3)) {
    const float v4 = roundHalfUpF(required, 4);
    for (int i = count - 1; i >= 0; --i) {
      const float value = roundHalfUpF(table->values[i], 4);
      if (value == v4) {
        index = i;
        break;
      }
      if (value < v4) {
        // The last setting can lie below at 4 decimals although the range passed at 3: 0.5004
        // against a top of 0.5. It is then used as it is.
        index = i == count - 1 ? i : i + 1;
        break;
      }
    }
  }
  text = ventilText(table->names[index]);
  return index;
}

// Compares in hundredths: the table values are multiplied by 100 and rounded to whole numbers,
// while required already has that scale. Between 10 and 20 a 14 gives the lower setting, and so
// does the tie at 15. used returns the required value itself inside the range, the end's value
// outside it, and -1 on failure.
int VentilDaten::GetNaechsteVoreinstellung(const VentilDaten& record, const double* required,
                                           std::string& text, double* used) {
  text.clear();
  if (used) *used = -1.0;
  const VoreinstellTabelle* table = record.presettings;
  if (!table || table->count < 1 || !required || *required < 0) return -1;
  const int count = std::min(table->count, VoreinstellTabelle::kMaxSettings);
  const double want = *required;
  auto scaled = [table](int i) { return roundToDecimals(static_cast<double>(table->values[i]) * 100.0, 0); };
  int index = -1;
  double value = want;
  if (count == 1 || scaled(0) > want) {
    index = 0;
    value = scaled(0);
  } else if (scaled(count - 1) < want) {
    index = count - 1;
    value = scaled(index);
  } else {
    for (int i = 0; i + 1 < count; ++i) {
      const double low = scaled(i), high = scaled(i + 1);
      if (low <= want && want <= high) {
        index = want - low <= high - want ? i : i + 1;
        break;
      }
    }
    if (index < 0) return -1;
  }
  text = ventilText(table->names[index]);
  if (used) *used = value;
  return index;
}
