// The gas extension of a component: pipe series and size from the container's pipe tables, and the
// items it keeps in the component's records.
#include "mvkNetBauteilGasExt.h"

#include "GasModuleServices.h"
#include "mvkGasNetContainer.h"

#include "ArticleDbImport.h"
#include "RohrNetzSystem.h"
#include "XDataFiler.h"
#include "pipetables/PipeTablesExports.h"

namespace fuelnet {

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

pt::CPipeSeries* mvkNetBauteilGasExt::getRohrreihe() {
  pipeSeries = nullptr;
  const mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return nullptr;
  const bool isFlexible = flexible != 0;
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

bool mvkNetBauteilGasExt::hasDimension(int dn) const {
  for (const pt::CPipeDimension* size = PipeTables_GetFirstSize(pipeSeries); size;
       size = PipeTables_GetNextSize(pipeSeries, size))
    if (size->dn == dn && (pt::PipeRowFlags(*size) & pt::kDimensionAvailable)) return true;
  return false;
}

bool mvkNetBauteilGasExt::selectDimension(int dn) {
  if (!pipeSeries) return false;
  selectedSize = nullptr;
  for (const pt::CPipeDimension* size = PipeTables_GetFirstSize(pipeSeries); size;
       size = PipeTables_GetNextSize(pipeSeries, size)) {
    if (size->dn != dn || !(pt::PipeRowFlags(*size) & pt::kDimensionAvailable)) continue;
    selectedSize = size;
    nominalSize = size->dn;
    roughness = pipeSeries->roughness * 0.001;
    innerDiameter = size->innerDiameter() * 0.001;
    outerDiameter = size->outerDiameter * 0.001;
    return true;
  }
  return false;
}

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

std::string mvkNetBauteilGasExt::getSizeArtikelText() const {
  return selectedSize ? selectedSize->article : std::string();
}

std::string mvkNetBauteilGasExt::getRefZetaName() const {
  return pipeSeries ? pipeSeries->setName : std::string();
}

}  // namespace fuelnet
