#pragma once
// The records of a riser scheme: storeys by risers, each cell with a left and a right side of ordered
// symbols. The desktop pipe-network modules build from these same declarations: field order is part
// of the contract and changes only together with them.

#include "CArrayEx.h"
#include "MarvekVars.h"
#include "SchemeCadApi.h"
#include "SymbolDrawData.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Symbol {
enum ESymbolType : int {
  kOther = 0,
  kTPiece = 1,
  kWaterHeater = 10,
  kWaterMeter11 = 11,
  kWaterMeter = 12,
  kHouseConnection = 13,
  kConnType = 14,
  kControlValve = 15,
  kFreeFlowValve = 16,
  kType17 = 17,
  kType18 = 18,
  kBoiler = 30,
  kRadiator = 31,
  kType32 = 32,
  kType33 = 33,
  kHeatMeter = 34,
  kHotWaterTank = 35,
  kFHManifold = 36,
  kType37 = 37,
  kShutOffValve = 38,
  kPump = 39,
  kExpansionVessel = 40,
  kManometer = 41,
  kFillValve = 42,
  kCapValve = 43,
  kSafetyValve = 44,
  kType50 = 50,
  kGasMeter = 51,
  kHouseEntryShutOff = 52,
  kGasFlowMonitor = 53,
  kPressureRegulator = 54,
  kOutsideBuilding = 55,
};
}  // namespace Symbol

namespace SchemaData {

enum ESide : int { kLeft = 0, kRight = 1 };

// Medium flags.
enum : int { VL = 1, RL = 2, TWK = 8, TWW = 16, TWZ = 32, SW = 128, GAS = 8192 };

// One of the four symbol-group lists of a side.
SCHEMECAD_API int MediumFlagToIndex(int medium);
// One of the three per-medium dimensions of a section; -1 for no particular medium.
SCHEMECAD_API int MediumFlagToSlot(int medium);
SCHEMECAD_API int OtherSide(int side);
SCHEMECAD_API int MirrorConnMode(int mode);
SCHEMECAD_API bool ConnModeMatches(int sideA, int sideB, int modeA, int modeB);
SCHEMECAD_API int DirectionSign(int value);

// The type of a block name through the module-wide map; a name not in it is classified once and added.
SCHEMECAD_API int SymbolTypeFromName(const std::string& name);
SCHEMECAD_API int SymbolTypeFromBlockName(const std::string& name);
// Fills the map with the module's symbols (at module start), forgetting names classified since.
SCHEMECAD_API void InitSymbolTypeMap();
// Entries of the map (the 74 of the module's start and every name classified since).
SCHEMECAD_API int SymbolTypeMapSize();

struct SCHEMECAD_API tSymbolPos {
  tSymbolPos() = default;
  tSymbolPos(int storeyIndex, int riserIndex, int sideIndex, int slot) {
    Set(storeyIndex, riserIndex, sideIndex, slot);
  }
  void Set(int storeyIndex, int riserIndex, int sideIndex, int slot) {
    storey = storeyIndex;
    riser = riserIndex;
    side = sideIndex;
    index = slot;
  }
  bool IsValid() const { return storey >= 0 && riser >= 0 && index >= 0 && (side == 0 || side == 1); }
  void Clear() { storey = riser = index = side = -1; }
  bool IsSameSide(int storeyIndex, int riserIndex, int sideIndex) const {
    return storey == storeyIndex && riser == riserIndex && side == sideIndex;
  }
  bool IsSameSide(const tSymbolPos& other) const { return IsSameSide(other.storey, other.riser, other.side); }

  int storey = -1;
  int riser = -1;
  int index = -1;
  int side = -1;
};

struct SCHEMECAD_API tSymbolRef {
  explicit tSymbolRef(int symbolIndex = -1) : index(symbolIndex) {}
  ~tSymbolRef();
  tSymbolRef(const tSymbolRef& other);
  tSymbolRef& operator=(const tSymbolRef& other);

  int index = -1;
  CArrayEx<tSymbolRef>* sub = nullptr;
};

struct SCHEMECAD_API tSymbolGroup {
  void Clear();
  int id = 0;
  int values[4] = {0, 0, 0, 0};
  std::string name;
};

struct SCHEMECAD_API tSection {
  bool IsSet(int medium) const;
  bool HasMediumValue(int medium) const;
  void Merge(const tSection& other, bool addCounts);
  void CopyLimits(const tSection& other);
  // Material and the dimension of the section's own medium; lengths and bends are not compared.
  bool operator==(const tSection& other) const;
  void Reset() { *this = tSection(); }

  double Length = 0.0;
  int AddBend90Count = 0;
  int MatInd = -1;
  int Dim[3] = {0, 0, 0};
  int UseDefaultMat = 1;
  // Run-time data of the drawing, never stored.
  int Medium = 0;
  CArrayEx<cad::ObjectId> Values;
  cad::ObjectId LineId;
  // A registration's mark: 1 when its line is registered as reversed (a heating chain's lines to
  // consumers without valves of their own), else 0.
  int Reversed = 0;
};

// The two integer points of an axis-parallel segment of the assistant's preview.
struct SCHEMECAD_API tIntSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
SCHEMECAD_API bool IsPointOnSegment(const tIntSegment& segment, int x, int y);

struct tStrangSide;

// What the scheme drawing keeps on a symbol; never stored.
struct SCHEMECAD_API tSymbolDrawing {
  void Reset() { *this = tSymbolDrawing(); }

  cad::ObjectId BlockRefId;
  cad::ObjectId LayerId;
  cad::Point3d ExtMin, ExtMax;
  cad::Point3d InsertPoint;
  int Successor = -1;
  std::unique_ptr<CSymbolDrawData> DrawData;  // owned; released with the rest
  // The assistant's preview.
  tIntSegment HorzSegment;
  tIntSegment VertSegment;
  int DirectConnection = 0;
  int LastOfGroup = 0;
};

// The record of a hot-water tank symbol.
struct SCHEMECAD_API tHotWaterTank {
  int32_t Valve = 1;
  int32_t Pump = 1;
};
// The record of a gas-meter symbol.
struct SCHEMECAD_API tGasMeterData {
  int32_t MeterKind = 0;
  int32_t SafetyDevice = 0;
  int32_t Form = 0;
  int32_t OutletCock = 0;
};

inline constexpr int kRadiatorRecordSize = 626;
inline constexpr int kManifoldRecordSize = 224;
// The data flag of a manifold record.
inline constexpr int kManifoldDataFlagOffset = 40;

struct SCHEMECAD_API tSymbol {
  tSymbol();
  ~tSymbol();
  tSymbol(const tSymbol& other);
  tSymbol& operator=(const tSymbol& other);
  // Moving (a side's list growing or closing up) keeps the drawing data; a copy starts without it.
  tSymbol(tSymbol&& other) noexcept;
  tSymbol& operator=(tSymbol&& other) noexcept;

  bool Is(int type) const { return Type == type; }
  bool IsValid() const { return !BlockName.empty(); }
  int GetType() const { return Type; }
  void RemoveBqRef();
  void SetBlockName(const std::string& name);
  void SetConnMode(int mode);
  void Clear();
  bool HasConnection() const;
  void SetSubElement(const tSymbol& symbol);
  void ResetDrawingData() { Drawing.Reset(); }

  // The type's own record in Extra, created on first access (an Extra of another size is replaced).
  unsigned char* RadiatorBytes();
  unsigned char* ManifoldBytes();
  tHotWaterTank& HotWaterTank();
  tGasMeterData& GasMeterData();
  bool HasExtra() const { return !Extra.empty(); }

  int Slot = -1;
  std::string BlockName;
  std::string ConnSetName;
  std::string Hdl2d;
  std::string xData;
  int Pin = 0;
  int ConsumUnitId = 0;
  int ConnMode = -1;
  int Type = 0;
  // Owned byte block of the type's record; its size is its length.
  std::vector<unsigned char> Extra;
  tSection Section0;
  tSection Section1;
  std::unique_ptr<tStrangSide> SubElements;
  tSymbolDrawing Drawing;

 private:
  unsigned char* EnsureExtra(size_t size);
};

SCHEMECAD_API bool IsMultiGasMeter(const tSymbol& symbol);
// A boiler or gas appliance: drawn exploded when its block has supply or return lines.
SCHEMECAD_API bool IsHeatGenerator(const tSymbol& symbol);
// The entity that carries a drawn symbol's component data: its reference; for a heat generator drawn
// exploded (no reference of its own), the pump's reference among its parts for the pump's data, else
// its body, the first other reference, which the heating module takes as the generator.
SCHEMECAD_API cad::ObjectId ComponentEntity(const tSymbol& symbol, bool pump = false);

struct SCHEMECAD_API tSymbolGroups {
  CArrayEx<CArrayEx<tSymbolRef>> Groups;
  cad::ObjectId BranchLineId;
};

struct SCHEMECAD_API tStrangSide {
  tStrangSide();
  explicit tStrangSide(int side);

  tSymbol& GetSymbol(int slot);
  const tSymbol& GetSymbolAt(int slot) const;
  const tSymbol& GetSymbolOfType(int type) const;
  int FindSymbol(int slot) const;
  int FindSymbolOfType(int type) const;
  bool HasSymbolOfType(int type) const { return FindSymbolOfType(type) >= 0; }
  tSymbol* GetSymbolOfTypePtr(int type);
  int InsertSymbolAt(int slot);
  void RemoveSymbol(int slot, bool renumber);
  int AppendSymbol(const tSymbol& symbol);
  void ResetGroups();

  int Side = -1;
  CArrayEx<tSymbol> Symbols;
  int16_t Direction = 0;
  tSymbolGroups Groups[4];
};

struct SCHEMECAD_API tStrang {
  tStrang();
  tStrangSide& GetSide(int side);
  const tStrangSide& GetSide(int side) const;

  int PipesPos = 0;
  int PipesPosRelativeCover = 0;
  tSection Section;
  tStrangSide Sides[2];
  tIntSegment PreviewSegment;
};

struct SCHEMECAD_API tStorey {
  tStorey();
  void ResetDrawingData() { BaseLevel = FloorLevel = CeilingLevel = 0.0; }

  CArrayEx<tStrang> Cells;
  std::string LayerKey;
  std::string Name;
  std::string Number;
  int Bodenaufbau = 0;
  int Abhangdecke = 0;
  int Height = 0;
  double BaseLevel = 0.0;
  double FloorLevel = 0.0;
  double CeilingLevel = 0.0;
};

// The riser line of one medium as drawn.
struct SCHEMECAD_API tMediumLine {
  void Reset() { *this = tMediumLine(); }
  int Medium = 0;
  cad::ObjectId LineId;
  int Value = 0;
  cad::Point3d Point;
  int Flag = 0;
  cad::ObjectId InLineId;
  cad::ObjectId OutLineId;
  cad::ObjectId LayerId;  // the pipe layer of the medium
};

struct SCHEMECAD_API tStrangData {
  tStrangData();
  // The cell of a storey; a shared empty cell outside the list or for a null entry.
  const tStrang& GetCell(int storey) const;
  void ResetDrawingData();

  std::string Name;
  CArrayEx<std::string> MediumKeys;
  std::string VentBlockName;
  int Valves[3] = {1, 1, 1};
  int SingleMixed = 0;
  double VLTemp = 0.0;
  double RLTemp = 0.0;
  int Filter = 0;
  int ValveType = 3;
  int ControlValveType = 1;
  int PumpMedium = 1;
  tSection Section;
  tSection Material;
  tSection ManifoldSection;
  // Run-time data of the drawing.
  tMediumLine MediumLines[4];
  double PosX = 0.0;
  double EndX = 0.0;
  CArrayEx<const tStrang*> CellPtrs;
};

struct SCHEMECAD_API tConsumUnit {
  int Id = 0;
  std::string Name;
  CArrayEx<cad::ObjectId> Entities;
};

struct SCHEMECAD_API tSchemeSettings {
  int ActualStrangInd = -1;
  int StrangConnMode = 0;
  int MatIndStarr = -1;
  int MatIndFlex = -1;
  std::string MaterialList;
  std::string DeactivatedList;
  std::string ModuleConfig;
  std::string CatId;
  double SymbolDist = 0.6;
  double LabelTextHeight = 2.0;
  int DrawSheetFormat = 1;
  int DrawSymbolLabels = 1;
  int PageInd = -1;
  tSection StrangMaterial;
  int BranchModeAW = 0;
  int SewerConnPos = 0;
  int Unstored1[2] = {50, 65};
  int TraceDistTW = 120;
  int TraceDistAW = 100;
  int LoopConnection = 0;
  std::string Einbauart = "WHA";
  int StrangCircValveType = 0;
  int StoreyCircValveType = 0;
  std::string STRV;
  std::string TSTRV;
  int Unstored2[2] = {40, 100};
  int LabelRadiators = 1;
  std::string STRVText;
  std::string STRVSettings;
};

// The extents of the drawn scheme as a stored record.
class tSchemeExtents : public MarvekVarsContainer {
 public:
  tSchemeExtents() { Reset(); }
  void Reset();
  // Demands the two extents points; text, number and insertion point only where present.
  void readFromResbuf(const RESBUFCLASS& list) override;
  void writeToResbuf(RESBUFCLASS& list) const override;

  cad::Point3d Min;
  cad::Point3d Max;
  std::string Text;
  int Number = 0;
  cad::Point3d InsertPoint;
  // False after a read that missed one of the two extents points.
  bool Valid = true;
};

SCHEMECAD_API void splitSymbolRefs(const CArrayEx<tSymbolRef>& list, int index, CArrayEx<tSymbolRef>& lower,
                                   CArrayEx<tSymbolRef>& upper);
// A range of two points.
struct SCHEMECAD_API tRange {
  cad::Point3d Min;
  cad::Point3d Max;
};
SCHEMECAD_API void updateMinMax(tRange& range, double value);
SCHEMECAD_API int fillIntArray(CArrayEx<int>& array, int value);
SCHEMECAD_API std::string joinStrings(const CArrayEx<std::string>& list, const std::string& separator);
// Appends a non-null id unless the list holds it.
SCHEMECAD_API void addUniqueObjectId(CArrayEx<cad::ObjectId>& ids, cad::ObjectId id);

}  // namespace SchemaData
