#pragma once
// The heating scheme drawing (net type 1): the check of its plant, the circuit groups, the risers with
// their symbol chains, the main manifold or the direct generator connection, the riser valves.

#include "SchemaData.h"

#include <string>
#include <utility>
#include <vector>

class CStrangSchema;

// The plant of the heating drawing, filled by the check and emptied before every drawing.
struct HeatingDrawState {
  std::vector<SchemaData::tSymbolPos> generators;  // boiler plants (30) and gas boilers (50)
  std::vector<SchemaData::tSymbolPos> tanks;       // hot-water tanks (35)
  std::vector<std::pair<int, int>> groups;         // circuit groups: first and last drawn riser
  int direction = 1;                               // the main manifold grows towards +1 or -1
  double stepFirst = 800, stepGroup = 500, stepReturn = 200;
};
HeatingDrawState& heatingDrawState();

// 1 when the scheme may be drawn; 0 with the message and, where one symbol breaks the rule, its position.
int CheckHeatingScheme(std::string& message, SchemaData::tSymbolPos& position);
// Stores the connection-set names in the drawing and empties the plant lists.
void ResetHeatingDrawState();
bool NeedsMainManifold();
// True when the plant side is drawn as a main manifold; builds the circuit groups and the direction.
bool PrepareMainManifold();
// The first and last drawn riser fed by the same heat generator; std::invalid_argument for a riser of
// no group.
void GetRiserGroupRange(int riser, int& first, int& last);
// The symbol at a plant position; null when the position names none.
SchemaData::tSymbol* HeatingSymbolAt(const SchemaData::tSymbolPos& position);

// The radiators' connection-set names, one list per module run, stored in the drawing as
// "HERSTELLER_ANBINDESYSTEME" ('|' between names).
std::vector<std::string>& connectionSetNames();
int ConnectionSetNameIndex(const std::string& name);
void LoadConnectionSetNames(bool force);
void SaveConnectionSetNames();

// The record a linked pair of valve halves carries (40 bytes): temperatures in kelvin, 0.3, 0, 0.
struct StrangGroupRecord {
  double supplyKelvin = 0;
  double returnKelvin = 0;
  double factor = 0.3;
  double reserved = 0;
  int32_t flag = 0;
  int32_t pad = 0;
};
static_assert(sizeof(StrangGroupRecord) == 40);
// Writes to each block the other's handle and the record; joins their first connection points by a line
// on the drawing layer of "OB". False when a block cannot be opened for write.
bool LinkComponentPair(cad::ObjectId a, cad::ObjectId b, const StrangGroupRecord& record);
void LinkMixingValves(const std::vector<cad::ObjectId>& supply, const std::vector<cad::ObjectId>& ret,
                      const std::vector<StrangGroupRecord>& records);

// The planned length of a consumer's connection from a connection-type symbol: the planned lengths of
// the manifold's pipe behind the outlet and the consumer's two pipes, each measured on the drawn line
// (metres) where it is not planned; then the three sections merged in. False when the id is no curve.
bool BuildConnectionSection(SchemaData::tSection& record, const SchemaData::tSymbol& manifold,
                            const SchemaData::tSymbol& consumer, cad::ObjectId line, double level);
// Section0 merged with Section1 when both carry data, else the one that does; true when it does.
bool SelectSection(const SchemaData::tSymbol& symbol, SchemaData::tSection& out);

// Enters the heating drawing for net type 1 (the module's start).
void RegisterHeatingDrawing();
