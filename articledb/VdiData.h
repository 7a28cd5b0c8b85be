#pragma once

// What the VDI 3805 import, the product-data functions and the formula interpreter share: the sheet
// list and the record-type values.

#include "ArticleDbApi.h"

#include <cstdint>
#include <string>
#include <string_view>

class CMatDatenSatz;
class CMatTableBody;

// The sheet's "TGA-Nummer" table, made with its columns and comment when missing; a null sheet means
// the top level of the current record.
CMatTableBody* MatVdiCrossReferenceTable(CMatTableBody* sheet);
// A table goes: its record tree and its compiled function set go with it.
void MatVdiForgetTable(const CMatTableBody* table);
// The import of a VDI 3805 file into the record, without a window: false when the file cannot be
// read; what the import finds wrong is reported through the message service, as the import reports
// it. MatVdiImport is its entry: it refuses a write-protected record, asks for the file, shows the
// wait cursor.
ARTICLEDB_API bool MatVdiImportFile(CMatDatenSatz& record, const std::string& path);
void MatVdiForgetFunctionSet(const CMatTableBody* table);
// A record's text: the value under the table's own name, else the one text of a text-line table.
ARTICLEDB_API std::string MatVdiRecordText(CMatTableBody* table);

namespace vdi {

struct SheetEntry {
  int number;        // the "010" record's sheet number
  const char* name;  // the sheet table
  bool byKey;        // found by number when a key or an article is looked up
};

// One list for every user. Heating valves come as sheet 1098 in the files; the interpreter counts
// them as sheet 2, and the key lookups do not know them.
inline constexpr SheetEntry kSheets[] = {
    {3, "VDI-Waermeerzeuger-2", true},
    {4, "VDI-Pumpen", true},
    {5, "VDI-Luftdurchlaesse", true},
    {6, "VDI-Heizkoerper-2", true},
    {7, "VDI-Ventilatoren", true},
    {8, "VDI-Brenner", false},
    {9, "VDI-Modullueftungsgeraete", false},
    {10, "VDI-Luftfilter", true},
    {11, "VDI-Waermetauscher Fluid_Wasserdampf-Luft", true},
    {14, "VDI-RLT-Schalldaempfer (passiv)", true},
    {16, "VDI-Brandschutzklappe", true},
    {17, "VDI-Armaturen fuer die Trinkwasserinstallation", true},
    {18, "VDI-Flaechenheizung_-kuehlung", true},
    {19, "VDI-Sonnenkollektoren", false},
    {20, "VDI-Speicher und Durchlauferhitzer", false},
    {22, "VDI-Wärmepumpen", false},
    {23, "VDI-Wohnungslueftungsgeraete", true},
    {32, "VDI-Verteiler_Sammler", true},
    {35, "VDI-Klappen Blenden und Volumenstromregler", true},
    {1098, "VDI-Heizungsarmaturen", false},
};
inline constexpr int kHeatingValveFileSheet = 1098;
inline constexpr int kHeatingValveSheet = 2;

// The table of a sheet number as the import names it: "VDI_Blatt<n>" for a number not in the list.
inline std::string SheetTableName(int number) {
  for (const SheetEntry& s : kSheets)
    if (s.number == number) return s.name;
  return "VDI_Blatt" + std::to_string(number);
}

// The table of a sheet number for the key lookups; null for a number they do not know.
inline const char* KeySheetName(int number) {
  for (const SheetEntry& s : kSheets)
    if (s.byKey && s.number == number) return s.name;
  return nullptr;
}

// The sheet number of a sheet table's name as the interpreter counts it; 0 for an unknown name.
inline int SheetOfTableName(std::string_view name) {
  for (const SheetEntry& s : kSheets)
    if (name == s.name) return s.number == kHeatingValveFileSheet ? kHeatingValveSheet : s.number;
  return 0;
}

// The record-type value of a type text ("710.01", "710_01", "110"): main * 65536 + sub, both read
// digit by digit in base 16. `end` receives the length the type took (digits and separator).
inline uint32_t RecordTypeValue(std::string_view text, size_t* end = nullptr) {
  uint32_t main = 0, sub = 0;
  size_t k = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') main = main * 16 + uint32_t(text[k++] - '0');
  if (k < text.size() && (text[k] == '.' || text[k] == '_')) {
    ++k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') sub = sub * 16 + uint32_t(text[k++] - '0');
  }
  if (end) *end = k;
  return (main << 16) + sub;
}

// Decimal value of leading digits (after blanks and a sign); out-of-range values are clamped.
inline int32_t DecimalValue(std::string_view text) {
  size_t k = 0;
  while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
  int64_t v = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
    v = v * 10 + (text[k++] - '0');
    if (v > INT32_MAX) v = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -v : v);
}

}  // namespace vdi

namespace vdi {

// Widths of the entries of a product key written as fixed-width digits; the short form is the first
// 18 entries (58 characters).
inline constexpr int kKeyWidths[24] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                       3, 3, 3, 5, 3, 5, 5, 5, 5, 5, 5, 5};
inline constexpr int kShortKeyEntries = 18;
inline constexpr int kLongKeyEntries = 24;

// "001002000..." -> "1-2-0-...": per group, leading "0" and "?" go while more than one character is
// left; a text that ends early ends the key.
inline std::string KeyOfFixedWidth(std::string_view digits) {
  std::string key;
  size_t pos = 0;
  for (int k = 0; k < 24 && pos < digits.size(); ++k) {
    std::string_view group = digits.substr(pos, static_cast<size_t>(kKeyWidths[k]));
    pos += group.size();
    while (group.size() > 1 && (group[0] == '0' || group[0] == '?')) group.remove_prefix(1);
    if (k > 0) key += '-';
    key += group;
  }
  return key;
}

// Field n (1-based) of a ";"-separated text; empty past the last field.
inline std::string Field(const std::string& text, int n) {
  if (n < 1) return {};
  size_t start = 0;
  for (int k = 1; k < n; ++k) {
    size_t semi = text.find(';', start);
    if (semi == std::string::npos) return {};
    start = semi + 1;
  }
  size_t end = text.find(';', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace vdi
