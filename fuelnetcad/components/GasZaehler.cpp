// The gas meter: its table, its size from the connected load and its loss by TRGI or ÖVGW G11.
#include "GasZaehlerAuslegung.h"

#include "GasEigenschaften.h"
#include "GasZeta.h"
#include "LogList.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"

#include <algorithm>
#include <cmath>

namespace fuelnet {

namespace {
// Chooses a gas meter from flow or G value, computes its pressure loss and serves its labels and
// stored data. Types are indices: 0 stands for no type, and the texts here must stay in step with
// the rows of the meter table. computeLosses sets meterType first and then takes connectionSize
// and the loss from that row; the connection set-up, labels and description rely on the result.
// meterTypeSetting is the user's fixed type, with 0 leaving the choice to the calculation.
constexpr const char* kMeterTexts[kGasLetzterZaehlertyp + 1] = {
    "", "G1,6", "G2,5", "G4", "G6", "G10", "G16", "G25", "G40", "G65", "G100", "G160", "G250"};

double meterTotal(const GasCalcRecord& calc) {
  return calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel;
}
}  // namespace

std::string GasZaehlerTypText(int type) {
  return type < 0 || type > kGasLetzterZaehlertyp ? std::string() : kMeterTexts[type];
}

int GasZaehlerIndexFuerDurchfluss(double flow) {
  // NaN becomes zero, because it would fail each comparison and end at the largest meter. An
  // infinite flow is kept and does end there, as does a flow above the table's range.
  if (!std::isfinite(flow)) flow = std::isnan(flow) ? 0.0 : flow;
  for (int type = 0; type <= kGasLetzterZaehlertyp; ++type)
    if (GasZaehlerTabelle(type).maxDurchfluss >= flow) return type;
  return kGasLetzterZaehlertyp;
}

// Picks the first type whose G reaches the value: 4.0 gives type 3, and 5.0 gives type 4, the G6.
// Negative values and NaN return -1, so a caller needing an index must clamp; values beyond the
// table give the last type.
int GasZaehlerIndexFuerNennwert(double value) {
  if (!(value >= 0.0)) return -1;
  for (int type = 0; type <= kGasLetzterZaehlertyp; ++type)
    if (GasZaehlerTabelle(type).g >= value) return type;
  return kGasLetzterZaehlertyp;
}

double GasZaehlerDruckverlustTRGI(double flow, double density, double g) {
  if (!(g > 0.0)) return 0.0;
  // The flow is set against 1.5 times G. A G4 at 6 m³/h and density 0.784 gives x = 1 and k = 100,
  // so 130 Pa; at 3 m³/h it is 55 Pa. The constant 30 remains even at zero flow.
  const double x = flow / (1.5 * g);
  const double k = density / 0.784 * (g < 16.0 ? 100.0 : g == 16.0 ? 160.0 : 135.0);
  return k * x * x + 30.0;
}

// --- the meter component

void mvkGasZaehler::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#DPV") {
    lossPreset = gasTecInt(value);
  } else if (key == "#STZ") {
    // Any other value leaves onePipe unchanged.
    if (value == "Einrohr")
      onePipe = 1;
    else if (value == "Zweirohr")
      onePipe = 0;
  }
}

// Only the fixed meter is stored, as its G; the chosen type is computed again.
void mvkGasZaehler::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    double g = 0.0;
    // A G of 4.0 comes back as type 3. An invalid G gives -1, which is raised to 0 and so means
    // automatic choice.
    if (filer.readDouble(g) == kFilerOk) meterTypeSetting = std::max(GasZaehlerIndexFuerNennwert(g), 0);
    int stored = 0;
    if (filer.readInt32(stored) == kFilerOk) onePipe = stored;
    if (filer.readInt32(stored) == kFilerOk) lossPreset = stored;
    filer.readDouble(presetLoss);
  } else if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  }
}

void mvkGasZaehler::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    // Zero is written for the automatic choice, so a size picked by calculation is not turned into
    // a fixed one.
    filer.writeDouble(meterTypeSetting != 0 ? GasZaehlerNennwert(meterTypeSetting) : 0.0);
    filer.writeInt32(onePipe);
    filer.writeInt32(lossPreset);
    filer.writeDouble(presetLoss);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  }
}

void mvkGasZaehler::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  load = gasSegment ? gasSegment->getAnschlussbelastung(3) : 0.0;
  const double flow = gasSegment ? gasSegment->getVolumenstrom() : 0.0;
  const double density = GasBetriebsdichte(betriebsdruck);

  // While the flow monitors are balanced (fixed flow) an automatic meter keeps the size chosen before.
  const mvkGasNetContainer* container = getActiveGasContainer();
  const bool fixedFlow = container && container->fixedFlowMode != 0;
  // The automatic size follows the connected load, not the flow, and is never below G4. A load of
  // 2 alone would give type 1 but is raised to type 3; a load of 12 gives type 5, the G10.
  if (meterTypeSetting == 0 && !fixedFlow)
    meterType = std::max(GasZaehlerIndexFuerDurchfluss(load), GasZaehlerIndexFuerNennwert(4.0));
  else if (meterTypeSetting != 0)
    meterType = meterTypeSetting;
  const GasZaehlerZeile row = GasZaehlerTabelle(meterType);
  connectionSize = row.dn;

  if (gasMethodOevgw()) {
    const double perSecond = flow / 3600.0;
    const double zeta =
        GasZetaZaehler(perSecond, betriebsdruck, meterType, calc.innendurchmesser, calc.reynolds);
    // A coefficient of practically zero means that there is none for this meter, so the TRGI loss
    // is used instead. The hint is left out when a preset loss will replace the result anyway.
    if (zeta >= 1e-10) {
      calc.zeta = zeta;
      calc.einzel =
          zeta * GasStaudruck(density, GasStroemungsgeschwindigkeit(perSecond, calc.innendurchmesser));
    } else {
      calc.apparat1 = GasZaehlerDruckverlustTRGI(flow, density, row.g);
      if (!lossPreset)
        gasHint(*this, 3, "Hinweis Gaszähler",
                "Für Gaszähler kleiner G4 und größer G6 existiert kein Druckverlust-Ansatz nach ÖVGW G11.\n"
                " Es wird der Druckverlustansatz nach TRGI verwendet.\n"
                " Alternativ kann ein Druckverlust vom Zähler-Hersteller vorgegeben werden.");
    }
  } else {
    calc.apparat1 = GasZaehlerDruckverlustTRGI(flow, density, row.g);
  }
  // This has to follow both methods, as the preset loss replaces whatever they computed. Clearing
  // einzel and zeta keeps the coefficient loss from being added to it.
  if (lossPreset) {
    calc.apparat1 = presetLoss;
    calc.einzel = calc.zeta = 0.0;
  }
  if (flow > 0.0 && meterTotal(calc) <= 0.0)
    gasHint(*this, 1, "Hinweis Gaszähler",
            "Der Gaszähler weist keinen Druckverlust auf.\n"
            " Abhilfe: Den Gaszähler prüfen ggf. einen Druckverlust vorgeben.");
}

void mvkGasZaehler::traceLines() const {
  const auto* segment = gasStreckeOf(*this);
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpZG: %.0f", meterTotal(calc));
  log.WriteLine("GS", "\nV.: %.2fm³/h\nGn: %.2fm³/h", segment ? segment->getVolumenstrom() : 0.0,
                GasZaehlerNennwert(meterType));
}

void mvkGasZaehler::setUpConnections() {
  // connectionSize is set by computeLosses, so the loss calculation has to run first.
  gasSetUpConnections(*this, connectionSize, variant);
}

bool mvkGasZaehler::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "KBZ") {
    text = CStringFormat("%s%.1f", CtrString::translate("@Gaszählerkürzel@G"), GasZaehlerNennwert(meterType));
    return true;
  }
  if (tag == "GROESSE") {
    // The scheme's meter label: the size the calculation chose ("G4"); none before it.
    if (GasZaehlerTabelle(meterType).g <= 0.0) return false;
    text = GasZaehlerTypText(meterType);
    return true;
  }
  // DN is kept from the common handler and goes to the base class, because the size passed here is
  // 0.
  if (tag != "DN" && gasCommonAttribute(*this, tag, 0, &calc, text)) return true;
  return mvkGasRechenBauteil<mvkNetBauteil>::getAttributeValue(tag, text);
}

void mvkGasZaehler::classDescriptionLines(std::vector<std::string>& lines) const {
  const GasZaehlerZeile row = GasZaehlerTabelle(meterType);
  lines.push_back(
      CStringFormat(CtrString::translate(onePipe ? "Einrohrzähler G%.1f DN%d" : "Zweirohrzähler G%.1f DN%d"),
                    row.g, row.dn));
}

}  // namespace fuelnet
