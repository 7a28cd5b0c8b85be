#pragma once
// The table of fuel gases the configuration dialog picks a gas from: name, norm calorific value, norm
// density and kinematic viscosity per gas, kept in "Stoffwerte.fld" in the module's user standards.

#include <string>
#include <vector>

namespace fuelnet {

struct GasStoffwert {
  std::string name;
  double heizwert = 0.0;     // Hu, kWh/m³
  double dichte = 0.0;       // ρ, kg/m³
  double viskositaet = 0.0;  // ν, m²/s

  // A name and all three values above 0.
  bool vollstaendig() const;
};

// The seven built-in gases, names translated.
std::vector<GasStoffwert> gasStoffwerteStandard();

// "Stoffwerte.fld" in the user standards folder of the module.
std::string gasStoffwerteDatei();

// The records of the file's "Stoffwert" node, in file order. False (and no records) when the file
// cannot be loaded or has no such node; a damaged file is passed over without a message.
bool gasStoffwerteLesen(const std::string& path, std::vector<GasStoffwert>& records);

// The table to show: the file's records, or the built-in gases when the file gives none.
std::vector<GasStoffwert> gasStoffwerteLaden(const std::string& path);

// Writes the whole list (folder made when missing; the old file kept when writing fails).
bool gasStoffwerteSchreiben(const std::string& path, const std::vector<GasStoffwert>& records);

}  // namespace fuelnet
