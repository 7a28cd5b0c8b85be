/*
 * Models a Venturi nozzle with four connections: 0 and 1 form the passage, 2 and 3 the branch
 * side. Its resistance is written to the neighbouring segments, and the flow directions set by
 * clearSegmentLinks decide which of them receive it. A list of manufacturer entries by nominal
 * size can replace the single passage zeta and also determines which kind of nozzle the checks,
 * messages and material search assume. In circulation the nozzle starts the calculation of its own
 * ring, and a shared flag keeps that calculation from starting itself again.
 */
#include "VenturiDuese.h"

#include "AnschlussPaar.h"
#include "ArticleTexts.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "BomPositions.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "Teilstrecke.h"
#include "VenturiRings.h"
#include "XDataFiler.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
// The first float only holds its place in the stored layout; removing it would shift both zeta
// values by four bytes.
struct VenturiBlock {
  float reserved;
  float zetaAbzweig;
  float zetaDurchgang;
};
static_assert(sizeof(VenturiBlock) == 12);

bool venturiHasZeta(const CArmaturListe& list) {
  return list.HasZeta();
}

// Gives null without a network or a current installation, so callers must test the result before
// posting a message.
mvkReportUtil* venturiInstallationMessages() {
  mvkNetContainer* network = getNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createVenturiDuese(const std::string& typeName, const std::string& systemKey,
                                                  const std::string& thirdName, const std::string& handle,
                                                  std::unique_ptr<RESBUFCLASS> entityData) {
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) VenturiDuese(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

VenturiDuese::VenturiDuese(const std::string& typeName, const std::string& systemKey,
                           const std::string& thirdName, const std::string& handle,
                           std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwVenturiDuese) {
  initType();
}

void VenturiDuese::initType() {
  zetaAbzweig = 0;
  zetaDurchgang = 0;
  for (AnschlussDaten& record : anschluss) record = AnschlussDaten();
  // -1 stands for a direction not yet known. It matches neither 0 nor 1 in the later tests, so no
  // segment receives a loss until directions are set.
  for (int32_t& flag : flussRichtung) flag = -1;
  perConnectionDesignations = true;
  armaturListe.RemoveAll();
}

int VenturiDuese::readTypeXData() {
  VenturiBlock block{};
  // On failure the members stay untouched, which lets the defaults set in applyStammdaten survive
  // when there is no type block.
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  reserved = block.reserved;
  zetaAbzweig = block.zetaAbzweig;
  zetaDurchgang = block.zetaDurchgang;
  return 1;
}

// Values are layered: first the defaults 1.3 and 5.0, then the stored type block, then the record
// where stammdatenApply allows it. Without a record the first two layers stand and the result is
// still 1, with an empty list.
int VenturiDuese::applyStammdaten(const BauteilStammdatensatz* record) {
  zetaAbzweig = 1.3f;
  zetaDurchgang = 5.0f;
  stammdaten = record;
  armaturListe.RemoveAll();
  const bool apply = stammdatenApply(readTypeXData());
  if (!record) return 1;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    const std::string k = key.substr(0, 4);
    if (k == "#AAT") {
      if (apply) zetaAbzweig = static_cast<float>(stammdatenNumber(value));
    } else if (k == "#ZTA") {
      if (apply) zetaDurchgang = static_cast<float>(stammdatenNumber(value));
    } else if (k == "#ZTD") {
      // The list entries are taken whatever apply says; only the two single zeta values depend on
      // it.
      armaturListe.SetZeta(value);
    } else if (k == "#KVD") {
      armaturListe.SetKvs(value);
    } else if (k == "#POD") {
      armaturListe.SetOpeningPressure(value);
    } else if (k == "#KEN") {
      // Copies at most four characters and ends the text within the buffer, however long the value
      // is.
      std::snprintf(stammdatenCode, sizeof stammdatenCode, "%.4s", value.c_str());
    } else if (k == "#HER") {
      systemKey = value;
    } else if (k == "#MMD") {
      materialText2 = value;
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  if (materialText2.empty()) materialText2 = record->materialDbId;
  if (materialText2.empty()) materialText2 = "USER";
  // Set only after the loop, because "#HER" and "#MMD" may come after the list entries in the
  // record.
  armaturListe.manufacturer = systemKey;
  armaturListe.shortKey = materialText2;
  // Sorting makes GetFirst the smallest and GetLast the largest size, which chooseArmatur and the
  // limits in checkRingMain rely on.
  armaturListe.SortByDn();
  armaturListe.Validate();
  return 1;
}

// Kind 0 is an empty list or one with zeta values, kind 1 a list with zeta values plus a certain
// manufacturer id, kind 2 a list with kvs values. Kind 1 always satisfies kind 0 as well, so
// callers have to ask for 1 first.
bool VenturiDuese::hasManufacturerData(int kind) const {
  switch (kind) {
    case 0:
      return armaturListe.entries.empty() || venturiHasZeta(armaturListe);
    case 1: {
      if (!venturiHasZeta(armaturListe)) return false;
      std::string id;
      // The id comes from the table of the assigned pipe system; the configured catalogue id is
      // used only when there is no such table.
      if (pipeSystem && pipeSystem->GetSystemTable())
        matdb::MatGetTableHerstellerID(id, pipeSystem->GetSystemTable());
      else
        id = getC1988Config().catalogueId;
      return id == "QUIL";
    }
    case 2:
      return armaturListe.HasKvs();
    default:
      return false;
  }
}

// Looks for the nozzle's own size and otherwise takes the last, largest entry: with entries 25, 32
// and 50 and no match for DN 65, the one for 50 is used. Needs dimension.dn, which getDnText sets,
// and gives null while that is still 0.
CArmatur* VenturiDuese::chooseArmatur() const {
  if (armaturListe.entries.empty() || dimension.dn <= 0 || !calcRecord) return nullptr;
  if (CArmatur* entry = armaturListe.FindByDn(dimension.dn)) return entry;
  return armaturListe.GetLast();
}

// Records the flow direction per connection: 0 where the neighbour lies in the segment before the
// nozzle, 1 where it lies in the one after. Connections on other segments keep their value, and
// the first missing neighbour ends the loop with the rest unchanged.
void VenturiDuese::clearSegmentLinks(const mvkNetTeilstrecke* before, const mvkNetTeilstrecke* after) {
  if (!getNetContainer()) return;
  for (int i = 0; i < 4; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) return;
    const mvkNetTeilstrecke* segment = findOwnSegment(*neighbour);
    if (segment == before)
      flussRichtung[i] = 0;
    else if (segment == after)
      flussRichtung[i] = 1;
  }
}

// Needs one passage end with inflow and the other with outflow. Directions 0 and 1 give connection
// 1, directions 1 and 0 give connection 0, and pairs such as 1 and 1 or -1 and 1 give null.
mvkNetTeilstrecke* VenturiDuese::passageOutletSegment() const {
  int outlet = -1;
  if (flussRichtung[0] == 0 && flussRichtung[1] == 1) outlet = 1;
  if (flussRichtung[0] == 1 && flussRichtung[1] == 0) outlet = 0;
  return outlet < 0 ? nullptr : findNeighbourSegment(*this, outlet);
}

void VenturiDuese::applyZetaToSegments() {
  mvkNetBauteil* first = nullptr;
  // A nozzle without a pipe system takes over the one of its first neighbour, even if the zeta
  // values are not set afterwards.
  if (!pipeSystem && getAnschlussObject(0, first) && first) pipeSystem = first->pipeSystem;
  if (!getNetContainer()) return;
  // This pass only checks that all four connections are occupied, so a partly connected nozzle
  // changes no segment at all.
  for (int i = 0; i < 4; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) return;
  }
  if (mvkNetTeilstrecke* outlet = passageOutletSegment()) {
    // Without a list entry the single passage zeta applies. An entry from a list without zeta
    // values writes nothing here; if the list has kvs values, checkDesign sets the loss of the
    // same segment instead.
    const CArmatur* entry = chooseArmatur();
    if (!entry)
      outlet->additionalZeta = zetaDurchgang;
    else if (venturiHasZeta(armaturListe))
      outlet->additionalZeta = static_cast<float>(entry->zeta);
  }
  // Only a branch connection with outflow passes the branch zeta to its segment. The value is
  // assigned and not added, so repeated calls do not pile up.
  for (int i = 2; i < 4; ++i)
    if (flussRichtung[i] == 1)
      if (mvkNetTeilstrecke* segment = findNeighbourSegment(*this, i)) segment->additionalZeta = zetaAbzweig;
}

int VenturiDuese::checkConnections() {
  // The ring-main search and its error belong to the ring-main calculation.
  applyZetaToSegments();
  return 0;
}

AnschlussDaten* VenturiDuese::getAnschlussData(mvkNetBauteil* asker) {
  return findAnschlussRecord(*this, anschluss, 4, asker);
}

// Takes over the neighbours' connection records and makes the largest filled size the nozzle's
// own, so 40, 40, 20 and 20 give 40. If a record is missing the result is -4; the earlier ones are
// already copied, but dimension.dn keeps its old value.
int16_t VenturiDuese::getDnText() {
  for (int i = 0; i < 4; ++i) {
    const AnschlussDaten* record = getNeighbourAnschlussData(*this, i);
    if (!record) return -4;
    anschluss[i] = *record;
  }
  int16_t largest = 0;
  for (const AnschlussDaten& record : anschluss) largest = std::max(largest, record.filledDn);
  dimension.dn = largest;
  return largest;
}

int VenturiDuese::getDimensionText(std::string& text) const {
  text = formatSizePair(anschluss[0].filledDn, anschluss[1].filledDn, "x");
  return anschluss[0].filledDn;
}

int VenturiDuese::checkDesign() {
  calcRecord->mediumFlags = medium;
  // The nozzle's own record stays at zero, because its losses are booked on the adjoining segments
  // and would otherwise count twice.
  calcRecord->zetaSum = 0;
  calcRecord->constantLoss = 0;
  if (hasManufacturerData(2)) {
    mvkNetTeilstrecke* outlet = passageOutletSegment();
    const CArmatur* entry = chooseArmatur();
    if (outlet && entry) {
      // The kvs value is the flow in m³/h at a pressure drop of 1 bar, hence the factor 3600 and
      // the 100000 Pa. A peak flow of 0.001 gives 3.6 per hour, and with a kvs of 3.6 the loss is
      // 100000. The absolute value keeps the sign of a reversed flow, which squaring would lose.
      const double perHour = 3600 * outlet->calcRecord.peakFlow;
      const double loss =
          entry->kvs > 0 ? perHour * std::fabs(perHour) * 100000 / (entry->kvs * entry->kvs) : 0;
      // The opening pressure comes on top of the flow-dependent part; with a kvs of 0 that part is
      // 0 and the division is avoided.
      outlet->additionalLoss = static_cast<float>(loss + entry->openingPressure * 100);
    }
  }
  return 99;
}

// Kind 1 is asked before kind 0 because it also fulfils kind 0 and would otherwise get the wrong
// title. The title is empty if no kind fits.
std::string VenturiDuese::kindTitle() const {
  if (hasManufacturerData(1)) return langText("Fehler Cleanflow+ Einpressdüse");
  if (hasManufacturerData(2)) return langText("Fehler Strömungsteiler");
  if (hasManufacturerData(0)) return langText("Fehler Venturidüse");
  return {};
}

void VenturiDuese::checkRingMain() {
  mvkReportUtil* messages = venturiInstallationMessages();
  if (!messages) return;
  auto error = [&](int level, const std::string& title, const std::string& text) {
    messages->addError(level, title, text, 0, 0, this);
  };
  const bool kind1 = hasManufacturerData(1);
  const bool kind2 = hasManufacturerData(2);
  const mvkNetTeilstrecke* s0 = findNeighbourSegment(*this, 0);
  const mvkNetTeilstrecke* s1 = findNeighbourSegment(*this, 1);
  const CArmatur* firstEntry = armaturListe.GetFirst();
  const CArmatur* lastEntry = armaturListe.GetLast();
  // One passage segment below the smallest listed size is enough for an error. With entries from
  // 25 to 50, a passage of 20 gives the error, while one of 65 gives only the hint further down.
  // Nozzles of neither kind 1 nor kind 2 get no message about size.
  if (s0 && s1 && firstEntry && (s0->dimension.dn < firstEntry->dn || s1->dimension.dn < firstEntry->dn)) {
    if (kind1)
      error(5, langText("Fehler Cleanflow+ Einpressdüse"),
            formatLangText("Der Einsatz einer Einpressdüse ist nur in Verteilungsleitungen ab DN %d möglich.",
                           firstEntry->dn));
    else if (kind2)
      error(5, langText("Fehler Strömungsteiler"),
            formatLangText(
                "Der Einsatz eines Strömungsteilers ist nur in Verteilungsleitungen ab DN %d möglich.",
                firstEntry->dn));
  }
  if (s0 && s1 && lastEntry && (s0->dimension.dn > lastEntry->dn || s1->dimension.dn > lastEntry->dn)) {
    if (kind1)
      messages->addHint(
          2, langText("Hinweis Cleanflow+ Einpressdüse"),
          formatLangText("Der Einsatz einer Einpressdüse wird nur in Verteilungsleitungen bis DN %d "
                         "empfohlen.",
                         lastEntry->dn),
          0, 0, this);
    else if (kind2)
      messages->addHint(
          2, langText("Hinweis Strömungsteiler"),
          formatLangText("Der Einsatz eines Strömungsteilers wird nur in Verteilungsleitungen bis DN "
                         "%d empfohlen.",
                         lastEntry->dn),
          0, 0, this);
  }
  if (kind1 && pipeSystem && pipeSystem->GetSystemTable()) {
    // The pipe system offers this nozzle only if it has a table named "Venturi", the same name
    // determineMaterial falls back to.
    CMatTableBody* venturi = nullptr;
    if (matdb::MatGetTable(venturi, pipeSystem->GetSystemTable(), "Venturi") != MAT_OK || !venturi)
      error(6, langText("Fehler Cleanflow+ Einpressdüse"),
            formatLangText("Der Einsatz der Einpressdüse ist in dem gewählten Rohrsystem (%s) nicht möglich.",
                           pipeSystem->GetName().c_str()));
  }
  if (zirkRecord) {
    if (kind2) {
      // Within circulation a kind 2 nozzle is accepted only with an opening pressure above
      // practically zero, judged by the smallest entry. The negated comparison also reports a
      // value that is not a number. The other two kinds always produce an error here.
      if (!firstEntry || !(firstEntry->openingPressure > 1e-10))
        error(
            1, langText("Fehler Strömungsteiler"),
            langText(
                "Der Einsatz eines statischen Strömungsteilers ist innerhalb eines Zirkulationsnetzes nicht "
                "zulässig.\nDie hygienischen Mindesttemperaturen können nicht sichergestellt "
                "werden.\nAbhilfe: "
                "Es ist ein dynamischer Strömungsteiler zu verwenden."));
    } else if (kind1) {
      error(1, langText("Fehler Cleanflow+ Einpressdüse"),
            langText("Der Einsatz der Einpressdüse innerhalb des Zirkulationsnetzes ist nicht zulässig.\nDie "
                     "hygienischen Mindesttemperaturen können nicht sichergestellt werden."));
    } else if (hasManufacturerData(0)) {
      error(
          1, langText("Fehler Venturidüse"),
          langText("Der Einsatz der Venturidüse innerhalb eines Zirkulationsnetzes ist nicht zulässig.\nDie "
                   "hygienischen Mindesttemperaturen können nicht sichergestellt werden."));
    }
  }
  // The last two checks look at the segment the nozzle itself belongs to, not at those beyond its
  // connections.
  const mvkNetTeilstrecke* own = findOwnSegment(*this);
  if (own && own->zirkRecord)
    error(2, kindTitle(),
          formatLangText("Der Einsatz des Bauteils \"%s\" innerhalb einer Ringleitung ist nicht zulässig.",
                         getDisplayName().c_str()));
  if (own && own->dimension.isInliner())
    error(3, kindTitle(),
          formatLangText("Der Einsatz des Bauteils \"%s\" innerhalb des Inliner-Systems ist nicht zulässig.",
                         getDisplayName().c_str()));
}

void VenturiDuese::determinePressureLoss() {
  if (!zirkRecord) return mvkNetBauteil::determinePressureLoss();
  // Inside its own ring the nozzle adds nothing: a reset would lose the sum being built.
  if (ringPassRunning_) return;
  // The ring calculation can come back to this method for the same nozzle. The flag has to be
  // cleared on each way out, or all later calls would return without calculating.
  ringPassRunning_ = true;
  calcVenturiRingPressureLoss(this);
  ringPassRunning_ = false;
}

// Unlike the pressure loss, a nested call during the ring pass goes on to the base calculation.
// The base also steps in when the ring calculation reports that it did not carry the temperatures.
void VenturiDuese::calcZirkHeatLoss() {
  if (zirkRecord && !ringPassRunning_) {
    ringPassRunning_ = true;
    const bool carried = calcVenturiRingTemperatures(this);
    ringPassRunning_ = false;
    if (carried) return;
  }
  mvkNetBauteil::calcZirkHeatLoss();
}

// Only reads the normal-operation total from the circulation record, so the pressure losses must
// have been determined beforehand.
double VenturiDuese::getRingPressureLoss() const {
  return zirkRecord ? zirkRecord->betrieb.dpGesamt : 0;
}

void VenturiDuese::checkRingPressure() {
  if (!zirkRecord || !hasManufacturerData(2)) return;
  const CArmatur* entry = chooseArmatur();
  // An error is due only when the ring loss exceeds the opening pressure times 100: an opening
  // pressure of 50 allows up to 5000, and 5200 is reported. Beyond that point the nozzle would
  // open in circulation.
  if (!entry || !(entry->openingPressure * 100 < getRingPressureLoss())) return;
  mvkNetContainer* network = getNetContainer();
  mvkNetAnlage* installation = network ? network->currentAnlage : nullptr;
  // Falls back to the first circulation installation when none is current, so the error still
  // finds a report list.
  if (!installation && network) installation = network->firstZirkAnlage;
  mvkReportUtil* messages = installation ? installation->getReportList() : nullptr;
  if (!messages) return;
  messages->addError(
      4, langText("Fehler Strömungsteiler"),
      formatLangText(
          "Die Druckverluste in der Ringleitung übersteigen den Öffnungsdruckverlust des dynamischen "
          "Strömungsteilers Nr. %d.\nIm Zirkulationsbetrieb kommt es daher zu Überströmungen über die "
          "Venturidüse.\nDie planmäßige Einhaltung der hygienischen Mindesttemperaturen in der Ringleitung "
          "können nicht sichergestellt werden.\nAbhilfe: Die Druckverluste in der Ringleitung senken.",
          getNumber() + 1),
      0, 0, this);
}

// Gives out the nozzle's single zeta values, not those of a list entry. The value is set here only
// for the two own tags; others are left to the base.
bool VenturiDuese::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[32];
  if (tag == "ZETA_DU")
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(zetaDurchgang));
  else if (tag == "ZETA_AB")
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(zetaAbzweig));
  else
    return mvkNetBauteil::getAttributeValue(tag, value);
  value = text;
  return true;
}

int VenturiDuese::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  float skipped = 0;
  // The first float is a placeholder that writeData fills with 0. It must still be read, or both
  // zeta values would be taken from the wrong position.
  if (filer.status() == kFilerOk) filer.readFloat(skipped);
  if (filer.status() == kFilerOk) filer.readFloat(zetaAbzweig);
  if (filer.status() == kFilerOk) filer.readFloat(zetaDurchgang);
  return filer.status();
}

int VenturiDuese::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(0.0f);
  filer.writeFloat(zetaAbzweig);
  filer.writeFloat(zetaDurchgang);
  return filer.status();
}

// Bill of materials: the own articles with their pre-texts into the first list, the connection
// material into the second, under the pipe system's record; without own articles the base's positions.
bool VenturiDuese::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  const double quantity = bom::multiplied(*this, factor);
  CMatArtikelSet* own = getArticleSet();
  if (own->IsEmpty()) return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
  std::string manufacturer, id;
  if (CMatTableBody* table = pipeSystem ? pipeSystem->GetSystemTable() : nullptr) {
    // A failed lookup clears the text, so the positions get an empty manufacturer or id and no
    // partial result.
    if (matdb::MatGetHerstellerName(manufacturer, table) != MAT_OK) manufacturer.clear();
    if (matdb::MatGetTableHerstellerID(id, table) != MAT_OK) id.clear();
  }
  CMatArtikelSet* material = getConnectionArticleSet();
  matdb::MatSet_ExpandSets(own);
  matdb::MatSet_ExpandSets(material);
  const bom::RecordTexts texts = bom::currentRecordTexts();
  // MatSet_GetNext advances pos itself, so the loop header has no step; skipping the call would
  // never end the loop.
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(own); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(own, pos);
    const bom::ArticleLine line = bom::articleLine(texts, item->article);
    const int32_t flag = static_cast<int32_t>(item->flags & 0x1);
    std::string preText;
    getArtikelVortext(preText, "DIN1988", item->article);
    // The pre-text is a position of its own with quantity 1 and the unit "_VT". The leading "0"
    // puts its key ahead of the article's in text order, as "0A12" comes before "A12".
    if (!preText.empty())
      components.AddPosition(1.0f, "_VT", manufacturer, id, line.number, preText, "", 0, "0" + line.sortKey,
                             flag);
    components.AddPosition(static_cast<float>(item->quantity * quantity), line.unit, manufacturer, id,
                           line.number, line.shortText, "", 0, line.sortKey, flag);
  }
  bom::addArticlePositions(articles, material, quantity, manufacturer, id);
  return true;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"

// The nozzle for the larger run size and, twice, the tee the nozzle sits in.
void VenturiDuese::determineMaterial(int32_t*) {
  clearArticleSets();
  if (!checkMaterialPipeSystem(pipeSystem) || getConnectionCount() < 4) return;
  // Only kind 1 has articles to look up. The sets are already cleared at this point, so other
  // nozzles end up without material and with reset texts.
  if (!hasManufacturerData(1)) {
    resetArticleTexts();
    return;
  }
  const std::string key = getMaterialKey();
  CMatTableBody* table = getMaterialTable(key.empty() ? "Venturi" : key);
  auto dn = [this](int index) {
    const mvkNetBauteil* neighbour = getNeighbour(index);
    return neighbour ? neighbour->dimension.dn : int16_t{0};
  };
  // Picks the larger end of the passage and of the branch side; on equal sizes the lower index
  // wins. Sizes 32 and 40 give run 1. A missing neighbour counts as 0.
  const size_t run = dn(0) < dn(1) ? 1 : 0;
  const size_t branch = dn(2) < dn(3) ? 3 : 2;
  // Connections 0 to 3 are indexed directly below, so the vector needs at least four elements even
  // if fewer neighbours are stored.
  std::vector<int32_t> sizes(std::max<size_t>(neighbours.size(), 4), 0);
  hasPipeWithConnection(sizes);
  MATHANDLE nozzle = 0;
  // The nozzle is searched by the neighbour's nominal size, while the tee below is searched by the
  // pipe sizes collected in the vector.
  if (pipeSystem->FindArticleBySize(nozzle, table, dn(static_cast<int>(run))))
    matdb::MatSet_AddArticle(getArticleSet(), 1.0f, nozzle, 0);
  auto size = [&sizes](size_t index) { return static_cast<MATHANDLE>(sizes[index]); };
  MATHANDLE tee = 0;
  MATHANDLE types[3] = {0, 0, 0};
  if (pipeSystem->FindTee(tee, false, size(run), size(run), size(branch), types) != 0) {
    matdb::MatSet_AddArticle(getConnectionArticleSet(), 2.0f, tee, 0);
    // Both run ends of the tee have the larger size, so each connection is matched to its actual
    // pipe size. The branch type serves twice, since connections 2 and 3 each belong to one of the
    // two tees.
    addTransition(types[0], size(0));
    addTransition(types[1], size(1));
    addTransition(types[2], size(2));
    addTransition(types[2], size(3));
  }
  // The texts depend on the nozzle alone: if none was found they are reset, even when tees have
  // been added to the connection set.
  if (matdb::MatSet_GetHeadPosition(getArticleSet()) == nullptr) resetArticleTexts();
  selectCatalogueRecord();
}
