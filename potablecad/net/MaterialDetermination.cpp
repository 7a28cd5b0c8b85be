// The frame of the material determination that every component class shares: article sets emptied,
// pipe system checked, sizes of the connected pipes, transitions and protective sleeves.

#include "ArticleDbImport.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"

#include <cmath>

namespace {

mvkReportUtil* materialReportList() {
  mvkNetContainer* network = getNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}

std::string materialHandleText(uint32_t handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

}  // namespace

// The network's size checks may define the hint as well; theirs wins then.
__attribute__((weak)) void reportMissingReductions(mvkNetBauteil* component, uint32_t first,
                                                   uint32_t second) {
  MARVEKVARS* vars = getMarvekVars();
  if (!component || !vars || vars->getIntValue("MCDB_MASTERMODE", kVarsDrawingFirst, 0) == 0) return;
  mvkReportUtil* list = materialReportList();
  if (!list) return;
  list->addHint(
      100, langText("Hinweis Material (Mastermode)"),
      formatLangText("%s Nr. %d: Es konnten nicht alle notwendigen Reduzierungen/ Übergänge gefunden "
                     "werden.\n Anschluss 1: %s\n Anschluss 2: %s",
                     component->getDisplayName().c_str(), component->getNumber() + 1,
                     materialHandleText(first).c_str(), materialHandleText(second).c_str()),
      0, 0, component, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

void selectCatalogueRecord() {
  matdb::MatSelectRecord(getC1988Config().catalogueId.c_str());
}

void mvkNetBauteil::clearArticleSets() {
  matdb::MatSet_RemoveAll(getArticleSet());
  matdb::MatSet_RemoveAll(getConnectionArticleSet());
}

bool mvkNetBauteil::checkMaterialPipeSystem(const CRohrNetzSystem* system) {
  if (system) return true;
  if (mvkReportUtil* list = materialReportList())
    list->addError(
        22, langText("Fehler Materialermittlung"),
        formatLangText("Bauteil %d: Kein Rohrsystem gefunden. Material kann nicht ermittelt werden.",
                       getNumber() + 1),
        0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  return false;
}

bool mvkNetBauteil::addTransition(uint32_t first, uint32_t second, bool eccentric, CRohrNetzSystem* system) {
  if (!system) system = pipeSystem;
  if (system && system->FindReducers(getConnectionArticleSet(), first, second, 0, eccentric)) return true;
  reportMissingReductions(this, first, second);
  return false;
}

CMatTableBody* mvkNetBauteil::getMaterialTable(const std::string& name, const CRohrNetzSystem* system) const {
  if (!system) system = pipeSystem;
  CMatTableBody* parent = system ? system->GetSystemTable() : nullptr;
  CMatTableBody* table = nullptr;
  if (!parent || name.empty() || matdb::MatGetTable(table, parent, name.c_str()) != MAT_OK) return nullptr;
  return table;
}

CMatTableBody* mvkNetBauteil::getSleeveTable(bool cold, const CRohrNetzSystem* system) const {
  return getMaterialTable(cold ? "Schutztüllen, kalt" : "Schutztüllen, warm", system);
}

bool mvkNetBauteil::addSleeve(CMatTableBody* table, int32_t size, CRohrNetzSystem* system) {
  if (!system) system = pipeSystem;
  if (!system || !table || size == 0) return false;
  MATHANDLE pair[2] = {static_cast<MATHANDLE>(size), static_cast<MATHANDLE>(size)};
  MATHANDLE ends[2] = {0, 0};
  MATHANDLE sleeve = 0;
  if (!system->FindArticleForConnections(sleeve, table, pair, ends, false, false)) return false;
  matdb::MatSet_AddArticle(getConnectionArticleSet(), 1.0f, sleeve, 0);
  return true;
}

void mvkNetBauteil::addSleevesForPipes(CMatTableBody* table, const std::vector<int32_t>& sizes) {
  if (!table) return;
  std::vector<int32_t> again = sizes;
  hasPipeWithConnection(again);
  for (size_t i = 0; i < again.size() && i < neighbours.size(); ++i) {
    mvkNetBauteil* neighbour = neighbours[i];
    int32_t asks = 0;
    if (neighbour && neighbour->queryConnection(24, &asks, this) && asks == 1) addSleeve(table, again[i]);
  }
}

void mvkNetBauteil::addExpandedArticle(uint32_t article) {
  if (article == 0) return;
  matdb::ArtikelSet expanded;
  matdb::MatSet_AddArticle(expanded.get(), 1.0f, article, 0);
  matdb::MatSet_ExpandSets(expanded.get());
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(expanded.get()); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(expanded.get(), pos);
    matdb::MatSet_AddArticle(getArticleSet(), item->quantity, item->article, item->flags);
  }
}

void mvkNetBauteil::resetArticleTexts() {
  const std::vector<std::string> designation = lookupStammdatenValues(stammdaten, "#BEZ");
  if (!designation.empty()) typeName = designation.front();
  systemKey.clear();
  articleName.clear();
}

std::string mvkNetBauteil::getMaterialKey() const {
  const std::vector<std::string> key = lookupStammdatenValues(stammdaten, "#MMT");
  return key.empty() ? std::string() : key.front();
}

// Base: transitions to the connection designations and one sleeve per pipe that asks for it.
void mvkNetBauteil::determineMaterial(int32_t*) {
  clearArticleSets();
  if (!checkMaterialPipeSystem(pipeSystem)) return;
  std::vector<int32_t> sizes(neighbours.size(), 0);
  if (!hasPipeWithConnection(sizes)) return;
  addConnectionArticles(sizes);
  addSleevesForPipes(getSleeveTable(medium == kTwKalt), sizes);
  selectCatalogueRecord();
}
