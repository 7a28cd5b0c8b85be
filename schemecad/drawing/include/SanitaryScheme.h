#pragma once
// The drinking-water and waste-water scheme drawing (net type 0): the check, the start and reset of its
// drawing state, and the pipework of the risers.

#include "SchemaData.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

class CStrangSchema;

// The drinking-water drawing state: the house connection and the water heater of each riser (at most
// one entry per riser, filled by the check) and the 45-degree step of the waste-water branches.
struct SanitaryDrawState {
  std::vector<SchemaData::tSymbolPos> houseConnections;
  std::vector<SchemaData::tSymbolPos> waterHeaters;
  double step45 = 100.0;
};
SanitaryDrawState& sanitaryDrawState();

// True when the scheme may be drawn; else the message and the offending symbol's position.
bool CheckSanitaryScheme(std::string& message, SchemaData::tSymbolPos& position);
void InitSanitaryDrawing(CStrangSchema* scheme);
void ResetSanitaryDrawState();
void DrawSanitaryScheme();

// The ceiling underside of the storey less 350 u (suspended ceiling 300) or 300 u.
double GetDistributionLevel(int storey);
// Where the circulation joins the hot line of its riser (from y1 up to y2; the hot distribution at yW):
// the storeys decide which joins are wanted, the line's length how far from its ends they stand.
struct CirculationJoins {
  int lowestHot = -1;
  int highestHot = -1;
  int heaterStorey = 0;
  bool valveInLowestStorey = false;
  bool anyControlValve = false;
  bool lower = false, upper = false;
  double lowerY = 0, upperY = 0;
};
void GetCirculationJoins(double y1, double y2, double yW, CirculationJoins& joins);
// The height of the waste-water collector ("SewerConnPos" 0 below the base, 1 at the distribution, else 0).
double GetSewerCollectorLevel();
// The drawn risers that one house connection feeds, as a range of riser indices.
void GetHouseConnectionGroup(int riser, int& first, int& last);
int FindWaterHeaterEntry(int riser);
int FindHouseConnectionEntry(int riser);

// The waste-water collector along the feet of the waste-water risers, with "S_98" at its start.
void DrawSewerCollector();

// The pipe records of drawn lines ("MVK_TW_…" for drinking water, "MARVEK"/"MARVEK_12056" for waste
// water); their applications are registered at the start of each drawing.
void RegisterSanitaryRecordApps();
void SetPipeLength(double length, cad::ObjectId lineId);
void WriteSewerPipeData(double length, cad::ObjectId lineId);
void SetSectionLength(int medium, double length, cad::ObjectId lineId);
void WriteSanitarySectionRecords(const SchemaData::tSection& section);
void WriteSewerSectionRecords(const SchemaData::tSection& section);
// The "MVK_TW_BT" record of an entity pointing at another by handle.
void WriteLinkRecord(cad::ObjectId entityId, cad::ObjectId linkedId);

// The drawing of one pipe slot of a riser: its x, connection offset and the height range its line
// spans (empty while low > high).
struct SanitarySlotRun {
  int riser = 0;
  int medium = 0;
  cad::ObjectId layer;
  double x = 0;
  double a = 0;
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  void Take(double y) {
    low = std::min(low, y);
    high = std::max(high, y);
  }
  bool HasRange() const { return low <= high; }
};

// The riser-wide values of one drawn riser.
struct SanitaryRiserRun {
  int heaterStorey = 0;
  bool hasHeater = false;
  int houseConnection = -1;  // the group's entry, when it sits on this riser
  bool ventSet = false;
  double ventLevel = 0;
  int lowestHot = -1;
  int highestHot = -1;
  bool anyControlValve = false;
};

// The connection of one side of a storey cell to the pipe slot's riser line at the row height y.
void ConnectSanitarySide(CStrangSchema& scheme, SchemaData::tStrang& cell, int storey, int side, double y,
                         SanitarySlotRun& run, SanitaryRiserRun& riser, int topStorey);

// One row of a symbol group from p (the row's start index on the side for a branch row, else -1; mode 4
// splits the group at index); returns the first line drawn from p.
cad::ObjectId ConnectSymbolGroup(SchemaData::tStrangSide& side, const CArrayEx<SchemaData::tSymbolRef>& group,
                                 int index, int mode, cad::Point3d& p, const SanitarySlotRun& slot,
                                 bool looped, bool loopConnection, bool controlValve);
// Valves set into a line at a point (the piece behind them to secondPart); false when not inserted.
bool InsertStoreyCircValve(cad::ObjectId& id, SchemaData::tSymbol& symbol, const cad::Point3d& point,
                           int medium, cad::ObjectId line, cad::ObjectId& secondPart);
bool InsertFreeFlowValve(cad::ObjectId& id, SchemaData::tSymbol& symbol, const cad::Point3d& point,
                         int medium, cad::ObjectId line, cad::ObjectId& secondPart);
cad::ObjectId InsertScaledSymbol(cad::ObjectId& id, const cad::Point3d& point, double rotation, int medium,
                                 const std::string& blockName, double factor);
// The routine of the symbols drawn at half the enlarged scale ("S_28").
void InsertSymbolHalfScale(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
// The planned lengths of the side's symbols after `from` up to `to` (Section0, limits merged); true
// when the sum carries data.
bool SumSectionRange(const SchemaData::tStrangSide& side, int from, int to, SchemaData::tSection& out);
// The run before a group's entry: from the previous entry (or the row's start index) to the entry.
bool SumSectionBeforeSlot(const SchemaData::tStrangSide& side, const CArrayEx<SchemaData::tSymbolRef>& group,
                          int start, int entry, SchemaData::tSection& out);
// The outlets of the side's connection-type symbol at the height level, by its connection kind.
void ConnectManifoldOutlets(SchemaData::tStrangSide& side, const SanitarySlotRun& slot, double level,
                            bool controlValve);
// The hot-water lines from the side's decentral heater to its consumers.
void ConnectHeaterOutlets(SchemaData::tStrangSide& side, const SanitarySlotRun& hotSlot, double level);
// The planned length of a line just drawn between two symbols of the side; false when the line cannot be
// read or nothing on the way carries data.
bool SumChainSection(SchemaData::tSection& out, const SchemaData::tStrangSide& side, int from, int to,
                     cad::ObjectId line, double level);

// Enters the drinking-water drawing for net type 0 (the module's start).
void RegisterSanitaryDrawing();

// The plant symbols (water heater, type 10; house connection, type 13), drawn from composed blocks and
// exploded into their connection record; the symbol routines of these types.
void DrawHouseConnection(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void DrawWaterHeater(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
// Leads the house connection's cold stub to the riser line at riserX (or to a water heater behind it on
// the same side); true when it ends on the riser line, whose range then takes y.
bool LeadHouseConnectionToRiser(const SchemaData::tSymbolPos& house, double riserX, double& y);
// The nearest riser of the group, leftwards then rightwards, whose pipe slot has a link towards the
// position (or a riser line); -1 for none.
int FindLinkedRiser(const SchemaData::tSymbolPos& position, int first, int last, int slot);
// The finishing passes behind the risers: the water heaters joined to the distribution lines, dead
// distribution stubs removed, the riser valves, and links that pass a riser without its medium joined.
void ConnectWaterHeaters();
void PruneDistributionStubs();
void DrawSanitaryRiserValves();
void JoinPassThroughSegments();
// Where the links of a medium pass a riser of the group (in drawing order) without a line of its own: one
// line when their sections join, else a reducer "H_426" between them (heating and drinking water).
void JoinPassingLinks(const std::vector<int>& group,
                      const std::function<int(int slot, const SchemaData::tMediumLine& line)>& mediumOf);
