#pragma once
// The finishing passes of the scheme drawing: symbols placed at their slots, labels, the sheet with its
// title block, markers on open pipe ends, and the pipe sections that travel with the drawn lines
// through the fittings passes. They read and fill the drawing context.

#include "DrawContext.h"
#include "SymbolDrawData.h"

#include <memory>
#include <string>
#include <vector>

// The steps of the drawing these passes carry out (the driver's defaults).
SchemeDrawSteps DefaultSchemeDrawSteps();

// ---- Symbols
void PlaceSchemeSymbols();
bool DrawSymbolAtPreviewPoint(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void DrawConnectionTypeSymbol(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void WriteSymbolXData(SchemaData::tSymbol& symbol);
CSymbolDrawData* GetSymbolDrawData(SchemaData::tSymbol& symbol);
DrawScheme::tManifold* GetManifoldDrawData(SchemaData::tSymbol& symbol);
int EraseSymbolEntities(SchemaData::tSymbol& symbol);
bool RebuildSubSymbols(SchemaData::tSymbol& symbol);
void RemoveEmptyConnectionEntries(SchemaData::tSymbol& symbol);

// ---- Labels
void DrawSymbolLabels();
cad::ObjectId MakeSubSymbol(SchemaData::tSymbol& symbol, SchemaData::tSymbol& part, const char* firstName,
                            const char* secondName);
void InsertSymbolLabel(cad::ObjectId& label, SchemaData::tSymbol& symbol, double baseHeight, int above);
void InsertGasDeviceLabel(cad::ObjectId& label, SchemaData::tSymbol& symbol, int above);
void InsertCraftsmanLabel(cad::ObjectId& label, SchemaData::tSymbol& symbol, double baseHeight);
void DrawRiserNames();
void ColourSections();

// ---- Sheet
void DrawTitleBlock(int fitToSheet);
// The logo area of a title block: its first two POINT entities as lower-left and upper-right corner
// (a missing one at the origin); false when the reference cannot be opened.
bool GetFramePoints(cad::ObjectId titleBlock, cad::Point3d& lower, cad::Point3d& upper);
// The drawing's image definition of a picture file, under the file's name in the image dictionary (made
// when missing; a definition of that name serves); null when the picture cannot be loaded.
void GetRasterImageDef(cad::ObjectId& definition, const std::string& imagePath);

// ---- Open ends
void MarkOpenLineEnds();
bool ExtentsOverlap(const cad::Extents3d& a, const cad::Extents3d& b);

// ---- Sections, line groups, fittings
// The copy carries the flag, the line and the mark `reversed` (tSection::Reversed).
void AddSectionRecord(int flag, const SchemaData::tSection& section, cad::ObjectId lineId, int doubleCount,
                      int reversed = 0);
void AddSectionLimits(int flag, const SchemaData::tSection& section, cad::ObjectId lineId);
int FindSectionRecord(cad::ObjectId lineId);
void ClearSectionLimits(cad::ObjectId lineId);
bool JoinSectionRecords(cad::ObjectId lineA, cad::ObjectId lineB);
void MergeSectionRecord(SchemaData::tSection& target, const SchemaData::tSection& source, bool addCounts);
void RegisterRiserLine(cad::ObjectId lineId);
void AddFittingLine(cad::ObjectId lineId);
void InsertMediumSymbol(cad::ObjectId& id, const cad::Point3d& point, double rotation, int flag,
                        const std::string& blockName, double factor);
void TagSectionValue(int flag, double value, cad::ObjectId lineId);
void WriteSectionValueXData(double value, cad::ObjectId entity);
bool IsSymbolPosBefore(const SchemaData::tSymbolPos& a, const SchemaData::tSymbolPos& b);
void OnLineSplit(cad::ObjectId oldLine, cad::ObjectId newLine);

// One pass of the fittings engine as the drawing runs it.
struct FittingPass {
  bool restricted = false;
  bool crossingSwitch = false;
  std::vector<std::string> media;
};
// The passes of a net type in their order ("StrangConnMode", "BranchModeAW" of the scheme settings).
std::vector<FittingPass> FittingPassesOf(int netType, int strangConnMode, int branchModeAW);
void DrawFittings();
void AssignRiserSections();
int CollectRiserPieces(const std::vector<cad::ObjectId>& group, double y0, double y1,
                       std::vector<cad::ObjectId>& pieces);
void HighlightSections();

// ---- Shared by the passes
// A reference of the block in model space at the point on the layer, normal z; null when it fails.
cad::ObjectId InsertSchemeBlock(cad::ObjectId block, const cad::Point3d& point, cad::ObjectId layer,
                                const cad::Vector3d& scale, double rotation = 0);
// Widens the scheme extents of the context by a box (nothing for an empty one).
void WidenSchemeExtents(const cad::Extents3d& box);
