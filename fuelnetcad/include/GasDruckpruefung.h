#pragma once
// Pressure stages of the current gas installation and the pressure checks of its results.

namespace fuelnet {

// Gives every segment the inlet pressure of its stage (supply pressure, then each regulator's outlet
// pressure) and checks the preset pressures and the pressure at the appliances; false after an error.
bool GasDruckstufenSetzen();
// Checks connection pressures, losses, pipes before the regulator, velocities, meters, flow monitors
// and the volume change the allowed loss causes; false after an error.
bool GasDruckpruefung();

}  // namespace fuelnet
