// The gas segment: loads, sizes, hydraulic calculation and sizing step.
#include "mvkGasTeilstrecke.h"

#include "GasEigenschaften.h"
#include "GasHydraulik.h"
#include "GasModuleHooks.h"
#include "GasNetContainer.h"
#include "GasTypFall.h"
#include "GasZeta.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"
#include "mvkNetBauteilGasExt.h"

#include "CtrString.h"
#include "LogList.h"
#include "pipetables/PipeTablesExports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace fuelnet {

namespace {

constexpr double kSegmentPi = 3.14159265358979323846;

// Tests the availability bit of the table row. The pointer must not be null, which the size loops
// below ensure through their own loop condition.
bool sizeAvailable(const pt::CPipeDimension* size) {
  return (pt::PipeRowFlags(*size) & pt::kDimensionAvailable) != 0;
}

// The vertical coordinate of a point in the container's capture view: y in the scheme, else z.
double verticalOf(const mvkBasePoint3d& point) {
  // Without an active container the z coordinate is used, as for any drawing type other than 1.
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->drawingType == 1 ? point.y : point.z;
}

// Returns null while no container is active, so each caller has to bring its own defaults, as
// checkDesign does: static pressure on, dynamic pressure off, not the kGasOevgw procedure.
const GasEinstellungen* segmentSettings() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? &container->getEinstellungen() : nullptr;
}

// Only the last component counts. In checkDesign a regulator there replaces the computed outlet
// pressure by its own set pressure.
bool endsWithRegulator(const mvkNetTeilstrecke& segment) {
  return !segment.components.empty() && isGasKlasse(segment.components.back(), "mvkGasDruckregler");
}

// Index of the component's inflow connection (direction 0); -1 when none is marked.
int inflowIndex(const mvkNetBauteil& component) {
  for (int i = 0; i < component.getAnschlussAnzahl(); ++i)
    if (const mvkNetAnschluss* record = component.getAnschluss(i); record && record->kind == 0) return i;
  return -1;
}

}  // namespace

// Compares the exact class name, so an object of a derived class with its own runtime class does
// not match. A null object gives false, which lets callers pass unchecked pointers.
bool isGasKlasse(const mvkNetObject* object, const char* className) {
  return object && std::strcmp(object->GetRuntimeClass().className, className) == 0;
}

const mvkRuntimeClass mvkGasTeilstrecke::classMvkGasTeilstrecke = {
    "mvkGasTeilstrecke", sizeof(mvkGasTeilstrecke), &mvkGasTeilstrecke::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasTeilstrecke::CreateObject() {
  return std::make_unique<mvkGasTeilstrecke>();
}

// ---- records -------------------------------------------------------------------------------------

int mvkGasTeilstrecke::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  // The base read comes first because readSegmentData takes the segment's values from the
  // extensions of its components.
  const int status = mvkNetTeilstrecke::readFromEntity(database, kinds);
  readSegmentData();
  return status;
}

int mvkGasTeilstrecke::writeToEntity(cad::Database* database, const std::vector<int>& kinds) {
  // The extensions carry the segment's values into the stored data, so they must be brought up to
  // date before the base class writes.
  handToComponents();
  return mvkNetTeilstrecke::writeToEntity(database, kinds);
}

int mvkGasTeilstrecke::writeData(mvkDbXDataFiler&) {
  handToComponents();
  return 0;
}

// Every gas component gets the same three values. That redundancy lets readSegmentData recover
// them from whichever component still holds them.
void mvkGasTeilstrecke::handToComponents() {
  for (mvkNetBauteil* component : components)
    if (auto* ext = (component ? component->asGasExt() : nullptr)) {
      ext->fixedNominalSize = festeNennweite;
      ext->bends90 = bogen90;
      ext->bends45 = bogen45;
    }
}

int mvkGasTeilstrecke::readSegmentData() {
  // Starting from zero and taking the maximum means that a component without a value cannot erase
  // one: sizes 0, 50 and 50 give 50. A segment without gas components ends with zeros.
  festeNennweite = bogen90 = bogen45 = 0;
  for (mvkNetBauteil* component : components)
    if (auto* ext = (component ? component->asGasExt() : nullptr)) {
      festeNennweite = std::max(festeNennweite, ext->fixedNominalSize);
      bogen90 = std::max(bogen90, ext->bends90);
      bogen45 = std::max(bogen45, ext->bends45);
    }
  return 0;
}

int mvkGasTeilstrecke::resetUserData() {
  festeNennweite = bogen90 = bogen45 = 0;
  return 0;
}

// ---- loads ---------------------------------------------------------------------------------------

void mvkGasTeilstrecke::resetBelastung() {
  lastAnzahl = 0;
  kleineLasten = grosseLasten = separateLasten = streckenbelastung = 0.0;
}

// Sorts a load in kW into one of three sums; exactly 40 still counts as small. The counter rises
// even for a load that is not finite, and the segment load drops to zero, so it has to be computed
// again once all loads are added.
void mvkGasTeilstrecke::addAnschlussbelastung(double load, bool separate) {
  ++lastAnzahl;
  streckenbelastung = 0.0;
  // A load that is no number adds nothing.
  if (!std::isfinite(load)) return;
  if (separate)
    separateLasten += load;
  else if (load > 40.0)
    grosseLasten += load;
  else
    kleineLasten += load;
}

// Turns the summed loads into the design load; separate loads stay out. With a large load present,
// small 30 and large 50 give 0.4 * 30 + 50 = 62. Otherwise, for art 3 or 4, the lower of two lines
// applies, which cross at 48: small 60 gives min(54, 48) = 48. For other kinds both lines equal
// the plain sum.
void mvkGasTeilstrecke::berechneStreckenbelastung() {
  if (grosseLasten > 0.0) {
    streckenbelastung = 0.4 * kleineLasten + grosseLasten;
    return;
  }
  const bool consumerLine = art == 3 || art == 4;
  const double a = consumerLine ? 0.9 : 1.0;
  const double b = consumerLine ? 0.4 : 1.0;
  streckenbelastung = std::min(a * kleineLasten, 40.0 + b * (kleineLasten - 40.0));
}

// Adds the sums without any reduction; the separate loads are left out here as well.
void mvkGasTeilstrecke::setStreckenbelastungOhneGleichzeitigkeit() {
  streckenbelastung = kleineLasten + grosseLasten;
}

// Adds to the present value instead of recomputing it, so the order relative to
// berechneStreckenbelastung matters: that call overwrites what was added before. The factor is
// ignored for art 1 and 2, and also when it is not finite.
void mvkGasTeilstrecke::addStreckenbelastung(double value, double factor) {
  if (!std::isfinite(value)) return;
  streckenbelastung += (art == 1 || art == 2 || !std::isfinite(factor)) ? value : value * factor;
}

namespace {
// Loads are kept in kW. Unit 0 multiplies by 1000, units 1 to 3 go through the gas conversion, and
// any other unit returns the kW value unchanged.
double segmentLoadInUnit(double kw, int unit) {
  switch (unit) {
    case 0:
      return kw * 1000.0;
    case 1:
    case 2:
    case 3:
      return GasBelastungInEinheit(unit, kw);
    default:
      return kw;
  }
}
}  // namespace

double mvkGasTeilstrecke::getAnschlussbelastung(int unit) const {
  return segmentLoadInUnit(kleineLasten + grosseLasten + separateLasten, unit);
}

double mvkGasTeilstrecke::getStreckenbelastung(int unit) const {
  return segmentLoadInUnit(streckenbelastung, unit);
}

// The ratio of design load to connected load, for example 48 / 60 = 0.8. The connected load
// includes the separate loads, and the result is 0 when nothing is connected, which avoids a
// division by zero.
double mvkGasTeilstrecke::getGleichzeitigkeit() const {
  const double connected = getAnschlussbelastung(1);
  return connected > 0.0 ? streckenbelastung / connected : 0.0;
}

// A flow fixed in the container takes precedence over the segment's load. Otherwise the load is
// divided by the heating value at operating pressure, and a heating value that is not positive or
// a load that is not finite gives 0.
double mvkGasTeilstrecke::getVolumenstrom() const {
  if (const mvkGasNetContainer* container = getActiveGasContainer();
      container && container->fixedFlowMode != 0)
    return container->fixedFlow;
  const double heatingValue = GasBetriebsheizwert(betriebsdruck);
  return heatingValue > 0.0 && std::isfinite(streckenbelastung) ? streckenbelastung / heatingValue : 0.0;
}

// ---- losses --------------------------------------------------------------------------------------

double mvkGasTeilstrecke::getEinzelwiderstandsverlust(const mvkGasTeilstrecke* next, int unit) const {
  // The transition loss is stored in the following segment, where checkDesign writes it, but it is
  // counted with this one. At the end of a path next is null and only the segment's own part
  // remains.
  return GasDruckInEinheit(einzel + (next ? next->uebergangsverlust : 0.0), unit);
}

double mvkGasTeilstrecke::getDruckverlust(const mvkGasTeilstrecke* next, int unit) const {
  return GasDruckInEinheit(rohrreibung + apparat + armatur + einzel + (next ? next->uebergangsverlust : 0.0),
                           unit);
}

// Extends the pressure loss by the static and dynamic changes. Without a regulator at the end,
// this is the difference between this segment's inlet pressure and the one checkDesign hands to
// next, so both sums must be changed together.
double mvkGasTeilstrecke::getDruckaenderung(const mvkGasTeilstrecke* next, int unit) const {
  const double following = next ? next->kinAenderung + next->uebergangsverlust : 0.0;
  return GasDruckInEinheit(rohrreibung + apparat + armatur + einzel + following + hoehendruck, unit);
}

double mvkGasTeilstrecke::getKinDruckaenderungFolge(const mvkGasTeilstrecke* next, int unit) const {
  return next ? GasDruckInEinheit(next->kinAenderung, unit) : 0.0;
}

// Unit 1 is scaled by 100 and unit 2 by 100000, so 23 in unit 1 is stored as 2300. Any other unit
// is taken as it stands, and a value that is not finite leaves the old pressure in place.
void mvkGasTeilstrecke::setBetriebsdruck(double value, int unit) {
  if (!std::isfinite(value)) return;
  betriebsdruck = unit == 1 ? value * 100.0 : unit == 2 ? value * 100000.0 : value;
}

// Mode 0 expresses the single losses as a zeta value, mode 1 as the pipe length with the same
// friction: 12 Pa at R = 1.5 Pa/m is 8 m. Both give 0 when their divisor is zero, as in a segment
// without flow.
double mvkGasTeilstrecke::getZetaOderAequivalenteLaenge(int mode) const {
  if (mode == 0) return staudruck > 0.0 ? einzel / staudruck : 0.0;
  if (mode == 1) return R != 0.0 ? einzel / R : 0.0;
  return 0.0;
}

std::string mvkGasTeilstrecke::getArtText() const {
  static const char* const texts[] = {"Einzelzuleitung", "Abzweigleitung", "Verbrauchsleitung",
                                      "Verteilungsleitung"};
  // art counts from 1, so the range is tested before it is used as an index.
  return CtrString::translate(art >= 1 && art <= 4 ? texts[art - 1] : "undefiniert");
}

// ---- sizes ---------------------------------------------------------------------------------------

mvkNetBauteilGasExt* mvkGasTeilstrecke::firstExtension() const {
  // The first component stands for the whole segment: pipe series, table row and diameters are
  // read from it. The result is null for an empty segment or when that component is not a gas
  // component, and callers must handle this.
  return components.empty() || !components.front() ? nullptr : components.front()->asGasExt();
}

// Returns the first available row in table order without comparing sizes, so it is the smallest
// only while the series lists its sizes in ascending order. 0 means that there is no series or no
// available size.
int mvkGasTeilstrecke::getKleinsteNennweite() const {
  const mvkNetBauteilGasExt* ext = firstExtension();
  if (!ext || !ext->pipeSeries) return 0;
  for (const pt::CPipeDimension* size = PipeTables_GetFirstSize(ext->pipeSeries); size;
       size = PipeTables_GetNextSize(ext->pipeSeries, size))
    if (sizeAvailable(size)) return size->dn;
  return 0;
}

// Moves dn to the next larger available size. With 15, 20, 25 (not available) and 32 in the table,
// 20 becomes 32. When there is none, dn stays unchanged, which dimensionieren relies on to keep
// the largest size.
bool mvkGasTeilstrecke::getNaechsteNennweite(int& dn) const {
  const mvkNetBauteilGasExt* ext = firstExtension();
  if (!ext || !ext->pipeSeries) return false;
  const pt::CPipeDimension* size = PipeTables_GetFirstSize(ext->pipeSeries);
  // The walk begins at the second row, so the first row is never offered as a next size.
  for (size = size ? PipeTables_GetNextSize(ext->pipeSeries, size) : nullptr; size;
       size = PipeTables_GetNextSize(ext->pipeSeries, size))
    if (size->dn > dn && sizeAvailable(size)) {
      dn = size->dn;
      return true;
    }
  return false;
}

bool mvkGasTeilstrecke::isNennweiteVerfuegbar(int dn) const {
  const mvkNetBauteilGasExt* ext = firstExtension();
  return ext && ext->hasDimension(dn);
}

// Stops at the first component that refuses the size. Those before it have already switched, while
// nennweite keeps its old value.
bool mvkGasTeilstrecke::setDimension(int dn) {
  for (mvkNetBauteil* component : components)
    if (auto* ext = (component ? component->asGasExt() : nullptr); ext && !ext->selectDimension(dn)) {
      // The components now hold different sizes: nothing kept stands for them.
      keptScope_ = 0;
      return false;
    }
  nennweite = dn;
  return true;
}

bool mvkGasTeilstrecke::setStartDimension() {
  // A fixed size is left untouched and counts as success.
  if (hasFesteNennweite()) return true;
  nennweite = 0;
  innendurchmesser = aussendurchmesser = 0.0;
  const mvkNetBauteilGasExt* ext = firstExtension();
  if (!ext || !ext->pipeSeries) return false;
  for (const pt::CPipeDimension* size = PipeTables_GetFirstSize(ext->pipeSeries); size;
       size = PipeTables_GetNextSize(ext->pipeSeries, size))
    if (sizeAvailable(size)) {
      nennweite = size->dn;
      // The table holds diameters in mm; the segment calculates in metres.
      innendurchmesser = size->innerDiameter() * 0.001;
      aussendurchmesser = size->outerDiameter * 0.001;
      rohrreiheName = ext->getRohrreiheName();
      break;
    }
  // If no row was available, nennweite is still 0 here, and the answer depends on whether the
  // components accept that size.
  return setDimension(nennweite);
}

void mvkGasTeilstrecke::addHint(const std::string& text) {
  // The message list of the segment's installation (segment -> flow path -> installation).
  mvkNetObject* owner = getOwner();
  // The owner may also be the installation itself; then this cast fails and the next one succeeds.
  // If neither leads to an installation, the hint goes to the module's report list.
  if (auto* flowPath = dynamic_cast<mvkNetFliessweg*>(owner)) owner = flowPath->getOwner();
  auto* installation = dynamic_cast<mvkNetAnlage*>(owner);
  mvkReportUtil& list = installation ? installation->messages() : getModuleReportList();
  list.addHint(4, CtrString::translate("Hinweis Berechnung"), text);
}

void mvkGasTeilstrecke::checkFesteNennweite() {
  if (!hasFesteNennweite() || isNennweiteVerfuegbar(festeNennweite)) return;
  // The size is kept for the message because the field is cleared before the text is built.
  const int dn = festeNennweite;
  festeNennweite = 0;
  const std::string format = CtrString::translate(
      "Festgesetzte Dimension DN %d in Teilstrecke Nr. %d ist nicht vorhanden.\n Dimension wurde "
      "freigegeben.");
  // The first call only measures the text. A negative result, meaning a formatting error, leads to
  // an empty text. The translated format must keep both %d in this order, size first and then
  // segment number.
  const int length = std::snprintf(nullptr, 0, format.c_str(), dn, getNumber());
  std::string text(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), dn, getNumber());
  addHint(text);
}

// Selects the segment's size on the first component and reads back what the extension then holds,
// so segment and component agree even if another row stayed selected. Without an extension all
// pipe data become zero.
void mvkGasTeilstrecke::applyRohrdaten() {
  mvkNetBauteilGasExt* ext = firstExtension();
  if (!ext) {
    nennweite = 0;
    rauhigkeit = innendurchmesser = aussendurchmesser = 0.0;
    return;
  }
  ext->selectDimension(getNennweite());
  nennweite = ext->nominalSize;
  rauhigkeit = ext->roughness;
  innendurchmesser = ext->innerDiameter;
  aussendurchmesser = ext->outerDiameter;
}

// Under kGasOevgw the diameter is derived from the reference index and the nominal size as well as
// from the stored value. Hydraulic code has to use this method, not the field, to follow the
// chosen procedure.
double mvkGasTeilstrecke::getInnendurchmesser() const {
  const GasEinstellungen* settings = segmentSettings();
  if (settings && settings->verfahren == kGasOevgw)
    return GasInnendurchmesserOevgw(getRefZetaIndex(), innendurchmesser, getNennweite());
  return innendurchmesser;
}

int mvkGasTeilstrecke::getRefZetaIndex() const {
  const mvkNetBauteilGasExt* ext = firstExtension();
  return GasRefZetaIndex(ext ? ext->getRefZetaName() : std::string());
}

int mvkGasTeilstrecke::getRohrreiheIndex() const {
  const mvkNetBauteilGasExt* ext = firstExtension();
  return ext ? ext->pipeSeriesIndex : -1;
}

void mvkGasTeilstrecke::setRohrreiheIndex(int index) {
  for (mvkNetBauteil* component : components)
    if (auto* ext = (component ? component->asGasExt() : nullptr)) ext->pipeSeriesIndex = index;
}

// The first component's series index is spread to all gas components before each one refreshes its
// series. The system data are fetched last, since they are taken from the refreshed extension.
void mvkGasTeilstrecke::updateRohrreihe() {
  setRohrreiheIndex(getRohrreiheIndex());
  for (mvkNetBauteil* component : components)
    if (auto* ext = (component ? component->asGasExt() : nullptr)) {
      ext->updateRohrreihe();
      component->setRohrsystemDaten(ext->getSystemArtikelSet());
    }
}

// Freezes the flag at its first query within a search, so later changes to it are not seen under
// the same number. Every new search therefore needs a different number; 0 reads the live flag.
bool mvkGasTeilstrecke::fertigInSuche(uint32_t search) {
  if (search == 0) return getFlagA() != 0;
  if (reuseFertigSearch != search) {
    reuseFertig = getFlagA() != 0;
    reuseFertigSearch = search;
  }
  return reuseFertig;
}

// ---- height --------------------------------------------------------------------------------------

double mvkGasTeilstrecke::getHoehendifferenz() {
  return getHoehendifferenz(getActiveGasContainer());
}

double mvkGasTeilstrecke::getHoehendifferenz(const mvkGasNetContainer* container) {
  const uint32_t search = container ? container->segmentReuse : 0;
  // The remembered height leaves out zusatzHoehe, which is added on each return, so a change to it
  // takes effect even within the same search.
  if (search != 0 && reuseHoeheSearch == search) return reuseHoehe + zusatzHoehe;
  // DBL_MAX marks the drawn height as not yet determined. Once computed it stays until the marker
  // is set again, so moved components are noticed only after that.
  if (gezeichneteHoehe == DBL_MAX) {
    double drawn = 0.0;
    for (const mvkNetBauteil* component : components)
      if (component->getAnschlussAnzahl() == 2)
        drawn +=
            verticalOf(component->getAnschluss(1)->point) - verticalOf(component->getAnschluss(0)->point);
    // The leg of a tee or cross that feeds the first component.
    if (const mvkNetBauteil* first = components.empty() ? nullptr : components.front()) {
      const int in = inflowIndex(*first);
      const mvkNetBauteil* feeder = in >= 0 ? first->getNachbar(in) : nullptr;
      // A tee or cross has no single height difference and is skipped in the loop above. Its leg
      // from its own inflow to this segment is counted here, with the segment it feeds.
      if (feeder && feeder->getAnschlussAnzahl() > 2) {
        const int towards = feeder->findAnschlussIndex(first);
        const int own = inflowIndex(*feeder);
        if (towards >= 0 && own >= 0)
          drawn +=
              verticalOf(feeder->getAnschluss(towards)->point) - verticalOf(feeder->getAnschluss(own)->point);
      }
    }
    // Rounding remainders of the summed coordinates count as level.
    gezeichneteHoehe = std::fabs(drawn) <= 1e-10 ? 0.0 : drawn;
  }
  const double factor = container && container->heightFactorSwitch != 0 ? container->heightFactor : 1.0;
  // Converts drawing units to metres: 2500 drawn with both factors at 1 gives 2.5. The outlet's
  // height difference below is added after this step and is thus not scaled.
  double height = gezeichneteHoehe * factor * 0.001 / drawingUnitFactor();
  // Outlets are network ends: the cheap test first, the type walk only for those.
  for (const mvkNetBauteil* component : components)
    if (const auto* outlet = component->isNetworkEnd() ? gasTypFall<const mvkNetAusgang>(component) : nullptr;
        outlet && outlet->getPartner()) {
      height += outlet->getHoehenDifferenz();
      break;
    }
  if (search != 0) {
    reuseHoeheSearch = search;
    reuseHoehe = height;
  }
  return height + zusatzHoehe;
}

// ---- calculation ---------------------------------------------------------------------------------

void mvkGasTeilstrecke::computeStaudruck() {
  const double volumeFlow = GasVolumenstrom(streckenbelastung, GasBetriebsheizwert(betriebsdruck));
  w = GasStroemungsgeschwindigkeit(volumeFlow, getInnendurchmesser());
  staudruck = GasStaudruck(GasBetriebsdichte(betriebsdruck), w);
}

// Computes the flow for a given pipe without changing the segment. checkDesign and probeNachSetzen
// share it, so a probed size is judged by the same gradient and velocity that the full calculation
// would give.
mvkGasTeilstrecke::Stroemung mvkGasTeilstrecke::stroemungBei(double d, double roughness) const {
  Stroemung flow;
  const double volumeFlow = GasVolumenstrom(streckenbelastung, GasBetriebsheizwert(betriebsdruck));
  flow.density = GasBetriebsdichte(betriebsdruck);
  flow.w = GasStroemungsgeschwindigkeit(volumeFlow, d);
  flow.viscosity = GasKinematischeViskositaet(flow.density);
  flow.lambda = GasRohrreibungszahl(flow.w, d, roughness, flow.viscosity);
  flow.staudruck = GasStaudruck(flow.density, flow.w);
  flow.R = GasReibungsanteil(flow.staudruck, d, flow.lambda);
  return flow;
}

bool mvkGasTeilstrecke::probeNachSetzen(double& gradient, double& velocity) const {
  // The calculation would select the size on the first component again and take its row.
  const mvkNetBauteilGasExt* ext = firstExtension();
  // The shortcut holds only if the extension already has the row the calculation would use;
  // otherwise the caller must run checkDesign.
  if (!ext || !ext->selectedSize || ext->nominalSize != getNennweite()) return false;
  const GasEinstellungen* settings = segmentSettings();
  // Diameter and roughness come from the extension because the segment's own fields are not
  // updated until applyRohrdaten runs.
  const double d = settings && settings->verfahren == kGasOevgw
                       ? GasInnendurchmesserOevgw(getRefZetaIndex(), ext->innerDiameter, ext->nominalSize)
                       : ext->innerDiameter;
  const Stroemung flow = stroemungBei(d, ext->roughness);
  gradient = flow.R;
  velocity = flow.w;
  return true;
}

// Answers whether the results may depend on more than the key of eingabenLesen covers. In doubt it
// says yes, and the segment is then calculated on every call.
bool mvkGasTeilstrecke::liestUeberNachbarnHinaus() const {
  for (const mvkNetBauteil* component : components) {
    // A class whose calculation is not known here; a manifold piece reads the other pieces and meters.
    if (!component || !component->asGasExt()) return true;
    if (const auto* tee = gasTypFall<const mvkGasAbzweig>(component); tee && tee->manifold != 0) return true;
  }
  return false;
}

// Collects, without duplicates, the segments and meters whose values belong in the key. The list
// is built once per scope, so the connections of the network must not change while segmentKeep
// stays the same.
void mvkGasTeilstrecke::gelesenSammeln() {
  gelesen_.clear();
  zaehler_.clear();
  nieBehalten_ = liestUeberNachbarnHinaus();
  if (nieBehalten_) return;
  auto add = [this](const mvkGasTeilstrecke* segment) {
    // The list is also filled from the neighbours of const components, hence the cast;
    // eingabenLesen only reads through these pointers.
    auto* other = const_cast<mvkGasTeilstrecke*>(segment);
    if (other && other != this && std::find(gelesen_.begin(), gelesen_.end(), other) == gelesen_.end())
      gelesen_.push_back(other);
  };
  // The segments it writes into (transition loss, inlet pressure) and whose values its fittings read.
  for (mvkNetTeilstrecke* next : neighbours) add(next ? next->asGasStrecke() : nullptr);
  for (const mvkNetBauteil* component : components) {
    for (int i = 0; i < component->getAnschlussAnzahl(); ++i)
      if (const auto* meter = gasTypFall<const mvkGasZaehler>(component->getNachbar(i));
          meter && std::find(zaehler_.begin(), zaehler_.end(), meter) == zaehler_.end())
        zaehler_.push_back(meter);
    const bool readsNeighbours =
        component->getAnschlussAnzahl() > 2 || gasTypFall<const mvkNetAbzweig>(component) ||
        gasTypFall<const mvkNetDoppelabzweig>(component) || gasTypFall<const mvkNetUebergang>(component);
    if (!readsNeighbours) continue;
    for (int i = 0; i < component->getAnschlussAnzahl(); ++i)
      if (const mvkNetBauteil* neighbour = component->getNachbar(i)) add(gasStreckeOf(*neighbour));
  }
}

// Writes the inputs of the calculation into keyNeu_ and returns false when results may not be
// kept. Any new input that checkDesign or its components read has to be added here, otherwise
// outdated results would be reused.
bool mvkGasTeilstrecke::eingabenLesen(const mvkGasNetContainer* container) {
  const uint32_t scope = container ? container->segmentKeep : 0;
  if (scope == 0) return false;
  if (gelesenScope_ != scope) {
    gelesenSammeln();
    gelesenScope_ = scope;
  }
  if (nieBehalten_) return false;
  // Written in place: the key is read for every segment of every flow path in each pass.
  std::vector<double>& key = keyNeu_;
  // put does not check bounds, so this size must match the values written below: 16 of its own, 9
  // per segment read and 1 per meter. Two segments and one meter make 16 + 18 + 1 = 35.
  key.resize(16 + 9 * gelesen_.size() + zaehler_.size());
  double* at = key.data();
  auto put = [&at](std::initializer_list<double> values) {
    for (const double value : values) *at++ = value;
  };
  // Its own last applied size too: its pipes' connections carry it until they are set up again.
  put({static_cast<double>(getNennweite()), static_cast<double>(nennweite),
       static_cast<double>(berechneteNennweite), static_cast<double>(festeNennweite), zusatzHoehe,
       streckenbelastung, betriebsdruck, kleineLasten, grosseLasten, separateLasten,
       static_cast<double>(lastAnzahl), static_cast<double>(hinterRegler), static_cast<double>(bogen90),
       zetaSummeFittings, static_cast<double>(container->fixedFlowMode), container->fixedFlow});
  for (const mvkGasTeilstrecke* other : gelesen_)
    put({static_cast<double>(other->berechneteNennweite), static_cast<double>(other->getNennweite()),
         other->innendurchmesser, other->aussendurchmesser, other->w, other->staudruck,
         other->streckenbelastung, other->betriebsdruck, other->kinAenderung});
  for (const mvkGasZaehler* meter : zaehler_) *at++ = static_cast<double>(meter->meterType);
  return true;
}

// Calculates the segment and hands transition loss and inlet pressure to the following ones. Its
// own inlet pressure was written by the segment before it, so segments have to be calculated in
// flow direction.
int mvkGasTeilstrecke::checkDesign() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  // Inputs equal (to the bit) to those of the last calculation in this pass: its results stand; only
  // the inlet pressure, which nothing of it depends on, passes on to the following segments.
  const bool keeping = eingabenLesen(container);
  if (keeping && keptScope_ == container->segmentKeep && keyAlt_.size() == keyNeu_.size() &&
      std::memcmp(keyAlt_.data(), keyNeu_.data(), keyNeu_.size() * sizeof(double)) == 0) {
    // The marks are set as in a full calculation, so callers find the same state on both paths.
    for (mvkNetBauteil* component : components) component->setFlagB();
    const bool regulator = endsWithRegulator(*this);
    const double losses = rohrreibung + apparat + armatur + einzel;
    for (mvkNetTeilstrecke* neighbour : neighbours)
      if (mvkGasTeilstrecke* next = neighbour ? neighbour->asGasStrecke() : nullptr)
        next->eingangsdruck =
            regulator ? components.back()->getReglerdruck(0)
                      : eingangsdruck - next->kinAenderung - hoehendruck - (losses + next->uebergangsverlust);
    setFlagB();
    return 99;
  }
  // No result counts as kept while the calculation runs; the scope is entered again only at the
  // end.
  keptScope_ = 0;
  // A fixed size that does not exist must be released before the pipe data are applied, and the
  // diameter is read only after that.
  checkFesteNennweite();
  applyRohrdaten();
  berechneteNennweite = getNennweite();
  const double h = getHoehendifferenz(container);
  // The loop over the components adds to these sums, so they must start from zero.
  rohrreibung = apparat = armatur = einzel = hoehendruck = gsVerlust = zaehlerVerlust = 0.0;
  const double d = getInnendurchmesser();

  const Stroemung flow = stroemungBei(d, rauhigkeit);
  const double density = flow.density;
  w = flow.w;
  const double viscosity = flow.viscosity;
  reynolds = GasReynoldszahl(w, d, viscosity);
  lambda = flow.lambda;
  const double length = getPipeLength();
  // The same function as for R, with the pipe length in place of the dynamic pressure.
  lambdaLd = GasReibungsanteil(length, d, lambda);
  staudruck = flow.staudruck;
  R = flow.R;

  const GasEinstellungen* settings = segmentSettings();
  const bool staticOn = settings ? settings->schwereDruck != 0 : true;
  const bool dynamicOn = settings ? settings->kinDruck != 0 : false;
  const bool oevgw = settings && settings->verfahren == kGasOevgw;
  if (staticOn) hoehendruck = GasHoehendruck(h, density, GasLuftdichte(288.15));

  for (size_t i = 0; i < components.size(); ++i) {
    mvkNetBauteil* component = components[i];
    // Only at the head of the segment does the inlet pressure come from the component; it is taken
    // before the component is calculated.
    if (i == 0 && isGasKlasse(component, "mvkGasHAE")) eingangsdruck = component->getAnschlussdruck(0);
    // The component has to be calculated first, since the record fetched below carries its losses.
    component->checkDesign();
    component->setFlagB();
    GasCalcRecord record;
    if (component->getCalcRecord(&record)) {
      rohrreibung += record.reibung;
      apparat += record.apparat1;
      armatur += record.apparat2;
      einzel += record.einzel;
      // These two sums single out losses already contained in the four totals, so they must not be
      // added to them again.
      const double own = record.reibung + record.apparat1 + record.apparat2 + record.einzel;
      if (isGasKlasse(component, "mvkGasGS"))
        gsVerlust += own;
      else if (isGasKlasse(component, "mvkGasZaehler"))
        zaehlerVerlust += own;
    }
  }

  // Undrawn bends; the 45° bends only reach the parts list.
  if (oevgw && bogen90 > 0)
    zetaSumme = GasZetaBogen(d, getNennweite(), getRefZetaIndex(), lambda, 90.0) * bogen90;
  else if (oevgw)
    zetaSumme = 0.0;
  else
    zetaSumme = 0.6 * bogen90 + zetaSummeFittings;
  // Adds the bends that no component accounts for. Outside kGasOevgw, 3 bends and a fitting sum of
  // 1.2 give 0.6 * 3 + 1.2 = 3.0, which at 2 Pa dynamic pressure adds 6 Pa. The losses below must
  // be summed after this.
  einzel += zetaSumme * staudruck;

  const bool regulator = endsWithRegulator(*this);
  const double losses = rohrreibung + apparat + armatur + einzel;
  for (mvkNetTeilstrecke* neighbour : neighbours) {
    mvkGasTeilstrecke* next = neighbour ? neighbour->asGasStrecke() : nullptr;
    if (!next) continue;
    if (dynamicOn) {
      // The follower's velocity and dynamic pressure are renewed before its transition loss is
      // determined.
      next->computeStaudruck();
      next->kinAenderung = regulator ? 0.0 : next->staudruck - staudruck;
    }
    next->uebergangsverlust = GasAbzweigVerlust(this, next);
    // For example, an inlet pressure of 2300 with dynamic change 5, static part -10, losses 60 and
    // transition loss 5 leaves 2300 - 5 + 10 - 65 = 2240. The kept path above repeats this formula
    // and has to stay equal to it.
    next->eingangsdruck =
        regulator ? components.back()->getReglerdruck(0)
                  : eingangsdruck - next->kinAenderung - hoehendruck - (losses + next->uebergangsverlust);
  }

  CLogList& log = getLogList();
  log.WriteLine("GS", "\n\nTeilstrecke Nr. %d - Totaldruckverluste in Pa", getNumber());
  log.WriteLine("GS", "\ndpGes: %.0f\ndpRohr: %.0f\ndpEinz: %.0f\ndpApp: %.0f\ndpVent %.0f", losses,
                rohrreibung, einzel, apparat, armatur);
  const double di = getInnendurchmesser();
  log.WriteLine("GS", "\nR: %.2fPa/m\nL: %.2fm\nSZeta: %.2f\nw: %.2fm/s\nV.: %.2fm³/h", R, length, zetaSumme,
                w, w * 0.25 * kSegmentPi * di * di * 3600.0);
  setFlagB();
  if (keeping) {
    // Swapping keeps both buffers allocated; the old key is overwritten at the next read.
    keyAlt_.swap(keyNeu_);
    keptScope_ = container->segmentKeep;
  }
  return 99;
}

// Raises the size from the larger of minDN and the smallest available one until the limits hold. A
// fixed size is only calculated and reported as false. True speaks for the velocity limit alone:
// if even the largest size exceeds rMax, the answer can still be true.
bool mvkGasTeilstrecke::dimensionieren(int minDN, double rMax, double wMax, bool exact) {
  if (hasFesteNennweite()) {
    checkDesign();
    return false;
  }
  // Without an available size nothing can be sized: not a success.
  const int smallest = getKleinsteNennweite();
  if (smallest <= 0) {
    checkDesign();
    return false;
  }
  const int start = std::max(minDN, smallest);
  int current = start;
  int previous = start;
  // While results are kept, a size on the way is judged by its gradient and velocity alone (what the
  // calculation gives them, nothing else of it decides here); the size that stands is calculated in
  // full when the sizing ends. The calculation log lists every size calculated.
  const mvkGasNetContainer* container = getActiveGasContainer();
  const bool probing = container && container->segmentKeep != 0;
  double gradient = 0.0, velocity = 0.0;
  bool pending = false;
  auto calculate = [&](int dn) {
    // If a component refuses the size or the probe cannot judge it, the full calculation runs at
    // once.
    if (setDimension(dn) && probing && probeNachSetzen(gradient, velocity)) {
      pending = true;
      return;
    }
    checkDesign();
    gradient = R;
    velocity = w;
    pending = false;
  };
  auto done = [&](bool answer) {
    // A size that was only probed has no results in the segment yet, so it is calculated before
    // returning.
    if (pending) checkDesign();
    return answer;
  };
  // A negative rMax switches the gradient test off and leaves only the velocity to decide.
  if (rMax >= 0.0) {
    bool met = false;
    for (;;) {
      calculate(current);
      if (gradient <= rMax) {
        met = true;
        break;
      }
      previous = current;
      if (!getNaechsteNennweite(current)) break;  // the largest size stays set
    }
    // Exact: the size just calculated stands (a calculation again would give the same).
    if (met && !exact) {
      // Picks whichever of the last two sizes lies closer to rMax, the smaller one on a tie. With
      // rMax 1.0, gradients of 1.3 at DN 25 and 0.4 at DN 32 are 0.3 and 0.6 away, so DN 25 is
      // chosen although it exceeds the limit.
      int chosen = current;
      const double currentDistance = std::fabs(gradient - rMax);
      calculate(previous);
      if (std::fabs(gradient - rMax) <= currentDistance) chosen = previous;
      // The comparison left the previous size set, so the chosen one has to be set again.
      calculate(chosen);
    }
    if (velocity <= wMax || wMax <= 0.0) return done(true);
  }
  // Continues from the size where the gradient search stopped, not from the chosen one. It ends
  // because every step strictly raises the size or finds none.
  for (;;) {
    calculate(current);
    if (velocity < wMax) return done(true);
    if (!getNaechsteNennweite(current)) return done(false);
  }
}

}  // namespace fuelnet
