#pragma once
// Size tables of the gas shut-off devices (cock, gate valve, thermal shut-off device): per size index
// the air flow at a reference loss and the nominal size. Index 0 is automatic sizing (0, 0, DN 0); an
// index outside the table gives the end mark (-1, -1, DN -1), where every look-up loop stops.

#include <functional>

namespace fuelnet {

struct GasGroessenZeile {
  double luft = 0.0;      // m³/h of air at the reference loss
  double referenz = 0.0;  // Pa
  int dn = 0;             // mm
};

GasGroessenZeile GasHahnTabelle(int index, bool angleForm);
GasGroessenZeile GasSchieberTabelle(int index);
// With the meter-cock flag every index of the table gives the gas socket's row (2.2 m³/h at 100 Pa, DN 15).
GasGroessenZeile GasTAETabelle(int index, bool angleForm, bool meterCock);

int GasHahnNennweite(int index, bool angleForm);
int GasSchieberNennweite(int index);
int GasTAENennweite(int index, bool angleForm);
// The first index whose DN equals the given one; the last index of the table when none does.
int GasHahnIndex(int dn, bool angleForm);
int GasSchieberIndex(int dn);
int GasTAEIndex(int dn, bool angleForm);

// The loss of the row's point carried over to the flow V (m³/h) of a gas of relative density d:
// B · d · (V / A)²; 0 for a row without air flow.
double GasTabellenVerlust(const GasGroessenZeile& row, double volumeFlow, double relativeDensity);

// The index automatic sizing takes: the first row whose DN reaches the segment's (the last row when none
// does); 0 (a segment without size) becomes 3.
int GasAbsperrGroesseSuchen(const std::function<GasGroessenZeile(int)>& row, int segmentSize);
// Whether the devices size themselves: the active container's fixed-flow mode is 0 or 2.
bool GasAbsperrAutomatisch();
// The dynamic pressure (Pa) in the device: that of the flow (m³/h) in the inner diameter d (m) at the
// operating density. A device without a diameter of its own but of another size than the segment takes
// its size's (d is set to it); otherwise the segment's dynamic pressure.
double GasArmaturStaudruck(double& d, int dn, int segmentSize, double volumeFlow, double pressure,
                           double segmentStaudruck);

}  // namespace fuelnet
