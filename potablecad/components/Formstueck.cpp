/*
 * Derives the size, the pressure loss and the articles of a pipe fitting from the components it
 * joins. getDnText has to run early: it stores the neighbours' connection records, on which the
 * size text and a reducer's answers to its neighbours rest. checkDesign then writes either a
 * constant loss or a zeta into calcRecord and goes on to determinePressureLoss, which covers
 * circulation. determineMaterial looks up the articles that addBillOfMaterials lists later.
 * calcRecord is used without a test in the design steps, so it must exist before they run.
 */
#include "Formstueck.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "BomPositions.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "ModuleHelpers.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "StLList.h"
#include "Teilstrecke.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {
struct FormstueckBlock {
  // Filled as raw bytes; reordering the fields would change the meaning of stored type data
  // without tripping the size assertion.
  float typeZeta;
  float pressureLoss;
  int32_t lossFlags;
};
static_assert(sizeof(FormstueckBlock) == 12);

// The standard values of DIN 1988-3 and Vewin by kind; -1 for a kind without one.
double formstueckStandardZeta(const std::string& kind) {
  if (kind == "W90") return 0.7;
  if (kind == "W45") return 0.3;
  if (kind == "K") return 0.4;
  return -1;
}

bool formstueckIsInliner(const char* key) {
  // The tests run from left to right and stop at the first mismatch, so an empty key is never read
  // past its end. "iz" matches, "IZ4" does not. The casts are needed because toupper is undefined
  // for negative char values.
  return std::toupper(static_cast<unsigned char>(key[0])) == 'I' &&
         std::toupper(static_cast<unsigned char>(key[1])) == 'Z' && key[2] == '\0';
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createFormstueck(const std::string& typeName, const std::string& systemKey,
                                                const std::string& thirdName, const std::string& handle,
                                                std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Formstueck>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Formstueck::Formstueck(const std::string& typeName, const std::string& systemKey,
                       const std::string& thirdName, const std::string& handle,
                       std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwFormstueck) {}

void Formstueck::initType() {
  zeta.reset();
  lossFlags = 0;
  typeZeta = 0;
  pressureLoss = 0;
  neighbourRecords[0] = neighbourRecords[1] = nullptr;
  dimensionFlag = 0;
  inlinerSection = nullptr;
  materialKind = 1;
}

int Formstueck::readTypeXData() {
  // Zeroed first, so fields that a shorter block does not supply come out as 0.
  FormstueckBlock block{};
  if (readTypeXDataBlock(*this, &block, sizeof block, 4) == 0) return 0;
  typeZeta = block.typeZeta;
  pressureLoss = block.pressureLoss;  // 0 from the shorter block
  lossFlags = block.lossFlags;
  return 1;
}

int Formstueck::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  zeta.reset();
  lossFlags = 0;
  typeZeta = 0;
  pressureLoss = 0;
  inlinerSection = nullptr;
  samplingValve = false;
  materialKind = 1;
  // The resets above also apply without a record, so the fitting does not keep losses from earlier
  // master data.
  if (!record) return 0;
  // The entity's own type data is read before the loop, and the result decides whether #ZTA and
  // #DPP may set the loss. Read later, it would overwrite the values taken from the master data.
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#ZTA") {
      if (apply) zeta.setUser(stammdatenNumber(value));
    } else if (key == "#DPP") {
      if (apply) {
        // A constant loss needs both the flag and the value, since checkDesign looks at the flag
        // alone. The value is converted from mbar to Pa: 50 becomes 5000.
        lossFlags = 1;
        pressureLoss = static_cast<float>(stammdatenNumber(value) * 100);
      }
    } else if (key == "#DMW") {
      dimensionFlag = static_cast<int>(stammdatenNumber(value)) != 0 ? 1 : 0;
    } else if (key == "#KEN") {
      // Keeps at most four characters of the code; snprintf cuts to the buffer and terminates the
      // text.
      std::snprintf(stammdatenCode, sizeof stammdatenCode, "%.4s", value.c_str());
    } else if (key == "#PBV") {
      samplingValve = static_cast<int>(stammdatenNumber(value)) != 0;
    } else if (key == "#MAT") {
      materialKind = static_cast<int32_t>(stammdatenNumber(value));
    } else if (key == "#STP") {
      fittingKind = value;
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

AnschlussDaten* Formstueck::getAnschlussData(mvkNetBauteil* asker) {
  const int connection = findConnectionOf(*this, asker);
  if (connection < 0 || connection > 1) return nullptr;
  // Null until getDnText has found a record on that side.
  if (isReducer()) return neighbourRecords[connection];
  // A plain fitting passes the question to the other side.
  return getNeighbourAnschlussData(*this, 1 - connection);
}

// Takes over the size from the neighbours. A reducer keeps one record for each side, while a plain
// fitting uses the record of the first adjoining pipe for both. The result is the common DN, 0 if
// the two sides differ, or -6 if a record is missing.
int16_t Formstueck::getDnText() {
  mvkNetBauteil* source = nullptr;
  if (isReducer()) {
    neighbourRecords[0] = getNeighbourAnschlussData(*this, 0);
    neighbourRecords[1] = getNeighbourAnschlussData(*this, 1);
    getAnschlussObject(0, source);
  } else {
    for (int i = 0; i < 2 && !source; ++i) {
      mvkNetBauteil* neighbour = nullptr;
      if (getAnschlussObject(i, neighbour) && neighbour && neighbour->isRohr()) source = neighbour;
    }
    AnschlussDaten* record = source ? source->getAnschlussData(this) : nullptr;
    neighbourRecords[0] = neighbourRecords[1] = record;
  }
  // Copies the whole dimension first; the DN and both diameters are replaced below, the rest stays
  // as the source has it.
  if (source && (isReducer() || source->isRohr())) dimension = source->dimension;
  if (!neighbourRecords[0] || !neighbourRecords[1]) return -6;
  // DN 25 against DN 20 gives 0, because one number cannot describe both sides; getDimensionText
  // prints both instead.
  dimension.dn = neighbourRecords[0]->dn == neighbourRecords[1]->dn ? neighbourRecords[0]->dn : 0;
  // The diameters come from the side named by inflowConnection, with 0 as the fallback, and are
  // converted from mm to m: 20 becomes 0.02.
  const AnschlussDaten& sizes = *neighbourRecords[inflowConnection == 1 ? 0 : 1];
  dimension.innerDiameter = sizes.innerDiameter * 0.001;
  dimension.outerDiameter = sizes.outerDiameter * 0.001;
  return static_cast<int16_t>(dimension.dn);
}

int Formstueck::getDimensionText(std::string& text) const {
  text.clear();
  if (!neighbourRecords[0] || !neighbourRecords[1]) return 0;
  const int first = neighbourRecords[0]->dn;
  const int second = neighbourRecords[1]->dn;
  if (first > 0) text = formatDnText(first);
  // Equal sizes are printed once; for different ones the second follows after an x. The return
  // value is the first DN in both cases.
  if (first != second) {
    text += "x";
    if (second > 0) text += formatDnText(second);
  }
  return first;
}

int Formstueck::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  // Tells the asker whether the fitting works with a constant loss instead of a zeta.
  if (request == 61) return lossFlags != 0 ? 1 : 0;
  return mvkNetBauteil::queryConnection(request, argument, neighbour);
}

// Finds the coefficient in order of priority: a positive value of the pipe system, then the
// reference table or a fixed standard value, depending on the calculation method. Results are
// assigned and not added, so the second call from determinePressureLoss does not double them.
void Formstueck::determineZeta() {
  calcRecord->zetaSum = 0;
  zeta.resetDetermined();
  // Without a pipe system of its own the fitting adopts the first one found at a neighbour and
  // keeps it, which the lookup below relies on.
  for (int i = 0; i < 2 && !pipeSystem; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (getAnschlussObject(i, neighbour) && neighbour) pipeSystem = neighbour->pipeSystem;
  }
  if (const float value = lookupSystemFittingZeta(*this); value > 0) {
    zeta.determined = value;
    zeta.source = 1;
  }
  const int method = getC1988Config().method;
  // Without a calculation method zetaSum stays 0, even if the pipe system supplied a value.
  if (method == C1988Config::kNone) return;
  const bool reference = method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw;
  mvkNetTeilstrecke* own = findOwnSegment(*this);
  if (fittingKind == "RED") {
    // The coefficient belongs to the segment of the other size.
    mvkNetTeilstrecke* other = nullptr;
    for (int i = 0; i < 2; ++i) {
      mvkNetTeilstrecke* segment = findNeighbourSegment(*this, i);
      // Only a segment with another DN qualifies; if the fitting has no segment of its own, any
      // neighbouring one does. When both sides qualify, the second wins.
      if (segment && segment != own && (!own || segment->dimension.dn != own->dimension.dn)) other = segment;
    }
    // With no segment of another size there is nowhere to put the coefficient, so nothing is
    // written.
    if (!other) return;
    // A source of -1 means that nothing has been determined yet, so a value from the pipe system
    // is not overwritten.
    if (zeta.source == -1) {
      if (reference) {
        lookupReferenceZeta(*this, own, "RED", other->dimension.dn, zeta);
      } else {
        zeta.determined = 0.4;
        zeta.source = 0;
      }
    }
    // Written to the other segment while the fitting's own zetaSum stays 0; otherwise the reducer
    // would count twice.
    other->additionalZeta = static_cast<float>(zeta.effective());
    return;
  }
  const double standard = formstueckStandardZeta(fittingKind);
  // The -1 for kinds without a standard value fails this test, so they keep what was determined
  // before. A W90 gets 0.7 unless a reference method looks it up by DN.
  if (zeta.source == -1 && standard >= 0) {
    if (reference) {
      lookupReferenceZeta(*this, own, fittingKind.c_str(), dimension.dn, zeta);
    } else {
      zeta.determined = standard;
      zeta.source = 0;
    }
  }
  calcRecord->zetaSum = static_cast<float>(zeta.effective());
}

int Formstueck::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->constantLoss = 0;
  calcRecord->zetaSum = 0;
  // The two forms exclude each other: with a constant loss zetaSum stays 0, so the fitting is not
  // counted twice.
  if (lossFlags)
    calcRecord->constantLoss = pressureLoss;
  else
    determineZeta();
  determinePressureLoss();
  return 99;
}

void Formstueck::determinePressureLoss() {
  if (!zirkRecord) return;
  // Cleared again because checkDesign may already have filled it; in circulation a fitting with
  // constant loss must not keep a zeta.
  calcRecord->zetaSum = 0;
  zirkRecord->Reset();
  if (!lossFlags) {
    determineZeta();
    setCirculationZetaLosses(*this, calcRecord->zetaSum);
    return;
  }
  // A constant loss is not converted for circulation. It is reported as an error, provided a
  // container, a current system and a report list exist, and the circulation record stays as Reset
  // left it.
  mvkNetContainer* network = getNetContainer();
  if (!network || !network->currentAnlage) return;
  if (mvkReportUtil* messages = network->currentAnlage->getReportList())
    messages->addError(
        12, langText("Fehler Berechnung"),
        formatLangText("Formstück Nr. %d (%s) kann innerhalb von Zirkulationskreisen\n nicht mit "
                       "konstantem Druckverlust verwendet werden.",
                       getNumber() + 1, getDisplayName().c_str()),
        0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

// A fitting without constant loss and no reducer (whose zeta the pass changes): its zeta on its area.
bool Formstueck::zirkLossTerm(ZirkLossTerm& term) const {
  // Compares the exact type, so a class derived from Formstueck gets false as well. The term is
  // left untouched whenever false is returned.
  if (typeid(*this) != typeid(Formstueck) || lossFlags || fittingKind == "RED" || !calcRecord) return false;
  term.area = dimension.getFlowArea();
  term.zeta = calcRecord->zetaSum;
  term.computed = true;
  return true;
}

bool Formstueck::getAttributeValue(const std::string& tag, std::string& value) const {
  // The first source that knows the tag answers: the zeta, then the pressure loss, then the base.
  if (zetaAttribute(tag, typeZeta, value)) return true;
  return componentPressureLossAttribute(*this, tag, value) || mvkNetBauteil::getAttributeValue(tag, value);
}

int Formstueck::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  double user = zeta.user;
  // Each value is read only while the filer still reports success, so a record that ends early
  // leaves the remaining fields as they were. The order must match writeData.
  if (filer.readDouble(user) == kFilerOk) zeta.user = user;
  if (filer.status() == kFilerOk) filer.readFloat(pressureLoss);
  int flags = lossFlags;
  if (filer.status() == kFilerOk && filer.readInt32(flags) == kFilerOk) lossFlags = flags;
  return filer.status();
}

int Formstueck::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeDouble(zeta.user);
  filer.writeFloat(pressureLoss);
  filer.writeInt32(lossFlags);
  return filer.status();
}

// Bill of materials: the articles of both sets, else the positions of the base; an inliner fitting
// without articles has none while inliner circulation is on.
bool Formstueck::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  // Kind 0 leaves the fitting out of the list altogether, including the position the base would
  // add.
  if (materialKind == 0) return false;
  if (getArticleSet()->IsEmpty() && getConnectionArticleSet()->IsEmpty()) {
    if (formstueckIsInliner(stammdatenCode) && getC1988Config().inlinerZirkulation) return true;
    return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
  }
  // components is passed for both lists, so the article positions land there and articles remains
  // unchanged.
  bom::addCatalogueSetPositions(*this, components, components, bom::multiplied(*this, factor), false);
  return true;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"

// The article of the master data's table for the two sizes, exact first; a plain transition for the
// transition table.
void Formstueck::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (!beginMaterialDetermination(*this, sizes, true, false)) return;
  // Checked before the table search, because an inliner passage needs three sizes and not two.
  if (getC1988Config().inlinerZirkulation && formstueckIsInliner(stammdatenCode)) {
    determineInlinerPassage();
    selectCatalogueRecord();
    return;
  }
  CMatTableBody* sleeves = getSleeveTable(medium == kTwKalt);
  const std::string key = getMaterialKey();
  CMatTableBody* table = getMaterialTable(key);
  // Reads two entries, so beginMaterialDetermination must have supplied a size for both
  // connections.
  MATHANDLE pair[2] = {static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[1])};
  MATHANDLE types[2] = {0, 0};
  MATHANDLE article = 0;
  const bool found =
      table && (pipeSystem->FindArticleForConnections(article, table, pair, types, true, false) ||
                pipeSystem->FindArticleForConnections(article, table, pair, types, false, false));
  if (found) {
    addTwoWayArticle(*this, article, types, pair, sleeves, sizes);
  } else {
    // Without a matching article only the transition table allows a substitute, built from the two
    // sizes. The texts are cleared so that those of an earlier article do not remain.
    if (key == "ReduzierungenUebergaenge") addTransition(pair[0], pair[1]);
    resetArticleTexts();
  }
  selectCatalogueRecord();
}

// An inliner passage in the hot pipe: the set for the inliner pipe, the other pipe and the inner pipe.
void Formstueck::determineInlinerPassage() {
  mvkNetBauteil* first = getNeighbour(0);
  if (!(calcRecord->mediumFlags & 2) || !first || !first->isRohr()) return;
  // Returns 0 when the pipe is missing or does not answer, so the sizes below need no further
  // tests.
  auto answer = [this](mvkNetBauteil* pipe, int request) {
    int32_t value = 0;
    return pipe && pipe->queryConnection(request, &value, this) ? value : 0;
  };
  int32_t probe = 0;
  mvkNetBauteil* second = getNeighbour(1);
  // The first neighbour that answers request 82 counts as the inliner pipe; the second is asked
  // only if the first does not.
  mvkNetBauteil* inliner = first->queryConnection(82, &probe, this)              ? first
                           : second && second->queryConnection(82, &probe, this) ? second
                                                                                 : nullptr;
  int32_t sizes[3] = {0, 0, 0};
  if (inliner) {
    // The order matters for FindTee: value 21 of the inliner pipe, value 21 of the opposite pipe,
    // then value 23 of the inliner pipe. Without an inliner pipe all three stay 0.
    sizes[0] = answer(inliner, 21);
    sizes[2] = answer(inliner, 23);
    sizes[1] = answer(inliner == first ? second : first, 21);
  }
  MATHANDLE article = 0;
  MATHANDLE types[3] = {0, 0, 0};
  const int result =
      pipeSystem->FindTee(article, false, static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[1]),
                          static_cast<MATHANDLE>(sizes[2]), types);
  // 0 ends the search without an article. With -1 the article is used too, but each connection
  // gets a transition from the article's type to the pipe's size; other results need none.
  if (result == 0) return;
  applyArticleTexts(article);
  matdb::MatSet_AddArticle(getArticleSet(), 1.0f, article, 0);
  if (result == -1)
    for (int i = 0; i < 3; ++i) addTransition(types[i], static_cast<MATHANDLE>(sizes[i]));
}
