#pragma once
// The gas calculation settings of a network container: method, friction law, units shown, checks, the
// gas and the default pipe-series texts. A new record holds the common defaults and the presets of its
// method; the configuration dialog applies the presets again when the user changes the method.

#include <string>

namespace fuelnet {

enum GasVerfahren : int { kGasTrgi = 0, kGasTrf = 1, kGasAllgemein = 2, kGasOevgw = 3 };

class GasEinstellungen {
 public:
  // The defaults of the installation's region (method 3 in "OES", else 0).
  GasEinstellungen();
  explicit GasEinstellungen(const std::string& region);

  // Common defaults, the region's method, then its presets.
  void setDefaults(const std::string& region);
  // The presets of a method (an unknown method keeps the values); the method becomes the setting.
  void applyMethodPresets(int method);
  // Whether every value stored under a "GAS_*" calculation key is the same (the pipe-series texts are
  // not the dialog's).
  bool sameStoredValues(const GasEinstellungen& other) const;

  const std::string& getRohrDefaultStarr() const { return defaultStarr_; }
  void setRohrDefaultStarr(const std::string& text) { defaultStarr_ = text; }
  const std::string& getRohrDefaultFlexibel() const { return defaultFlexibel_; }
  void setRohrDefaultFlexibel(const std::string& text) { defaultFlexibel_ = text; }

  int verfahren = kGasTrgi;         // GAS_GASVERFAHREN
  int lambdaModell = 0;             // GAS_LAMBDAMODELL
  int einzelwiderstandAnzeige = 0;  // GAS_EINZELWIDERSTANDANZEIGE: 0 length, 1 zeta
  int druckverlustAnzeige = 0;      // GAS_DRUCKVERLUSTANZEIGE: 0 Pa, 1 mbar
  int leistungAnzeige = 0;          // GAS_LEISTUNGANZEIGE: 0 kW, 1 m³/h, 2 kg/h
  int recalcMat = 1;                // GAS_RECALCMAT
  int recalcEdit = 1;               // GAS_RECALCEDIT
  int gsAbgleich = 1;               // GAS_GSABGLEICH
  int wmaxPruefen = 1;              // GAS_WMAX
  double wmax = 6.0;                // GAS_USEWMAX, m/s
  double zulDruckverlust = 300.0;   // GAS_ZULDP, Pa
  double normDichte = 0.829;        // GAS_NORMDICHTE, kg/m³
  double normHeizwert = 8.819;      // GAS_NORMHEIZWERT, kWh/m³
  double viskositaet = 1.57e-5;     // GAS_VISKOSITAET, m²/s
  std::string fluidBezeichnung;     // GAS_FLUIDBEZEICHNUNG, translated
  double hoehenlage = 0.0;          // GAS_HOEHENLAGE, m
  int kinDruck = 0;                 // GAS_KINDRUCK
  int schwereDruck = 1;             // GAS_SCHWEREDRUCK

 private:
  std::string defaultStarr_;     // GAS_ROHR_DEFAULTSTARR
  std::string defaultFlexibel_;  // GAS_ROHR_DEFAULTFLEXIBEL
};

// The calculation settings as the desktop keeps them: nine ':'-joined fields (flow-monitor balancing,
// materials, edited values, velocity-limit switch, velocity limit, load unit, pressure-loss unit,
// single-resistance display, permitted pressure loss in Pa).
std::string gasDesktopText(const GasEinstellungen& settings);
// Reads such a text: the first eight fields always (a missing, empty or non-numeric one is 0; ','
// counts as decimal point), the ninth only when not empty. An empty text, or one that begins with a
// line end, gives the record of a new drawing (the default pipe series stay).
void gasDesktopTextLesen(GasEinstellungen& settings, const std::string& text);
// Whether two such texts hold the same values ("0,5" and "0.5" are one value).
bool gasDesktopTextGleich(const std::string& a, const std::string& b);

}  // namespace fuelnet
