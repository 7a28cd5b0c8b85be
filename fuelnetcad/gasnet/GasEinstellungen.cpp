// The gas settings record: the common defaults and the presets of the four calculation methods.
#include "GasEinstellungen.h"

#include "CtrString.h"
#include "Localizer.h"

namespace fuelnet {

namespace {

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
  fluidBezeichnung = CtrString::translate(p.fluid);
}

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

}  // namespace fuelnet
