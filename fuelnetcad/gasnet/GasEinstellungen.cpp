// The gas settings record: the common defaults and the presets of the four calculation methods.
#include "GasEinstellungen.h"

#include "CadHelpers.h"
#include "CtrString.h"
#include "Localizer.h"

namespace fuelnet {

namespace {

// One row of the preset table. The rows are initialised by position, so a new member needs a value
// at the same place in every row.
struct GasMethodPreset {
  int lambdaModell;
  int einzelwiderstandAnzeige;
  int druckverlustAnzeige;
  int leistungAnzeige;
  int gsAbgleich;
  int kinDruck;
  int schwereDruck;
  double zulDruckverlust;
  double hoehenlage;
  double normDichte;
  double normHeizwert;
  double viskositaet;
  const char* fluid;
};

// TRGI, TRF, the general method and ÖVGW G11, in method order.
constexpr GasMethodPreset kGasMethodPresets[] = {
    {0, 0, 0, 0, 1, 0, 1, 300.0, 0.0, 0.829, 8.819, 1.57e-5, "Erdgas"},
    {1, 0, 0, 2, 0, 0, 1, 250.0, 0.0, 2.011, 25.866, 4.4e-6, "Propan"},
    {1, 0, 0, 0, 0, 1, 1, 300.0, 0.0, 0.829, 8.819, 1.57e-5, "Erdgas L"},
    {2, 1, 0, 1, 0, 1, 1, 200.0, 0.0, 0.783, 11.2, 1.57e-5, "Erdgas"},
};

}  // namespace

GasEinstellungen::GasEinstellungen() : GasEinstellungen(CLocalizer::instance().GetMyRegionsToken()) {}

GasEinstellungen::GasEinstellungen(const std::string& region) {
  setDefaults(region);
}

// Sets the common values first and the method's presets last, so the preset wins where both set a
// field, as with hoehenlage and schwereDruck. The region "OES" selects kGasOevgw, any other text
// kGasTrgi. The default pipe series are not touched.
void GasEinstellungen::setDefaults(const std::string& region) {
  druckverlustAnzeige = 0;
  recalcMat = 1;
  recalcEdit = 1;
  wmaxPruefen = 1;
  wmax = 6.0;
  hoehenlage = 0.0;
  schwereDruck = 1;
  applyMethodPresets(region == "OES" ? kGasOevgw : kGasTrgi);
}

// The method number is the index into the table, so the rows must stay in the order of the method
// constants. A number outside the range changes nothing, not even verfahren. Values the user had
// set for the preset fields are overwritten.
void GasEinstellungen::applyMethodPresets(int method) {
  if (method < kGasTrgi || method > kGasOevgw) return;
  const GasMethodPreset& p = kGasMethodPresets[method];
  verfahren = method;
  lambdaModell = p.lambdaModell;
  einzelwiderstandAnzeige = p.einzelwiderstandAnzeige;
  druckverlustAnzeige = p.druckverlustAnzeige;
  leistungAnzeige = p.leistungAnzeige;
  gsAbgleich = p.gsAbgleich;
  kinDruck = p.kinDruck;
  schwereDruck = p.schwereDruck;
  zulDruckverlust = p.zulDruckverlust;
  hoehenlage = p.hoehenlage;
  normDichte = p.normDichte;
  normHeizwert = p.normHeizwert;
  viskositaet = p.viskositaet;
  // The fluid name is stored already translated, so it depends on the language in use when the
  // presets are applied.
  fluidBezeichnung = CtrString::translate(p.fluid);
}

// Compares the reals exactly, without a tolerance. The default pipe series are not part of it.
// GasKonfigSicherung::accept uses the answer to decide whether a calculated result may stand, so a
// new setting that affects the calculation must be added here too.
bool GasEinstellungen::sameStoredValues(const GasEinstellungen& o) const {
  return verfahren == o.verfahren && lambdaModell == o.lambdaModell &&
         einzelwiderstandAnzeige == o.einzelwiderstandAnzeige &&
         druckverlustAnzeige == o.druckverlustAnzeige && leistungAnzeige == o.leistungAnzeige &&
         recalcMat == o.recalcMat && recalcEdit == o.recalcEdit && gsAbgleich == o.gsAbgleich &&
         wmaxPruefen == o.wmaxPruefen && wmax == o.wmax && zulDruckverlust == o.zulDruckverlust &&
         normDichte == o.normDichte && normHeizwert == o.normHeizwert && viskositaet == o.viskositaet &&
         fluidBezeichnung == o.fluidBezeichnung && hoehenlage == o.hoehenlage && kinDruck == o.kinDruck &&
         schwereDruck == o.schwereDruck;
}

namespace {

// The fields of the desktop's text in order; the reals are fields 4 and 8.
constexpr size_t kGasDesktopFields = 9;
// Tells gasDesktopTextGleich how to compare a field; it has to follow the field order written by
// gasDesktopText.
bool gasDesktopFieldIsReal(size_t index) {
  return index == 4 || index == 8;
}

}  // namespace

// Writes nine fields parted by colons, with none after the last. The TRGI defaults give the fields
// 1, 1, 1, 1, 6, 0, 0, 0 and 300. gasDesktopTextLesen reads by position, so both must change
// together.
std::string gasDesktopText(const GasEinstellungen& s) {
  std::string text;
  for (int value : {s.gsAbgleich, s.recalcMat, s.recalcEdit, s.wmaxPruefen})
    text += std::to_string(value) + ":";
  text += desktopRealText(s.wmax) + ":";
  for (int value : {s.leistungAnzeige, s.druckverlustAnzeige, s.einzelwiderstandAnzeige})
    text += std::to_string(value) + ":";
  return text + desktopRealText(s.zulDruckverlust);
}

// Takes over the fields by position; method, gas properties and height position are not in the
// text and keep their values. A text that is empty or starts with a line break asks for the
// defaults instead.
void gasDesktopTextLesen(GasEinstellungen& s, const std::string& text) {
  if (text.empty() || text[0] == '\n' || text[0] == '\r') {
    // The assignment below replaces the whole record, and the pipe series are no part of the
    // desktop's defaults, so they are carried across it.
    const std::string rigid = s.getRohrDefaultStarr(), flexible = s.getRohrDefaultFlexibel();
    s = GasEinstellungen();
    s.setRohrDefaultStarr(rigid);
    s.setRohrDefaultFlexibel(flexible);
    return;
  }
  const std::vector<std::string> fields = splitDesktopFields(text);
  s.gsAbgleich = desktopFieldInt(fields, 0);
  s.recalcMat = desktopFieldInt(fields, 1);
  s.recalcEdit = desktopFieldInt(fields, 2);
  s.wmaxPruefen = desktopFieldInt(fields, 3);
  s.wmax = desktopFieldReal(fields, 4);
  s.leistungAnzeige = desktopFieldInt(fields, 5);
  s.druckverlustAnzeige = desktopFieldInt(fields, 6);
  s.einzelwiderstandAnzeige = desktopFieldInt(fields, 7);
  // A shorter text or an empty last field keeps the present permitted pressure loss instead of
  // setting it to a parsed blank.
  if (fields.size() > 8 && !fields[8].empty()) s.zulDruckverlust = desktopFieldReal(fields, 8);
}

// Compares the parsed values, not the characters, so two spellings of the same number are equal.
// Fields after the ninth are ignored.
bool gasDesktopTextGleich(const std::string& a, const std::string& b) {
  const std::vector<std::string> first = splitDesktopFields(a), second = splitDesktopFields(b);
  for (size_t i = 0; i < kGasDesktopFields; ++i) {
    const bool same = gasDesktopFieldIsReal(i) ? desktopFieldReal(first, i) == desktopFieldReal(second, i)
                                               : desktopFieldInt(first, i) == desktopFieldInt(second, i);
    if (!same) return false;
  }
  return true;
}

}  // namespace fuelnet
