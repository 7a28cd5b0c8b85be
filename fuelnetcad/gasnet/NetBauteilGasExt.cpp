// The gas extension of a component: pipe series and size from the container's pipe tables, and the
// items it keeps in the component's records.
#include "mvkNetBauteilGasExt.h"

#include "GasModuleServices.h"
#include "mvkGasNetContainer.h"

#include "ArticleDbImport.h"
#include "RohrNetzSystem.h"
#include "XDataFiler.h"
#include "pipetables/PipeTablesExports.h"

#include <algorithm>
#include <vector>

namespace fuelnet {

// Picks the fields by record kind and reads them in exactly the order writeData stores them,
// secondText before firstText in kind 9. A change to one method needs the same change in the
// other. A kind not listed returns 0 and leaves the fields as they are.
int mvkNetBauteilGasExt::readData(mvkDbXDataFiler& filer) {
  int status = 0;
  switch (filer.recordKind()) {
    case 2:
      status = filer.readString(thirdText);
      break;
    case 9:
      filer.readInt32(passiveProtection);
      filer.readString(secondText);
      status = filer.readString(firstText);
      break;
    case 3:
      filer.readInt32(fixedNominalSize);
      filer.readInt32(bends90);
      filer.readInt32(bends45);
      status = filer.readInt32(pipeSeriesIndex);
      break;
    default:
      break;
  }
  return status;
}

int mvkNetBauteilGasExt::writeData(mvkDbXDataFiler& filer) {
  int status = 0;
  switch (filer.recordKind()) {
    case 2:
      status = filer.writeString(thirdText);
      break;
    case 9:
      filer.writeInt32(passiveProtection);
      filer.writeString(secondText);
      status = filer.writeString(firstText);
      break;
    case 3:
      filer.writeInt32(fixedNominalSize);
      filer.writeInt32(bends90);
      filer.writeInt32(bends45);
      status = filer.writeInt32(pipeSeriesIndex);
      break;
    default:
      break;
  }
  return status;
}

// Looks the series up afresh and keeps it in pipeSeries, which the methods below read without
// searching themselves. It is cleared first, so a failed search leaves null rather than the
// previous series.
pt::CPipeSeries* mvkNetBauteilGasExt::getRohrreihe() {
  pipeSeries = nullptr;
  const mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return nullptr;
  const bool isFlexible = flexible != 0;
  // An index outside the list, such as -1, or 3 with three entries, falls through to the
  // container's default, as does an entry whose key finds no series.
  if (pipeSeriesIndex >= 0 && static_cast<size_t>(pipeSeriesIndex) < container->additionalPipeSystems.size())
    pipeSeries =
        container->findSeries(gasSeriesKey(container->additionalPipeSystems[pipeSeriesIndex]), isFlexible);
  if (!pipeSeries) {
    const std::string& text =
        isFlexible ? container->getRohrDefaultFlexibel() : container->getRohrDefaultStarr();
    pipeSeries = container->findSeries(gasSeriesKey(text), isFlexible);
  }
  return pipeSeries;
}

namespace {

// The rows found per series, by size, while a pass keeping segment results lasts.
struct FoundRows {
  const pt::CPipeSeries* series = nullptr;
  std::vector<const pt::CPipeDimension*> rows;
  // Runs parallel to rows, both indexed by size. It tells a size not yet searched from one
  // searched without a hit, since rows holds null for both.
  std::vector<bool> looked;
};
thread_local std::vector<FoundRows> foundRows;
// A count rather than a flag, so passes can nest; like foundRows it belongs to one thread.
thread_local int passesKeeping = 0;
// Bounds the vectors, which are as long as the largest size asked for; other sizes are walked
// directly.
constexpr int kLargestKeptSize = 4096;

// The first available row of a size in a series. While a pass keeping segment results lasts (the
// tables do not change in it) each series and size is looked up once: the trials select sizes of every
// component size after size, and the rows are a list walked from its first row.
const pt::CPipeDimension* availableRow(const pt::CPipeSeries* series, int dn) {
  auto walk = [series, dn]() -> const pt::CPipeDimension* {
    for (const pt::CPipeDimension* size = PipeTables_GetFirstSize(series); size;
         size = PipeTables_GetNextSize(series, size))
      if (size->dn == dn && (pt::PipeRowFlags(*size) & pt::kDimensionAvailable)) return size;
    return nullptr;
  };
  if (passesKeeping == 0 || dn < 0 || dn > kLargestKeptSize) return walk();
  auto found = std::find_if(foundRows.begin(), foundRows.end(),
                            [series](const FoundRows& entry) { return entry.series == series; });
  if (found == foundRows.end()) found = foundRows.insert(foundRows.end(), FoundRows{series, {}, {}});
  const auto at = static_cast<size_t>(dn);
  // A first request for size 50 makes 51 slots but searches only slot 50; size 25 then fits
  // without growing.
  if (found->rows.size() <= at) {
    found->rows.resize(at + 1, nullptr);
    found->looked.resize(at + 1, false);
  }
  if (!found->looked[at]) {
    found->rows[at] = walk();
    found->looked[at] = true;
  }
  return found->rows[at];
}

}  // namespace

// Each call with true needs one with false on the same thread. Both discard the kept rows, so a
// nested pass costs the outer one new lookups but never leaves it old rows.
void gasGroessenZeilenBehalten(bool keeping) {
  foundRows.clear();
  passesKeeping += keeping ? 1 : -1;
}

bool mvkNetBauteilGasExt::hasDimension(int dn) const {
  return availableRow(pipeSeries, dn) != nullptr;
}

// On false the size and diameters keep their previous values, so the caller must check the result.
bool mvkNetBauteilGasExt::selectDimension(int dn) {
  if (!pipeSeries) return false;
  selectedSize = availableRow(pipeSeries, dn);
  if (!selectedSize) return false;
  nominalSize = selectedSize->dn;
  // A table value of 21.6 becomes 0.0216. Roughness and diameters take the same factor.
  roughness = pipeSeries->roughness * 0.001;
  innerDiameter = selectedSize->innerDiameter() * 0.001;
  outerDiameter = selectedSize->outerDiameter * 0.001;
  return true;
}

// Without container or tables it returns before the search, leaving series and roughness
// untouched; only a failed search sets the roughness to 0.
bool mvkNetBauteilGasExt::updateRohrreihe() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  if (!container || !container->getPipeTables()) return false;
  if (getRohrreihe()) {
    roughness = pipeSeries->roughness * 0.001;
    return true;
  }
  roughness = 0.0;
  return false;
}

// Climbs two levels from the series' article table and gives null if either is missing. The
// roughness is refreshed even then.
CRohrNetzSystem* mvkNetBauteilGasExt::getSystemArtikelSet() {
  if (!pipeSeries) return nullptr;
  roughness = pipeSeries->roughness * 0.001;
  CMatTableBody* parent =
      pipeSeries->articleSetTable ? matdb::MatGetParentTable(pipeSeries->articleSetTable) : nullptr;
  CMatTableBody* system = parent ? matdb::MatGetParentTable(parent) : nullptr;
  return system ? addArtikelSet(system, "Gas") : nullptr;
}

std::string mvkNetBauteilGasExt::getRohrreiheName() const {
  if (!pipeSeries) return {};
  const mvkGasNetContainer* container = getActiveGasContainer();
  if (!container || !container->getPipeTables()) return pipeSeries->seriesKey;
  std::string name;
  PipeTables_ConvertSeriesName(container->getPipeTables(), pipeSeries->seriesKey.c_str(), &name);
  return name;
}

// Follows the last selectDimension and is empty while no size is selected.
std::string mvkNetBauteilGasExt::getSizeArtikelText() const {
  return selectedSize ? selectedSize->article : std::string();
}

std::string mvkNetBauteilGasExt::getRefZetaName() const {
  return pipeSeries ? pipeSeries->setName : std::string();
}

}  // namespace fuelnet
