#pragma once
// The load and save passes of the gas settings ("GAS_*" keys in the drawing) of a container, with its
// label and display settings, and the refresh of the drawing type.

namespace fuelnet {

class mvkGasNetContainer;

// The passes on the active container; true (also without one).
bool GasLoadSettings();
bool GasSaveSettings();
void GasUpdateZeichnungstyp();

// The same on a given container (its settings load and save call them).
void gasLoadSettings(mvkGasNetContainer& container);
void gasSaveSettings(mvkGasNetContainer& container);
void gasUpdateZeichnungstyp(mvkGasNetContainer& container);

}  // namespace fuelnet
