#pragma once
// Hydraulic and sizing operations on the current installation of the active gas container: the
// capture check, done marks, start sizes, the critical flow path, the sizing of a flow path and its
// size steps, the velocity test, the section up to each pressure regulator, and the loss of a
// branching fitting towards a following segment.

#include "GasNetBauteil.h"

#include <vector>

namespace fuelnet {

class mvkGasTeilstrecke;
class mvkGasFliessweg;
class mvkNetAnlage;
class GasEinstellungen;

// The active container's current installation; null without one.
mvkNetAnlage* GasAktuelleAnlage();
// The first component of the first segment of the first flow path when it is a network start.
mvkNetBauteil* GasNetzanfang(const mvkNetAnlage& installation);
// Whether a flow path of the installation has two ways.
bool GasAnlageHatRing(const mvkNetAnlage& installation);
// The active gas container's settings; a TRGI record without one.
const GasEinstellungen& GasAktiveEinstellungen();
// True when the network was captured completely (calculation state 6 or more); else error M1 in the
// module's list.
bool GasErfassungVollstaendig();
void GasFliesswegMarkenLoeschen();
void GasFliesswegeBerechnen();
int GasAnzahlWege();
bool GasAlleDimensionenFest();
bool GasStartdimensionenSetzen();
// The flow path and way with the smallest available gradient below r (Pa/m); flowPath stays as it
// was when every flow path is done.
void GasKritischerFliessweg(mvkGasFliessweg*& flowPath, int& way, double& r);
// The same with what the sizing run's earlier searches found (null: every unsized path computed).
class GasSuchstand;
void GasKritischerFliessweg(mvkGasFliessweg*& flowPath, int& way, double& r, GasSuchstand* stand);
void GasFliesswegDimensionieren(mvkGasFliessweg* flowPath, double r);
// One size step on the selected way: the most downstream segment smaller than its upstream neighbour.
bool GasNennweiteErhoehen(mvkGasFliessweg* flowPath);
bool GasBemesseneNennweiteErhoehen(mvkGasFliessweg* flowPath);
bool GasGeschwindigkeitEingehalten(const mvkGasFliessweg* flowPath);
// Sizes the sections from the network start to each pressure regulator within the pressure available.
void GasReglerstreckeDimensionieren();

// The loss in Pa of the tee or cross ending the segment towards the following segment; 0 when the
// segment ends otherwise.
double GasAbzweigVerlust(const mvkGasTeilstrecke* segment, const mvkGasTeilstrecke* next);
// A fitting's own loss at its first connection whose neighbour lies on the segment and whose index
// has a result; 0 when there is none.
double GasAnschlussDruckverlust(const mvkNetBauteil& fitting, const std::vector<branchDp>& results,
                                const mvkNetTeilstrecke* segment);

}  // namespace fuelnet
