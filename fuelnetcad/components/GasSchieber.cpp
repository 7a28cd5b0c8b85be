// The gas gate valve: always straight, sized like the cock; under ÖVGW a fixed coefficient.
#include "GasAbsperrTabellen.h"
#include "GasArmatur.h"
#include "GasEigenschaften.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"
#include "LogList.h"

namespace fuelnet {

namespace {
// Works out the pressure loss of a gas gate valve in its segment and supplies its label,
// description and stored data. computeLosses settles the size index first, takes the table row and
// nominal size from it, then fills calc from a fixed coefficient, a preset one or the table loss.
// The trace, description and label methods read nennweite and calc as that run left them, so it
// has to come first. readOwnData and writeOwnData must keep the same order of values for each
// record kind.
constexpr double kSchieberZetaOevgw = 0.5;
}

void mvkGasSchieber::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  const int segmentSize = segment.getNennweite();
  load = gasSegment ? gasSegment->getAnschlussbelastung(3) : 0.0;
  const double v = gasSegmentVolumenstrom(segment);
  const double d = GasRelativeDichte();

  // The automatic choice applies only without a fixed size. With neither in force, sizeIndex keeps
  // the value it had before.
  if (fixedSizeIndex == 0 && GasAbsperrAutomatisch()) {
    sizeIndex = GasAbsperrGroesseSuchen(&GasSchieberTabelle, segmentSize);
    const GasGroessenZeile row = GasSchieberTabelle(sizeIndex);
    nennweite = row.dn;
    if (row.luft > 0.0) calc.apparat2 = GasTabellenVerlust(row, v, d);
  } else if (fixedSizeIndex != 0) {
    sizeIndex = fixedSizeIndex;
  }
  const GasGroessenZeile row = GasSchieberTabelle(sizeIndex);
  nennweite = row.dn;

  if (gasMethodOevgw()) {
    double inner = 0.0;
    const double q =
        GasArmaturStaudruck(inner, nennweite, segmentSize, v, betriebsdruck, gasSegmentStaudruck(segment));
    calc.zeta = kSchieberZetaOevgw;
    calc.innendurchmesser = inner;
    calc.einzel = q * kSchieberZetaOevgw;
    // The automatic size choice may already have put a table loss into apparat2. Without this
    // reset the total, which adds both apparat values to einzel, would count the valve twice.
    calc.apparat1 = calc.apparat2 = 0.0;
    return;
  }
  if (presetZeta > 1e-10) {
    calc.zeta = presetZeta;
    calc.einzel = presetZeta * gasSegmentStaudruck(segment);
  } else if (row.luft > 0.0) {
    (fixedSizeIndex == 0 ? calc.apparat2 : calc.apparat1) = GasTabellenVerlust(row, v, d);
  }
}

void mvkGasSchieber::traceLines() const {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel);
  log.WriteLine("GS", "\nV.: %.2fm³/h", segment ? gasSegmentVolumenstrom(*segment) : 0.0);
}

void mvkGasSchieber::classDescriptionLines(std::vector<std::string>& lines) const {
  lines.push_back(CStringFormat(CtrString::translate("DN %d"), nennweite));
}

void mvkGasSchieber::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    // The record holds the DN rather than the index, so the size is looked up again on reading.
    // fixedSizeIndex changes only when the read succeeds.
    int dn = GasSchieberNennweite(fixedSizeIndex);
    if (filer.readInt32(dn) == kFilerOk) fixedSizeIndex = GasSchieberIndex(dn);
    filer.readDouble(presetZeta);
  } else if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  }
}

void mvkGasSchieber::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.writeInt32(GasSchieberNennweite(fixedSizeIndex));
    filer.writeDouble(presetZeta);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  }
}

bool mvkGasSchieber::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "KBZ") {
    text = CStringFormat("%s %d %s", CtrString::translate("DN"), nennweite,
                         CtrString::translate("@Durchgang@D"));
    return true;
  }
  if (tag != "DN" && gasCommonAttribute(*this, tag, nennweite, &calc, text)) return true;
  return mvkGasRechenBauteil::getAttributeValue(tag, text);
}

}  // namespace fuelnet
