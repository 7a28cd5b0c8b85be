// The gas cock: its size from the size table (or fixed, or the meter's), the table loss carried over to
// the gas and the flow, or under ÖVGW its coefficient; the meter cock in front of a gas meter.
#include "GasAbsperrTabellen.h"
#include "GasArmatur.h"
#include "GasEigenschaften.h"
#include "GasNetzWege.h"
#include "GasZaehlerTabelle.h"
#include "GasZeta.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"
#include "LogList.h"

namespace fuelnet {

// Turns the segment's flow and size into the cock's loss, and supplies its record, label and
// article proposals. computeLosses settles the size first, by table search or fixed index, and a
// meter found at connection 1 then overrides either. The loss goes into the shared calc record,
// whose parts traceLines adds up. setUpConnections uses the size and meter flag left by that run
// and sets pipesOnly, which the article search reads, so the three have to run in that order.
void mvkGasHahn::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  const int segmentSize = segment.getNennweite();
  load = gasSegment ? gasSegment->getAnschlussbelastung(3) : 0.0;
  const double v = gasSegmentVolumenstrom(segment);
  const double d = GasRelativeDichte();
  const bool angle = angleForm != 0;
  if (meterCock) variantFlag = 0;

  // With no fixed index and the automatic search off, neither branch applies and sizeIndex keeps
  // its former value.
  if (fixedSizeIndex == 0 && GasAbsperrAutomatisch()) {
    sizeIndex = GasAbsperrGroesseSuchen([angle](int i) { return GasHahnTabelle(i, angle); }, segmentSize);
    const GasGroessenZeile row = GasHahnTabelle(sizeIndex, angle);
    nennweite = row.dn;
    if (row.luft > 0.0 && row.referenz > 0.0) calc.apparat2 = GasTabellenVerlust(row, v, d);
  } else if (fixedSizeIndex != 0) {
    sizeIndex = fixedSizeIndex;
  }

  const mvkGasZaehler* meter = GetZaehlerAmAnschluss(1, this);
  // A real meter type forces the cock to the meter's size, even against a fixed index, and marks
  // it as a meter cock. That flag later switches the article search and the description.
  if (meter && meter->meterType != 0) {
    nennweite = GasZaehlerTabelle(meter->meterType).dn;
    meterCock = 1;
    sizeIndex = GasHahnIndex(nennweite, angle);
  }

  // The row is read again because the meter may have changed sizeIndex since the search.
  const GasGroessenZeile row = GasHahnTabelle(sizeIndex, angle);
  nennweite = row.dn;
  // The table loss goes to apparat2 for a free size and to apparat1 for a fixed one.
  if (row.luft > 0.0) (fixedSizeIndex == 0 ? calc.apparat2 : calc.apparat1) = GasTabellenVerlust(row, v, d);

  if (gasMethodOevgw()) {
    double inner = 0.0, reynolds = 0.0;
    // The flow v is per hour and the coefficient functions take it per second, so 36 m³/h is
    // passed as 0.01 m³/s. The call also fills inner and reynolds, and inner is needed for the
    // dynamic pressure below.
    const double zeta = fed ? GasZetaHahnFED(nennweite, v / 3600.0, betriebsdruck, angle, inner, reynolds)
                            : GasZetaHahn(nennweite, v / 3600.0, betriebsdruck, angle, inner, reynolds);
    const double q =
        GasArmaturStaudruck(inner, nennweite, segmentSize, v, betriebsdruck, gasSegmentStaudruck(segment));
    calc.zeta = zeta;
    calc.reynolds = reynolds;
    calc.innendurchmesser = inner;
    calc.einzel = q * zeta;
    // The total adds einzel and both table losses, so a real coefficient must clear the table
    // values or the cock would count twice. With a coefficient near zero the table loss stays.
    if (zeta > 1e-10) calc.apparat1 = calc.apparat2 = 0.0;
  } else if (presetZeta > 1e-10) {
    calc.zeta = presetZeta;
    calc.einzel = presetZeta * gasSegmentStaudruck(segment);
  } else if (meterCock) {
    // Small meters come with their cock; its loss is in the meter's.
    if ((meter ? GasZaehlerNennwert(meter->meterType) : 0.0) <= 16.0) calc.apparat1 = calc.apparat2 = 0.0;
  }
}

void mvkGasHahn::traceLines() const {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel);
  log.WriteLine("GS", "\nV.: %.2fm³/h\ndpEinz: %.2fPa", segment ? gasSegmentVolumenstrom(*segment) : 0.0,
                calc.einzel);
}

void mvkGasHahn::setUpConnections() {
  gasSetUpConnections(*this, nennweite, variant);
  pipesOnly = gasNurRohre(*this, meterCock != 0);
}

// The fixed index is stored as its size and read back in the stored form.
void mvkGasHahn::readOwnData(mvkDbXDataFiler& filer) {
  if (gasReadVariantAndMaterial(filer, variant, catalogue, chosenArticle) || filer.recordKind() != 2) return;
  // Starts from the size of the current fixed index, so a failed read converts back from the
  // present value.
  int dn = GasHahnNennweite(fixedSizeIndex, angleForm != 0), stored = 0;
  if (filer.readInt32(stored) == kFilerOk) dn = stored;
  filer.readDouble(presetZeta);
  if (filer.readInt32(stored) == kFilerOk) angleForm = stored;
  // Has to come after angleForm is read, because the same size can sit at a different index in the
  // angle table.
  fixedSizeIndex = GasHahnIndex(dn, angleForm != 0);
}

void mvkGasHahn::writeOwnData(mvkDbXDataFiler& filer) {
  if (gasWriteVariantAndMaterial(filer, variant, catalogue, chosenArticle) || filer.recordKind() != 2) return;
  filer.writeInt32(GasHahnNennweite(fixedSizeIndex, angleForm != 0));
  filer.writeDouble(presetZeta);
  filer.writeInt32(angleForm);
}

bool mvkGasHahn::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "KBZ") {
    text = CStringFormat("%s %d %s", CtrString::translate("DN"), nennweite,
                         CtrString::translate(angleForm ? "@Eckform@E" : "@Durchgang@D"));
    return true;
  }
  // DN is kept away from the common attributes so that the base class answers it.
  if (tag != "DN" && gasCommonAttribute(*this, tag, nennweite, &calc, text)) return true;
  return mvkGasRechenBauteil::getAttributeValue(tag, text);
}

void mvkGasHahn::getAdditionalData(const std::string& catalogueText, std::vector<std::string>& handles,
                                   std::vector<std::string>& texts) {
  // A cock with this flag gets no proposals, and the caller's lists stay as they were.
  if (fed) return;
  GasKatalogScope scope(catalogue, catalogueText);
  GasArtikelListen found;
  if (meterCock) {
    gasZaehlerHaehneSuchen(*this, pipesOnly, catalogue, angleForm != 0, false, found);
  } else {
    // A row fits only if form, variant and size in columns 0 to 2 can all be read and all match;
    // an unreadable cell rejects it.
    auto fits = [this](CMatTableBody* table, uint32_t key) {
      int form = 0, variantColumn = 0, dn = 0;
      return gasZelleInt(table, key, 0, form) && form == angleForm &&
             gasZelleInt(table, key, 1, variantColumn) && variantColumn == variantFlag &&
             gasZelleInt(table, key, 2, dn) && dn == nennweite;
    };
    gasKandidatenSuchen(*this, pipesOnly, catalogue, "Haehne", fits, found);
  }
  handles = std::move(found.artikel);
  texts = std::move(found.kurztexte);
}

std::string mvkGasHahn::getBeschreibung() const {
  return gasAbsperrBeschreibung(*this, *this, meterCock != 0, angleForm != 0, false, nennweite,
                                betriebsdruck);
}

}  // namespace fuelnet
