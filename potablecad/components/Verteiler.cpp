#include "Verteiler.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "NetContainer.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "XDataFiler.h"
#include "ZetaReferenz.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
#pragma pack(push, 1)
struct VerteilerBlock {
  float values[3];
  int32_t setIndex;
};
#pragma pack(pop)
static_assert(sizeof(VerteilerBlock) == 16);

mvkNetTeilstrecke* verteilerSegmentOf(mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  if (neighbour->owningSegment) return neighbour->owningSegment;
  mvkNetContainer* network = getNetContainer();
  return network ? network->findTeilstreckeOf(neighbour) : nullptr;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createVerteiler(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdName, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> entityData) {
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Verteiler(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Verteiler::Verteiler(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                     const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwVerteiler) {
  initType();
}

void Verteiler::initType() {
  zetaAus.reset();
  zetaEin.reset();
  std::fill(std::begin(typeValues), std::end(typeValues), 0.0f);
  for (AnschlussDaten& data : anschluss) data = AnschlussDaten();
  setPresets[0] = setPresets[1] = 0;
  dimensionFlag = 1;
}

int Verteiler::readTypeXData() {
  setIndex = -1;
  VerteilerBlock block{};
  const int found = readTypeXDataBlock(*this, &block, sizeof block, 12);
  if (found) {
    std::copy(std::begin(block.values), std::end(block.values), typeValues);
    // The older block has no set index; its missing bytes read as 0, which is no set chosen.
    if (readTypeXDataBlock(*this, &block, sizeof block)) setIndex = block.setIndex;
  }
  return found;
}

int Verteiler::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  zetaAus.reset();
  zetaEin.reset();
  std::fill(std::begin(typeValues), std::end(typeValues), 0.0f);
  if (!record) return 0;
  const bool apply = stammdatenApply(readTypeXData());
  if (apply) materialText2.clear();
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#ZVE" && apply)
      zetaEin.setUser(stammdatenNumber(value));
    else if (key == "#ZVA" && apply)
      zetaAus.setUser(stammdatenNumber(value));
    else if (key == "#MMD")
      materialText2 = value;
    else if (key == "#HER")
      systemKey = value;
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  if (materialText2.empty()) materialText2 = "USER";
  return 1;
}

int Verteiler::checkDesign() {
  if (!calcRecord) calcRecord = std::make_unique<BerechnungsWerte>();
  calcRecord->mediumFlags = medium;
  calcRecord->zetaSum = 0;
  calcRecord->constantLoss = 0;
  determineZetas();
  determinePressureLoss();
  return 99;
}

void Verteiler::determineZetas() {
  zetaAus.resetDetermined();
  zetaEin.resetDetermined();
  const int method = getC1988Config().method;
  for (int i = 0; i < getConnectionCount() && i < kConnections; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) continue;
    mvkNetTeilstrecke* segment = verteilerSegmentOf(neighbour);
    if (!segment || segment == owningSegment) continue;
    if ((method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw) && owningSegment) {
      if (mvkNetBauteil* pipe = owningSegment->firstPipe()) pipeSystem = pipe->pipeSystem;
      std::string reference;
      owningSegment->getZetaSource(reference);
      ZetaResult result;
      if (CZetaReferenz::GetInstance().LookupZeta(pipeSystem, reference.c_str(), "STV",
                                                  static_cast<int16_t>(segment->dimension.dn), result)) {
        zetaAus.determined = result.zeta;
        zetaAus.source = result.source;
      }
    } else if (method == C1988Config::kDin1988_3 || method == C1988Config::kVewin) {
      zetaAus.determined = 0.5;
      zetaAus.source = 0;
    }
    segment->additionalZeta = static_cast<float>(zetaAus.effective());
  }
  if (calcRecord) calcRecord->zetaSum = static_cast<float>(zetaEin.effective());
}

int Verteiler::checkConnections() {
  if (getNetContainer()) checkPipesOnly(*this, std::min(getConnectionCount(), int{kConnections}));
  return 0;
}

AnschlussDaten* Verteiler::getAnschlussData(mvkNetBauteil* asker) {
  const int index = findConnectionOf(*this, asker);
  return index >= 0 && index < kConnections ? &anschluss[index] : nullptr;
}

int16_t Verteiler::getDnText() {
  const int count = std::min(getConnectionCount(), int{kConnections});
  if (count <= 0) return static_cast<int16_t>(dimension.dn);
  if (!takeNeighbourSizes(*this, anschluss, count, formatDnText)) return -4;
  int largest = 0;
  for (int i = 1; i < count; ++i)
    if (anschluss[i].dn > anschluss[largest].dn) largest = i;
  const bool leadingValid = inflowConnection >= 0 && inflowConnection < count;
  dimension.dn = anschluss[0].dn;
  for (int i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    const bool manifold =
        getAnschlussObject(i, neighbour) && neighbour && neighbour->getType() == kTwVerteiler;
    if ((!manifold || i == inflowConnection) && anschluss[i].dn != anschluss[largest].dn) dimension.dn = 0;
  }
  const int main = leadingValid ? inflowConnection : largest;
  dimension.innerDiameter = anschluss[main].innerDiameter * 0.001;
  dimension.outerDiameter = anschluss[main].outerDiameter * 0.001;
  if (leadingValid)
    for (int i = 0; i < count; ++i) {
      mvkNetBauteil* neighbour = nullptr;
      if (i == main || !getAnschlussObject(i, neighbour) || !neighbour ||
          neighbour->getType() != kTwVerteiler)
        continue;
      anschluss[i].filledDn = anschluss[main].filledDn;
      anschluss[i].innerDiameter = anschluss[main].innerDiameter;
      anschluss[i].dn = anschluss[main].dn;
      anschluss[i].dimensionText = formatDnText(anschluss[i].dn);
    }
  return static_cast<int16_t>(dimension.dn);
}

int Verteiler::getDimensionText(std::string& text) const {
  const int count = std::min(getConnectionCount(), int{kConnections});
  int index = inflowConnection;
  if (index < 0 || index >= count) {
    // Without a leading connection the main one: the largest.
    index = 0;
    for (int i = 1; i < count; ++i)
      if (anschluss[i].dn > anschluss[index].dn) index = i;
  }
  text = formatDnText(anschluss[index].dn);
  return anschluss[index].dn;
}

int Verteiler::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  filer.readDouble(zetaEin.user);
  filer.readDouble(zetaAus.user);
  filer.readFloat(typeValues[2]);
  filer.readInt32(setIndex);
  return filer.status();
}

int Verteiler::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeDouble(zetaEin.user);
  filer.writeDouble(zetaAus.user);
  filer.writeFloat(typeValues[2]);
  filer.writeInt32(setIndex);
  return filer.status();
}

// Bill of materials: the articles of both sets; without articles the base's positions, which the
// partner of a cabinet pair leaves to the other manifold.
bool Verteiler::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  if (getFlagA()) return false;
  if (!getArticleSet()->IsEmpty() || !getConnectionArticleSet()->IsEmpty()) {
    bom::addCatalogueSetPositions(*this, components, articles, bom::multiplied(*this, factor));
    return true;
  }
  if (partner) return true;
  return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
}
