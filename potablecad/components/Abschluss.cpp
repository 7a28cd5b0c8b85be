/*
 * Models a component with a single connection that takes its size from the neighbour and needs
 * that size to pick its texts and article number. applyStammdaten fills two pairs of parallel
 * lists, size with article number and size with connection text, plus the height settings.
 * getDnText later copies the neighbour's size into anschluss, and checkDesign and
 * addBillOfMaterials look that dn up in the lists. A size that has not been taken yet, or has no
 * entry, leaves the connection text unwritten and sends the bill of materials to the base class.
 */
#include "Abschluss.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "BomPositions.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "EntityUtil.h"
#include "Hausanschluss.h"
#include "NetModelHooks.h"
#include "StLList.h"
#include "Strangausgang.h"
#include "XDataFiler.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
#pragma pack(push, 1)
// Mirrors the stored bytes, so field order and widths must not change. Packing keeps it at 4 + 2 =
// 6 bytes; natural alignment would pad it to 8.
struct AbschlussBlock {
  float givenHeight;
  int16_t heightMode;
};
#pragma pack(pop)
static_assert(sizeof(AbschlussBlock) == 6);

// "size:text" with a size other than 0 and a text; false otherwise.
bool abschlussSplitEntry(const std::string& value, int16_t& size, std::string& text) {
  // Splits at the first colon, so "50:A:B" gives size 50 and text "A:B".
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  // atoi yields 0 for text without a leading number, which the last line then rejects. Both
  // outputs are written even when the result is false, so callers use them after true alone.
  size = static_cast<int16_t>(std::atoi(value.substr(0, colon).c_str()));
  text = value.substr(colon + 1);
  return size != 0 && !text.empty();
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createAbschluss(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdName, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Abschluss>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Abschluss::Abschluss(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                     const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwAbschluss) {
  initType();
}

void Abschluss::initType() {
  givenHeight = 0;
  heightMode = 0;
  anschluss = AnschlussDaten();
  heightAlongZ = false;
  dimensionFlag = 0;
}

// Returns 0 and leaves both fields as they were when the block cannot be read; the result also
// feeds stammdatenApply.
int Abschluss::readTypeXData() {
  AbschlussBlock block{};
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  givenHeight = block.givenHeight;
  heightMode = block.heightMode;
  return 1;
}

// Clears everything derived from an earlier record first, so a null record leaves empty lists and
// no height.
int Abschluss::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  givenHeight = 0;
  heightMode = 0;
  heightAlongZ = false;
  articleSizes.clear();
  articleNumbers.clear();
  textSizes.clear();
  connectionTexts.clear();
  if (!record) return 0;
  // Has to follow the resets above, because readTypeXData puts the entity's own height and mode
  // back into the fields. The flag then decides whether #HOE may replace that height.
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    // Compares the first four characters, so a key with a suffix such as "#BSN2" counts as "#BSN".
    const std::string tag = key.substr(0, 4);
    int16_t size = 0;
    std::string text;
    if (tag == "#HER") {
      systemKey = value;
    } else if (tag == "#MMD") {
      materialText2 = value;
    } else if (tag == "#BSN") {
      // Size and number are pushed together, which keeps equal indexes in both lists describing
      // the same entry. Malformed entries are skipped, as are those beyond kMaxEntries.
      if (articleSizes.size() < kMaxEntries && abschlussSplitEntry(value, size, text)) {
        articleSizes.push_back(size);
        articleNumbers.push_back(text);
      }
    } else if (tag == "#ANS") {
      if (textSizes.size() < kMaxEntries && abschlussSplitEntry(value, size, text)) {
        textSizes.push_back(size);
        connectionTexts.push_back(text);
      }
    } else if (tag == "#HOE") {
      // Leaves the lambda for this value alone; the walk over the remaining values goes on.
      if (getComponentViewMode() != 1) return;
      if (apply) givenHeight = static_cast<float>(stammdatenNumber(value));
      // Mode and direction are set even when the stored height is kept, since apply guards the
      // number alone.
      heightMode = 1;
      heightAlongZ = true;
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

int Abschluss::checkConnections() {
  applyCaptureHeightMode(*this);
  return 0;
}

// Needs a calcRecord, which is used without a test. Takes the first non-empty connection text
// whose size equals anschluss.dn, so getDnText has to run before it for the text to match the
// neighbour.
int Abschluss::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->frictionLoss = 0;
  calcRecord->height = endComponentHeight(*this, heightMode, givenHeight);
  for (size_t i = 0; i < textSizes.size(); ++i) {
    if (textSizes[i] != anschluss.dn || connectionTexts[i].empty()) continue;
    const std::string& app = getC1988Config().stockList;
    // The block of the stock-list application holds this text only, in the list and on the entity.
    appendXDataString(entityData.get(), connectionTexts[i].c_str(), app.c_str(), true);
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForWrite);
    // When the entity cannot be opened, the text still stands in entityData, which was updated
    // before.
    if (entity) {
      // Group code 1001 names the registered application and must come before its data; 1000
      // carries a string.
      const cad::ResBufPtr block = cad::chainFromItems({{1001, app}, {1000, connectionTexts[i]}});
      entity->setXData(block.get());
    }
    break;
  }
  return 99;
}

// Returns -4 and changes nothing when the neighbour offers no connection data. Otherwise the
// diameters go into dimension scaled by 0.001, so 40 becomes 0.04.
int16_t Abschluss::getDnText() {
  const AnschlussDaten* other = getNeighbourAnschlussData(*this, 0);
  if (!other) return -4;
  takeEndComponentSize(anschluss, *other);
  dimension.dn = anschluss.dn;
  dimension.innerDiameter = anschluss.innerDiameter * 0.001;
  dimension.outerDiameter = anschluss.outerDiameter * 0.001;
  return anschluss.dn;
}

int Abschluss::getDimensionText(std::string& text) const {
  text = formatDnText(anschluss.dn);
  return anschluss.dn;
}

// Request 6 is answered here while heightAlongZ is set and otherwise falls through to the base,
// whereas 36 gets 0 in either case.
int Abschluss::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  if (request == 6 && heightAlongZ) return 1;
  if (request == 36) return 0;
  return mvkNetBauteil::queryConnection(request, argument, neighbour);
}

int Abschluss::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  if (filer.status() == kFilerOk) filer.readFloat(givenHeight);
  // The filer reads 32 bits but the field has 16, so the value passes through a local that starts
  // with the current mode. A failed read therefore keeps heightMode.
  int mode = heightMode;
  if (filer.status() == kFilerOk && filer.readInt32(mode) == kFilerOk)
    heightMode = static_cast<int16_t>(mode);
  return filer.status();
}

// Base data first, then height, then mode: readData expects exactly this order.
int Abschluss::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(givenHeight);
  filer.writeInt32(heightMode);
  return filer.status();
}

// Bill of materials: the article number of its size, else the positions of the base.
bool Abschluss::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  const float quantity = static_cast<float>(bom::multiplied(*this, factor));
  if (!articleNumbers.empty() && !articleNumbers.front().empty()) {
    for (size_t i = 0; i < articleSizes.size(); ++i) {
      // Sizes must match exactly; with entries for 50 and 80, a dn of 65 finds nothing and reaches
      // the base call below.
      if (articleSizes[i] != anschluss.dn || articleNumbers[i].empty()) continue;
      std::string manufacturer = systemKey;
      if (!materialText2.empty()) {
        std::string name;
        CMatTableBody* table = nullptr;
        // The manufacturer name replaces systemKey only if each lookup succeeds and the name is
        // not empty.
        if (matdb::MatSelectRecord(materialText2.c_str()) >= 0 &&
            matdb::MatGetTable(table, nullptr, "ArtikelInfo1") == MAT_OK && table &&
            matdb::MatGetHerstellerName(name, table) == MAT_OK && !name.empty())
          manufacturer = name;
      }
      std::string dimensionText;
      getDimensionText(dimensionText);
      // Number 42 gives "ZZ1600042". The zero padding makes text order follow number order up to
      // five digits, and 16 characters hold the longest int as well.
      char sortKey[16];
      std::snprintf(sortKey, sizeof sortKey, "ZZ16%05d", getNumber());
      components.AddPosition(quantity, langText("@Stückliste_Menge@Stck"), manufacturer, "",
                             articleNumbers[i], getDisplayName() + "\n", dimensionText, anschluss.dn, sortKey,
                             0);
      return true;
    }
  }
  systemKey = "1988";
  return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
}
