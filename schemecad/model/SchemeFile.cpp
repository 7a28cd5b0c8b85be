// Scheme files: the scheme as one data tree, and taking a read scheme over.
#include "DataTree.h"
#include "SchemeNodeValues.h"
#include "SchemeNodes.h"
#include "StrangSchema.h"

#include <exception>

using namespace SchemaData;
using SchemeNodes::Form;

std::unique_ptr<CNode> CStrangSchema::BuildTree() {
  auto root = std::make_unique<CNode>("Root");
  root->AddLeaf("NetType", NetType);
  root->AddLeaf("Version", CurrentVersion);
  for (int s = 0; s < GetStoreyCount(); ++s) SchemeNodes::WriteStorey(*root, GetStorey(s), Form::kFile);
  for (int r = 0; r < GetStrangCount(); ++r)
    SchemeNodes::WriteStrangData(*root, GetStrangData(r), Form::kFile);
  for (const tConsumUnit& unit : ConsumUnits) SchemeNodes::WriteConsumUnit(*root, unit);
  SchemeNodes::WriteSettings(*root, Settings);
  return root;
}

bool CStrangSchema::WriteToFile(const std::string& path) {
  return BuildTree()->WriteToFile(path.c_str(), false, false, true, 0, ':');
}

bool CStrangSchema::WriteToString(std::string& text, bool indented) {
  return BuildTree()->WriteToString(text, false, indented, true, 0, ':');
}

int CStrangSchema::ReadFromFile(const std::string& path) {
  std::unique_ptr<CNode> root;
  if (!TreeItems::ReadFromFile(path, root, 0)) return kNotAScheme;
  return ReadTree(root.get());
}

// Read into a scheme of its own first: a file that is no scheme, or a scheme of another net type,
// leaves this scheme and the provider's records as they were.
int CStrangSchema::ReadTree(const CNode* root) {
  if (!root || root->GetName() != "Root") return kNotAScheme;
  CStrangSchema loaded;
  try {
    loaded.ReadOwnTree(*root);
  } catch (const std::exception&) {
    return kNotAScheme;
  }
  if (NetType >= 0 && loaded.NetType != NetType) return kOtherNetType;
  Adopt(loaded);
  return kRead;
}

void CStrangSchema::ReadOwnTree(const CNode& root) {
  Clear();
  NetType = 0;
  SchemeNodes::ReadIntLeaf(root, "NetType", NetType);
  SchemeNodes::ReadIntLeaf(root, "Version", FileVersion);
  for (const CNode* node = root.FindChild("StrangData"); node; node = root.FindChild("StrangData", node)) {
    StrangDataList.Add(tStrangData());
    SchemeNodes::ReadStrangData(*node, StrangDataList[StrangDataList.GetSize() - 1]);
  }
  for (const CNode* node = root.FindChild("Storey"); node; node = root.FindChild("Storey", node)) {
    tStorey storey;
    storey.Cells.SetSize(StrangDataList.GetSize());
    SchemeNodes::ReadStorey(*node, storey);
    Storeys.Add(std::move(storey));
  }
  for (const CNode* node = root.FindChild("ConsumUnit"); node; node = root.FindChild("ConsumUnit", node)) {
    ConsumUnits.Add(tConsumUnit());
    SchemeNodes::ReadConsumUnit(*node, ConsumUnits[ConsumUnits.GetSize() - 1]);
  }
  if (const CNode* settings = root.FindChild("Settings")) SchemeNodes::ReadSettings(*settings, Settings);
  if (FileVersion < CurrentVersion) UpgradeVersion0();
}

// Lengths of version 0 were millimetres, and the house connection was not a symbol of its own.
void CStrangSchema::UpgradeVersion0() {
  if (NetType != kSanitary || FileVersion != 0) return;
  bool waterHeater = false;
  if (GetStoreyCount() > 0) {
    for (tStrang& cell : GetStorey(0).Cells)
      for (tStrangSide& side : cell.Sides)
        for (int i = 0; i < side.Symbols.GetSize(); ++i) {
          if (!side.Symbols[i].Is(Symbol::kWaterHeater)) continue;
          waterHeater = true;
          const int at = side.InsertSymbolAt(side.Symbols[i].Slot + 1);
          side.Symbols[at].SetBlockName("HouseConnection");
          i = at;
        }
  }
  for (int s = 0; s < GetStoreyCount(); ++s)
    for (tStrang& cell : GetStorey(s).Cells)
      for (tStrangSide& side : cell.Sides)
        for (tSymbol& symbol : side.Symbols) symbol.Section0.Length *= 0.001;
  if (!waterHeater && GetStoreyCount() > 0) {
    tStrangSide& left = GetStrang(0, 0).GetSide(kLeft);
    left.Symbols[left.InsertSymbolAt(0)].SetBlockName("HouseConnection");
  }
  for (int r = 0; r < GetStrangCount(); ++r) GetStrangData(r).Section.Length *= 0.001;
}

// Net type, version, units and settings are the file's; storeys and risers are brought to the file's
// counts at the end and take the file's data, keeping what the project elements own.
void CStrangSchema::Adopt(CStrangSchema& loaded) {
  NetType = loaded.NetType;
  FileVersion = loaded.FileVersion;
  ConsumUnits = loaded.ConsumUnits;
  Settings = loaded.Settings;
  if (!provider_) {
    Storeys = loaded.Storeys;
    StrangDataList = loaded.StrangDataList;
    return;
  }
  const int storeys = loaded.Storeys.GetSize();
  const int risers = loaded.StrangDataList.GetSize();
  // Counted, so a provider that does not follow cannot keep the loops going.
  for (int n = GetStrangCount(); n > risers; --n) RemoveStrang(n - 1);
  for (int n = GetStoreyCount(); n > storeys; --n) RemoveStorey(n - 1);
  for (int n = GetStoreyCount(); n < storeys; ++n) InsertStorey(n);
  for (int n = GetStrangCount(); n < risers; ++n) InsertStrang(n);
  if (GetStoreyCount() != storeys || GetStrangCount() != risers) return;
  for (int s = 0; s < storeys; ++s) {
    tStorey& target = GetStorey(s);
    tStorey source = loaded.Storeys[s];
    source.Name = target.Name;
    source.Number = target.Number;
    source.Height = target.Height;
    target = std::move(source);
  }
  for (int r = 0; r < risers; ++r) {
    tStrangData& target = GetStrangData(r);
    tStrangData source = loaded.StrangDataList[r];
    source.Name = target.Name;
    source.VLTemp = target.VLTemp;
    source.RLTemp = target.RLTemp;
    target = std::move(source);
  }
}
