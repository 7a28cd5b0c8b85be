#pragma once
// The gas calculation of the current installation: its own steps (usable pipe sizes, method switches,
// the supply pressure asked at the network start, the pre-calculation hints), the material update and
// the pipe-data refresh of every component.

class mvkNetContainer;

namespace fuelnet {

// Calculates the current installation: checks, preparation, start sizes, dimensioning, flow-monitor
// balancing and the result checks; false without installation, after a pre-check error, without start
// sizes or when a check failed.
bool GasBerechnung();
// Marks the sizes of every series usable except those "GAS_DEAKTIVIERTE_ROHRE" lists; false without
// pipe tables.
bool GasRohrgroessenMarkieren();
// "GAS_SCHWEREDRUCK" and "GAS_KINDRUCK" by the method (the general method keeps both).
void GasVerfahrenSchalterSetzen();
// Opens the dialog of a house entry or inlet at the network start whose supply pressure is 0.
void GasNetzanfangDruckAbfragen();
// The hint of a scheme capture whose network spans more than 2 m in z.
void GasAusdehnungPruefen();
// Under ÖVGW the hint (once) when a component's pipe series has no resistance-table key.
void GasOevgwZuordnungPruefen();
// The pre-calculation checks: 1 when the construction or ring-main checks found an error, else 0.
int GasVorpruefung();
// Determines the materials of the current installation's components, each once.
void GasMaterialermittlung();
// Refreshes the pipe data of every component of the active container; stops at the first series
// that cannot be found.
void GasRohrleitungsdatenAktualisieren();
// Every component with the gas extension takes its pipe series' data; at the first series that cannot
// be found the wait message goes, "Es wurde kein Rohrmaterial gewählt!" is shown and the answer is false.
bool GasBauteilRohrdatenSetzen(mvkNetContainer& container, bool showProgress);

}  // namespace fuelnet
