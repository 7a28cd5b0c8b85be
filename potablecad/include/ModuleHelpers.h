#pragma once
// Small helpers of the drinking-water module: pressure units and formats, texts of media, line types
// and building types, the split of master-data lines, and the check of the drawing's data version.

#include <cstdint>
#include <string>
#include <vector>

class PipeContents;
class mvkNetBauteil;
class mvkNetTeilstrecke;
namespace pt {
class CPipeSeries;
}

// Pressure units: 0 "Pa", 1 "mbar", 2 "bar", 3 "mm WS", 4 "kPa", 5 "hPa". A negative unit is the
// configured one ("TW_DRUCKEINHEIT"); a unit outside the table gives an empty text or format.
std::string getPressureUnitText(int unit);
// A printf format for a pressure: negative decimals give the unit's default decimals.
std::string getPressureFormat(int decimals, int unit);

// Translated "Kaltwasser" (1), "Warmwasser" (2), "Mischwasser" (3), "Zirkulation" (8); else "-".
std::string getMediumName(uint16_t medium);
// The translated line-type text of a medium code under the configured method; empty for other codes
// and for method 2.
std::string getLineTypeKey(uint16_t medium);
// The translated building-type name; "Gebäudevoreinstellung" outside the list.
std::string getBuildingTypeText(int index);

// Key: the text before the first blank; rest: the text after it without trailing white space. With no
// blank, or a blank first, the whole text is the key and rest stays as it was.
void SplitAtFirstBlank(const std::string& text, std::string& key, std::string& rest);

// The two article handles of a connection key in the table "Anschluesse" of the manufacturer's record
// (columns 0 and 1; a missing one takes the other); true when there is one. The record of the
// configured catalogue is current again afterwards.
bool getConnectionArticles(const std::string& manufacturerId, const std::string& connectionKey,
                           uint32_t& first, uint32_t& second);

// The layer-part abbreviations of the working drawing, each followed by ';' (a part the drawing lacks
// is left out): the trades "H", "S", "G"; the components "ZEICHNEN" (drawing) or "SYMBOLE" (unless the
// drawing part is skipped), then the symbol parts of the trade combinations.
void getLayerPartLists(std::string& trades, std::string& components, bool skipDrawingPart, bool drawing);
// The existing layers of the module's medium group for a line kind (1 cold, 2 warm, 3 mixed water,
// 4 circulation, 5 ring main; 0 the layers without medium or of any medium), ';'-separated.
std::string getTradeLayerNames(int lineKind);
inline std::string getTradeLayerName(int lineKind) {
  return getTradeLayerNames(lineKind);
}

// The height of a component in metres above the start of its flow path (kept in the component once
// found in a captured network); without one, its height in the drawing.
float getComponentHeight(mvkNetBauteil* component);
inline float getGeodeticHeight(mvkNetBauteil* component) {
  return getComponentHeight(component);
}
// Whether the component keeps its height.
bool hasHeight(const mvkNetBauteil* component);

// Appends the draw-off points of the drawing capture whose usage-unit number is above 0 and equals the
// one given (any when it is negative), in capture order, sorted by number when asked; the number of
// entries.
int collectDrawOffPoints(std::vector<mvkNetBauteil*>& components, bool sort, int usageUnit);
// Appends the components of the drawing capture that are marked as sampling valves ("#PBV" not 0 in
// the master data of a fitting, shut-off valve or backflow preventer), in capture order, sorted by
// number when asked; the number of entries.
int collectMarkedBauteile(std::vector<mvkNetBauteil*>& components, bool sort);
// Ascending by component number; equal numbers keep their order.
void sortByNumber(std::vector<mvkNetBauteil*>& components);

// Makes the series "TW_DEFAULTSTARR" and "TW_DEFAULTFLEX" name (their fourth '#'-field) the module's
// default rigid and flexible series, when its pipe tables are open and know them.
void applyDefaultPipeSeries();

// Checks the drawing's "VERSION_1988" before a calculation: false when the user declines to go on with
// a drawing of an older version.
bool checkDataVersion();

// Per distinct pipe series of the segments' first pipes, in the order met: its display name, and where
// its loss coefficients come from ("Widerstandsbeiwerte: Von Hersteller" when manufacturer coefficients
// are on and the series' tables load, else the text of its reference table); with roughness, also
// each series' wall roughness in mm as its table gives it.
void getZetaSourceText(std::vector<std::string>& seriesNames, std::vector<std::string>& sourceTexts,
                       std::vector<double>* roughness = nullptr);
// The same for a walk over the segments that reads them anyway: add each segment in the network's order
// (up to the first empty entry), then ask the texts.
class ZetaSeriesMet {
 public:
  void add(const mvkNetTeilstrecke& segment);
  void texts(std::vector<std::string>& seriesNames, std::vector<std::string>& sourceTexts,
             std::vector<double>* roughness = nullptr) const;

 private:
  struct Series {
    const pt::CPipeSeries* table;
    std::string zetaTable;
  };
  std::vector<Series> met_;
};
// Length, flow area, size and series of every segment of the network and of its circulation
// installations' own segments, summed in the accumulator (reset first, closed at the end).
void collectPipeContents(PipeContents& contents);

// A string resource of the module; empty when it is missing.
std::string moduleResourceText(unsigned id);
