#pragma once
// The pipe tables: pipe series (a material and a series key, e.g. copper to EN 1057) with their
// dimension records, read from the files of the shared data folder's "Rohrtabellen/" (".rtb", the
// information-tree form of ModelCore):
//
//   [ROHRTABELLE]
//   VERSION:1
//   [REIHE]                    one node per pipe series
//   WERKSTOFF:CU               material key (required)
//   REIHE:EN1057               series key (required; material and series key name the series)
//   NAME:Kupferrohr EN 1057    display name
//   NAME_EN:Copper tube EN 1057  the display name in another language (its upper-case code)
//   NORM:EN 1057               the standard the dimensions come from
//   ART:FLEXIBEL               flexible pipes (drawn as polylines); "STARR" or none: rigid
//   KATALOG:CORV               offered only with that data catalogue (the id a module opens the
//                              tables with, its material database's); none: with every catalogue
//   SCHUTZTUELLE:1             the series' fittings want protective sleeves (the record value a
//                              pipe answers when asked for sleeves); none: 0
//   KUPPLUNGEN:1               delivered in bars joined by couplings (kSeriesCouplings); none: 0
//   KURZNAME:Cu                the short name dimension texts begin with ("Cu DN15")
//   RAUHIGKEIT:0.0015          the wall roughness of the series in mm; none: the first dimension's
//                              (a dimension's own roughness wins for that dimension)
//   WERT:2                     a 32-bit value of the series kept for the modules; none: 0
//   DIM:15x1:12:15:1.0         a dimension: name, DN, outside diameter and wall thickness in mm,
//                              optionally the wall roughness in mm (":0.0015", below the wall; may be
//                              empty when more follows), then optionally the connection type
//                              couplings join, the pipe article and its pre-text key
//                              (":P15:CU15R:RVT-NONE")
//   [ENDE_REIHE]
//   [ENDE_ROHRTABELLE]
//
// A series without both keys, a series already known, and a dimension whose numbers do not read
// (DN and diameters above 0, the wall less than half the diameter) are skipped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define PIPETABLES_API __attribute__((visibility("default")))

// A table of the article database, held for the caller and never looked into.
class CMatTableBody;

namespace pt {

// A position in a walk; 0 is past the end.
using POSITION = size_t;

// The text of a reference-table key as the pipe-table dialog shows it.
using RefTableTextFn = std::string (*)(const std::string& key);

// Bits of a dimension's flags word: kDimensionEnabled a size drinking water may choose,
// kDimensionAvailable a size the gas module offers for sizing (each module sets and clears its own).
enum : uint32_t { kDimensionEnabled = 0x2, kDimensionAvailable = 0x10 };
// Bits of a series' flags word.
enum : uint32_t { kSeriesCouplings = 1u << 29 };

struct PIPETABLES_API CPipeDimension {
  std::string name;
  int dn = 0;
  double outerDiameter = 0;  // mm
  double wallThickness = 0;  // mm
  double innerDiameter() const { return outerDiameter - 2 * wallThickness; }
  uint32_t flags = kDimensionEnabled;
  double roughness = 0;         // mm; the optional fifth field of "DIM"
  bool roughnessGiven = false;  // the fifth field was there
  std::string coupling{};       // the connection type (article database key) couplings are chosen by
  std::string article{};        // the pipe article's number in the article database
  std::string preText{};        // the key of the pipe's pre-text
};

// A size as the size look-up hands it out.
struct PIPETABLES_API CPipeSizeEntry {
  std::string name;
  int dn = 0;
  double innerDiameter = 0;  // mm
  double outerDiameter = 0;  // mm
  std::string coupling;
  std::string article;
  std::string preText;
  double roughness = 0;  // mm: the row's own when it gives one, else the series' (PipeRowRoughness)
};

class PIPETABLES_API CPipeSeries {
 public:
  std::string materialKey;
  std::string seriesKey;
  std::string displayName;
  std::map<std::string, std::string> displayNames;  // by language code ("EN")
  std::string standard;
  bool flexible = false;
  std::string catalogue;  // empty: every catalogue
  int32_t sleeves = 0;    // SCHUTZTUELLE
  uint32_t flags = 0;     // kSeriesCouplings
  std::string shortName;  // KURZNAME
  float roughness = 0;    // RAUHIGKEIT, mm
  // RAUHIGKEIT read, or a dimension's own roughness taken in its place; false: the series has none.
  bool roughnessGiven = false;
  int32_t value = 0;  // WERT
  // The display name in the language the tables were set to, else the plain one.
  const std::string& GetDisplayName() const;
  // The article sets of the series in the article database (none until a catalogue assigns it) and
  // the name of its set.
  CMatTableBody* articleSetTable = nullptr;
  std::string setName;
  // ZETA: the reference loss-coefficient table the table file gives the series ("RefZeta_Metall"), the
  // set name when neither the article database nor the user names one.
  std::string referenceZeta;

  CPipeDimension* AddDimension(const CPipeDimension& dimension);
  size_t GetDimensionCount() const { return dimensions_.size(); }
  POSITION GetFirstDimensionPos() const { return dimensions_.empty() ? 0 : 1; }
  // The dimension at pos, moving pos on; null past the end.
  CPipeDimension* GetNextDimension(POSITION& pos);
  const CPipeDimension* FindDimension(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<CPipeDimension>> dimensions_;
};

// The language the series' display names are shown in (a language code, "de" when none is given);
// the modules set it when they load. 1.
PIPETABLES_API int PipeTablesInitLanguage(const char* language);
PIPETABLES_API const std::string& PipeTablesLanguage();

class PIPETABLES_API CPipeTables {
 public:
  CPipeTables() = default;
  CPipeTables(const CPipeTables&) = delete;
  CPipeTables& operator=(const CPipeTables&) = delete;

  // Reads one file and adds its series; false (nothing added) when it cannot be read or is no pipe
  // table, with the reason in error.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  // Every "*.rtb" of a folder in name order; the number of files read.
  int LoadFolder(const std::string& folder);
  // "<common program files>/Marvek/Rohrtabellen/".
  static std::string DefaultFolder();

  // Appends a series unless one of the same keys is known; the series added, else null.
  CPipeSeries* AddSeries(std::unique_ptr<CPipeSeries> series);
  void RemoveAll() {
    series_.clear();
    defaultRigid_ = defaultFlexible_ = -1;
  }
  size_t GetSeriesCount() const { return series_.size(); }
  POSITION GetFirstSeriesPos() const { return series_.empty() ? 0 : 1; }
  CPipeSeries* GetNextSeries(POSITION& pos);
  CPipeSeries* FindSeries(const std::string& materialKey, const std::string& seriesKey) const;

  // Series by identifier, default series and series key texts (PipeSeriesIndex.cpp). A series'
  // identifier is its series key; its index is its place in the tables (0 first).
  int GetSeriesIndex(const std::string& seriesKey) const;  // -1 when unknown
  CPipeSeries* GetSeriesAt(int index) const;
  // The default series of a kind: the one set, else the first series of the kind; null without one.
  CPipeSeries* GetDefaultSeries(bool flexible) const;
  // False (nothing changed) for an index out of range or of a series of the other kind.
  bool SetDefaultSeries(bool flexible, int index);
  // The series' key text "<material>#<table name>#<display name>#<series key>" (the fourth field is
  // the identifier); "%s#%s#%s#%s".
  std::string GetSeriesKeyText(const CPipeSeries& series) const;
  // The display name of the series an identifier names; the identifier itself when unknown.
  std::string GetSeriesDisplayName(const std::string& seriesKey) const;
  std::string tableName = "DIN1988";
  // Loading keeps only series of this catalogue or of none (empty: every series); the series of the
  // catalogue kGasOnlyCatalogue ("GAS") only when gasModule is set, whatever the filter.
  std::string catalogueFilter;
  bool gasModule = false;
  static constexpr const char* kGasOnlyCatalogue = "GAS";
  std::string sourceFolder;  // empty: DefaultFolder()
  bool changed = false;      // edited since the tables were last marked unchanged
  // What the pipe-table dialog is given (PipeTablesDialog.h): its option mask and the series it opens on.
  uint32_t dialogOptions = 0;
  int dialogStartSeries = 0;
  // The caller's marking of its network in the drawing: switched on and off from the dialog (null:
  // the dialog offers none).
  void (*dialogDrawing)(int on) = nullptr;
  std::string answer;  // the key text last answered by export 58 or 55

 private:
  bool AcceptsSeries(const CPipeSeries& series) const;
  std::vector<std::unique_ptr<CPipeSeries>> series_;
  int defaultRigid_ = -1;
  int defaultFlexible_ = -1;
};

// Pipe tables as the calculation walks them (PipeTableRows.cpp): a table is a series, found by its
// series key, "<material>#<series>" or display name; its rows in order, null after the last.
PIPETABLES_API CPipeSeries* PipeTableByName(const CPipeTables& tables, const std::string& name);
PIPETABLES_API CPipeSeries* PipeTableFirst(const CPipeTables& tables);
PIPETABLES_API const CPipeDimension* PipeTableFirstRow(const CPipeSeries* table);
PIPETABLES_API const CPipeDimension* PipeTableNextRow(const CPipeSeries* table, const CPipeDimension* row);
// The size from a start DN in a direction (+1 up, -1 down) among the available sizes, in any table
// order: its DN when found; else -3 with the nearest end of the table in the entry (the largest going
// up, the smallest going down; DN 0 without available sizes); -1 without a table or for another
// direction.
PIPETABLES_API int PipeTableLookupSize(const CPipeSeries* table, int startDn, int direction,
                                       CPipeSizeEntry& entry);
// The wall roughness of a row in mm: its own when the table gives one, else the series'.
PIPETABLES_API double PipeRowRoughness(const CPipeSeries& table, const CPipeDimension& row);
// Whether the series or one of its rows gives a roughness (a table without one is calculated smooth).
PIPETABLES_API bool PipeTableHasRoughness(const CPipeSeries& table);
// The row's flag byte; the bit kDimensionEnabled marks a size that may be chosen.
inline uint8_t PipeRowFlags(const CPipeDimension& row) {
  return static_cast<uint8_t>(row.flags & 0xFF);
}

}  // namespace pt
