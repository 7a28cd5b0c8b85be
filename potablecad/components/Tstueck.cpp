/*
 * Models a three-way pipe fitting whose connections 0 and 2 form the run and 1 the branch, and
 * supplies its loss coefficients, sizes, articles and bill-of-materials positions. Each of six
 * flow cases has a user value, taken from the catalogue record or stored data, and a determined
 * value from manufacturer, reference or standard figures. clearSegmentLinks has to set the flow
 * directions before determineZetas can hand coefficients to the adjoining segments. Material
 * determination collects sizes from the neighbouring pipes and fills the article sets, which both
 * the bill of materials and the manufacturer lookup then read.
 */
#include "Tstueck.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"
#include "StringEx.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "ModuleStrings.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "XDataFiler.h"
#include "ZetaReferenz.h"
#include "ZetaTabellen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

namespace {
// A row's position is the flow case and also the index into zeta, so rows can't be moved without
// the matching enumerators.
struct TstueckCase {
  const char* key;    // master data
  const char* table;  // reference tables
  float standard;     // methods 0 and 1
};
// In the order of the records.
constexpr TstueckCase kTstueckCases[Tstueck::kCaseCount] = {{"#AAT", "TA", 1.3f}, {"#AAV", "TVA", 0.9f},
                                                            {"#ADT", "TD", 0.3f}, {"#ADV", "TVD", 0.3f},
                                                            {"#GAT", "TG", 1.5f}, {"#GAV", "TVG", 3.0f}};
// The reference lookups go in this order.
constexpr int kTstueckLookupOrder[Tstueck::kCaseCount] = {
    Tstueck::kBranchDivision, Tstueck::kBranchMerging,  Tstueck::kRunDivision,
    Tstueck::kRunMerging,     Tstueck::kCounterMerging, Tstueck::kCounterDivision};
// The BT record keeps the user values in this order.
constexpr int kTstueckStoredOrder[Tstueck::kCaseCount] = {Tstueck::kBranchDivision, Tstueck::kBranchMerging,
                                                          Tstueck::kRunDivision,    Tstueck::kCounterDivision,
                                                          Tstueck::kCounterMerging, Tstueck::kRunMerging};

// The neighbour's own link wins; searching the network is the fallback for a neighbour without
// one. Callers must expect null.
mvkNetTeilstrecke* tstueckSegmentOf(mvkNetContainer* network, mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  if (neighbour->owningSegment) return neighbour->owningSegment;
  return network ? network->findTeilstreckeOf(neighbour) : nullptr;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createTstueck(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdName, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData) {
  // With std::nothrow a failed allocation of the object gives an empty pointer instead of an
  // exception, so the result needs a null test.
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Tstueck(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Tstueck::Tstueck(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                 const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwTstueck) {
  initType();
}

void Tstueck::initType() {
  for (ZetaWert& value : zeta) value.reset();
  for (AnschlussDaten& data : anschluss) data = AnschlussDaten();
  inlinerLink = nullptr;
  // -1 means the direction is not known yet; clearSegmentLinks turns it into 0 or 1. While all
  // three are -1, determineZetas writes nothing to the segments.
  for (int32_t& flag : flowFlags) flag = -1;
  dimensionFlag = 1;
}

int Tstueck::readTypeXData() {
  unsigned char block[40];
  return readTypeXDataBlock(*this, block, sizeof block);
}

// Values go into the user side of zeta and the reset comes first, so nothing from a previous
// record survives. A null record is stored too, and the reset still takes place before 0 is
// returned.
int Tstueck::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  inlinerLink = nullptr;
  for (ZetaWert& value : zeta) value.reset();
  if (!record) return 0;
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    // Only the first four characters select the case; if several keys share them, the last one
    // visited stands. The "#KEN" code is taken even when apply is false.
    const std::string head = key.substr(0, 4);
    for (int i = 0; i < kCaseCount; ++i)
      if (head == kTstueckCases[i].key && apply) zeta[i].user = stammdatenNumber(value);
    if (head == "#KEN") {
      std::snprintf(stammdatenCode, sizeof stammdatenCode, "%.4s", value.c_str());
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

int Tstueck::checkDesign() {
  if (!calcRecord) calcRecord = std::make_unique<BerechnungsWerte>();
  // The tee adds no loss of its own here: determineZetas puts its coefficients into additionalZeta
  // of the adjoining segments.
  calcRecord->zetaSum = 0;
  const int method = getC1988Config().method;
  if (method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw ||
      CZetaTabellen::GetInstance().IsActive())
    determineZetas();
  calcRecord->mediumFlags = medium;
  return 99;
}

// The result is 0 even if a neighbour is not a pipe; that finding goes only to the report list.
int Tstueck::checkConnections() {
  determineZetas();
  checkPipesOnly(*this, 3);
  return 0;
}

// Unoccupied connections pass. The check ends at the first neighbour that is not a pipe, so one
// call reports at most one error, and it returns false even when there is no current system to
// report to.
bool checkPipesOnly(mvkNetBauteil& component, int count) {
  for (int i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!component.getAnschlussObject(i, neighbour) || !neighbour || neighbour->isRohr()) continue;
    mvkNetContainer* network = getNetContainer();
    if (network && network->currentAnlage)
      network->currentAnlage->getReportList()->addError(
          22, langText("Fehler Materialermittlung"),
          formatLangText("Bauteil %d darf nur an Rohre angeschlossen werden.", component.getNumber() + 1), 0,
          0, &component);
    return false;
  }
  return true;
}

// Sources are tried in falling priority: manufacturer data, then reference tables or standard
// values depending on the method. Each later step fills only cases whose source is still -1, so
// the order of the blocks decides which value wins.
void Tstueck::determineZetas() {
  for (ZetaWert& value : zeta) value.resetDetermined();
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  // An already assigned pipe system is kept; otherwise the first neighbour that has one supplies
  // it. This must precede the manufacturer and reference lookups, which both depend on it.
  for (int i = 0; i < 3 && !pipeSystem; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (getAnschlussObject(i, neighbour) && neighbour && neighbour->pipeSystem)
      pipeSystem = neighbour->pipeSystem;
  }
  applyManufacturerBranchData();
  const int method = getC1988Config().method;
  if ((method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw) && owningSegment) {
    std::string reference;
    owningSegment->getZetaSource(reference);
    // The reference lookup gets a nominal size only if all three agree: 20/20/20 passes 20, while
    // 20/15/20 passes 0.
    const bool common = anschluss[0].dn == anschluss[1].dn && anschluss[1].dn == anschluss[2].dn;
    for (int index : kTstueckLookupOrder) {
      if (zeta[index].source != -1) continue;
      ZetaResult result;
      if (CZetaReferenz::GetInstance().LookupZeta(pipeSystem, reference.c_str(), kTstueckCases[index].table,
                                                  static_cast<int16_t>(common ? anschluss[0].dn : 0),
                                                  result)) {
        zeta[index].determined = result.zeta;
        zeta[index].source = result.source;
      }
    }
  }
  if (method == C1988Config::kDin1988_3 || method == C1988Config::kVewin)
    for (int i = 0; i < kCaseCount; ++i)
      if (zeta[i].source == -1) {
        zeta[i].determined = kTstueckCases[i].standard;
        zeta[i].source = 0;
      }

  mvkNetTeilstrecke* segments[3] = {};
  for (int i = 0; i < 3; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) return;  // only with all three attached
    segments[i] = tstueckSegmentOf(network, neighbour);
  }
  auto write = [&](int connection, int flowCase) {
    if (segments[connection])
      segments[connection]->additionalZeta = static_cast<float>(zeta[flowCase].effective());
  };
  // Flag 0 is flow into the tee, 1 flow out of it. With flags 0, 1, 1 water enters at 0 and
  // divides: connection 1 gets the branch value and 2 the run value, while segment 0 stays
  // untouched. With 0, 0, 1 the streams merge, so 1 gets the branch and 0 the run value. Equal
  // flags at both run ends mean counter-flow and have to be tested first, since the branch tests
  // would also match.
  const int32_t f0 = flowFlags[0], f1 = flowFlags[1], f2 = flowFlags[2];
  if (f0 == 1 && f2 == 1) {
    write(0, kCounterDivision);
    write(2, kCounterDivision);
  } else if (f0 == 0 && f2 == 0) {
    write(0, kCounterMerging);
    write(2, kCounterMerging);
  } else if (f1 == 1) {
    write(1, kBranchDivision);
    if (f0 == 1)
      write(0, kRunDivision);
    else if (f2 == 1)
      write(2, kRunDivision);
  } else if (f1 == 0) {
    write(1, kBranchMerging);
    if (f0 == 0)
      write(0, kRunMerging);
    else if (f2 == 0)
      write(2, kRunMerging);
  }
}

// Despite the name it records directions: a connection in the segment before the tee gets 0, one
// in the segment after it 1. A connection matching neither keeps its earlier flag.
void Tstueck::clearSegmentLinks(const mvkNetTeilstrecke* before, const mvkNetTeilstrecke* after) {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  for (int i = 0; i < 3; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) continue;
    const mvkNetTeilstrecke* segment = tstueckSegmentOf(network, neighbour);
    // Without the null test, an unresolved segment would equal a null argument and mark the
    // connection wrongly.
    if (segment && segment == before)
      flowFlags[i] = 0;
    else if (segment && segment == after)
      flowFlags[i] = 1;
  }
}

// The pointer leads into the tee's own array, so changes through it act on the tee. Null means the
// asker is not attached to it.
AnschlussDaten* Tstueck::getAnschlussData(mvkNetBauteil* asker) {
  const int index = findConnectionOf(*this, asker);
  return index >= 0 && index < 3 ? &anschluss[index] : nullptr;
}

int16_t Tstueck::getDnText() {
  // The result is the common nominal size, 0 if the three differ, or -4 if the neighbour sizes
  // could not be taken.
  if (!takeNeighbourSizes(*this, anschluss, 3, formatDnText)) return -4;
  const int a = anschluss[0].dn, b = anschluss[1].dn, c = anschluss[2].dn;
  dimension.dn = a == b && b == c ? a : 0;
  int main = inflowConnection;
  // Without a valid inflow connection the largest size leads. For 20/15/25, 0 beats 1 and then 25
  // > 20 selects 2. On a tie 1 goes before 0, and 2 must be strictly larger.
  if (main < 0 || main > 2) {
    main = a <= b ? 1 : 0;
    if (c > anschluss[main].dn) main = 2;
  }
  dimension.innerDiameter = anschluss[main].innerDiameter * 0.001;
  dimension.outerDiameter = anschluss[main].outerDiameter * 0.001;
  return static_cast<int16_t>(dimension.dn);
}

int Tstueck::getDimensionText(std::string& text) const {
  const int a = anschluss[0].dn, b = anschluss[1].dn, c = anschluss[2].dn;
  if (a == b && b == c) {
    text = formatDnText(a);
  } else {
    std::string format;
    if (!mvkLoadString(format, 15229) || format.empty()) format = "DN%d/%d/%d";
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format.c_str(), a, b, c);
    text = buffer;
  }
  // The number folds the three sizes together: 20/15/20 gives (200 + 15) * 10 + 20 = 2170.
  return (a * 10 + b) * 10 + c;
}

bool Tstueck::hasPipeWithConnection(std::vector<int32_t>& sizeHandles) {
  if (sizeHandles.size() < 3) sizeHandles.resize(3, 0);
  // Callers rely on this layout: slots 0 and 1 hold the run ends and slot 2 the branch. Slots
  // without a pipe keep the value they came with.
  constexpr int kSlot[3] = {0, 2, 1};  // connection 0, 1, 2 into slots 0, 2, 1
  for (int i = 0; i < 3; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (getAnschlussObject(i, neighbour) && neighbour && neighbour->isRohr())
      neighbour->queryConnection(21, &sizeHandles[static_cast<size_t>(kSlot[i])], this);
  }
  return true;
}

// Only user values are stored, as determined ones are worked out anew. The base data comes first,
// and the reading order must stay the same as in writeData, because the doubles carry no key.
int Tstueck::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  for (int index : kTstueckStoredOrder) filer.readDouble(zeta[index].user);
  return filer.status();
}

int Tstueck::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  for (int index : kTstueckStoredOrder) filer.writeDouble(zeta[index].user);
  return filer.status();
}

// Bill of materials: the articles of both sets; without articles an inliner tee's set while inliner
// circulation is on, else the base's positions with the larger of connections 0 and 1 first.
bool Tstueck::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  const double quantity = bom::multiplied(*this, factor);
  if (!getArticleSet()->IsEmpty() || !getConnectionArticleSet()->IsEmpty()) {
    bom::addCatalogueSetPositions(*this, components, articles, quantity);
    return true;
  }
  if (getC1988Config().inlinerZirkulation && String::ToLower(stammdatenCode) == "iz") {
    std::string dimensionText;
    const int number = getDimensionText(dimensionText);
    components.AddPosition(static_cast<float>(quantity), langText("@Stückliste_Menge@Stck"), "", "",
                           stammdaten ? stammdaten->number : std::string(),
                           langText("Inliner-Set\nbestehend aus Kopfstück und Fusstück"), dimensionText,
                           static_cast<int16_t>(number), "", 0);
    return true;
  }
  // The exchange is temporary and strict: 15/20 is swapped, 20/20 is not. Sizes and neighbours
  // have to move together, and a return between the two exchanges would leave the tee reversed.
  const bool exchange = anschluss[0].dn < anschluss[1].dn;
  auto exchangeConnections = [&] {
    std::swap(anschluss[0], anschluss[1]);
    if (neighbours.size() > 1) std::swap(neighbours[0], neighbours[1]);
  };
  if (exchange) exchangeConnections();
  // The base gets the plain factor, not the quantity computed above for the other two paths.
  const bool added = mvkNetBauteil::addBillOfMaterials(components, articles, factor);
  if (exchange) exchangeConnections();
  return added;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"

namespace {

// Exactly two letters count, in either case. The tests run left to right, so a shorter string ends
// the check at its terminator.
bool tstueckIsInlinerCode(const char* code) {
  return (code[0] == 'I' || code[0] == 'i') && (code[1] == 'Z' || code[1] == 'z') && code[2] == '\0';
}

// A missing pipe and an unanswered request both give 0, which the callers pass on as the size
// handle.
int32_t tstueckAnswer(mvkNetBauteil* pipe, int request, mvkNetBauteil* asker) {
  int32_t value = 0;
  if (!pipe || !pipe->queryConnection(request, &value, asker)) return 0;
  return value;
}

// Only whether request 82 is answered matters; the value itself is dropped.
bool tstueckCarriesInliner(mvkNetBauteil* pipe, mvkNetBauteil* asker) {
  int32_t value = 0;
  return pipe && pipe->queryConnection(82, &value, asker) != 0;
}

}  // namespace

// The tee of the pipe system for the run and branch sizes, with transitions when it needs them; in an
// inliner run the run sizes are the inliner pipe's and a small branch joins the inner pipe.
void Tstueck::determineMaterial(int32_t*) {
  clearArticleSets();
  if (!checkMaterialPipeSystem(pipeSystem)) return;
  const C1988Config& config = getC1988Config();
  std::vector<int32_t> sizes(std::max<size_t>(neighbours.size(), 3), 0);
  int32_t branchOwn = 0;
  bool branchMarked = false;
  // The run is represented by whichever end carries an inliner, connection 0 before 2, and both
  // run slots take its handle. If neither end does, they become 0.
  if (config.inlinerZirkulation && owningSegment && owningSegment->dimension.isInliner()) {
    mvkNetBauteil* run = tstueckCarriesInliner(getNeighbour(0), this)   ? getNeighbour(0)
                         : tstueckCarriesInliner(getNeighbour(2), this) ? getNeighbour(2)
                                                                        : nullptr;
    sizes[0] = sizes[1] = tstueckAnswer(run, 21, this);
    mvkNetBauteil* branch = getNeighbour(1);
    int16_t branchDn = 0;
    if (branch) branch->queryConnection(22, &branchDn, this);
    branchOwn = tstueckAnswer(branch, 21, this);
    // The limit itself is excluded: a branch exactly at inlinerBranchLimit keeps its own handle. A
    // smaller one is looked up with its answer to request 23, and branchOwn is kept for the
    // transition.
    branchMarked = branch && branchDn < config.inlinerBranchLimit;
    sizes[2] = branchMarked ? tstueckAnswer(branch, 23, this) : branchOwn;
  } else if (!hasPipeWithConnection(sizes)) {
    return;
  }
  CMatTableBody* sleeves = getSleeveTable(medium == kTwKalt);
  // This article comes on top of the tee and is entered ahead of it. Both connections are searched
  // with the same run handle.
  if (config.inlinerZirkulation && tstueckIsInlinerCode(stammdatenCode)) {
    MATHANDLE pair[2] = {static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[0])};
    MATHANDLE ends[2] = {0, 0};
    MATHANDLE inliner = 0;
    CMatTableBody* table = getMaterialTable("Bauteile.Inlinerformstuecke");
    if (table && pipeSystem->FindArticleForConnections(inliner, table, pair, ends, false, false))
      matdb::MatSet_AddArticle(getArticleSet(), 1.0f, inliner, 0);
  }
  MATHANDLE article = 0;
  MATHANDLE types[3] = {0, 0, 0};
  const int result =
      pipeSystem->FindTee(article, false, static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[1]),
                          static_cast<MATHANDLE>(sizes[2]), types);
  // Without a matching tee the texts are reset, but the catalogue record is still selected, as on
  // the successful path.
  if (result == 0) {
    resetArticleTexts();
    selectCatalogueRecord();
    return;
  }
  applyArticleTexts(article);
  matdb::MatSet_AddArticle(getArticleSet(), 1.0f, article, 0);
  // A marked branch needs one transition, from the tee's branch end to the branch pipe's own
  // handle. Otherwise a result of -1 calls for one at each end, from the article's type to the
  // pipe's handle.
  if (branchMarked)
    addTransition(types[2], static_cast<MATHANDLE>(branchOwn));
  else if (result == -1)
    for (int i = 0; i < 3; ++i)
      addTransition(types[i], static_cast<MATHANDLE>(sizes[static_cast<size_t>(i)]));
  addSleevesForPipes(sleeves, sizes);
  selectCatalogueRecord();
}

// On false the coefficients are left as they were, and determineZetas goes on to its other
// sources. A non-null system implies a non-null pipeSystem, which the later calls rely on.
bool Tstueck::applyManufacturerBranchData() {
  CMatTableBody* system = pipeSystem ? pipeSystem->GetSystemTable() : nullptr;
  CZetaTabellen& tables = CZetaTabellen::GetInstance();
  if (!system || !tables.LoadForSystem(&system)) return false;
  std::vector<int32_t> kinds(std::max<size_t>(neighbours.size(), 3), 0);
  hasPipeWithConnection(kinds);
  const MATHANDLE a = static_cast<MATHANDLE>(kinds[0]);
  const MATHANDLE b = static_cast<MATHANDLE>(kinds[1]);
  const MATHANDLE c = static_cast<MATHANDLE>(kinds[2]);
  const bool variant = tables.mode() == CZetaTabellen::kVariantB;
  const mmdZetaAbzweig* entry = pipeSystem->LookupZetaAbzweig(a, b, c, variant);
  if (!entry) {
    // Not met before: the tee's own article gives the entry.
    determineMaterial(nullptr);
    // determineMaterial has just rebuilt the tee's article sets, so a first lookup also changes
    // its material. The sets are expanded before the first article is taken from them.
    matdb::MatSet_ExpandSets(getArticleSet());
    matdb::MatSet_ExpandSets(getConnectionArticleSet());
    MATLISTPOS pos = matdb::MatSet_GetHeadPosition(getArticleSet());
    const CArtikelSetItem* first = pos ? matdb::MatSet_GetNext(getArticleSet(), pos) : nullptr;
    if (!first) return false;
    entry = pipeSystem->AddZetaAbzweig(a, b, c, first->article, 0, 0, variant);
  }
  if (!entry) return false;
  // The entry's order: branch, run and counter-flow at division, then the same at merging.
  constexpr int kOrder[6] = {kBranchDivision, kRunDivision, kCounterDivision,
                             kBranchMerging,  kRunMerging,  kCounterMerging};
  // Values of 0 or less count as not given: the case keeps its source, so a later step can still
  // fill it.
  for (int i = 0; i < 6; ++i)
    if (entry->values[i] > 0) {
      zeta[kOrder[i]].determined = entry->values[i];
      zeta[kOrder[i]].source = 1;
    }
  return true;
}
