#pragma once
// What the in-line fittings of the gas network (cocks, gate valves, thermal shut-off devices, apparatus,
// appliance connections) share beside the common frame.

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

// Sets a component's material catalogue for the duration of a candidate search and restores it on
// every way out.
class GasKatalogFuerSuche {
 public:
  GasKatalogFuerSuche(std::string& catalogue, const std::string& given)
      : catalogue_(catalogue), saved_(catalogue) {
    catalogue = given;
  }
  ~GasKatalogFuerSuche() { catalogue_ = saved_; }
  GasKatalogFuerSuche(const GasKatalogFuerSuche&) = delete;
  GasKatalogFuerSuche& operator=(const GasKatalogFuerSuche&) = delete;

 private:
  std::string& catalogue_;
  std::string saved_;
};

// The article candidates of a material page: handle texts and their short texts.
struct GasKandidaten {
  std::vector<std::string>& handles;
  std::vector<std::string>& texts;
  void clear() {
    handles.clear();
    texts.clear();
  }
  // The article's handle text and short text (the set's short texts when it has none).
  void add(uint32_t article);
};

using GasKandidatFilter = std::function<bool(CMatTableBody* table, uint32_t key)>;
// The catalogue a component searches: its own, else the active container's.
std::string gasSuchKatalog(const std::string& catalogue);
// The table for a component: under its pipe system when that, the catalogue and the container's chosen
// catalogue agree and every neighbour is a pipe (pass 1), else the table of that name; null when none.
CMatTableBody* gasSystemTabelle(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                                const char* name);
// The table "<catalogue>\Gas.<name>" (pass 2); null when none.
CMatTableBody* gasKatalogGasTabelle(const std::string& catalogue, const char* name);
// Adds every key of the table the filter accepts, in pass 1 and, when that added none, in pass 2;
// nothing without pipe-system data. Whether any key was added.
bool gasKandidatenSuchen(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                         const char* name, const GasKandidatFilter& accept, GasKandidaten& out);
// The meter cocks of "GasZaehlerHaehne" that fit the meter at connection 1 (its G, one or two pipes,
// the form, whether a cock follows behind the meter); with thermal shut-off only those marked so.
void gasZaehlerHaehneSuchen(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                            bool angleForm, bool withTae, GasKandidaten& out);
// Cells of a table row (index 0); false when the key or column is missing.
bool gasZelleInt(CMatTableBody* table, uint32_t key, int column, int& value);
bool gasZelleReal(CMatTableBody* table, uint32_t key, int column, double& value);
bool gasZelleText(CMatTableBody* table, uint32_t key, int column, std::string& value);

}  // namespace fuelnet
