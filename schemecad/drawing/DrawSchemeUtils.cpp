/*
 * Answers the questions the drawing steps ask about the scheme: which block, layer, scale and
 * offset a symbol or pipe gets, at what height pipes run, which storeys need a medium, and how
 * large something is. LoadSymbolProps fills the property table and empties the caches, so it has
 * to run once the context has its trade key and unit. Measuring often works by trial: a symbol is
 * drawn at the origin, its box is read and the trial is erased, with the box kept by name where it
 * can be reused. The medium tests rest on the symbol groups stored in each side.
 */
#include "DrawSchemeUtils.h"

#include "BlockOps.h"
#include "DataTree.h"
#include "DrawContext.h"
#include "LineSeg.h"
#include "Localizer.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeDrawingUtils.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "SymbolFiles.h"
#include "SymbolGroups.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "modelcore/FrameworkManager.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

using namespace SchemaData;

namespace {

// Keyed by block name. LoadSymbolProps empties and refills it, which ends the references
// GetSymbolProps gave out.
std::map<std::string, tSymbolProps>& symbolPropsTable() {
  static std::map<std::string, tSymbolProps> table;
  return table;
}

// Boxes of trial drawings made at the origin, keyed by block name, for radiators by the name
// radiatorBlockName returns. They contain the drawing scale, so they are valid only until
// LoadSymbolProps clears them for the next drawing.
std::map<std::string, cad::Extents3d>& symbolExtentsCache() {
  static std::map<std::string, cad::Extents3d> cache;
  return cache;
}

void addBoxCorners(const cad::Extents3d& box, const cad::Matrix3d& m, cad::Extents3d& out) {
  if (box.isEmpty()) return;
  const cad::Point3d& lo = box.minPoint();
  const cad::Point3d& hi = box.maxPoint();
  // The bits of i choose the corner: 5 takes high x, low y, high z. All eight are needed, since
  // after a rotation any of them can lie outermost.
  for (int i = 0; i < 8; ++i) {
    cad::Point3d p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    out.addPoint(m.transform(p));
  }
}

// A pipe offset beside the riser: a the first spacing, b the second, r the return spacing.
double pipeOffset(int riser, int kind, int a, int b, int r) {
  const double u = drawContext().u;
  switch (kind) {
    case TWW:
      return a * u;
    case TWK:
      return 2 * a * u;
    case RL:
      return r * u;
    // SW goes beyond the drinking water pipes, so its offset depends on what the riser carries:
    // with a = 50, b = 80 and u = 1, TWW lies at 50, TWK at 100 and SW at 80 + 100 = 180.
    case SW: {
      CStrangSchema* scheme = drawContext().scheme;
      if (!scheme || !scheme->IsValidStrangIndex(riser)) return 0;
      const tStrangData& data = scheme->GetStrangData(riser);
      if (data.MediumLines[1].Medium == TWW) return (b + 2 * a) * u;
      if (data.MediumLines[0].Medium == TWK) return b * u;
      return 0;
    }
    default:
      return 0;  // circulation, supply and gas lie on the riser line
  }
}

}  // namespace

// CollectSchemeEntities fills the table when it finds it empty, and LoadSymbolProps empties it.
// Entities drawn after the filling are therefore not found until the next drawing run.
std::map<cad::ObjectId, tSymbolPos>& schemeEntityTable() {
  static std::map<cad::ObjectId, tSymbolPos> table;
  return table;
}

// ---- Files and layers

cad::ObjectId GetSymbolBlockId(const std::string& name, int explode) {
  cad::Database* db = cad::workingDatabase();
  if (!db || name.empty()) return {};
  cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
  cad::ObjectId id;
  // A block already in the drawing is used as it is; explode has no effect on it.
  if (blocks && blocks->getAt(name, id) == cad::eOk) return id;
  // Closed first, because loading adds a definition to this same table.
  blocks.close();
  id = schemecad::loadBlockDefinition(drawContext().symbolFolder + name + ".dwg", name);
  // Moves the entities to their trade layers and deletes the blocks this left empty.
  if (!id.isNull() && explode) {
    CArrayEx<cad::ObjectId> emptied;
    MoveBlockEntitiesToTradeLayers(name, emptied);
    ElementeLoeschen(std::vector<cad::ObjectId>(emptied.begin(), emptied.end()));
  }
  return id;
}

std::string GetLabelBlockPath(const std::string& name, int localised) {
  std::string path = getModulePaths().userStandardsFolder + "Labels/" + name + ".dwg";
  if (localised) path = CLocalizer::instance().GetLocalizedFileEx(path, 0, 0, 1, 0, nullptr);
  return path;
}

cad::ObjectId GetPipeLayer(int kind) {
  return FrameworkHelpers::GetLayerId(drawContext().tradeKey, "ZEICHNEN", PipeTypeName(kind), true);
}

cad::ObjectId GetSchemeTextLayer() {
  return FrameworkHelpers::GetLayerId(drawContext().tradeKey, "TEXTE", "$OHNE$", true);
}

cad::ObjectId GetSymbolLayer(int kind, int keyFlag, const char* layerGroup) {
  std::string group;
  if (layerGroup)
    group = layerGroup;
  else if (kind == TWK || kind == TWW || kind == TWZ)
    group = "SYT";
  else if (kind == SW || kind == 4096)
    group = "SYA";
  else
    group = "SYMBOLE";
  // Makes sure the group exists before the layer is asked for. A layerGroup from the caller
  // overrides the choice by kind.
  ensureSymbolLayer(group);
  return FrameworkHelpers::GetLayerId(drawContext().tradeKey, group, keyFlag ? PipeTypeName(kind) : "$OHNE$",
                                      true);
}

// Gives the place in the list, so "ConnType_Ring" is 2. An unknown name gives 0 and cannot be told
// from "ConnType_Einzel".
int ConnTypeFromName(const std::string& blockName) {
  static const char* const names[] = {"ConnType_Einzel", "ConnType_Reihe", "ConnType_Ring",
                                      "ConnType_TStueck"};
  for (int i = 0; i < 4; ++i)
    if (blockName == names[i]) return i;
  return 0;
}

// Numbers the six pipe kinds from 0 to 5; any other kind gives -1, which a caller has to test
// before using it as an index.
int PipeKindToIndex(int kind) {
  switch (kind) {
    case TWK:
      return 0;
    case TWW:
      return 1;
    case TWZ:
      return 2;
    case VL:
      return 3;
    case RL:
      return 4;
    case GAS:
      return 5;
    default:
      return -1;
  }
}

// Heating and drinking water share the slots, as VL and TWK both give 0 and RL and TWW both give
// 1. The result means something only together with the net type.
int MediumSlotIndex(int kind) {
  if (kind == VL || kind == TWK) return 0;
  if (kind == RL || kind == TWW) return 1;
  return kind == TWZ ? 2 : -1;
}

int DrinkingWaterSlotIndex(int kind) {
  if (kind == TWK) return 0;
  return kind == TWW ? 1 : -1;
}

// Compares the exact spelling. An unknown tag gives 0 and so adds nothing when the bits are
// joined; ZK and ZW share the bit 32.
int AttrTagBit(const std::string& tag) {
  static const std::pair<const char*, int> bits[] = {{"VL", 1},   {"RL", 2},     {"KW", 8},    {"WW", 16},
                                                     {"ZK", 32},  {"ZW", 32},    {"MW", 64},   {"SW", 128},
                                                     {"RW", 256}, {"SWL", 4096}, {"GAS", 8192}};
  for (const auto& [name, bit] : bits)
    if (tag == name) return bit;
  return 0;
}

// ---- Symbol properties and scales

void ReadSymbolProps(const CNode& root) {
  const CNode* pages = root.FindChild("Pages");
  if (!pages) return;
  // Passing the last hit to FindChild continues the search behind it, which walks all pages and,
  // below, all symbols of a page.
  for (const CNode* page = pages->FindChild("Page"); page; page = pages->FindChild("Page", page))
    for (const CNode* node = page->FindChild("Symbol"); node; node = page->FindChild("Symbol", node)) {
      const CLeaf* nameLeaf = node->FindLeaf("BlockName");
      const std::string name = nameLeaf ? nameLeaf->GetStrLeafValue(1, ':', "") : std::string();
      if (name.empty()) continue;
      tSymbolProps props;
      // Passes the present value as the default, so a missing leaf leaves the field of props as it
      // was initialised.
      auto readInt = [node](const char* leafName, int& field) {
        if (const CLeaf* leaf = node->FindLeaf(leafName)) field = leaf->GetIntLeafValue(1, ':', field);
      };
      readInt("UseSymbolFactor", props.UseSymbolFactor);
      readInt("UseMedium", props.UseMedium);
      readInt("Explode", props.Explode);
      readInt("Height", props.Height);
      if (const CLeaf* leaf = node->FindLeaf("LayerComponent"))
        props.LayerComponent = leaf->GetStrLeafValue(1, ':', "");
      if (const CLeaf* leaf = node->FindLeaf("AttrTags")) {
        std::string tag;
        // Reads field after field until there is none left: the tags KW and WW give 8 + 16 = 24.
        for (int field = 1; leaf->GetValue(field, tag, ':'); ++field) props.AttrTagBits |= AttrTagBit(tag);
      }
      // When a name occurs twice, the symbol read last wins.
      symbolPropsTable()[name] = props;
    }
}

void LoadSymbolProps() {
  symbolExtentsCache().clear();
  symbolPropsTable().clear();
  // The module's registry, read at start-up.
  std::vector<CSymbolFile*> files;
  GetSymbolFiles().CollectFiles(drawContext().tradeKey, files, "");
  for (const CSymbolFile* file : files) {
    const std::string& path = file->GetPath();
    const size_t slash = path.find_last_of("/\\");
    // Tests the file name behind the last slash or backslash, so a folder called "Generator_" does
    // not count. Files without a root node are passed over.
    if (path.compare(slash == std::string::npos ? 0 : slash + 1, 10, "Generator_") == 0 && file->GetRoot())
      ReadSymbolProps(*file->GetRoot());
  }
  // As consumers these take no hot water (nor circulation).
  for (const char* name : {"S_94", "S_95", "EN806_94", "EN806_95", "S_55", "S_48", "EN806_55", "EN806_48"})
    if (auto it = symbolPropsTable().find(name); it != symbolPropsTable().end())
      it->second.AttrTagBits &= ~TWW;
  // Its ids belong to the previous drawing run; emptying it makes the next lookup build the table
  // anew.
  schemeEntityTable().clear();
}

// Gives the shared defaults for a name that is not in the table, so callers need no test. The
// reference must not be kept beyond the next LoadSymbolProps.
const tSymbolProps& GetSymbolProps(const tSymbol& symbol) {
  static const tSymbolProps defaults;
  const auto it = symbolPropsTable().find(symbol.BlockName);
  return it == symbolPropsTable().end() ? defaults : it->second;
}

cad::Vector3d GetBaseSymbolScale(int enlarged) {
  return enlarged ? drawContext().enlargedScale : drawContext().symbolScale;
}

cad::Vector3d GetSymbolScale(const tSymbol& symbol, int side) {
  cad::Vector3d scale = GetBaseSymbolScale(GetSymbolProps(symbol).UseSymbolFactor);
  // A negative x factor mirrors the symbol for the right side: (1, 1, 1) becomes (-1, 1, 1).
  if (side == kRight) scale.x = -scale.x;
  return scale;
}

// Only TWW and TWZ are ever refused, and only for consumers. TWZ is judged by the TWW bit, so a
// consumer without hot water gets no circulation either. The group building calls this as its
// filter.
bool SymbolTakesMedium(const tSymbol& symbol, int kind) {
  if (kind != TWW && kind != TWZ) return true;
  const CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || !scheme->IsConsumer(symbol)) return true;
  return (GetSymbolProps(symbol).AttrTagBits & TWW) != 0;
}

// ---- Offsets and levels

int CountCellGroups(tStrang& cell, int netType, int kind) {
  int n = 0;
  for (int d : {kLeft, kRight}) {
    tStrangSide& side = cell.GetSide(d);
    if (side.Symbols.GetSize() == 0) continue;
    // Always builds the groups anew, unlike SideNeedsMedium, so the count fits the present
    // symbols; it replaces the groups stored in the side.
    SymbolGroups::BuildGroups(side, netType, kind, 0, SymbolTakesMedium);
    n += side.Groups[MediumFlagToIndex(kind)].Groups.GetSize();
  }
  return n;
}

// Splits the drawn risers into one range per plant and returns the range that holds the riser. The
// plants have to come in the order of the drawn risers. With risers 0 to 4 drawn and plants on 0
// and 3, the bounds are 0, 2, 3, 4, so riser 4 gets 3 to 4. When no range fits, the result is
// false and first and last span all drawn risers.
bool GetPlantRiserRange(const std::vector<tSymbolPos>& plants, int riser, int& first, int& last) {
  const std::vector<int>& drawn = drawContext().drawnRisers;
  if (drawn.empty()) {
    first = last = riser;
    return true;
  }
  std::vector<int> bounds{drawn.front()};
  // Starts at the second plant: the first range begins at the first drawn riser wherever the first
  // plant stands.
  for (size_t i = 1; i < plants.size(); ++i) {
    const auto at = std::find(drawn.begin(), drawn.end(), plants[i].riser);
    // A plant on the first drawn riser (or on none) starts no group of its own.
    if (at == drawn.end() || at == drawn.begin()) continue;
    bounds.push_back(*(at - 1));
    bounds.push_back(*at);
  }
  bounds.push_back(drawn.back());
  first = drawn.front();
  last = drawn.back();
  for (size_t j = 0; j + 1 < bounds.size(); j += 2)
    if (bounds[j] <= riser && riser <= bounds[j + 1]) {
      first = bounds[j];
      last = bounds[j + 1];
      return true;
    }
  return false;
}

// The offset of a pipe running up the riser. GetConnectionPipeOffset uses the same rule with its
// own three distances, so a kind can lie elsewhere in a connection than in the riser.
double GetRiserPipeOffset(int riser, int kind) {
  const CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return 0;
  const tSchemeSettings& s = scheme->Settings;
  return pipeOffset(riser, kind, s.TraceDistTW, s.TraceDistAW, s.Unstored2[1]);
}

double GetConnectionPipeOffset(int riser, int kind) {
  const CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return 0;
  const tSchemeSettings& s = scheme->Settings;
  return pipeOffset(riser, kind, s.Unstored1[0], s.Unstored1[1], s.Unstored2[0]);
}

// The height at which a pipe kind runs in one cell. PipesPos 0 puts it at the bottom of the storey
// and other values at the top; PipesPosRelativeCover chooses which side of the slab it is measured
// from. An invalid storey gives 0; the riser is not checked here.
double GetStoreyPipeLevel(int storey, int riser, int kind) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || !scheme->IsValidStoreyIndex(storey)) return 0;
  const double u = drawContext().u;
  const tStrangData& data = scheme->GetStrangData(riser);
  const tStrang& cell = data.GetCell(storey);
  const int top = scheme->GetStoreyCount() - 1;
  int pos = cell.PipesPos, rel = cell.PipesPosRelativeCover;
  // SW ignores the cell's setting and is placed from the storey's floor level.
  if (kind == SW) pos = rel = 0;
  const double lift = 25 * u;
  if (pos == 0) {
    if (rel == 0) {
      double level = scheme->GetStorey(storey).FloorLevel - lift;
      if (storey > 0) {
        const tStrang& below = data.GetCell(storey - 1);
        // The cell below runs its pipes at this same floor level, so these move up to keep the two
        // apart: with u = 1 and the floor at 3000, those below lie at 2975 and these at 3175.
        if (below.PipesPos == 1 && below.PipesPosRelativeCover == 0) level += 200 * u;
      }
      return level;
    }
    if (storey == 0) return scheme->GetStorey(0).BaseLevel - lift;
    return scheme->GetStorey(storey - 1).CeilingLevel - lift;
  }
  if (rel == 0) {
    if (storey < top) return scheme->GetStorey(storey + 1).FloorLevel - lift;
    // The top storey has no floor above it, so 350 units over its ceiling stand in for one.
    return scheme->GetStorey(storey).CeilingLevel + 350 * u - lift;
  }
  double level = scheme->GetStorey(storey).CeilingLevel - lift;
  if (storey < top) {
    const tStrang& above = data.GetCell(storey + 1);
    // The mirrored case: the cell above hangs its pipes at this ceiling, so these give way
    // downwards. With u = 1 and the ceiling at 2700, those above lie at 2675 and these at 2475.
    if (above.PipesPos == 0 && above.PipesPosRelativeCover == 1) level -= 200 * u;
  }
  return level;
}

// The first symbol in list order that is valid and of none of the four skipped types decides
// alone. A side without such a symbol gives true.
bool FirstSymbolFromSlot(const tStrangSide& side, int slot) {
  for (const tSymbol& symbol : side.Symbols) {
    const int type = symbol.GetType();
    if (!symbol.IsValid() || type == 12 || type == 15 || type == 16 || type == 38) continue;
    return symbol.Slot >= slot;
  }
  return true;
}

bool GroupNeedsMedium(const tStrangSide& side, const CArrayEx<tSymbolRef>& group, int kind) {
  for (const tSymbolRef& ref : group) {
    if (ref.index >= 0 && ref.index < side.Symbols.GetSize()) {
      const tSymbol& symbol = side.Symbols[ref.index];
      const int connections = GetSymbolProps(symbol).AttrTagBits;
      if (IsPipeTypeCompatible(kind, connections, kind == VL || kind == RL, false) &&
          SymbolTakesMedium(symbol, kind))
        return true;
    }
    // A reference can carry a nested group. It is searched even when the reference's own index is
    // out of range or its symbol does not take the medium.
    if (ref.sub && GroupNeedsMedium(side, *ref.sub, kind)) return true;
  }
  return false;
}

bool SideNeedsMedium(tStrangSide& side, int kind) {
  tSymbolGroups& groups = side.Groups[MediumFlagToIndex(kind)];
  // Builds the groups only when the side has symbols but no groups yet, so repeated questions are
  // cheap but rely on the stored groups still being current.
  if (side.Symbols.GetSize() > 0 && groups.Groups.GetSize() == 0 && drawContext().scheme)
    SymbolGroups::BuildGroups(side, drawContext().scheme->GetNetType(), kind, 0, SymbolTakesMedium);
  for (const CArrayEx<tSymbolRef>& group : groups.Groups)
    if (GroupNeedsMedium(side, group, kind)) return true;
  return false;
}

// Searches from the top down and stops before storey 0, so 0 means the lowest storey as well as no
// need at all or an invalid riser.
int GetTopStoreyOfMedium(int riser, int kind) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || !scheme->IsValidStrangIndex(riser)) return 0;
  // TWZ goes as high as TWW does.
  if (kind == TWZ) kind = TWW;
  const tStrangData& data = scheme->GetStrangData(riser);
  for (int s = scheme->GetStoreyCount() - 1; s >= 1; --s) {
    if (s >= data.CellPtrs.GetSize() || !data.CellPtrs[s]) continue;
    tStrang& cell = scheme->GetStorey(s).Cells[riser];
    tStrangSide& left = cell.GetSide(kLeft);
    tStrangSide& right = cell.GetSide(kRight);
    const bool leftNeeds = SideNeedsMedium(left, kind), rightNeeds = SideNeedsMedium(right, kind);
    if (!leftNeeds && !rightNeeds) continue;
    if (kind == TWW) {
      // A decentral water heater serves its side's hot water itself.
      const bool leftHeater = left.HasSymbolOfType(Symbol::kWaterMeter11);
      const bool rightHeater = right.HasSymbolOfType(Symbol::kWaterMeter11);
      // The storey is skipped only when each side in need has its own heater. With a heater on the
      // left and a need on both sides it still counts, because of the right.
      if ((leftHeater && rightHeater) || (leftHeater && !rightNeeds) || (rightHeater && !leftNeeds)) continue;
    }
    return s;
  }
  return 0;
}

// ---- Extents

bool EntityExtents(const cad::Entity& entity, cad::Extents3d& extents) {
  // Collected apart from extents, so that an entity without measurable geometry returns false and
  // leaves the caller's box unchanged.
  cad::Extents3d box;
  if (auto* line = dynamic_cast<const cad::Line*>(&entity)) {
    box.addPoint(line->startPoint());
    box.addPoint(line->endPoint());
  } else if (auto* circle = dynamic_cast<const cad::Circle*>(&entity)) {
    // The radius goes in x and y only; the box has no thickness in z.
    const cad::Vector3d r(circle->radius(), circle->radius(), 0);
    box.addPoint(circle->center() - r);
    box.addPoint(circle->center() + r);
  } else if (auto* polyline = dynamic_cast<const cad::Polyline*>(&entity)) {
    for (unsigned i = 0; i < polyline->numVerts(); ++i) {
      cad::Point3d p;
      if (polyline->getPointAt(i, p) == cad::eOk) box.addPoint(p);
    }
  } else if (auto* heavy = dynamic_cast<const cad::PolylineWithVertices*>(&entity)) {
    for (const cad::ObjectId& vertex : heavy->vertexIds()) {
      cad::Point3d p;
      if (heavy->vertexPosition(vertex, p) == cad::eOk) box.addPoint(p);
    }
  } else if (auto* definition = dynamic_cast<const cad::AttributeDefinition*>(&entity)) {
    // Counted by its tag: characters times the width factor, one text height high.
    const cad::Point3d& at = definition->position();
    box.addPoint(at);
    box.addPoint(at + cad::Vector3d(static_cast<double>(definition->tag().size()) * definition->widthFactor(),
                                    definition->height(), 0));
  } else if (auto* text = dynamic_cast<const cad::Text*>(&entity)) {
    // The size is estimated from the number of characters, without font or rotation: four
    // characters of height 2.5 and width factor 1 give 10 by 2.5.
    const cad::Point3d& at = text->position();
    box.addPoint(at);
    box.addPoint(at + cad::Vector3d(static_cast<double>(text->textString().size()) * text->height() *
                                        text->widthFactor(),
                                    text->height(), 0));
  } else if (auto* point = dynamic_cast<const cad::Point*>(&entity)) {
    box.addPoint(point->position());
  } else if (auto* ref = dynamic_cast<const cad::BlockReference*>(&entity)) {
    cad::Extents3d inner;
    // Blocks inside blocks are resolved by recursion: GetBlockDefExtents measures the contents in
    // block coordinates, and the reference's transform carries that box outwards, level by level.
    if (GetBlockDefExtents(ref->blockTableRecord(), inner)) addBoxCorners(inner, ref->blockTransform(), box);
    // The attributes belong to the reference and already lie in its outer coordinates, so they are
    // added without the transform.
    for (const cad::ObjectId& attribute : ref->attributeIds()) {
      cad::ObjectPointer<cad::Entity> part(attribute, cad::OpenMode::kForRead);
      cad::Extents3d own;
      if (part && EntityExtents(*part.get(), own)) box.addExt(own);
    }
  }
  if (box.isEmpty()) return false;
  extents.addExt(box);
  return true;
}

// Adds to extents rather than replacing it. True means that the reference could be opened, even
// when it had nothing to measure; GetBlockDefExtents returns false in that case.
bool GetBlockRefExtents(cad::ObjectId refId, cad::Extents3d& extents) {
  cad::ObjectPointer<cad::BlockReference> ref(refId, cad::OpenMode::kForRead);
  if (refId.isNull() || !ref) return false;
  EntityExtents(*ref.get(), extents);
  return true;
}

bool GetBlockDefExtents(cad::ObjectId blockId, cad::Extents3d& extents) {
  cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForRead);
  if (blockId.isNull() || !block) return false;
  // The ids are copied so that the record can be closed before its entities are opened.
  const std::vector<cad::ObjectId> ids = block->entityIds();
  block.close();
  cad::Extents3d box;
  GetEntitiesExtents(ids, box);
  if (box.isEmpty()) return false;
  extents.addExt(box);
  return true;
}

void GetEntitiesExtents(const std::vector<cad::ObjectId>& ids, cad::Extents3d& extents) {
  for (const cad::ObjectId& id : ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (entity) EntityExtents(*entity.get(), extents);
  }
}

void MoveExtents(cad::Extents3d& extents, const cad::Vector3d& vector) {
  // An empty box has no real corners to move and stays empty.
  if (extents.isEmpty()) return;
  extents = cad::Extents3d(extents.minPoint() + vector, extents.maxPoint() + vector);
}

cad::Point3d ExtentsCorner(const cad::Extents3d& extents, int selector) {
  return selector < 0 ? extents.minPoint() : extents.maxPoint();
}

namespace {

// A reference of the block at the origin on layer "0", to be measured and erased.
cad::ObjectId insertTrialReference(cad::ObjectId blockId, const cad::Vector3d& scale, double rotation) {
  auto ref = std::make_unique<cad::BlockReference>(cad::Point3d(), blockId);
  ref->setLayer(mvkLayerUtil::getLayerId("0", 7));
  ref->setScaleFactors(scale);
  ref->setRotation(rotation);
  // The append call takes a pointer to the base type, so the ownership is moved over first.
  std::unique_ptr<cad::Entity> entity = std::move(ref);
  return appendAcDbEntity(entity, "*Model_Space");
}

// An empty box is stored as two corners at the origin: measured, with no size. That differs from
// the empty box InitDrawContext sets for symbols not measured yet.
void storeSymbolExtents(tSymbol& symbol, const cad::Extents3d& box) {
  symbol.Drawing.ExtMin = box.isEmpty() ? cad::Point3d() : box.minPoint();
  symbol.Drawing.ExtMax = box.isEmpty() ? cad::Point3d() : box.maxPoint();
}

// Widens a box along the vector: each coordinate moves the side the vector points to.
void widenExtents(cad::Extents3d& box, const cad::Vector3d& v) {
  // An empty box stays empty. Otherwise a vector with x = -100 turns the range 0 to 50 into -100
  // to 50: the far side stays where it is.
  if (box.isEmpty()) return;
  cad::Point3d lo = box.minPoint(), hi = box.maxPoint();
  (v.x < 0 ? lo.x : hi.x) += v.x;
  (v.y < 0 ? lo.y : hi.y) += v.y;
  (v.z < 0 ? lo.z : hi.z) += v.z;
  box = cad::Extents3d(lo, hi);
}

// Null when storey, riser or side lies outside the scheme, so a caller can measure without a valid
// position.
const tStrangSide* schemeSideAt(const tSymbolPos& position) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || !scheme->IsValidStoreyIndex(position.storey)) return nullptr;
  const CArrayEx<tStrang>& cells = scheme->GetStorey(position.storey).Cells;
  if (position.riser < 0 || position.riser >= cells.GetSize() ||
      (position.side != kLeft && position.side != kRight))
    return nullptr;
  return &cells[position.riser].GetSide(position.side);
}

// A connection type measures by its three parts; a single connection ("ConnType_Einzel", also every
// unknown name) widens the first two by the other symbols of its side.
cad::Extents3d connectionTypeExtents(const tSymbol& symbol, const tSymbolPos& position) {
  cad::Extents3d box;
  if (!symbol.Drawing.DrawData) return box;
  const std::vector<cad::ObjectId>& parts = symbol.Drawing.DrawData->Ids;
  const tStrangSide* side = schemeSideAt(position);
  for (size_t i = 0; i < parts.size() && i < 3; ++i) {
    cad::Extents3d part;
    if (!GetBlockRefExtents(parts[i], part)) continue;
    // With two symbols on the side the vector is zero. With four, Direction 1 and u = 1 it is -50
    // * 2 = -100, which widens the part by 100 to the left.
    if (i < 2 && side && ConnTypeFromName(symbol.BlockName) == 0)
      widenExtents(
          part, cad::Vector3d(-50 * drawContext().u * side->Direction * (side->Symbols.GetSize() - 2), 0, 0));
    box.addExt(part);
  }
  return box;
}

// A radiator's block is named after its record: measured once per name.
void measureRadiator(tSymbol& symbol) {
  const SchemeDrawSteps& steps = schemeDrawSteps();
  // Without a complete record or without either of the two steps the radiator stays unmeasured.
  if (symbol.Extra.size() != static_cast<size_t>(kRadiatorRecordSize) || !steps.radiatorBlockName ||
      !steps.drawRadiator)
    return;
  const std::string name = steps.radiatorBlockName(symbol);
  if (auto it = symbolExtentsCache().find(name); it != symbolExtentsCache().end()) {
    storeSymbolExtents(symbol, it->second);
    return;
  }
  const cad::ObjectId trial = steps.drawRadiator(symbol, cad::Point3d());
  if (trial.isNull()) return;
  cad::Extents3d box;
  GetBlockRefExtents(trial, box);
  ElementLoeschen(trial);
  // Kept by name, so further radiators with the same name need no trial drawing.
  symbolExtentsCache()[name] = box;
  storeSymbolExtents(symbol, box);
}

// A symbol that draws itself is drawn once at the origin by its routine; false when there is none.
bool drawTrialSymbol(tSymbol& symbol, const tSymbolPos& position) {
  const auto& routines = schemeDrawSteps().symbolRoutines;
  const auto routine = routines.find(symbol.GetType());
  if (routine == routines.end() || !routine->second) return false;
  // Drawing at the origin makes the measured box relative to the insertion point. The caller has
  // to remove the trial with EraseSymbolDrawing.
  symbol.Drawing.InsertPoint = cad::Point3d();
  routine->second(symbol, position);
  return true;
}

}  // namespace

// Deletes what was drawn for the symbol and marks it as not drawn. The measured extents stay,
// which is why GetSymbolExtents can erase its trial and keep the result.
void EraseSymbolDrawing(tSymbol& symbol) {
  if (!symbol.Drawing.BlockRefId.isNull()) ElementLoeschen(symbol.Drawing.BlockRefId);
  if (symbol.Drawing.DrawData) {
    std::vector<cad::ObjectId> ids;
    for (const cad::ObjectId& id : symbol.Drawing.DrawData->Ids)
      if (!id.isNull() && id != symbol.Drawing.BlockRefId) ids.push_back(id);
    ElementeLoeschen(ids);
  }
  symbol.Drawing.DrawData.reset();
  symbol.Drawing.BlockRefId = {};
  symbol.Drawing.InsertPoint = cad::Point3d();
}

// Tries the cheapest source first: the cached box, then the reference already drawn, then a trial
// chosen by symbol type. The trial paths leave the symbol undrawn.
void GetSymbolExtents(tSymbol& symbol, const tSymbolPos& position) {
  if (auto it = symbolExtentsCache().find(symbol.BlockName); it != symbolExtentsCache().end()) {
    symbol.Drawing.ExtMin = it->second.minPoint();
    symbol.Drawing.ExtMax = it->second.maxPoint();
    return;
  }
  // A drawn symbol is measured where it stands, so this box is in drawing coordinates and must not
  // go into the cache of boxes made at the origin.
  if (!symbol.Drawing.BlockRefId.isNull()) {
    cad::Extents3d box;
    GetBlockRefExtents(symbol.Drawing.BlockRefId, box);
    storeSymbolExtents(symbol, box);
    return;
  }
  switch (const int type = symbol.GetType()) {
    case Symbol::kTPiece:
    case Symbol::kOutsideBuilding:
      // These take up no room: a box of no size at the origin.
      symbol.Drawing.ExtMin = symbol.Drawing.ExtMax = cad::Point3d();
      return;
    case Symbol::kType33:
    case Symbol::kFHManifold:
    case Symbol::kType37:
      // Measured by the reference the routine draws; without one it stays unmeasured.
      if (drawTrialSymbol(symbol, position)) {
        if (cad::Extents3d box; GetBlockRefExtents(symbol.Drawing.BlockRefId, box))
          storeSymbolExtents(symbol, box);
        EraseSymbolDrawing(symbol);
      }
      return;
    case Symbol::kWaterHeater:
    case Symbol::kHouseConnection:
    case Symbol::kBoiler:
    case Symbol::kType50:
    case Symbol::kGasMeter:
      // The routine records the extents itself.
      if (drawTrialSymbol(symbol, position)) EraseSymbolDrawing(symbol);
      return;
    case Symbol::kConnType:
      if (drawTrialSymbol(symbol, position)) {
        // Reads the parts in DrawData, so it has to come before the erasing, which drops them.
        storeSymbolExtents(symbol, connectionTypeExtents(symbol, position));
        EraseSymbolDrawing(symbol);
      }
      return;
    case Symbol::kRadiator:
      measureRadiator(symbol);
      return;
    default: {
      const cad::ObjectId blockId = GetSymbolBlockId(symbol.BlockName, GetSymbolProps(symbol).Explode);
      if (blockId.isNull()) return;
      // Such water meters are measured with a quarter turn, which swaps width and height; the two
      // named blocks are measured as they are.
      const bool turned =
          type == Symbol::kWaterMeter && symbol.BlockName != "S_4102" && symbol.BlockName != "EN806_6_10_8";
      const cad::ObjectId trial =
          insertTrialReference(blockId, GetBaseSymbolScale(GetSymbolProps(symbol).UseSymbolFactor),
                               turned ? std::numbers::pi / 2 : 0);
      if (trial.isNull()) return;
      // Adds the attributes before the measuring, so that their texts count in the box.
      AttributeEinfuegen(trial);
      cad::Extents3d box;
      GetBlockRefExtents(trial, box);
      ElementLoeschen(trial);
      symbol.Drawing.BlockRefId = {};
      symbolExtentsCache()[symbol.BlockName] = box;
      storeSymbolExtents(symbol, box);
    }
  }
}

// Measures only the block references that come out when the block is exploded at scale 1; loose
// lines or texts do not count. The pieces and the trial are deleted at the end.
void GetBlockContentExtents(cad::ObjectId blockId, cad::Extents3d& extents) {
  if (blockId.isNull()) return;
  const cad::ObjectId trial = insertTrialReference(blockId, cad::Vector3d(1, 1, 1), 0);
  if (trial.isNull()) return;
  std::vector<cad::ObjectId> parts;
  ExplodeSymbolReference(trial, parts);
  for (const cad::ObjectId& id : parts)
    if (cad::ObjectPointer<cad::BlockReference> nested(id, cad::OpenMode::kForRead); nested)
      EntityExtents(*nested.get(), extents);
  parts.push_back(trial);
  ElementeLoeschen(parts);
}

namespace {
// Carries the reference point to CompareByDistance, which is passed as a plain function pointer
// and can hold no data of its own. It has to be set before every sort by distance.
cad::Point3d& distanceReferencePoint() {
  static cad::Point3d point;
  return point;
}
}  // namespace

void GetNearestAndFarthestPoints(cad::ObjectId refId, const cad::Point3d& reference, cad::Point3d& nearest,
                                 cad::Point3d& farthest) {
  // Without connection points the function returns early, and nearest and farthest keep the
  // caller's values.
  ConnTypes::AttrList points;
  if (SchemeConnector::Instance()->GetConnectionPoints(refId, ConnTypes::kThrough, false, points) <= 0)
    return;
  distanceReferencePoint() = reference;
  SortByComparator(points, CompareByDistance);
  nearest = points[0].Point;
  farthest = points[points.GetSize() - 1].Point;
}

void SortByComparator(ConnTypes::AttrList& points,
                      int (*comparator)(const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b)) {
  // Stable, so points at the same distance keep the order they came in.
  std::stable_sort(points.begin(), points.end(),
                   [comparator](const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b) {
                     return comparator(a, b) < 0;
                   });
}

int CompareByDistance(const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b) {
  const cad::Point3d& reference = distanceReferencePoint();
  return CompareDoubles(a.Point.distanceTo(reference), b.Point.distanceTo(reference));
}

// Compares without a tolerance; 0 means that neither value is larger.
int CompareDoubles(double x, double y) {
  return x > y ? 1 : (x < y ? -1 : 0);
}

// Moves the end away from the point to the height at which the other line starts. Only y changes,
// so the line may become slanted. False when either line cannot be read.
bool AlignLineEndHeight(cad::ObjectId lineId, const cad::Point3d& point, cad::ObjectId otherLineId) {
  CLineSeg line, other;
  if (!line.ReadFromLine(lineId) || !other.ReadFromLine(otherLineId)) return false;
  const int farEnd = line.IsCloserToEnd(point) ? 0 : 1;
  cad::Point3d p = line.GetPoint(farEnd);
  p.y = other.GetPoint(0).y;
  line.SetPoint(farEnd, p);
  return line.WriteToLine(lineId);
}

bool LiftLineEndTo(cad::ObjectId lineId, const cad::Point3d& point, cad::ObjectId otherLineId) {
  CLineSeg line;
  if (!line.ReadFromLine(lineId)) return false;
  const int near = line.IsCloserToEnd(point) ? 1 : 0;
  // Handing over the opposite end makes the near end the far one for AlignLineEndHeight: with the
  // point near end 1, end 0 is passed and end 1 is moved.
  return AlignLineEndHeight(lineId, line.GetPoint(CLineSeg::OtherEnd(near)), otherLineId);
}
