#pragma once
// The valve record the heating components keep in their drawing data and exchange with the valve
// preselection database (VentilDatenbank.h), and the presetting table it links to.

#include <cstddef>
#include <cstdint>
#include <string>

// A valve's presettings: per setting its value (kv in m³/h, or a differential pressure in mbar when the
// article says so) and its name, in rising order of the values.
struct VoreinstellTabelle {
  static constexpr int kMaxSettings = 120;
  int32_t count = 0;
  float values[kMaxSettings] = {};
  char16_t names[kMaxSettings][11] = {};
  float kvs = 0;
};

struct VentilDaten {
  char16_t manufacturer[11] = {};
  char16_t type[81] = {};
  char16_t articleNumber[21] = {};
  char16_t version[129] = {};
  int32_t nominalSize = 0;
  int32_t reserved = 0;                             // read by nothing; a copy carries it along
  const VoreinstellTabelle* presettings = nullptr;  // the data base's; null when none

  // Zeroes every field but the reserved one.
  void Clear() {
    const int32_t keep = reserved;
    *this = VentilDaten();
    reserved = keep;
  }
  // The smallest presetting whose value is not below the required one: its index, its name (at most
  // 10 characters) in text. -1 with an empty text without a record or table or above the range; -1
  // with the text unchanged for a required 0.
  static int GetVoreinstellung(const VentilDaten* record, float required, std::string& text);
  // The presetting nearest to a required value (the table's values times 100, whole): its index, name
  // and the value it stands for; -1 with an empty text and -1.0 when none.
  static int GetNaechsteVoreinstellung(const VentilDaten& record, const double* required, std::string& text,
                                       double* used);
};
// The stored form is the record without the link.
constexpr size_t kVentilDatenStoredSize = offsetof(VentilDaten, reserved) + sizeof(int32_t);
static_assert(kVentilDatenStoredSize == 492, "the stored valve record is 492 bytes");

// Texts into and out of the record's fixed fields: cut to the field (its last unit is the terminator)
// at a character boundary.
void setVentilText(char16_t* field, size_t units, const std::string& text);
template <size_t N>
void setVentilText(char16_t (&field)[N], const std::string& text) {
  setVentilText(field, N, text);
}
std::string ventilText(const char16_t* field, size_t units);
template <size_t N>
std::string ventilText(const char16_t (&field)[N]) {
  return ventilText(field, N);
}

// Valve kinds of the valve files, the catalogue and the data base.
enum : int {
  kVentilThermostat = 0,  // "HK2R"
  kVentilRuecklauf = 1,   // "RLV"
  kVentilStrang = 2,      // "STRV"
  kVentilStrangAuto = 3,  // "ASTRV"
  kVentilAlle = 16
};

// Look-ups and loaders.
constexpr int kVentilGefunden = 5100;
constexpr int kVentilNichtGefunden = -5001;

// The module-wide switch between the valve catalogue (on, the default) and the preselection data base
// (off): read once when the module starts (readValveCatalogueMode), fixed from then on.
bool getValveCatalogueMode();
// The profile value "ValveCatalogueMode" of the user's company key, section "HeatingCad": "0" turns the
// catalogue off; anything else or nothing leaves it on. Only the first call reads.
void readValveCatalogueMode();
