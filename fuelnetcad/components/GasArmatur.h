#pragma once
// What the in-line fittings of the gas network (cocks, gate valves, thermal shut-off devices, apparatus,
// appliance connections) share beside the common frame.

#include "GasArtikelSuche.h"
#include "GasNetBauteil.h"
#include "XDataFiler.h"
#include "mvkNetBauteilGasExt.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMatTableBody;

namespace fuelnet {

// The dynamic pressure (Pa) of the segment; 0 for a segment that is no gas segment.
double gasSegmentStaudruck(const mvkNetTeilstrecke& segment);
// The segment's volume flow in m³/h; 0 for a segment that is no gas segment.
double gasSegmentVolumenstrom(const mvkNetTeilstrecke& segment);
// The description of a shut-off device: at its meter (connection 1) "Gaszählerhahn" for a one- or
// two-pipe meter with the meter's G and the size (and "mit TAE" for a thermal shut-off device), a device
// meant for a meter without one only its designation, any other its size; then its form and the common
// lines.
std::string gasAbsperrBeschreibung(const mvkNetBauteil& component, const mvkNetBauteilGasExt& extension,
                                   bool meterCock, bool angleForm, bool tae, int nominalSize,
                                   double operatingPressure);

// Record kind 8 holds the connection variant, kind 9 the material catalogue and the chosen article;
// false for other record kinds.
bool gasReadVariantAndMaterial(mvkDbXDataFiler& filer, int32_t& variant, std::string& catalogue,
                               std::string& article);
bool gasWriteVariantAndMaterial(mvkDbXDataFiler& filer, int32_t variant, const std::string& catalogue,
                                const std::string& article);
// Whether every neighbour is a pipe; at a meter only the side before it counts.
uint8_t gasNurRohre(const mvkNetBauteil& component, bool atMeter);

using GasKandidatFilter = std::function<bool(CMatTableBody* table, uint32_t key)>;
// The catalogue a component searches: its own, else the active container's.
std::string gasSuchKatalog(const std::string& catalogue);
// The keys of the table the filter accepts, in the two passes of a candidate search (under the pipe
// system only when every neighbour is a pipe).
void gasKandidatenSuchen(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                         const char* name, const GasKandidatFilter& accept, GasArtikelListen& found);
// The meter cocks of "GasZaehlerHaehne" that fit the meter at connection 1 (its G, one or two pipes,
// the form, whether a cock follows behind the meter); with thermal shut-off only those marked so.
void gasZaehlerHaehneSuchen(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                            bool angleForm, bool withTae, GasArtikelListen& found);
// Cells of a table row (index 0); false when the key or column is missing.
bool gasZelleInt(CMatTableBody* table, uint32_t key, int column, int& value);
bool gasZelleReal(CMatTableBody* table, uint32_t key, int column, double& value);
bool gasZelleText(CMatTableBody* table, uint32_t key, int column, std::string& value);

}  // namespace fuelnet
