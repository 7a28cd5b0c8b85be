/*
 * Reads pipe series from the .rtb files of a folder and provides walks and searches over them.
 * LoadFolder hands the files to LoadFile in name order; that builds a series from each REIHE node,
 * asks AcceptsSeries, reads the dimensions and passes the series to AddSeries. The catalogue
 * filter must therefore be set before loading. Series and dimensions are held by unique_ptr, so
 * pointers to them survive the growth of the vectors. The language of the display names is one
 * setting shared by all tables.
 */
#include "pipetables/PipeTables.h"

#include "PipeTablesWalk.h"

#include <cctype>

#include "modelcore/InfoTree.h"
#include "os/Directory.h"
#include "os/ShellFolders.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace pt {

namespace {

// A number of a dimension record: the whole field, '.' as decimal point.
bool ReadPipeNumber(const std::string& text, double& value) {
  // from_chars ignores the locale and stops at the first character that does not fit, so the end
  // check is what refuses "12,5" or "12 mm". An empty field fails as well.
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// The fields are name, DN, outside diameter and wall, then optionally the roughness, then
// coupling, article and pre-text together; "22:20:22:1" is a valid short record. On false the
// dimension may be partly filled, so the caller must drop it.
bool ReadDimension(const mvkInfoLeaf& leaf, CPipeDimension& dimension) {
  const std::vector<std::string> fields = leaf.GetValues(':');
  if ((fields.size() != 4 && fields.size() != 5 && fields.size() != 8) || fields[0].empty()) return false;
  double dn = 0;
  if (!ReadPipeNumber(fields[1], dn) || !ReadPipeNumber(fields[2], dimension.outerDiameter) ||
      !ReadPipeNumber(fields[3], dimension.wallThickness))
    return false;
  // The DN must be whole, and twice the wall must leave a bore: outside 22 with wall 10.5 leaves 1
  // mm, with wall 11 it is refused. The negated comparisons also refuse a diameter or wall that is
  // NaN.
  if (dn < 1 || dn > 10000 || dn != static_cast<int>(dn) || !(dimension.outerDiameter > 0) ||
      !(dimension.wallThickness > 0) || !(2 * dimension.wallThickness < dimension.outerDiameter))
    return false;
  // The roughness, when given, lies below the wall thickness.
  const bool roughnessGiven = fields.size() == 5 || (fields.size() == 8 && !fields[4].empty());
  // In a record of eight fields an empty roughness means "not given"; in one of five it fails here
  // and the whole dimension is refused.
  if (roughnessGiven && (!ReadPipeNumber(fields[4], dimension.roughness) || !(dimension.roughness >= 0) ||
                         !(dimension.roughness < dimension.wallThickness)))
    return false;
  // Keeps a given 0 apart from a missing value: PipeRowRoughness uses the former and falls back on
  // the series for the latter.
  dimension.roughnessGiven = roughnessGiven;
  if (fields.size() == 8) {
    dimension.coupling = fields[5];
    dimension.article = fields[6];
    dimension.preText = fields[7];
  }
  dimension.name = fields[0];
  dimension.dn = static_cast<int>(dn);
  return true;
}

// The series' own roughness when it gives a number of at least 0, else that of its first dimension
// with one above 0, else 0; given tells whether one of them was there.
float SeriesRoughness(const mvkInfoNode& node, CPipeSeries& series, bool& given) {
  given = true;
  double value = 0;
  if (ReadPipeNumber(node.GetLeafValue("RAUHIGKEIT"), value) && value >= 0) return static_cast<float>(value);
  POSITION pos = series.GetFirstDimensionPos();
  while (const CPipeDimension* dimension = series.GetNextDimension(pos))
    if (dimension->roughness > 0) return static_cast<float>(dimension->roughness);
  given = false;
  return 0;
}

}  // namespace

CPipeDimension* CPipeSeries::AddDimension(const CPipeDimension& dimension) {
  dimensions_.push_back(std::make_unique<CPipeDimension>(dimension));
  return dimensions_.back().get();
}

CPipeDimension* CPipeSeries::GetNextDimension(POSITION& pos) {
  return detail::NextOfWalk(dimensions_, pos);
}

const CPipeDimension* CPipeSeries::FindDimension(const std::string& name) const {
  for (const auto& dimension : dimensions_)
    if (dimension->name == name) return dimension.get();
  return nullptr;
}

// Material and series key together must be new; a duplicate is destroyed and null returned, so the
// first one stays. The same series key under two materials is accepted, but GetSeriesIndex, which
// compares the series key alone, then finds only the earlier one.
CPipeSeries* CPipeTables::AddSeries(std::unique_ptr<CPipeSeries> series) {
  if (!series || FindSeries(series->materialKey, series->seriesKey)) return nullptr;
  series_.push_back(std::move(series));
  return series_.back().get();
}

CPipeSeries* CPipeTables::GetNextSeries(POSITION& pos) {
  return detail::NextOfWalk(series_, pos);
}

CPipeSeries* CPipeTables::FindSeries(const std::string& materialKey, const std::string& seriesKey) const {
  for (const auto& series : series_)
    if (series->materialKey == materialKey && series->seriesKey == seriesKey) return series.get();
  return nullptr;
}

namespace {
std::string& PipeTablesLanguageText() {
  static std::string language = "DE";
  return language;
}
}  // namespace

// Null or empty means "DE". The text is upper-cased to match the endings of the NAME_ leaves: "en"
// becomes "EN" and finds the name from "NAME_EN". The cast to unsigned char is needed because
// toupper is undefined for negative values.
int PipeTablesInitLanguage(const char* language) {
  std::string upper = language && *language ? language : "DE";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  PipeTablesLanguageText() = upper;
  return 1;
}

const std::string& PipeTablesLanguage() {
  return PipeTablesLanguageText();
}

// Falls back on the plain name when the series has none in the current language. The reference
// points into the series and lives no longer than it does.
const std::string& CPipeSeries::GetDisplayName() const {
  auto it = displayNames.find(PipeTablesLanguage());
  return it != displayNames.end() ? it->second : displayName;
}

// False means that the file could not be read or has another root. Series that are incomplete, not
// accepted or duplicates are passed over without an error, so true does not promise that anything
// was added.
bool CPipeTables::LoadFile(const std::string& path, std::string* error) {
  std::unique_ptr<mvkInfoNode> root = mvkInfoNode::ReadFromFile(path, error);
  if (!root) return false;
  if (root->GetName() != "ROHRTABELLE") {
    if (error) *error = "not a pipe table";
    return false;
  }
  for (const auto& node : root->Children()) {
    if (node->GetName() != "REIHE") continue;
    auto series = std::make_unique<CPipeSeries>();
    series->materialKey = node->GetLeafValue("WERKSTOFF");
    series->seriesKey = node->GetLeafValue("REIHE");
    if (series->materialKey.empty() || series->seriesKey.empty()) continue;
    if (const mvkInfoLeaf* name = node->FindLeaf("NAME")) series->displayName = name->GetRawData();
    // Display names in other languages: "NAME_EN:...".
    for (const auto& leaf : node->Leaves())
      if (leaf->GetName().rfind("NAME_", 0) == 0 && leaf->GetName().size() > 5)
        series->displayNames[leaf->GetName().substr(5)] = leaf->GetRawData();
    if (const mvkInfoLeaf* standard = node->FindLeaf("NORM")) series->standard = standard->GetRawData();
    series->flexible = node->GetLeafValue("ART") == "FLEXIBEL";
    series->catalogue = node->GetLeafValue("KATALOG");
    series->sleeves = std::atoi(node->GetLeafValue("SCHUTZTUELLE").c_str());
    if (std::atoi(node->GetLeafValue("KUPPLUNGEN").c_str()) != 0) series->flags |= kSeriesCouplings;
    series->shortName = node->GetLeafValue("KURZNAME");
    series->referenceZeta = node->GetLeafValue("ZETA");
    series->value = std::atoi(node->GetLeafValue("WERT").c_str());
    // Needs the catalogue read above, and stands before the loop so that no dimensions are parsed
    // for a series that is dropped.
    if (!AcceptsSeries(*series)) continue;
    // Each search goes on from the leaf found last. A dimension that cannot be read is left out,
    // while the series stays, even with no dimensions at all.
    for (const mvkInfoLeaf* leaf = node->FindLeaf("DIM"); leaf; leaf = node->FindLeaf("DIM", leaf)) {
      CPipeDimension dimension;
      if (ReadDimension(*leaf, dimension)) series->AddDimension(dimension);
    }
    // Has to follow the loop: without a usable value of its own, the series takes the roughness of
    // its first dimension above 0.
    series->roughness = SeriesRoughness(*node, *series, series->roughnessGiven);
    AddSeries(std::move(series));
  }
  return true;
}

int CPipeTables::LoadFolder(const std::string& folder) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  std::vector<std::string> names;
  os::FindData data;
  os::FileFinder finder;
  if (finder.FindFirst(base + "*.rtb", data)) {
    do {
      if (!data.IsDirectory()) names.push_back(data.name);
    } while (finder.FindNext(data));
  }
  // Sorting makes the result independent of the order in which the finder lists files. As
  // AddSeries keeps the first of two equal series, one in a.rtb wins over the same one in b.rtb.
  std::sort(names.begin(), names.end());
  int read = 0;
  for (const std::string& name : names)
    if (LoadFile(base + name)) ++read;
  return read;
}

std::string CPipeTables::DefaultFolder() {
  std::string common = os::GetCommonProgramFilesFolder();
  // Without this, an empty folder would turn into a path starting at the root.
  if (common.empty()) return {};
  if (common.back() != '/') common += '/';
  return common + "Marvek/Rohrtabellen/";
}

}  // namespace pt
