// The frame of the material determination that every component class shares: article sets emptied,
// pipe system checked, sizes of the connected pipes, transitions and protective sleeves.

#include "MaterialDetermination.h"

#include "ArmaturListe.h"
#include "ArticleDbImport.h"
#include "BauteilStammdaten.h"
#include "Config1988.h"
#include "Dose.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "XDataFiler.h"

#include <algorithm>
#include <cmath>

namespace {

// Null as long as the network has no current installation, so callers must test the result.
mvkReportUtil* materialReportList() {
  mvkNetContainer* network = getNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}

}  // namespace

// Makes the configured catalogue the selected record again. The valve material switches to a
// record of its own series and must end with this call.
void selectCatalogueRecord() {
  matdb::MatSelectRecord(getC1988Config().catalogueId.c_str());
}

void mvkNetBauteil::clearArticleSets() {
  matdb::MatSet_RemoveAll(getArticleSet());
  matdb::MatSet_RemoveAll(getConnectionArticleSet());
}

// The reported number is one higher than the stored one, because components are numbered from 0.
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

// Puts the reducers between the two connections into the connection article set. A missing system
// falls back to the component's own; if that is missing too or nothing fits, the gap is reported.
bool mvkNetBauteil::addTransition(uint32_t first, uint32_t second, bool eccentric, CRohrNetzSystem* system) {
  if (!system) system = pipeSystem;
  if (system && system->FindReducers(getConnectionArticleSet(), first, second, 0, eccentric)) return true;
  reportMissingReductions(this, first, second);
  return false;
}

// Null for a missing system, an empty name or an unknown table, so callers can pass the result on
// and test it once.
CMatTableBody* mvkNetBauteil::getMaterialTable(const std::string& name, const CRohrNetzSystem* system) const {
  if (!system) system = pipeSystem;
  CMatTableBody* parent = system ? system->GetSystemTable() : nullptr;
  CMatTableBody* table = nullptr;
  if (!parent || name.empty() || matdb::MatGetTable(table, parent, name.c_str()) != MAT_OK) return nullptr;
  return table;
}

// The names are keys into the system's tables and therefore do not go through langText.
CMatTableBody* mvkNetBauteil::getSleeveTable(bool cold, const CRohrNetzSystem* system) const {
  return getMaterialTable(cold ? "Schutztüllen, kalt" : "Schutztüllen, warm", system);
}

// Size 0 stands for no pipe and adds nothing. Both sides of the search get the same size, since a
// sleeve sits on one pipe. A sleeve that is not found is not reported here.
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
  // Entry i belongs to neighbour i, so sizes must not be packed or reordered before this call.
  for (size_t i = 0; i < again.size() && i < neighbours.size(); ++i) {
    mvkNetBauteil* neighbour = neighbours[i];
    // Starts at 0, so a neighbour that leaves the value alone gets no sleeve.
    int32_t asks = 0;
    if (neighbour && neighbour->queryConnection(24, &asks, this) && asks == 1) addSleeve(table, again[i]);
  }
}

// The article is expanded in a set of its own, so articles already in the component's set are not
// expanded again. The parts are added with their quantities and flags.
void mvkNetBauteil::addExpandedArticle(uint32_t article) {
  if (article == 0) return;
  matdb::ArtikelSet expanded;
  matdb::MatSet_AddArticle(expanded.get(), 1.0f, article, 0);
  matdb::MatSet_ExpandSets(expanded.get());
  // MatSet_GetNext moves pos on, hence no step in the loop head.
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(expanded.get()); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(expanded.get(), pos);
    matdb::MatSet_AddArticle(getArticleSet(), item->quantity, item->article, item->flags);
  }
}

// Without a master designation the current typeName stays; key and article name are cleared either
// way.
void mvkNetBauteil::resetArticleTexts() {
  if (stammdaten && stammdaten->designation) typeName = *stammdaten->designation;
  systemKey.clear();
  articleName.clear();
}

std::string mvkNetBauteil::getMaterialKey() const {
  return stammdaten && stammdaten->materialKey ? *stammdaten->materialKey : std::string();
}

// Base: transitions to the connection designations and one sleeve per pipe that asks for it.
void mvkNetBauteil::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (!beginMaterialDetermination(*this, sizes, false, true)) return;
  addSleevesForPipes(getSleeveTable(medium == kTwKalt), sizes);
  selectCatalogueRecord();
}

// Empties the sets first, so a component that fails here keeps no articles from an earlier run. On
// success, sizes has one entry per neighbour and, with twoWay, at least two.
bool beginMaterialDetermination(mvkNetBauteil& component, std::vector<int32_t>& sizes, bool twoWay,
                                bool connectionArticles) {
  component.clearArticleSets();
  if (!component.checkMaterialPipeSystem(component.pipeSystem)) return false;
  sizes.assign(std::max<size_t>(component.neighbours.size(), twoWay ? 2 : 0), 0);
  if (!component.hasPipeWithConnection(sizes)) return false;
  // Must come before the gaps are filled, so that it sees only sizes found at the pipes.
  if (connectionArticles) component.addConnectionArticles(sizes);
  if (twoWay) {
    // An open side takes the size of the other: {0, 25} becomes {25, 25}. Later entries are left
    // alone.
    if (sizes[0] == 0) sizes[0] = sizes[1];
    if (sizes[1] == 0) sizes[1] = sizes[0];
  }
  return true;
}

// types[i] is the article's connection on side i and pair[i] the pipe size there; each side gets
// its own transition.
void addTwoWayArticle(mvkNetBauteil& component, uint32_t article, const uint32_t (&types)[2],
                      const uint32_t (&pair)[2], CMatTableBody* sleeves, const std::vector<int32_t>& sizes) {
  component.applyArticleTexts(article);
  matdb::MatSet_AddArticle(component.getArticleSet(), 1.0f, article, 0);
  component.addTransition(types[0], pair[0]);
  component.addTransition(types[1], pair[1]);
  component.addSleevesForPipes(sleeves, sizes);
}

// Reads sizes[0] and sizes[1], so the caller must have prepared them with twoWay. With
// tableFallback, a series without a key or with the key USER adds nothing and leaves the selected
// record as it is.
void addCatalogueValveMaterial(mvkNetBauteil& component, const CArmaturListe& series, const CArmatur* valve,
                               std::vector<int32_t>& sizes, bool tableFallback) {
  if (tableFallback && (series.shortKey.empty() || series.shortKey == "USER")) return;
  if (!valve || series.entries.empty()) {
    selectCatalogueRecord();
    return;
  }
  // The series record is selected before the valve's strings are turned into handles, and the
  // configured catalogue is selected again at the end.
  matdb::MatSelectRecord(series.shortKey.c_str());
  MATHANDLE article =
      valve->articleNumber.empty() ? 0 : matdb::MatStringToHandle(valve->articleNumber.c_str());
  MATHANDLE types[2] = {matdb::MatStringToHandle(valve->connection.c_str()),
                        matdb::MatStringToHandle(valve->designation.c_str())};
  MATHANDLE pair[2] = {static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[1])};
  if (tableFallback && valve->articleNumber.empty()) {
    CMatTableBody* table = component.getMaterialTable(component.getMaterialKey());
    // A table that was found proves that pipeSystem is set, because getMaterialTable used it as
    // the parent. Without a match, article 0 adds nothing, but the transitions are still made.
    if (table) component.pipeSystem->FindArticleForConnections(article, table, pair, types, false, false);
  }
  component.addExpandedArticle(article);
  component.addTransition(types[0], pair[0]);
  component.addTransition(types[1], pair[1]);
  selectCatalogueRecord();
}

// The set is emptied even if reading fails. A record that was read but holds no articles counts as
// a failure too.
bool readStoredArticles(const mvkNetBauteil& source, CMatArtikelSet* set) {
  matdb::MatSet_RemoveAll(set);
  return readArticleRecord(source.getEntityData(), set, getC1988Config().stockList.c_str(), 0) &&
         matdb::MatSet_GetHeadPosition(set) != nullptr;
}

namespace {

// The entries that are not 0 first, in their order.
void packMaterialSizes(std::vector<int32_t>& sizes) {
  std::stable_partition(sizes.begin(), sizes.end(), [](int32_t size) { return size != 0; });
}

}  // namespace

// The index relies on kTwKalt being 1 and kTwWarm being 2. The second outlet is taken to carry the
// other medium, so the order of the outlets does not matter: one cold and two warm pipes give 7
// from either side. The result 0 stands for one cold pipe alone as well as for input out of range.
int wallOutletInstallationKind(int firstMedium, int firstPipes, int secondPipes) {
  static const int kKinds[2][2][3] = {
      // first medium cold: one pipe (second none, one, two pipes), two pipes
      {{0, 4, 7}, {1, 6, 5}},
      // warm
      {{2, 4, 6}, {3, 7, 5}},
  };
  if ((firstMedium != kTwKalt && firstMedium != kTwWarm) || firstPipes < 1 || firstPipes > 2 ||
      secondPipes < 0 || secondPipes > 2)
    return 0;
  return kKinds[firstMedium - 1][firstPipes - 1][secondPipes];
}

// Results are filed by outlets found, not by connection: an outlet on the second connection alone
// lands in slot 0. Sizes take two entries per outlet, 0 and 1 for the first, 2 and 3 for the
// second.
WallOutletAnalysis analyseWallOutlets(mvkNetBauteil& apparatus) {
  WallOutletAnalysis result;
  int found = 0;
  for (int connection = 0; connection < 2 && found < 2; ++connection) {
    mvkNetBauteil* outlet = apparatus.getNeighbour(connection);
    if (!outlet || outlet->getType() != kTwDose) continue;
    result.atOutlet = true;
    for (int j = 0; j < outlet->getNeighbourCount(); ++j) {
      mvkNetBauteil* pipe = outlet->getNeighbour(j);
      if (!pipe || !pipe->isRohr()) continue;
      // The last pipe with a system decides, over both outlets.
      if (pipe->pipeSystem) result.system = pipe->pipeSystem;
      // The medium is tested as bits, so a pipe carrying both marks counts as cold.
      if (pipe->medium & kTwKalt)
        result.media[found] = kTwKalt;
      else if (pipe->medium & kTwWarm)
        result.media[found] = kTwWarm;
      ++result.pipes[found];
      int32_t asks = 0;
      if (pipe->queryConnection(24, &asks, outlet) && asks == 1) result.sleeveRequest = true;
    }
    if (const auto* dose = dynamic_cast<const Dose*>(outlet)) result.outletKind = dose->kindIndex;
    // At least two entries, because the first two are read below even if the outlet has a single
    // neighbour. Packing brings the pipe sizes forward past neighbours without one.
    std::vector<int32_t> sizes(std::max<size_t>(outlet->neighbours.size(), 2), 0);
    outlet->hasPipeWithConnection(sizes);
    packMaterialSizes(sizes);
    result.sizes[static_cast<size_t>(found) * 2] = sizes[0];
    result.sizes[static_cast<size_t>(found) * 2 + 1] = sizes[1];
    ++found;
  }
  // The pipes of the second outlet count only if its medium was recognised.
  result.installationKind =
      wallOutletInstallationKind(result.media[0], result.pipes[0], result.media[1] ? result.pipes[1] : 0);
  return result;
}

void addWallOutletSleeves(mvkNetBauteil& apparatus, const std::vector<int32_t>& sizes, bool firstCold) {
  // Follows the size layout of the analysis: entries 0 and 1 use the table of the first medium, 2
  // and 3 that of the other. Entries of 0 are passed over by addSleeve.
  CMatTableBody* tables[2] = {apparatus.getSleeveTable(firstCold), apparatus.getSleeveTable(!firstCold)};
  for (size_t i = 0; i < 4 && i < sizes.size(); ++i) apparatus.addSleeve(tables[i / 2], sizes[i]);
}

void loadApparatusSet(mvkNetBauteil& apparatus, const WallOutletAnalysis& outlets, const std::string& setName,
                      uint32_t (&types)[4]) {
  // The pipe system is used without a test, so the caller must have made sure that the apparatus
  // has one.
  const MATHANDLE sizes[4] = {
      static_cast<MATHANDLE>(outlets.sizes[0]), static_cast<MATHANDLE>(outlets.sizes[1]),
      static_cast<MATHANDLE>(outlets.sizes[2]), static_cast<MATHANDLE>(outlets.sizes[3])};
  // Cleared so that no value the caller left in types goes into the call.
  types[0] = types[1] = types[2] = types[3] = 0;
  apparatus.pipeSystem->LoadVerbraucherSet(apparatus.getArticleSet(), sizes, types, setName.c_str(),
                                           outlets.outletKind, outlets.installationKind, 0);
}
