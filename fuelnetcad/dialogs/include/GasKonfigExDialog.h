#pragma once
// The gas module's configuration dialog: the calculation settings of one network (gas kind, flow
// unit, pressure, density, calorific value, viscosity, velocity limit, method) on an expanding
// dialog, with the gas properties table behind it.

namespace ui {
class CWnd;
}

namespace fuelnet {

class mvkGasNetContainer;

// Runs the dialog on the container's settings; 1 = OK (settings taken over), 0 = cancelled.
int runGasKonfigDialog(mvkGasNetContainer& container, ui::CWnd* parent);

}  // namespace fuelnet
