/*
 * Works out which bend and sleeve articles a segment needs and puts them into a parts list.
 * determineSegmentMaterial has to run before collectArticles: it empties the segment's article
 * set, adds the bends it finds in the catalogue, and leaves in elbows135 and elbows90 the bends
 * without an article. collectArticles then lists the set and turns these remaining counts into
 * generic positions, so a bend appears in one of the two ways.
 */
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BauteilStammdaten.h"
#include "BomPositions.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "NetBauteil.h"
#include "NetModelHooks.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "Teilstrecke.h"

#include <cstdio>

namespace {

// The bend article of the size into the set with the count as quantity, and the sleeves when the pipe
// wants them; whether the bend article was found.
bool segmentAddBends(CRohrNetzSystem& system, CMatTableBody* sleeves, bool pipeWantsSleeves,
                     CMatArtikelSet* set, const char* tableName, int32_t size, int32_t count) {
  CMatTableBody* bends = nullptr;
  // A missing table ends in false just like a missing article, so the caller keeps its count.
  if (matdb::MatGetTable(bends, system.GetSystemTable(), tableName) != MAT_OK || !bends) return false;
  MATHANDLE article = 0;
  // Both ends of a bend have the pipe's size: size 20 asks for the pair {20, 20}.
  MATHANDLE pair[2] = {static_cast<MATHANDLE>(size), static_cast<MATHANDLE>(size)};
  MATHANDLE connections[2] = {0, 0};
  if (!system.FindArticleForConnections(article, bends, pair, connections, false, false) || !article)
    return false;
  matdb::MatSet_AddArticle(set, static_cast<float>(count), article, 0);
  // Two sleeves go with each bend, so 3 bends ask for 6. A sleeve without an article changes
  // nothing in the result, as the bend is in the set already.
  if (sleeves && pipeWantsSleeves) {
    MATHANDLE sleeve = 0;
    MATHANDLE sleevePair[2] = {static_cast<MATHANDLE>(size), static_cast<MATHANDLE>(size)};
    if (system.FindArticleForConnections(sleeve, sleeves, sleevePair, connections, false, false) && sleeve)
      matdb::MatSet_AddArticle(set, static_cast<float>(2 * count), sleeve, 0);
  }
  return true;
}

}  // namespace

void mvkNetTeilstrecke::determineSegmentMaterial() {
  mvkNetBauteil* pipe = firstPipe();
  if (!pipe) return;
  CMatArtikelSet* set = getArticleSet();
  matdb::MatSet_RemoveAll(set);
  const uint16_t multiplicity = bauteile.front()->walkMarker;
  // Markers 0 and 1 both mean a single run. With marker 3, two 90° bends in the segment are
  // counted as 6.
  const int32_t parallel = multiplicity < 2 ? 1 : multiplicity;
  int bends45 = 0, bends90 = 0;
  getBendCounts(bends45, bends90);
  elbows135 = bends45 * parallel;
  elbows90 = bends90 * parallel;
  CRohrNetzSystem* system = pipe->pipeSystem;
  int32_t size = 0;
  // The bend counts are stored by now, so a segment without system or size still gets its bends as
  // generic positions.
  if (!system || !pipe->queryConnection(21, &size, nullptr) || size == 0) return;
  for (mvkNetBauteil* component : bauteile) {
    component->pipeSystem = system;
    component->determineMaterial(&size);
  }
  if (elbows135 <= 0 && elbows90 <= 0) return;
  CMatTableBody* sleeves = nullptr;
  const char* sleeveTable = getMedium() == kTwKalt ? "Schutztüllen, kalt" : "Schutztüllen, warm";
  // Without a sleeve table the bends are still added, only without sleeves.
  if (matdb::MatGetTable(sleeves, system->GetSystemTable(), sleeveTable) != MAT_OK) sleeves = nullptr;
  const bool pipeWantsSleeves = pipe->queryConnection(24, nullptr, nullptr) == 1;
  // The count drops to zero only once the article is in the set; otherwise collectArticles would
  // list the same bends a second time.
  if (elbows135 > 0 && segmentAddBends(*system, sleeves, pipeWantsSleeves, set, "Bogen 45°", size, elbows135))
    elbows135 = 0;
  if (elbows90 > 0 && segmentAddBends(*system, sleeves, pipeWantsSleeves, set, "Bogen 90°", size, elbows90))
    elbows90 = 0;
}

bool mvkNetTeilstrecke::addBillOfMaterials(int, StLList& list, int) {
  collectArticles(list);
  return true;
}

void mvkNetTeilstrecke::collectArticles(StLList& list) {
  CMatArtikelSet* set = getArticleSet();
  if (!set->IsEmpty()) {
    const std::string catalogueId = getC1988Config().catalogueId;
    selectCatalogueRecord();
    matdb::MatSet_ExpandSets(set);
    bom::addArticlePositions(list, set, 1.0, bom::currentRecordTexts().manufacturer, catalogueId);
    selectCatalogueRecord();
  }
  mvkNetBauteil* pipe = firstPipe();
  BauteilStammdatenManager* store = getBauteilStammdatenManager();
  if (!pipe || !store) return;
  // The two formats pad differently: nominal size 20 gives ZZ16020 for the 90° bend and ZZ16000020
  // for the 135° one.
  const struct {
    int32_t count;
    const char* blockName;
    const char* format;
  } generic[] = {{elbows90, "FIT_R90", "ZZ16%03d"}, {elbows135, "FIT_R135", "ZZ16%06d"}};
  for (const auto& bend : generic) {
    if (bend.count <= 0) continue;
    const BauteilStammdatensatz* record = store->findByBlockName(bend.blockName);
    if (!record) continue;
    std::string text = record->designation.value_or("") + langText("\n(zusätzlich aus Teilstrecken)");
    const int16_t nominalSize = pipe->getAnschlussData(nullptr)->dn;
    std::string designation;
    if (mvkNetBauteil* neighbour = pipe->getNeighbour(0);
        neighbour && pipe->queryConnection(20, &designation, neighbour))
      text += langText("Ggf. weiteres Material für Verbindung(en):") + "\n" +
              formatLangText("%s - %s\n", designation.c_str(), designation.c_str());
    text += "\n";
    char code[32];
    std::snprintf(code, sizeof code, bend.format, static_cast<int>(nominalSize));
    list.AddPosition(static_cast<float>(bend.count), langText("@Stückliste_Menge@Stck"), "", "", code, text,
                     record->alternativeDesignation.value_or(""), nominalSize, code, 0);
  }
}
