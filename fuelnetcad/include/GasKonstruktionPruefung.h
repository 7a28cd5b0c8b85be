#pragma once
// Construction and rule checks of the current gas installation: appliances and flow-path ends, ring
// mains, flow-monitor and meter placement (TRGI), thermal shut-off devices, short pipe pieces and
// pressure regulators per flow path. Each reports every finding to the installation's messages.

namespace fuelnet {

class mvkNetBauteil;

// False when a flow path ends at an outlet or an appliance exceeds its maximum load.
bool GasVerbraucherPruefen();
// 1 when a ring main carries a regulator, flow monitor, thermal shut-off device, meter, inlet or outlet.
int GasRingleitungPruefen();
// False when a flow monitor is missing, too far from its house entry or regulator, or repeats the size
// of one upstream (TRGI).
bool GasGSPlatzierungPruefen();
// False when an appliance has no thermal shut-off device in front of it.
bool GasTAEPruefen();
// The thermal shut-off device in front of an ordinary appliance takes the meter-cock variant.
void GasTAEVorgabeSetzen();
// 1 when a flow path holds more than one regulator or an appliance is fed before the regulator.
int GasKonstruktionPruefen();

// The nominal flow (m³/h) of a flow monitor or of a regulator's built-in monitor; 0 for anything else.
double GasGSNennvolumenstrom(const mvkNetBauteil* component);

}  // namespace fuelnet
