// Shared pieces of the in-line fittings: the segment's flow values and the shut-off devices'
// description.
#include "GasArmatur.h"

#include "GasNetzWege.h"
#include "GasZaehlerTabelle.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"

#include <vector>

namespace fuelnet {

double gasSegmentStaudruck(const mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  return gasSegment ? gasSegment->staudruck : 0.0;
}

double gasSegmentVolumenstrom(const mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  return gasSegment ? gasSegment->getVolumenstrom() : 0.0;
}

// The strings of kind 9 carry no marks of their own, so catalogue and article must be read in the
// order gasWriteVariantAndMaterial writes them. For another record kind nothing is read and the
// outputs stay as they are.
bool gasReadVariantAndMaterial(mvkDbXDataFiler& filer, int32_t& variant, std::string& catalogue,
                               std::string& article) {
  if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  } else if (filer.recordKind() == 9) {
    filer.readString(catalogue);
    filer.readString(article);
  } else {
    return false;
  }
  return true;
}

bool gasWriteVariantAndMaterial(mvkDbXDataFiler& filer, int32_t variant, const std::string& catalogue,
                                const std::string& article) {
  if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  } else if (filer.recordKind() == 9) {
    filer.writeString(catalogue);
    filer.writeString(article);
  } else {
    return false;
  }
  return true;
}

uint8_t gasNurRohre(const mvkNetBauteil& component, bool atMeter) {
  if (!atMeter) return GasAlleAnschluesseAnRohr(&component);
  const mvkNetBauteil* before = component.getNachbar(0);
  // A device at a meter with nothing before it counts as not connected to a pipe.
  return before && GasIstKlasse<mvkNetRohr>(*before);
}

std::string gasAbsperrBeschreibung(const mvkNetBauteil& component, const mvkNetBauteilGasExt& extension,
                                   bool meterCock, bool angleForm, bool tae, int nominalSize,
                                   double operatingPressure) {
  // The meter is looked up only for a device meant for one. If there is none, neither branch below
  // adds a size line, and the text goes on with the form.
  const mvkGasZaehler* meter = meterCock ? GetZaehlerAmAnschluss(1, &component) : nullptr;
  std::vector<std::string> lines;
  if (meter) {
    lines.push_back(CStringFormat(CtrString::translate("G %.1f m³/h, DN %d"),
                                  GasZaehlerNennwert(meter->meterType), nominalSize));
    if (tae) lines.emplace_back(CtrString::translate("mit TAE"));
  } else if (!meterCock) {
    lines.push_back(CStringFormat(CtrString::translate("DN %d"), nominalSize));
  }
  lines.emplace_back(CtrString::translate(angleForm ? "Eckform" : "Durchgangsform"));
  // The common text starts with the translated designation, and the replacement below relies on
  // that: it cuts exactly that many characters from the front. Another first line in
  // gasDescription, or a different translation key here, would garble the meter cock's text.
  std::string text = gasDescription(component, extension, lines, operatingPressure);
  if (meter) {
    // The meter cock's own name stands in place of the designation.
    const std::string designation = CtrString::translate(component.getTec().texts[4].c_str());
    text.replace(0, designation.size(),
                 std::string(CtrString::translate("Gaszählerhahn")) +
                     CtrString::translate(meter->onePipe ? " für Einrohrzähler" : " für Zweirohrzähler"));
  }
  return text;
}

}  // namespace fuelnet
