/*
 * Collects the steps that component classes share: taking sizes from neighbours, applying master
 * data, finding zeta values and formatting pressure losses and zeta as attributes. Zeta values
 * come from the tables of the pipe system or from the reference tables, and ZetaWert::effective
 * decides between them and the user's value. The functions work on the component passed in; the
 * only state kept here is the capture height mode.
 */
#include "ComponentPattern.h"

#include "Config1988.h"
#include "HydraulicFormulas.h"
#include "ModuleHelpers.h"
#include "ModuleStrings.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "RohrNetzSystem.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "XDataFiler.h"
#include "ZetaReferenz.h"
#include "ZetaTabellen.h"
#include "ZirkDaten.h"
#include "cad/Database.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr unsigned kComponentPatternDnText = 15227;
int componentPatternHeightMode = 0;
}  // namespace

// A value with source 1 overrides the user; otherwise a user value of 0 or more wins. With
// determined 1.2 and user 0.8 the result is 1.2 for source 1 and 0.8 for source 0; a negative user
// value means none was given.
double ZetaWert::effective() const {
  if (source == 1) return determined;
  return user >= 0 ? user : determined;
}

// The buffer must hold length bytes, because that many are copied even when only the shorter block
// was found. It is written only on success, so the caller's defaults survive a result of 0.
int readTypeXDataBlock(const mvkNetBauteil& component, void* buffer, int length, int shorterLength) {
  const RESBUFCLASS* data = component.getEntityData();
  if (!data || !buffer || length <= 0) return 0;
  std::vector<unsigned char> block(static_cast<size_t>(length), 0);
  if (readXDataBinary(data, length, block.data(), kTypeXDataApp, 1)) {
    std::memcpy(buffer, block.data(), block.size());
    return 1;
  }
  if (shorterLength <= 0 || shorterLength >= length) return 0;
  if (!readXDataBinary(data, shorterLength, block.data(), kTypeXDataApp, 1)) return 0;
  std::memcpy(buffer, block.data(), block.size());  // the bytes the shorter block lacks stay 0
  return 1;
}

std::string formatDnText(int dn) {
  std::string format;
  // The loaded text is used as a format string and must contain a single integer placeholder.
  if (!mvkLoadString(format, kComponentPatternDnText) || format.empty()) format = "DN%d";
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), dn);
  return text;
}

// Works in two passes, so that a neighbour without a record makes the call return false before any
// size in own has changed. The attached flags may already be partly set by then. own and attached,
// if given, need count entries.
bool takeNeighbourSizes(mvkNetBauteil& component, AnschlussDaten* own, int count,
                        std::string (*dnText)(int dn), bool* attached) {
  // The lower bound stops a negative count from becoming a huge unsigned size.
  std::vector<AnschlussDaten*> offered(static_cast<size_t>(std::max(count, 0)), nullptr);
  for (int i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    const bool held = component.getAnschlussObject(i, neighbour) && neighbour;
    if (attached) attached[i] = held;
    if (!held) continue;
    offered[static_cast<size_t>(i)] = neighbour->getAnschlussData(&component);
    if (!offered[static_cast<size_t>(i)]) return false;
  }
  for (int i = 0; i < count; ++i) {
    const AnschlussDaten* other = offered[static_cast<size_t>(i)];
    // An equal filledDn counts as already taken over, so the existing text and diameter are kept.
    if (!other || other->filledDn == own[i].filledDn) continue;
    own[i].filledDn = other->dn;
    own[i].dn = other->dn;
    own[i].innerDiameter = other->innerDiameter;
    own[i].dimensionText = dnText(other->dn);
  }
  return true;
}

// Returns the first matching index if the object is attached more than once, and -1 for null or an
// object that is not attached.
int findConnectionOf(const mvkNetBauteil& component, const mvkNetBauteil* object) {
  if (!object) return -1;
  for (int index = 0; index < component.getConnectionCount(); ++index) {
    mvkNetBauteil* attached = nullptr;
    if (component.getAnschlussObject(index, attached) && attached == object) return index;
  }
  return -1;
}

AnschlussDaten* getNeighbourAnschlussData(mvkNetBauteil& component, int connection) {
  mvkNetBauteil* neighbour = nullptr;
  if (!component.getAnschlussObject(connection, neighbour) || !neighbour) return nullptr;
  // The component passes itself as the asker, so that the neighbour can pick the record of the
  // connection between the two.
  return neighbour->getAnschlussData(&component);
}

int writeComponentRecords(mvkNetBauteil& component) {
  return component.writeToEntity(cad::workingDatabase(), {2, 8, 9});
}

bool stammdatenApply(int typeXDataFound) {
  // Without typed data the master values apply; with it, only if the configuration lets them
  // overwrite it.
  return typeXDataFound == 0 || getC1988Config().stammdatenOverTyped;
}

double stammdatenNumber(const std::string& value) {
  // Like atof: the leading number with a decimal point, whatever follows; 0 without one.
  const char* text = value.c_str();
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan"; both become 0 here so that they cannot spread through
  // later calculations.
  return end == text || !std::isfinite(number) ? 0.0 : number;
}

std::string translateStammdatenValue(const std::string& value) {
  return value.empty() ? value : langText(value.c_str());
}

std::string upperStammdatenKey(const std::string& key) {
  std::string upper = key;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes outside ASCII can have.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

void applyStammdatenDesignation(mvkNetBauteil& component, const BauteilStammdatensatz& record) {
  if (record.designation) component.typeName = *record.designation;
}

int getCaptureHeightMode() {
  return componentPatternHeightMode;
}

void setCaptureHeightMode(int mode) {
  componentPatternHeightMode = mode;
}

bool networkHasDrawOffHeight(mvkNetBauteil& component) {
  // The list is both queue and record of visited components, so loops in the network end the
  // search. It grows during the walk, which is why the loop uses an index and not iterators.
  std::vector<mvkNetBauteil*> found{&component};
  for (size_t next = 0; next < found.size(); ++next) {
    mvkNetBauteil* current = found[next];
    if (current->getType() == kTwVerbraucher && current->queryConnection(6, nullptr, nullptr)) return true;
    for (int i = 0; i < current->getConnectionCount(); ++i) {
      mvkNetBauteil* neighbour = nullptr;
      if (!current->getAnschlussObject(i, neighbour) || !neighbour) continue;
      if (std::find(found.begin(), found.end(), neighbour) == found.end()) found.push_back(neighbour);
    }
  }
  return false;
}

void applyCaptureHeightMode(mvkNetBauteil& component) {
  const int mode = getCaptureHeightMode();
  // Mode 3 alone triggers the network search; modes other than 1 and 3 clear the flag.
  component.heightAlongZ = mode == 1 || (mode == 3 && networkHasDrawOffHeight(component));
}

void storeZetaField(ZetaWert& zeta, double shown) {
  // The field shows the effective value, so an untouched field must not turn a determined value
  // into a user value. With 0.45 in effect, 0.45 changes nothing, while 0.50 is stored as the
  // user's.
  if (std::fabs(shown - zeta.effective()) > 0.001) zeta.setUser(shown);
}

mvkNetTeilstrecke* findOwnSegment(const mvkNetBauteil& component) {
  mvkNetContainer* network = getNetContainer();
  return network ? network->findTeilstreckeOf(&component) : nullptr;
}

mvkNetTeilstrecke* findNeighbourSegment(const mvkNetBauteil& component, int connection) {
  mvkNetBauteil* neighbour = nullptr;
  if (!component.getAnschlussObject(connection, neighbour) || !neighbour) return nullptr;
  return findOwnSegment(*neighbour);
}

bool lookupReferenceZeta(const mvkNetBauteil& component, mvkNetTeilstrecke* segment, const char* key, int dn,
                         ZetaWert& zeta) {
  // The segment names the table to search, so there is no lookup without one. zeta changes only
  // when a value is found.
  if (!segment) return false;
  std::string table;
  segment->getZetaSource(table);
  ZetaResult result;
  if (!CZetaReferenz::GetInstance().LookupZeta(component.pipeSystem, table.c_str(), key,
                                               static_cast<int16_t>(dn), result) ||
      result.source < 0)
    return false;
  zeta.determined = result.zeta;
  zeta.source = result.source;
  return true;
}

namespace {
// The connection kinds of the attached pipes; false when the tables do not know the pipe system.
bool componentPatternPipeKinds(mvkNetBauteil& component, std::vector<int32_t>& kinds) {
  if (!component.pipeSystem || !CZetaTabellen::GetInstance().IsActive()) return false;
  // At least three entries, because lookupSystemBranchZeta reads kinds[2] even for a component
  // with fewer connections.
  kinds.assign(static_cast<size_t>(std::max(component.getConnectionCount(), 3)), 0);
  return component.hasPipeWithConnection(kinds);
}

bool componentPatternSecondVariant() {
  return CZetaTabellen::GetInstance().mode() == CZetaTabellen::kVariantB;
}
}  // namespace

float lookupSystemFittingZeta(mvkNetBauteil& component) {
  std::vector<int32_t> kinds;
  if (!componentPatternPipeKinds(component, kinds)) return 0;
  const mmdZetaFormteil* entry = component.pipeSystem->LookupZetaFormteil(
      static_cast<MATHANDLE>(kinds[0]), static_cast<MATHANDLE>(kinds[1]), componentPatternSecondVariant());
  // 0 stands for no usable entry, so callers have to test for a positive result.
  return entry && entry->value > 0 ? entry->value : 0;
}

bool lookupSystemBranchZeta(mvkNetBauteil& component, float& branch, float& through) {
  std::vector<int32_t> kinds;
  if (!componentPatternPipeKinds(component, kinds)) return false;
  const mmdZetaAbzweig* entry = component.pipeSystem->LookupZetaAbzweig(
      static_cast<MATHANDLE>(kinds[0]), static_cast<MATHANDLE>(kinds[1]), static_cast<MATHANDLE>(kinds[2]),
      componentPatternSecondVariant());
  if (!entry) return false;
  // Both outputs are passed on unchecked and may be 0 or less; the caller tests each one. They
  // stay untouched when the function returns false.
  branch = entry->values[0];
  through = entry->values[1];
  return true;
}

double circulationDensity(const ZirkWerte& state) {
  // Uses the mean of inlet and outlet temperature: 60 and 55 give the density at 57.5.
  return waterDensity((state.tEin + state.tAus) / 2);
}

void setCirculationZetaLosses(mvkNetBauteil& component, float zeta) {
  if (!component.zirkRecord) return;
  // Normal operation and disinfection are calculated separately, because each has its own flow and
  // temperatures.
  for (ZirkWerte* state : {&component.zirkRecord->betrieb, &component.zirkRecord->desinfektion})
    state->dpEinzelwiderstaende =
        pressureLossFromZeta(zeta, circulationDensity(*state), state->massenstrom, component.dimension);
}

// False means only that the tag is a different one. A component without calculation results still
// answers "DP" with a loss of 0.
bool componentPressureLossAttribute(const mvkNetBauteil& component, const std::string& tag,
                                    std::string& value, bool normalOperation) {
  if (tag != "DP" && tag != "DP+") return false;
  const BerechnungsWerte* record = component.calcRecord.get();
  double loss = 0;
  // The circulation values need both the record and the medium flag; otherwise the losses of the
  // normal calculation are shown.
  if (component.zirkRecord && record && (record->mediumFlags & kTwZirkulation))
    loss = normalOperation
               ? component.zirkRecord->GetDpVentilBetrieb() +
                     component.zirkRecord->GetDpEinzelwiderstaendeBetrieb()
               : component.zirkRecord->GetDpVentil() + component.zirkRecord->GetDpEinzelwiderstaende();
  else if (record)
    loss = static_cast<double>(record->constantLoss) + record->additionalLoss + record->singleLoss;
  formatPressure(value, loss, -1);
  if (tag == "DP+") value += " " + getPressureUnitText(-1);
  return true;
}

bool zetaAttribute(const std::string& tag, float zeta, std::string& value) {
  if (tag != "ZETA") return false;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(zeta));
  value = text;
  return true;
}
