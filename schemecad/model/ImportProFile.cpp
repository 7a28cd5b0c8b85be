// The symbols of a heating project file's building: radiators on their risers' cells, floor-heating
// manifolds on the right side, a boiler at the start.
#include "DataTree.h"
#include "FBHVerteiler.h"
#include "HeatingProjectData.h"
#include "Heizkoerper.h"
#include "StrangSchema.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace SchemaData;

namespace {

// More identical radiators than this in one heating surface only come from a damaged file.
constexpr int kMaxRadiatorsPerSurface = 1000;

// A missing leaf reads as 0, just like a stored 0; where the difference matters, callers ask
// FindLeaf first.
int proLeafInt(const CNode& node, const char* leaf, int index) {
  const CLeaf* found = node.FindLeaf(leaf);
  return found ? found->GetIntLeafValue(index, ':', 0) : 0;
}

double proLeafReal(const CNode& node, const char* leaf, int index) {
  const CLeaf* found = node.FindLeaf(leaf);
  return found ? found->GetDblLeafValue(index, ':', 0.0) : 0.0;
}

std::string proLeafText(const CNode& node, const char* leaf, int index) {
  const CLeaf* found = node.FindLeaf(leaf);
  return found ? found->GetStrLeafValue(index, ':', "") : std::string();
}

// Visits the direct children of that name, each found by continuing behind the one before. The
// visitor is passed by value, so one that counts must capture its counter by reference, as Storeys
// does.
template <class Visit>
void forEachProChild(const CNode& parent, const char* name, Visit visit) {
  for (const CNode* child = parent.FindChild(name); child; child = parent.FindChild(name, child))
    visit(*child);
}

// Turns the file's element ids into places in the scheme. Risers must run first, as Storeys looks
// radiators up in riserById_; Manifolds comes last, as it needs storeyById_ too.
class ProImport {
 public:
  explicit ProImport(CStrangSchema& scheme) : scheme_(scheme) {}

  void Risers(const CNode& rootWarm) {
    const double defaultVL = proLeafReal(rootWarm, "GD", 1);
    const double defaultRL = proLeafReal(rootWarm, "GD", 2);
    std::vector<const CNode*> risers;
    forEachProChild(rootWarm, "STRANG", [&risers](const CNode& riser) {
      if (riser.FindLeaf("ProEl")) risers.push_back(&riser);
    });
    // Scheme columns follow the riser number, not the file: risers numbered 3, 1, 2 land in
    // columns 2, 0, 1. Equal numbers keep their file order.
    std::stable_sort(risers.begin(), risers.end(), [](const CNode* a, const CNode* b) {
      return proLeafInt(*a, "ProEl", 1) < proLeafInt(*b, "ProEl", 1);
    });
    // Risers beyond the scheme's columns get no entry in riserById_, so their radiators and
    // manifolds are left out later.
    for (int k = 0; k < static_cast<int>(risers.size()) && k < scheme_.GetStrangCount(); ++k) {
      const CNode& riser = *risers[k];
      riserById_[proLeafInt(riser, "ProEl", 2)] = k;
      tStrangData& data = scheme_.GetStrangData(k);
      data.Name = proLeafText(riser, "ProEl", 4);
      data.VLTemp = proLeafReal(riser, "GD", 1);
      data.RLTemp = proLeafReal(riser, "GD", 2);
      // The defaults replace the pair only when both temperatures are 0; with 70 and 0 the riser's
      // own values stay.
      if (data.VLTemp == 0 && data.RLTemp == 0) {
        data.VLTemp = defaultVL;
        data.RLTemp = defaultRL;
      }
    }
  }

  void Storeys(const CNode& building) {
    forEachProChild(building, "BAUABSCHNITT", [this](const CNode& section) {
      // Counting starts anew in each section, so storeys at the same place in two sections share
      // one scheme storey.
      int index = 0;
      forEachProChild(section, "GESCHOSS", [this, &index](const CNode& storey) { Storey(storey, index++); });
    });
  }

  // On the riser the manifold's riser node became (by its element id), not on the riser of the
  // node's place in the file: the two differ when the file's order is not the risers' order.
  void Manifolds(const CNode& rootWarm) {
    forEachProChild(rootWarm, "STRANG", [this](const CNode& riser) {
      const auto found = riserById_.find(proLeafInt(riser, "ProEl", 2));
      // Without "ProEl" the id reads as 0 and could match a riser whose id really is 0, hence the
      // separate check.
      if (!riser.FindLeaf("ProEl") || found == riserById_.end()) return;
      const int index = found->second;
      forEachProChild(riser, "FBHVERTEILER", [this, index](const CNode& node) {
        // The node hangs below its riser, so the storey has to come from an id in its own "GD2"
        // leaf.
        const auto storey = storeyById_.find(proLeafInt(node, "GD2", 3));
        if (storey == storeyById_.end()) return;
        CFBHVerteiler manifold;
        CFBHVerteiler::ReadFromNode(node, manifold);
        FHManifoldRecord record;
        CFBHVerteiler::ToManifoldRecord(manifold, record);
        // A manifold without outlets gets no symbol.
        if (record.totalOutlets <= 0) return;
        tSymbol symbol;
        symbol.Pin = manifold.elementId;
        symbol.SetBlockName("FHManifold");
        symbol.Extra = record.ToBytes();
        scheme_.GetStrang(storey->second, index).GetSide(kRight).AppendSymbol(symbol);
      });
    });
  }

 private:
  void Storey(const CNode& node, int index) {
    // A storey past the scheme's last is not entered in storeyById_ either, so manifolds that
    // refer to it are skipped.
    if (index >= scheme_.GetStoreyCount()) return;
    tStorey& storey = scheme_.GetStorey(index);
    // One cell per riser column has to exist before the radiators are placed: ImportProTree has
    // emptied the cells, and Radiators drops what lies outside them.
    storey.Cells.SetSize(scheme_.GetStrangCount());
    storeyById_[proLeafInt(node, "ProEl", 2)] = index;
    storey.Name = proLeafText(node, "ProEl", 4);
    // The cast cuts off what is left behind the point after scaling: 2.75 becomes 2750.
    storey.Height = static_cast<int>(proLeafReal(node, "GD", 1) * 1000);
    // Dwellings alternate: the first goes left, the second right, the third left again, also when
    // one of them has no radiators.
    int side = kLeft;
    forEachProChild(node, "WOHNUNG", [&](const CNode& dwelling) {
      forEachProChild(dwelling, "RAUM", [&](const CNode& room) {
        forEachProChild(room, "HEIZFLAECHE", [&](const CNode& surface) { Radiators(surface, index, side); });
      });
      side = OtherSide(side);
    });
  }

  void Radiators(const CNode& surface, int storeyIndex, int side) {
    const auto riser = riserById_.find(proLeafInt(surface, "GD", 3));
    if (riser == riserById_.end()) return;
    tStorey& storey = scheme_.GetStorey(storeyIndex);
    if (riser->second >= storey.Cells.GetSize()) return;
    CHeizkoerper radiator;
    CHeizkoerper::ReadFromNode(surface, radiator);
    RadiatorRecord record;
    CHeizkoerper::ToRadiatorRecord(radiator, record);
    tStrangSide& target = storey.Cells[riser->second].GetSide(side);
    // A count of 0 or less places nothing. The copies share one record and differ only in their
    // place on the side.
    for (int n = 0; n < std::min(radiator.count, kMaxRadiatorsPerSurface); ++n) {
      // The size is asked again in each pass, so the index is the one just past the symbols placed
      // so far.
      tSymbol& symbol = target.GetSymbol(target.Symbols.GetSize());
      symbol.Pin = radiator.elementId;
      symbol.SetBlockName("Radiator");
      symbol.SetConnMode(1);
      symbol.ConnSetName = radiator.connectionSet;
      symbol.Extra = record.ToBytes();
    }
  }

  CStrangSchema& scheme_;
  std::map<int, int> riserById_;
  std::map<int, int> storeyById_;
};

}  // namespace

int CStrangSchema::ImportProFile(const std::string& path) {
  std::unique_ptr<CNode> root;
  if (!TreeItems::ReadFromFile(path, root, 0)) return 0;
  return ImportProTree(*root);
}

int CStrangSchema::ImportProTree(const CNode& root) {
  // A file without a "VERSION" leaf is accepted; one whose version value is missing reads as 0 and
  // is refused.
  if (const CLeaf* version = root.FindLeaf("VERSION"); version && version->GetIntLeafValue(1, ':', 0) < 8)
    return 0;
  // Without a building there is nothing to take over: the user's scheme stays as it is.
  CNode* building = root.FindChild("GEBAEUDE");
  if (!building) return 0;
  // From here on the old symbols are gone, so the checks that can still refuse the file stand
  // above.
  for (int s = 0; s < GetStoreyCount(); ++s) GetStorey(s).Cells.RemoveAll();
  ProImport import(*this);
  const CNode* rootWarm = building->FindChild("RootWarm");
  // Without "RootWarm" no riser id is known: storeys still get name and height, but no radiators.
  if (rootWarm) import.Risers(*rootWarm);
  import.Storeys(*building);
  if (rootWarm) import.Manifolds(*rootWarm);
  if (readValveDefaults(*building)) applyValveDefaults();
  if (!IsEmpty()) {
    Settings.ActualStrangInd = 0;
    // The boiler goes behind whatever the import has put on the left side of the first riser in
    // storey 0.
    tStrangSide& left = GetStrang(0, 0).GetSide(kLeft);
    left.GetSymbol(left.Symbols.GetSize()).SetBlockName("X_KESSELKomponente_V");
  }
  SetModified(1);
  return 1;
}
