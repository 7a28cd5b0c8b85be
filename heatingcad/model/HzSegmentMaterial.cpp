// A segment's share of the bill of materials: its components' materials, the bends and protective
// sleeves of its pipe system, general positions for bends without an article.
#include "ArticleDbImport.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <cstdio>
#include <cstring>

namespace heating {
namespace {

CMatTableBody* segmentMaterialTable(CMatTableBody* parent, const char* name) {
  CMatTableBody* table = nullptr;
  return matdb::MatGetTable(table, parent, name) == MAT_OK ? table : nullptr;
}

// "HERSTELLERNAME" of the current record's "StringTable"; empty without the table.
std::string segmentMaterialManufacturer() {
  std::string name;
  CMatTableBody* strings = segmentMaterialTable(nullptr, "StringTable");
  if (!strings || matdb::MatGetHerstellerName(name, strings) != MAT_OK) name.clear();
  return name;
}

}  // namespace

void mvkNetTeilstrecke::addBendMaterials() {
  CMatArtikelSet* own = articles->get();
  CMatArtikelSet* ofConnections = connectionArticles->get();
  matdb::MatSet_RemoveAll(own);
  matdb::MatSet_RemoveAll(ofConnections);
  bends90 = bends45 = 0;
  static constexpr uint8_t kNoBends[sizeof pipeRecord.bends] = {};
  if (std::memcmp(pipeRecord.bends, kNoBends, sizeof kNoBends) != 0) getBendCounts(bends45, bends90);
  if (!bauteile.empty() && bauteile.front()->pieceCount > 1) {
    bends45 *= bauteile.front()->pieceCount;
    bends90 *= bauteile.front()->pieceCount;
  }
  mvkNetBauteil* pipe = firstPipe();
  if (!pipe || !pipe->pipeSystem) return;
  CRohrNetzSystem& system = *pipe->pipeSystem;
  for (mvkNetBauteil* component : bauteile) {
    component->pipeSystem = &system;
    if (component->typeCode != kHzWaermeverbraucher) component->determineMaterial();
  }
  int32_t size = 0;
  if (pipe->accessValue(130, &size, 0) == 0) return;
  const bool pipeWantsSleeves = pipe->accessValue(55, nullptr, 0) == 1;
  struct BendKind {
    int32_t& count;
    const char* table;
  };
  for (BendKind kind : {BendKind{bends45, "Bogen 45°"}, BendKind{bends90, "Bogen 90°"}}) {
    if (kind.count <= 0) continue;
    CMatTableBody* bends = segmentMaterialTable(system.GetSystemTable(), kind.table);
    CMatTableBody* sleeves = segmentMaterialTable(
        system.GetSystemTable(), calcValues.side == 0 ? "Schutztüllen, kalt" : "Schutztüllen, warm");
    MATHANDLE pair[2] = {static_cast<MATHANDLE>(size), static_cast<MATHANDLE>(size)};
    MATHANDLE matched[2] = {0, 0};
    MATHANDLE bend = 0;
    if (!bends || !system.findArticleForSizes(bend, bends, pair, matched, false, false) || !bend) continue;
    const MATHANDLE a = static_cast<MATHANDLE>(size);
    mvkNetBauteil::addConnectionAccessory(ofConnections, a, matched[0]);
    mvkNetBauteil::addConnectionAccessory(ofConnections, a, matched[1]);
    system.collectArticleIds(ofConnections, a, matched[0], false, 0);
    system.collectArticleIds(ofConnections, a, matched[1], false, 0);
    matdb::MatSet_AddArticle(own, static_cast<float>(kind.count), bend, 0);
    if (sleeves && pipeWantsSleeves) {
      MATHANDLE sleevePair[2] = {a, a};
      MATHANDLE sleeveEnds[2] = {0, 0};
      MATHANDLE sleeve = 0;
      if (system.findArticleForSizes(sleeve, sleeves, sleevePair, sleeveEnds, false, false) && sleeve)
        matdb::MatSet_AddArticle(own, static_cast<float>(2 * kind.count), sleeve, 0);
    }
    kind.count = 0;
  }
}

void mvkNetTeilstrecke::addSegmentPositions(StLList& list, double) {
  const CHeizungConfig* settings = getHeizungConfig();
  const std::string catalogueId = settings ? settings->catalogueId : std::string();
  CMatArtikelSet* own = articles->get();
  if (matdb::MatSet_GetHeadPosition(own)) {
    matdb::MatSelectRecord(catalogueId.c_str());
    matdb::MatSet_ExpandSets(own);
    const std::string manufacturer = segmentMaterialManufacturer();
    CMatTableBody* info1 = segmentMaterialTable(nullptr, "ArtikelInfo1");
    CMatTableBody* info2 = segmentMaterialTable(nullptr, "ArtikelInfo2");
    for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(own); pos;) {
      const CArtikelSetItem* item = matdb::MatSet_GetNext(own, pos);
      const char* handleText = matdb::MatHandleToString(item->article);
      const std::string number = handleText ? handleText : "";
      std::string shortText, sortKey;
      if (matdb::MatGetKurzText(shortText, item->article) != MAT_OK) shortText.clear();
      if (!info2 || matdb::MatGetString(sortKey, info2, item->article, 5, 0) != MAT_OK) sortKey.clear();
      list.AddPosition(static_cast<float>(item->quantity),
                       mvkNetBauteil::getArticleInfoText(info1, item->article), manufacturer, catalogueId,
                       number, shortText, "", 0, sortKey + number, static_cast<int32_t>(item->flags & 1));
    }
  }

  HzStammdaten* store = getHzStammdaten();
  mvkNetBauteil* pipe = firstPipe();
  for (const auto& [count, blockName] : {std::pair<int32_t, const char*>{bends90, "FIT_R90"},
                                         std::pair<int32_t, const char*>{bends45, "FIT_R135"}}) {
    if (count <= 0 || !store) continue;
    const HzStammdatensatz* record = store->findByBlockName(blockName);
    if (!record) continue;
    std::string hint;
    std::string dnText;
    if (pipe && pipe->neighbours[0] && pipe->accessValue(36, &dnText, 0) != 0)
      hint = hzLang("Ggf. weiteres Material für Verbindung(en):") + "\n" +
             hzFormatLang("%s - %s\n", dnText.c_str(), dnText.c_str());
    const HzRohrDimension* dimension = pipe ? pipe->getConnectionRecord(nullptr) : nullptr;
    const int16_t dn = dimension ? dimension->dn : 0;
    char sortKey[32];
    std::snprintf(sortKey, sizeof sortKey, "ZZ16%06d", static_cast<int>(dn));
    list.AddPosition(static_cast<float>(count), hzLang("@Stückliste_Menge@Stck"), "", catalogueId,
                     record->number,
                     record->description + hzLang("\n(zusätzlich aus Teilstrecken)") + "\n" + hint,
                     dimension ? dimension->name : std::string(), dn, sortKey, 0);
  }
}

void mvkNetTeilstrecke::addBillOfMaterials(StLList& list, double factor) {
  const CHeizungConfig* settings = getHeizungConfig();
  if (settings && !settings->chosenHandles.empty())
    for (mvkNetBauteil* component : bauteile)
      if (component->typeCode != kHzRohr && !component->processed)
        component->addBillOfMaterials(list, factor);
  addSegmentPositions(list, factor);
}

}  // namespace heating
