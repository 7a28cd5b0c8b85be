/*
 * Turns scheme records into data-tree nodes: the public functions each add a named child to the
 * given parent and fill it with leaves. WriteStorey nests the deepest, from the storey through its
 * cells and their sides down to WriteSymbol, which calls itself for sub-elements. Values that are
 * empty, unset or equal to a default are mostly left out, so a missing leaf stands for that
 * default. The form decides whether names, heights, temperatures and connection set names are
 * written as well; they appear only in the file form.
 */
#include "DataTree.h"
#include "SchemeNodeValues.h"
#include "SchemeNodes.h"

#include <cstdio>
#include <cstring>

using namespace SchemaData;

namespace SchemeNodes {
namespace {

// The value is evaluated before the condition is looked at, so the argument has to be readable
// even when nothing is written.
void addIntIf(CNode& node, const char* name, int value, bool condition) {
  if (condition) node.AddLeaf(name, value);
}

void addTextIf(CNode& node, const char* name, const std::string& value, bool condition) {
  if (condition) AddTextLeaf(node, name, value);
}

// A data-tree text held in a string as a child of parent; text that does not read as a tree adds
// nothing.
void addParsedChild(CNode& parent, const std::string& text) {
  std::unique_ptr<CNode> parsed;
  // The parsed tree changes owner only on success; after a failed read the unique_ptr releases
  // whatever it holds.
  if (TreeItems::ReadFromString(text, parsed, 1)) parent.AddChild(std::move(parsed));
}

void writeSideNode(CNode& parent, const tStrangSide& side, const char* name, Form form) {
  // An empty side gets no node. A side whose symbols all have a negative slot still gets one, but
  // without children.
  if (side.Symbols.IsEmpty()) return;
  CNode* node = parent.AddChild(name);
  for (const tSymbol& symbol : side.Symbols) WriteSymbol(*node, symbol, form);
}

// The symbol's type picks the leaf, just as in ReadExtraLeaf, and the names and value order here
// have to match that function.
void writeExtraLeaf(CNode& node, const tSymbol& symbol) {
  if (symbol.Extra.empty()) return;
  switch (symbol.Type) {
    case Symbol::kRadiator:
      WriteRadiatorLeaf(node, symbol);
      break;
    case Symbol::kFHManifold:
      WriteManifoldLeaf(node, symbol);
      break;
    case Symbol::kHotWaterTank:
      // Only bytes of exactly the struct's size are taken for a tank; with any other size no leaf
      // is written. Copying with memcpy avoids relying on the alignment of the byte buffer.
      if (symbol.Extra.size() == sizeof(tHotWaterTank)) {
        tHotWaterTank tank;
        std::memcpy(&tank, symbol.Extra.data(), sizeof tank);
        AddIntsLeaf(node, "HotWaterTank", {tank.Valve, tank.Pump});
      }
      break;
    case Symbol::kGasMeter:
      // Same size rule as for the tank.
      if (symbol.Extra.size() == sizeof(tGasMeterData)) {
        tGasMeterData meter;
        std::memcpy(&meter, symbol.Extra.data(), sizeof meter);
        AddIntsLeaf(node, "GasMeterData",
                    {meter.MeterKind, meter.SafetyDevice, meter.Form, meter.OutletCock});
      }
      break;
    default:
      break;
  }
}

}  // namespace

void WriteSection(CNode& parent, const tSection& section, const char* name) {
  // An unset section leaves no trace, not even an empty node.
  if (!section.IsSet(0)) return;
  CNode* node = parent.AddChild(name);
  if (section.Length > 0) node->AddLeaf("Length", section.Length);
  addIntIf(*node, "AddBend90Count", section.AddBend90Count, section.AddBend90Count > 0);
  // Index 0 is a real entry, so only negative values count as unset.
  addIntIf(*node, "MatInd", section.MatInd, section.MatInd >= 0);
  // The leaf is only ever written with the value 0; its absence stands for a nonzero setting.
  addIntIf(*node, "UseDefaultMat", 0, section.UseDefaultMat == 0);
  // One dimension of at least 1 is enough to write all three, because they are read back by
  // position: {0, 22, 0} is stored whole, {0, 0, 0} not at all.
  if (section.Dim[0] >= 1 || section.Dim[1] >= 1 || section.Dim[2] >= 1)
    AddIntsLeaf(*node, "Dim", {section.Dim[0], section.Dim[1], section.Dim[2]});
}

void WriteSymbol(CNode& parent, const tSymbol& symbol, Form form) {
  // Drops the symbol together with its sub-elements.
  if (symbol.Slot < 0) return;
  // The slot number serves as the node's name, so it needs no leaf of its own.
  CNode* node = parent.AddChild(std::to_string(symbol.Slot).c_str());
  addTextIf(*node, "BlockName", symbol.BlockName, !symbol.BlockName.empty());
  addTextIf(*node, "ConnSetName", symbol.ConnSetName, form == Form::kFile && !symbol.ConnSetName.empty());
  // The type that selects this leaf is not written here, so a reader has to know the symbol's type
  // before it calls ReadExtraLeaf.
  writeExtraLeaf(*node, symbol);
  // Here -1 is the unset value, so mode 0 is written, unlike Pin and ConsumUnitId below, where 0
  // means none.
  addIntIf(*node, "ConnMode", symbol.ConnMode, symbol.ConnMode != -1);
  addIntIf(*node, "Pin", symbol.Pin, symbol.Pin > 0);
  addIntIf(*node, "ConsumUnitId", symbol.ConsumUnitId, symbol.ConsumUnitId > 0);
  addTextIf(*node, "Hdl2d", symbol.Hdl2d, !symbol.Hdl2d.empty());
  WriteSection(*node, symbol.Section0, "Section0");
  WriteSection(*node, symbol.Section1, "Section1");
  if (!symbol.xData.empty()) addParsedChild(*node, symbol.xData);
  // HasConnection guards the access to SubElements. The recursion has no depth limit, so a symbol
  // must not contain itself through its sub-elements.
  if (symbol.HasConnection()) {
    CNode* sub = node->AddChild("SubElements");
    for (const tSymbol& element : symbol.SubElements->Symbols) WriteSymbol(*sub, element, form);
  }
}

void WriteStorey(CNode& parent, const tStorey& storey, Form form) {
  CNode* node = parent.AddChild("Storey");
  const bool file = form == Form::kFile;
  addTextIf(*node, "LayerKey", storey.LayerKey, !storey.LayerKey.empty());
  addTextIf(*node, "Name", storey.Name, file && !storey.Name.empty());
  addIntIf(*node, "Height", storey.Height, file && storey.Height != 0);
  addIntIf(*node, "Bodenaufbau", storey.Bodenaufbau, storey.Bodenaufbau != 0);
  addIntIf(*node, "Abhangdecke", storey.Abhangdecke, storey.Abhangdecke != 0);
  // Every cell gets a node, even an empty one, so that the position among the "Strang" nodes still
  // tells the riser index.
  for (const tStrang& cell : storey.Cells) {
    CNode* strang = node->AddChild("Strang");
    addIntIf(*strang, "PipesPos", cell.PipesPos, cell.PipesPos != 0);
    addIntIf(*strang, "PipesPosRelativeCover", cell.PipesPosRelativeCover, cell.PipesPosRelativeCover != 0);
    WriteSection(*strang, cell.Section, "Section");
    writeSideNode(*strang, cell.Sides[kLeft], "L", form);
    writeSideNode(*strang, cell.Sides[kRight], "R", form);
  }
}

void WriteStrangData(CNode& parent, const tStrangData& data, Form form) {
  CNode* node = parent.AddChild("StrangData");
  const bool file = form == Form::kFile;
  // A default-constructed record is the yardstick for the leaves below. Changing a default in
  // tStrangData therefore also changes what a missing leaf means in data already stored.
  const tStrangData defaults;
  addTextIf(*node, "Name", data.Name, file && !data.Name.empty());
  // Written even when the list is empty. Two keys VL and RL give "VL:RL", kept as a single text.
  AddTextLeaf(*node, "MediumKeys", joinStrings(data.MediumKeys, ":"));
  addTextIf(*node, "VentBlockName", data.VentBlockName, !data.VentBlockName.empty());
  // The leaf is left out only when all three are 1; {1, 0, 1} is written in full to keep the
  // positions.
  if (data.Valves[0] != 1 || data.Valves[1] != 1 || data.Valves[2] != 1)
    AddIntsLeaf(*node, "Valves", {data.Valves[0], data.Valves[1], data.Valves[2]});
  // A temperature of 0 counts as not given.
  if (file && data.VLTemp != 0) node->AddLeaf("VLTemp", data.VLTemp);
  if (file && data.RLTemp != 0) node->AddLeaf("RLTemp", data.RLTemp);
  addIntIf(*node, "SingleMixed", data.SingleMixed, data.SingleMixed != defaults.SingleMixed);
  addIntIf(*node, "ValveType", data.ValveType, data.ValveType != defaults.ValveType);
  addIntIf(*node, "ControlValveType", data.ControlValveType,
           data.ControlValveType != defaults.ControlValveType);
  addIntIf(*node, "PumpMedium", data.PumpMedium, data.PumpMedium != defaults.PumpMedium);
  addIntIf(*node, "Filter", data.Filter, data.Filter != defaults.Filter);
  WriteSection(*node, data.Section, "Section");
  WriteSection(*node, data.Material, "Material");
  WriteSection(*node, data.ManifoldSection, "ManifoldSection");
}

void WriteConsumUnit(CNode& parent, const tConsumUnit& unit) {
  CNode* node = parent.AddChild("ConsumUnit");
  // Written unconditionally, because symbols point to their unit through this number.
  node->AddLeaf("Id", unit.Id);
  addTextIf(*node, "Name", unit.Name, !unit.Name.empty());
}

void WriteSettings(CNode& parent, const tSchemeSettings& s) {
  // Same yardstick as in WriteStrangData, here for the settings.
  const tSchemeSettings d;
  CNode* node = parent.AddChild("Settings");
  addIntIf(*node, "ActualStrangInd", s.ActualStrangInd, s.ActualStrangInd != d.ActualStrangInd);
  addIntIf(*node, "StrangConnMode", s.StrangConnMode, s.StrangConnMode != d.StrangConnMode);
  addIntIf(*node, "MatIndStarr", s.MatIndStarr, s.MatIndStarr != d.MatIndStarr);
  addIntIf(*node, "MatIndFlex", s.MatIndFlex, s.MatIndFlex != d.MatIndFlex);
  // Compared with the default and not with empty, so a list the user has emptied is still recorded
  // if the default has entries.
  addTextIf(*node, "MaterialList", s.MaterialList, s.MaterialList != d.MaterialList);
  addTextIf(*node, "DeactivatedList", s.DeactivatedList, s.DeactivatedList != d.DeactivatedList);
  // Stored even at its default value, unlike its neighbours.
  node->AddLeaf("SymbolDist", s.SymbolDist);
  if (s.LabelTextHeight != d.LabelTextHeight) node->AddLeaf("LabelTextHeight", s.LabelTextHeight);
  addIntIf(*node, "DrawSheetFormat", s.DrawSheetFormat, s.DrawSheetFormat != d.DrawSheetFormat);
  addIntIf(*node, "DrawSymbolLabels", s.DrawSymbolLabels, s.DrawSymbolLabels != d.DrawSymbolLabels);
  addTextIf(*node, "ModuleConfig", s.ModuleConfig, !s.ModuleConfig.empty());
  addTextIf(*node, "CatId", s.CatId, !s.CatId.empty());
  // Page 0 is valid; a negative index means no page.
  addIntIf(*node, "PageInd", s.PageInd, s.PageInd >= 0);
  WriteSection(*node, s.StrangMaterial, "StrangMaterial");
  addIntIf(*node, "BranchModeAW", s.BranchModeAW, s.BranchModeAW != d.BranchModeAW);
  addIntIf(*node, "SewerConnPos", s.SewerConnPos, s.SewerConnPos != d.SewerConnPos);
  addIntIf(*node, "TraceDistTW", s.TraceDistTW, s.TraceDistTW != d.TraceDistTW);
  addIntIf(*node, "TraceDistAW", s.TraceDistAW, s.TraceDistAW != d.TraceDistAW);
  addIntIf(*node, "LoopConnection", s.LoopConnection, s.LoopConnection != d.LoopConnection);
  addTextIf(*node, "Einbauart", s.Einbauart, s.Einbauart != d.Einbauart);
  addIntIf(*node, "StrangCircValveType", s.StrangCircValveType,
           s.StrangCircValveType != d.StrangCircValveType);
  addIntIf(*node, "StoreyCircValveType", s.StoreyCircValveType,
           s.StoreyCircValveType != d.StoreyCircValveType);
  // The child node is added before the text is parsed, so text that is not a tree leaves an empty
  // STRV node behind.
  if (!s.STRV.empty()) addParsedChild(*node->AddChild("STRV"), s.STRV);
  if (!s.TSTRV.empty()) addParsedChild(*node->AddChild("TSTRV"), s.TSTRV);
  addIntIf(*node, "LabelRadiators", s.LabelRadiators, s.LabelRadiators != d.LabelRadiators);
  // This leaf shares its name with the child node above: the node holds the parsed tree, the leaf
  // the plain STRVText.
  addTextIf(*node, "STRV", s.STRVText, s.STRVText != d.STRVText);
  addTextIf(*node, "STRVSettings", s.STRVSettings, s.STRVSettings != d.STRVSettings);
}

}  // namespace SchemeNodes
