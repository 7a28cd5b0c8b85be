/*
 * Models a connection box that takes its sizes from its neighbours and determines its pressure
 * loss coefficients. determineZeta asks the tables of the pipe system first and then, depending on
 * the calculation method, the reference tables or fixed values. zetaA counts for the box itself,
 * while zetaD is handed to the continuing segment. checkDesign runs this for the normal
 * calculation and then for circulation if the box has a circulation record. Only the user's zeta
 * values are stored; determined ones are worked out again each time.
 */
#include "Dose.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "DrawingData.h"
#include "EntityUtil.h"
#include "Teilstrecke.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace {
// Methods that look up missing values in the reference tables. A method in neither this group nor
// the next gets only what the tables of the pipe system supply.
bool doseReferenceMethod(int method) {
  return method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw;
}

bool doseStandardMethod(int method) {
  return method == C1988Config::kDin1988_3 || method == C1988Config::kVewin;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createDose(const std::string& typeName, const std::string& systemKey,
                                          const std::string& thirdName, const std::string& handle,
                                          std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Dose>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Dose::Dose(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
           const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwDose) {}

void Dose::initType() {
  zetaA.reset();
  zetaD.reset();
  kindIndex = 0;
  typeValues[0] = typeValues[1] = 0;
  for (AnschlussDaten& record : anschluss) record = AnschlussDaten();
  dimensionFlag = 1;
}

// The result tells only whether the type block was found, which applyStammdaten uses to decide on
// the master values. The installation kind comes separately from the block attribute "TYP",
// compared without regard to case.
int Dose::readTypeXData() {
  float block[2] = {0, 0};
  const int found = readTypeXDataBlock(*this, block, sizeof block);
  // Copied only on success, so typeValues otherwise keeps what it held.
  if (found) std::copy(block, block + 2, typeValues);
  const auto& kinds = getEinbauarten();
  std::string attribute;
  if (!kinds.empty() && getBlockAttribute(getHandle(), "TYP", attribute))
    for (size_t i = 0; i < kinds.size(); ++i)
      if (os::EqualNoCaseUtf8(kinds[i]->text, attribute)) {
        kindIndex = static_cast<int32_t>(i);
        kind = kinds[i]->text;
        break;
      }
  return found;
}

int Dose::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  if (!record) return 0;
  zetaA.reset();
  zetaD.reset();
  kindIndex = 0;
  typeValues[0] = typeValues[1] = 0;
  // Must follow the resets, because reading the type data fills typeValues and kindIndex again.
  const bool apply = stammdatenApply(readTypeXData());
  bool zetaAFound = false;
  bool zetaDFound = false;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (!apply) return;
    // The flag makes the first entry count; later ones with the same key are ignored.
    if (key == "#ZDA" && !zetaAFound) {
      zetaA.setUser(stammdatenNumber(value));
      zetaAFound = true;
    } else if (key == "#ZDD" && !zetaDFound) {
      zetaD.setUser(stammdatenNumber(value));
      zetaDFound = true;
    }
  });
  applyStammdatenDesignation(*this, *record);
  return 1;
}

AnschlussDaten* Dose::getAnschlussData(mvkNetBauteil* asker) {
  const int connection = findConnectionOf(*this, asker);
  // The range check protects the array of three records. takeNeighbourSizes fails for a component
  // that gets null here.
  return connection >= 0 && connection < 3 ? &anschluss[connection] : nullptr;
}

// Returns -4 if an attached neighbour has no size record, the common size if all connections
// agree, and 0 if they differ.
int16_t Dose::getDnText() {
  const int count = std::min(getConnectionCount(), 3);
  if (!takeNeighbourSizes(*this, anschluss, count, formatDnText)) return -4;
  // The main connection is the smallest one with a positive size, the first of equals: 16, 12, 0
  // selects index 1.
  int main = -1;
  for (int i = 0; i < count; ++i)
    if (anschluss[i].dn > 0 && (main < 0 || anschluss[i].dn < anschluss[main].dn)) main = i;
  if (main < 0) main = 0;
  // Draw-off points and water heaters take the main connection's size from the box.
  for (int i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (i == main || !getAnschlussObject(i, neighbour) || !neighbour) continue;
    if (neighbour->getType() != kTwVerbraucher && neighbour->getType() != kTwWassererwaermer) continue;
    // The record is filled before the neighbour updates itself below, because the neighbour can
    // ask the box for this size.
    anschluss[i].dn = anschluss[i].filledDn = anschluss[main].dn;
    anschluss[i].innerDiameter = anschluss[main].innerDiameter;
    anschluss[i].dimensionText = formatDnText(anschluss[main].dn);
    neighbour->getDnText();
  }
  bool common = true;
  for (int i = 0; i < count; ++i)
    if (anschluss[i].dn != anschluss[main].dn) common = false;
  // 16, 16, 16 gives 16, but 20, 16, 16 gives 0 because no single size describes the box.
  dimension.dn = common ? anschluss[0].dn : 0;
  // A known inflow connection replaces the smallest one as the source of the diameters, which are
  // converted from mm to m.
  if (inflowConnection >= 0 && inflowConnection < count) main = inflowConnection;
  dimension.innerDiameter = anschluss[main].innerDiameter * 0.001;
  dimension.outerDiameter = anschluss[main].outerDiameter * 0.001;
  return static_cast<int16_t>(dimension.dn);
}

int Dose::getDimensionText(std::string& text) const {
  char buffer[64];
  const int a = anschluss[0].dn;
  const int b = anschluss[1].dn;
  const int c = anschluss[2].dn;
  // Different sizes are listed one by one, such as 20x16x16; equal ones shrink to a single number.
  // The return value is the first size in either case.
  if (getConnectionCount() == 3 && !(a == b && b == c))
    std::snprintf(buffer, sizeof buffer, "%dx%dx%d", a, b, c);
  else if (getConnectionCount() != 3 && a != b)
    std::snprintf(buffer, sizeof buffer, "%dx%d", a, b);
  else
    std::snprintf(buffer, sizeof buffer, "%d", a);
  text = buffer;
  return a;
}

int Dose::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  if (request != 20) return mvkNetBauteil::queryConnection(request, argument, neighbour);
  // Only the first two connections are asked. The first pipe found decides: if its text is empty
  // the result is 0, without trying the other. The argument may be null if only the yes or no
  // matters.
  for (int i = 0; i < 2; ++i) {
    mvkNetBauteil* pipe = nullptr;
    if (!getAnschlussObject(i, pipe) || !pipe || !pipe->isRohr()) continue;
    std::string text;
    pipe->queryConnection(20, &text, this);
    if (text.empty()) return 0;
    if (argument) *static_cast<std::string*>(argument) = text;
    return 1;
  }
  return 0;
}

void Dose::determineZeta() {
  calcRecord->zetaSum = 0;
  zetaA.resetDetermined();
  zetaD.resetDetermined();
  mvkNetBauteil* pipe = nullptr;
  for (int i = 0; i < 3 && !pipe; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (getAnschlussObject(i, neighbour) && neighbour && neighbour->isRohr()) pipe = neighbour;
  }
  mvkNetTeilstrecke* pipeSegment = nullptr;
  if (pipe) {
    // The box takes over the system of its pipe before the lookups below, which search the tables
    // of the component's own pipeSystem.
    if (pipe->pipeSystem) pipeSystem = pipe->pipeSystem;
    pipeSegment = findOwnSegment(*pipe);
  }
  const int method = getC1988Config().method;
  // With fewer than three connections there is no continuing branch, so only zetaA is determined.
  if (getConnectionCount() < 3) {
    if (const float value = lookupSystemFittingZeta(*this); value > 0) {
      zetaA.determined = value;
      zetaA.source = 1;
    }
    // A source of -1 marks a value still to be found, so the pipe system's value is not
    // overwritten.
    if (zetaA.source == -1 && doseReferenceMethod(method) && pipeSegment)
      lookupReferenceZeta(*this, pipeSegment, "WS", dimension.dn, zetaA);
    else if (zetaA.source == -1 && doseStandardMethod(method)) {
      zetaA.determined = 4.5;
      // Source 0 leaves the user's value in charge: a user zeta of 3 beats the 4.5, whereas it
      // would lose to a table value with source 1.
      zetaA.source = 0;
    }
    calcRecord->zetaSum = static_cast<float>(zetaA.effective());
    return;
  }
  float branch = 0;
  float through = 0;
  if (lookupSystemBranchZeta(*this, branch, through)) {
    // The two values are accepted separately. With branch 1.3 and through 0, zetaA is settled and
    // zetaD goes on to the next source.
    if (branch > 0) {
      zetaA.determined = branch;
      zetaA.source = 1;
    }
    if (through > 0) {
      zetaD.determined = through;
      zetaD.source = 1;
    }
  }
  // The continuing segment: the first other segment with a pipe reached through a connection.
  mvkNetTeilstrecke* own = findOwnSegment(*this);
  mvkNetTeilstrecke* continuing = nullptr;
  for (int i = 0; i < 3 && !continuing; ++i) {
    mvkNetTeilstrecke* segment = findNeighbourSegment(*this, i);
    if (segment && segment != own && segment->firstPipe()) continuing = segment;
  }
  if (doseReferenceMethod(method)) {
    if (zetaA.source == -1) lookupReferenceZeta(*this, pipeSegment, "WSA", dimension.dn, zetaA);
    // The through value depends on the size of the continuing segment; the box's own size stands
    // in if there is none.
    if (zetaD.source == -1)
      lookupReferenceZeta(*this, pipeSegment, "WSD", continuing ? continuing->dimension.dn : dimension.dn,
                          zetaD);
  } else if (doseStandardMethod(method)) {
    if (zetaA.source == -1) {
      zetaA.determined = 4.5;
      zetaA.source = 0;
    }
    if (zetaD.source == -1) {
      zetaD.determined = 0;
      zetaD.source = 0;
    }
  }
  calcRecord->zetaSum = static_cast<float>(zetaA.effective());
  // Assigned and not added, so that repeated runs, as in checkDesign with circulation, do not pile
  // up the value.
  if (continuing) continuing->additionalZeta = static_cast<float>(zetaD.effective());
}

int Dose::checkDesign() {
  calcRecord->mediumFlags = medium;
  determineZeta();
  determinePressureLoss();
  return 99;
}

void Dose::determinePressureLoss() {
  if (!zirkRecord) return;
  zirkRecord->Reset();
  // Determined again here, so that the circulation losses are right even if this method is called
  // on its own.
  determineZeta();
  setCirculationZetaLosses(*this, static_cast<float>(zetaA.effective()));
}

bool Dose::applyInstallationKind(int index) {
  const auto& kinds = getEinbauarten();
  if (index < 0 || static_cast<size_t>(index) >= kinds.size()) return false;
  kindIndex = index;
  kind = kinds[static_cast<size_t>(index)]->text;
  // Keeps the drawing in step with kind; readTypeXData finds the installation kind again through
  // this attribute.
  setBlockAttribute(getHandle(), "TYP", kind);
  return true;
}

int Dose::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  for (ZetaWert* zeta : {&zetaA, &zetaD}) {
    double user = zeta->user;
    // Read through a local copy, so a failed read leaves the user's value alone. The order zetaA,
    // zetaD must match writeData.
    if (filer.status() == kFilerOk && filer.readDouble(user) == kFilerOk) zeta->user = user;
  }
  return filer.status();
}

int Dose::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeDouble(zetaA.user);
  filer.writeDouble(zetaD.user);
  return filer.status();
}

// A connection box has no positions of its own.
bool Dose::addBillOfMaterials(StLList&, StLList&, double) {
  return false;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "NetCapture.h"
#include "NetContainer.h"

// The wall outlet carries the material of its apparatus: the first item of a larger set, else the set.
void Dose::determineMaterial(int32_t* size) {
  CMatArtikelSet* own = getArticleSet();
  // Cleared before the search, so a box without an apparatus ends up with no articles. own is used
  // again further down, so clearing must empty the set and not replace it.
  clearArticleSets();
  mvkNetBauteil* apparatus = nullptr;
  for (int i = 0; i < 3 && !apparatus; ++i) {
    mvkNetBauteil* neighbour = getNeighbour(i);
    if (neighbour && (neighbour->getType() == kTwVerbraucher || neighbour->getType() == kTwWassererwaermer))
      apparatus = neighbour;
  }
  if (!apparatus) return;
  // During a capture, the captured object with the same handle takes the place of the neighbour if
  // there is one.
  if (mvkNetErfassung* capture = getNetErfassung())
    if (auto* captured = dynamic_cast<mvkNetBauteil*>(capture->findByHandle(apparatus->getHandle())))
      apparatus = captured;
  // The apparatus has to determine its material first, because its article set is read right after
  // this.
  apparatus->determineMaterial(size);
  const CMatArtikelSet* theirs = apparatus->getArticleSet();
  MATLISTPOS pos = matdb::MatSet_GetHeadPosition(theirs);
  if (theirs->GetCount() > 1) {
    const CArtikelSetItem* first = matdb::MatSet_GetNext(theirs, pos);
    matdb::MatSet_AddArticle(own, first->quantity, first->article, first->flags);
  } else {
    matdb::Import<72, CMatArtikelSet*(CMatArtikelSet*, const CMatArtikelSet*)>::Call(own, theirs);
  }
}
