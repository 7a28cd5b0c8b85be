/*
 * Fills the data model from the nodes of a scheme tree. Readers for storeys and risers descend to
 * sections, sides and symbols, and a symbol with sub-elements leads back into the side reader, so
 * nesting follows the tree. Simple values come from named leaves, while some subtrees are kept as
 * text instead of being interpreted. The targets are expected to be fresh, since lists such as a
 * side's symbols are appended to.
 */
#include "DataTree.h"
#include "SchemeNodeValues.h"
#include "SchemeNodes.h"

#include <algorithm>
#include <cstdlib>

using namespace SchemaData;

namespace SchemeNodes {
namespace {

// Flattens a subtree to one string without indentation, with the same ':' separator that the
// scheme writer uses.
std::string schemeNodeText(const CNode& node) {
  std::string text;
  node.WriteToString(text, false, false, true, 0, ':');
  return text;
}

void readSymbol(const CNode& node, tSymbol& symbol) {
  // The node's name is the slot number, so a node named "3" becomes the symbol in slot 3.
  symbol.Slot = std::atoi(node.GetName().c_str());
  // The name can be stored under the long or the short key; the long one has precedence.
  if (!ReadTextLeaf(node, "BlockName", symbol.BlockName)) ReadTextLeaf(node, "B", symbol.BlockName);
  // Assigning the name to itself looks idle, but it is what sets Type from the name just read.
  symbol.SetBlockName(symbol.BlockName);
  const CNode* section0 = node.FindChild("Section0");
  const CNode* section1 = node.FindChild("Section1");
  if (section0) ReadSection(*section0, symbol.Section0);
  if (section1) ReadSection(*section1, symbol.Section1);
  // Flat form of the two sections: D and BogHor belong to Section0, ConnLen and BogVer to
  // Section1. It is used only if neither section node exists, so a single section node is enough
  // to rule it out.
  if (!section0 && !section1) {
    ReadRealLeaf(node, "D", symbol.Section0.Length);
    ReadIntLeaf(node, "BogHor", symbol.Section0.AddBend90Count);
    ReadRealLeaf(node, "ConnLen", symbol.Section1.Length);
    ReadIntLeaf(node, "BogVer", symbol.Section1.AddBend90Count);
  }
  ReadExtraLeaf(node, symbol);
  // Written straight to the field, not through SetConnMode, because the block name read above must
  // not be rewritten.
  ReadIntLeaf(node, "ConnMode", symbol.ConnMode);
  ReadIntLeaf(node, "Pin", symbol.Pin);
  ReadIntLeaf(node, "ConsumUnitId", symbol.ConsumUnitId);
  ReadTextLeaf(node, "Hdl2d", symbol.Hdl2d);
  if (const CNode* xData = node.FindChild("xData")) symbol.xData = schemeNodeText(*xData);
  if (const CNode* sub = node.FindChild("SubElements")) {
    symbol.SubElements = std::make_unique<tStrangSide>();
    ReadSide(*sub, *symbol.SubElements);
  }
}

}  // namespace

void ReadSymbol(const CNode& node, tSymbol& symbol) {
  readSymbol(node, symbol);
}

void ReadSection(const CNode& node, tSection& section) {
  ReadRealLeaf(node, "Length", section.Length);
  ReadIntLeaf(node, "AddBend90Count", section.AddBend90Count);
  ReadIntLeaf(node, "MatInd", section.MatInd);
  ReadIntLeaf(node, "UseDefaultMat", section.UseDefaultMat);
  ReadIntsLeaf(node, "Dim", section.Dim, 3);
}

// Symbols keep the order of the nodes and are not sorted. InsertSymbolAt and AppendSymbol count on
// ascending slots, so the tree has to list them that way.
void ReadSide(const CNode& node, tStrangSide& side) {
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) {
    tSymbol symbol;
    readSymbol(*node.GetChild(i), symbol);
    side.Symbols.Add(std::move(symbol));
  }
}

void ReadStorey(const CNode& node, tStorey& storey) {
  ReadTextLeaf(node, "LayerKey", storey.LayerKey);
  ReadIntLeaf(node, "Abhangdecke", storey.Abhangdecke);
  ReadIntLeaf(node, "Bodenaufbau", storey.Bodenaufbau);
  int cell = 0;
  // Cells are matched to risers by position: the third "Strang" node fills cell 2. The caller may
  // size the list beforehand; it grows here if there are more nodes, and cells without a node keep
  // their defaults.
  for (const CNode* strang = node.FindChild("Strang"); strang;
       strang = node.FindChild("Strang", strang), ++cell) {
    if (storey.Cells.GetSize() <= cell) storey.Cells.SetSize(cell + 1);
    tStrang& target = storey.Cells[cell];
    ReadIntLeaf(*strang, "PipesPos", target.PipesPos);
    ReadIntLeaf(*strang, "PipesPosRelativeCover", target.PipesPosRelativeCover);
    if (const CNode* section = strang->FindChild("Section")) ReadSection(*section, target.Section);
    if (const CNode* left = strang->FindChild("L")) ReadSide(*left, target.Sides[kLeft]);
    if (const CNode* right = strang->FindChild("R")) ReadSide(*right, target.Sides[kRight]);
  }
}

void ReadStrangData(const CNode& node, tStrangData& data) {
  std::string keys;
  if (ReadTextLeaf(node, "MediumKeys", keys)) {
    // The keys read replace those present rather than being added to them.
    data.MediumKeys.RemoveAll();
    size_t start = 0;
    while (start < keys.size()) {
      // Without a further ':' the end is the string's length, so the last key is taken whole. For
      // "A:BC" the first pass adds "A" and moves start to 2, the second adds "BC" and sets start
      // to 5, which ends the loop. An empty key between two colons is kept, but a trailing colon
      // adds none.
      const size_t end = std::min(keys.find(':', start), keys.size());
      data.MediumKeys.Add(keys.substr(start, end - start));
      start = end + 1;
    }
  }
  ReadTextLeaf(node, "VentBlockName", data.VentBlockName);
  ReadIntsLeaf(node, "Valves", data.Valves, 3);
  // Without a section node, the riser's length comes from the flat leaf "D", as for symbols.
  if (const CNode* section = node.FindChild("Section"))
    ReadSection(*section, data.Section);
  else
    ReadRealLeaf(node, "D", data.Section.Length);
  if (const CNode* material = node.FindChild("Material")) ReadSection(*material, data.Material);
  if (const CNode* manifold = node.FindChild("ManifoldSection")) ReadSection(*manifold, data.ManifoldSection);
  ReadIntLeaf(node, "SingleMixed", data.SingleMixed);
  ReadIntLeaf(node, "ValveType", data.ValveType);
  ReadIntLeaf(node, "ControlValveType", data.ControlValveType);
  ReadIntLeaf(node, "PumpMedium", data.PumpMedium);
  ReadIntLeaf(node, "Filter", data.Filter);
}

void ReadConsumUnit(const CNode& node, tConsumUnit& unit) {
  ReadIntLeaf(node, "Id", unit.Id);
  ReadTextLeaf(node, "Name", unit.Name);
}

void ReadSettings(const CNode& node, tSchemeSettings& s) {
  ReadIntLeaf(node, "ActualStrangInd", s.ActualStrangInd);
  ReadIntLeaf(node, "StrangConnMode", s.StrangConnMode);
  ReadIntLeaf(node, "MatIndStarr", s.MatIndStarr);
  ReadIntLeaf(node, "MatIndFlex", s.MatIndFlex);
  ReadTextLeaf(node, "MaterialList", s.MaterialList);
  ReadTextLeaf(node, "DeactivatedList", s.DeactivatedList);
  ReadRealLeaf(node, "SymbolDist", s.SymbolDist);
  ReadRealLeaf(node, "LabelTextHeight", s.LabelTextHeight);
  ReadIntLeaf(node, "DrawSheetFormat", s.DrawSheetFormat);
  ReadIntLeaf(node, "DrawSymbolLabels", s.DrawSymbolLabels);
  ReadTextLeaf(node, "ModuleConfig", s.ModuleConfig);
  ReadTextLeaf(node, "CatId", s.CatId);
  ReadIntLeaf(node, "PageInd", s.PageInd);
  if (const CNode* material = node.FindChild("StrangMaterial")) ReadSection(*material, s.StrangMaterial);
  ReadIntLeaf(node, "BranchModeAW", s.BranchModeAW);
  ReadIntLeaf(node, "SewerConnPos", s.SewerConnPos);
  ReadIntLeaf(node, "TraceDistTW", s.TraceDistTW);
  ReadIntLeaf(node, "TraceDistAW", s.TraceDistAW);
  ReadIntLeaf(node, "LoopConnection", s.LoopConnection);
  ReadTextLeaf(node, "Einbauart", s.Einbauart);
  ReadIntLeaf(node, "StrangCircValveType", s.StrangCircValveType);
  ReadIntLeaf(node, "StoreyCircValveType", s.StoreyCircValveType);
  ReadIntLeaf(node, "LabelRadiators", s.LabelRadiators);
  ReadTextLeaf(node, "STRVSettings", s.STRVSettings);
  // With no material list there is nothing to index, so both indices become -1 whatever was read
  // for them. This has to come after the three leaves are read.
  if (s.MaterialList.empty()) s.MatIndStarr = s.MatIndFlex = -1;
  const CNode* strv = node.FindChild("STRV");
  // Just the first child is kept, as text; a node without children leaves the setting as it was.
  if (strv && strv->NrOfChildren()) s.STRV = schemeNodeText(*strv->GetChild(0));
  const CNode* tstrv = node.FindChild("TSTRV");
  if (tstrv && tstrv->NrOfChildren()) s.TSTRV = schemeNodeText(*tstrv->GetChild(0));
  // The same name is also tried as a text leaf, which goes to a field of its own. Tabs in that
  // text become semicolons.
  if (ReadTextLeaf(node, "STRV", s.STRVText)) std::replace(s.STRVText.begin(), s.STRVText.end(), '\t', ';');
}

}  // namespace SchemeNodes
