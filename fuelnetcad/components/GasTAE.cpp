// The thermal shut-off device: sized like the cock by its own table; at a meter (when meant for one)
// it takes the meter's connection size and serves as the meter cock.
#include "GasAbsperrTabellen.h"
#include "GasArmatur.h"
#include "GasEigenschaften.h"
#include "GasNetzWege.h"
#include "GasZaehlerTabelle.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"
#include "LogList.h"

namespace fuelnet {

// Sizes the thermal shut-off device and computes its loss, then offers matching catalogue articles
// and stores its settings. The size comes from the automatic search or the fixed index, but a
// meter found at the connection overrides both. The outcome is kept in nennweite, sizeIndex,
// meterDevice and calc, which the connection set-up, labels and article search read later, so this
// calculation has to run before them. The angle form selects the table throughout, so an index is
// meaningful only together with angleForm.
void mvkGasTAE::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  const int segmentSize = segment.getNennweite();
  load = gasSegment ? gasSegment->getAnschlussbelastung(3) : 0.0;
  const double v = gasSegmentVolumenstrom(segment);
  const bool angle = angleForm != 0;

  if (fixedSizeIndex == 0 && GasAbsperrAutomatisch())
    sizeIndex =
        GasAbsperrGroesseSuchen([angle](int i) { return GasTAETabelle(i, angle, false); }, segmentSize);
  else if (fixedSizeIndex != 0)
    sizeIndex = fixedSizeIndex;

  // The meter's own table row gives the size here, so the meter must already have its type. With
  // meterType 3 the row is G4 with DN 25, and the index is then searched for DN 25 in the table of
  // the current form, even if a fixed size was set.
  if (gkh) {
    if (const mvkGasZaehler* meter = GetZaehlerAmAnschluss(1, this)) {
      meterDevice = 1;
      nennweite = GasZaehlerTabelle(meter->meterType).dn;
      sizeIndex = GasTAEIndex(nennweite, angle);
    }
  }
  if (meterDevice) variantFlag = 0;

  const GasGroessenZeile row = GasTAETabelle(sizeIndex, angle, false);
  nennweite = row.dn;
  // Without a preset coefficient the table loss stands alone and the method ends here. It goes to
  // apparat2 for an automatic size and to apparat1 for a fixed one; the traced total adds both.
  if (presetZeta <= 1e-10) {
    if (row.luft > 0.0)
      (fixedSizeIndex == 0 ? calc.apparat2 : calc.apparat1) = GasTabellenVerlust(row, v, GasRelativeDichte());
    return;
  }
  double inner = 0.0;
  calc.zeta = presetZeta;
  calc.einzel = presetZeta * GasArmaturStaudruck(inner, nennweite, segmentSize, v, betriebsdruck,
                                                 gasSegmentStaudruck(segment));
}

void mvkGasTAE::traceLines() const {
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel);
  log.WriteLine("GS", "\ndpEinz: %.2fPa", calc.einzel);
}

void mvkGasTAE::setUpConnections() {
  gasSetUpConnections(*this, nennweite, variant);
  pipesOnly = gasNurRohre(*this, meterDevice != 0);
}

void mvkGasTAE::readOwnData(mvkDbXDataFiler& filer) {
  if (gasReadVariantAndMaterial(filer, variant, catalogue, chosenArticle) || filer.recordKind() != 2) return;
  // The present size serves as the default, so a failed read of the DN keeps it.
  int dn = GasTAENennweite(fixedSizeIndex, angleForm != 0), stored = 0;
  if (filer.readInt32(stored) == kFilerOk) dn = stored;
  filer.readDouble(presetZeta);
  if (filer.readInt32(stored) == kFilerOk) angleForm = stored;
  if (filer.readInt32(stored) == kFilerOk) gkh = stored;
  // The conversion waits until angleForm has been read, because the same DN is looked up in a
  // different table for each form. Done earlier, it would use the form from before the read.
  fixedSizeIndex = GasTAEIndex(dn, angleForm != 0);
}

void mvkGasTAE::writeOwnData(mvkDbXDataFiler& filer) {
  if (gasWriteVariantAndMaterial(filer, variant, catalogue, chosenArticle) || filer.recordKind() != 2) return;
  filer.writeInt32(GasTAENennweite(fixedSizeIndex, angleForm != 0));
  filer.writeDouble(presetZeta);
  filer.writeInt32(angleForm);
  filer.writeInt32(gkh);
}

bool mvkGasTAE::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "KBZ") {
    text = CStringFormat("%s %s %d %s", CtrString::translate("@Therm. Absperreinrichtung@TAE"),
                         CtrString::translate("@Nennweite@DN"), nennweite,
                         CtrString::translate(angleForm ? "@Eckform@E" : "@Durchgang@D"));
    return true;
  }
  if (tag != "DN" && gasCommonAttribute(*this, tag, nennweite, &calc, text)) return true;
  return mvkGasRechenBauteil::getAttributeValue(tag, text);
}

void mvkGasTAE::getAdditionalData(const std::string& catalogueText, std::vector<std::string>& handles,
                                  std::vector<std::string>& texts) {
  GasKatalogScope scope(catalogue, catalogueText);
  GasArtikelListen found;
  if (meterDevice) {
    gasZaehlerHaehneSuchen(*this, pipesOnly, catalogue, angleForm != 0, true, found);
  } else {
    // Devices meant for a meter are their own variants of either kind.
    const int variantCode = variantFlag == 0 ? (gkh ? 1 : 0) : (gkh ? 2 : 0);
    auto fits = [this, variantCode](CMatTableBody* table, uint32_t key) {
      // A row fits only if column 1 holds the code, column 0 the form and column 2 the DN. A cell
      // that cannot be read rules the row out.
      int form = 0, code = 0, dn = 0;
      return gasZelleInt(table, key, 1, code) && code == variantCode && gasZelleInt(table, key, 0, form) &&
             form == angleForm && gasZelleInt(table, key, 2, dn) && dn == nennweite;
    };
    gasKandidatenSuchen(*this, pipesOnly, catalogue, "ThermischeAbsperrEinrichtung", fits, found);
  }
  handles = std::move(found.artikel);
  texts = std::move(found.kurztexte);
}

std::string mvkGasTAE::getBeschreibung() const {
  return gasAbsperrBeschreibung(*this, *this, meterDevice != 0, angleForm != 0, true, nennweite,
                                betriebsdruck);
}

}  // namespace fuelnet
