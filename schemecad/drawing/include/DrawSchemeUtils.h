#pragma once
// The utilities of the riser-scheme drawing: symbol and label blocks, layers, symbol properties and
// scales, pipe offsets and levels, extents of blocks and symbols. They read the drawing context.

#include "ConnTypes.h"
#include "SchemaData.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class CNode;
namespace cad {
class Entity;
}

namespace SchemaData {
// The properties of a symbol block, from the symbol tool-bar files.
struct tSymbolProps {
  int UseSymbolFactor = 0;
  int UseMedium = 0;
  int Explode = 0;
  int Height = 0;
  int AttrTagBits = 0;
  std::string LayerComponent;
};
}  // namespace SchemaData

// Files and layers.
cad::ObjectId GetSymbolBlockId(const std::string& name, int explode);
std::string GetLabelBlockPath(const std::string& name, int localised);
cad::ObjectId GetPipeLayer(int kind);
cad::ObjectId GetSchemeTextLayer();
// The symbol layer of a pipe kind: the layer group given, else "SYT" (drinking water), "SYA" (waste
// water) or "SYMBOLE"; the kind's key with keyFlag, else none.
cad::ObjectId GetSymbolLayer(int kind, int keyFlag, const char* layerGroup);
// "ConnType_Einzel" 0, "ConnType_Reihe" 1, "ConnType_Ring" 2, "ConnType_TStueck" 3; any other 0.
int ConnTypeFromName(const std::string& blockName);
// "TWK" 0, "TWW" 1, "TWZ" 2, "VL" 3, "RL" 4, "GAS" 5; -1 for every other kind.
int PipeKindToIndex(int kind);
// The slot of a kind in the three-slot medium arrays ("VL"/"TWK" 0, "RL"/"TWW" 1, "TWZ" 2) and in the
// two-slot drinking-water arrays ("TWK" 0, "TWW" 1); -1 for none.
int MediumSlotIndex(int kind);
int DrinkingWaterSlotIndex(int kind);
// One slot of a per-kind array (a built-in array or a drawing data's id list), or a shared slot holding
// the default value when the kind has none there.
template <class Slots>
auto& SlotAt(Slots& slots, int index) {
  using Value = std::remove_reference_t<decltype(slots[0])>;
  static Value none{};
  if (index >= 0 && index < static_cast<int>(std::size(slots))) return slots[index];
  none = Value{};
  return none;
}
template <class Slots>
auto& GetKindLineSlot(Slots& slots, int kind) {
  return SlotAt(slots, PipeKindToIndex(kind));
}
template <class Slots>
auto& GetMediumSlot(Slots& slots, int kind) {
  return SlotAt(slots, MediumSlotIndex(kind));
}
template <class Slots>
auto& GetDrinkingWaterSlot(Slots& slots, int kind) {
  return SlotAt(slots, DrinkingWaterSlotIndex(kind));
}
// The bit of a connection attribute tag ("VL" 1, "RL" 2, "KW" 8, "WW" 16, "ZK"/"ZW" 32 ...); 0 unknown.
int AttrTagBit(const std::string& tag);

// Symbol properties and scales.
void LoadSymbolProps();
// Reads the symbols of one tool-bar file's tree into the properties table.
void ReadSymbolProps(const CNode& root);
const SchemaData::tSymbolProps& GetSymbolProps(const SchemaData::tSymbol& symbol);
cad::Vector3d GetBaseSymbolScale(int enlarged);
cad::Vector3d GetSymbolScale(const SchemaData::tSymbol& symbol, int side);
bool SymbolTakesMedium(const SchemaData::tSymbol& symbol, int kind);

// Offsets and levels, in drawing units.
double GetRiserPipeOffset(int riser, int kind);
double GetConnectionPipeOffset(int riser, int kind);
double GetStoreyPipeLevel(int storey, int riser, int kind);
bool FirstSymbolFromSlot(const SchemaData::tStrangSide& side, int slot);
// Whether a side's (or a group's) symbols take the medium; the side's groups are built when missing.
bool SideNeedsMedium(SchemaData::tStrangSide& side, int kind);
bool GroupNeedsMedium(const SchemaData::tStrangSide& side, const CArrayEx<SchemaData::tSymbolRef>& group,
                      int kind);
// The symbol groups of the medium on both sides of a cell (the groups built anew).
int CountCellGroups(SchemaData::tStrang& cell, int netType, int kind);
// The drawn risers fed by one plant symbol (house connection, heat generator): the range of drawn risers
// between the positions of the second and later plants that holds the riser; false (first and last the
// riser's ends of the drawing) when none holds it. Without drawn risers both are the riser.
bool GetPlantRiserRange(const std::vector<SchemaData::tSymbolPos>& plants, int riser, int& first, int& last);
// The topmost storey above the ground storey whose cell of the riser needs the medium; 0 for none.
int GetTopStoreyOfMedium(int riser, int kind);

// Extents and geometry.
bool EntityExtents(const cad::Entity& entity, cad::Extents3d& extents);
bool GetBlockRefExtents(cad::ObjectId refId, cad::Extents3d& extents);
bool GetBlockDefExtents(cad::ObjectId blockId, cad::Extents3d& extents);
void GetEntitiesExtents(const std::vector<cad::ObjectId>& ids, cad::Extents3d& extents);
void MoveExtents(cad::Extents3d& extents, const cad::Vector3d& vector);
cad::Point3d ExtentsCorner(const cad::Extents3d& extents, int selector);
// The union of the nested references of the block, placed at the origin on its own.
void GetBlockContentExtents(cad::ObjectId blockId, cad::Extents3d& extents);
// Measures the symbol (cached by block name) into its drawing record's extents. A symbol that draws
// itself is drawn once at the origin by its routine and taken away again.
void GetSymbolExtents(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
// Takes a drawn symbol away again: its reference and the entities of its drawing data (released).
void EraseSymbolDrawing(SchemaData::tSymbol& symbol);
// The generic (through) connection points of a reference nearest to and farthest from a point; the
// outputs stay as they are when the reference has none.
void GetNearestAndFarthestPoints(cad::ObjectId refId, const cad::Point3d& reference, cad::Point3d& nearest,
                                 cad::Point3d& farthest);
// Sorts the records in place by a three-way comparator (negative: first before second).
void SortByComparator(ConnTypes::AttrList& points,
                      int (*comparator)(const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b));
// 1 when the first record lies farther from the reference point of the last nearest-and-farthest
// search, 0 as far, -1 nearer.
int CompareByDistance(const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b);
int CompareDoubles(double x, double y);
bool AlignLineEndHeight(cad::ObjectId lineId, const cad::Point3d& point, cad::ObjectId otherLineId);
// The end of the line at the point (a stub's open end) gets the other line's height.
bool LiftLineEndTo(cad::ObjectId lineId, const cad::Point3d& point, cad::ObjectId otherLineId);

// The entity lookup's table: object id to symbol position, emptied by LoadSymbolProps.
std::map<cad::ObjectId, SchemaData::tSymbolPos>& schemeEntityTable();
