/*
 * Holds a scheme as a grid of storeys and risers: each storey has one cell per riser, and each
 * cell has sides with symbols. Riser data and consumption units are kept in lists beside it.
 * Access goes through GetStorey, GetStrangData and the two counts, which ask the provider when one
 * is set and the scheme's own arrays otherwise, so code here should use them and not the arrays.
 * Inserting or removing a riser has to change the riser list and every storey's cells together.
 */
#include "StrangSchema.h"

#include "MarvekLib.h"
#include "modelcore/FrameworkManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace SchemaData;

namespace {

// The format must take exactly one int. Longer results are cut to 255 characters.
std::string formatSchemeText(const char* format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Risers count from 0 and names from 1, so riser 0 is "1. Strang" before translation. RemoveStrang
// recognises untouched names by comparing with this text.
std::string defaultStrangName(int riser) {
  return formatSchemeText(getLangText("%d. Strang"), riser + 1);
}

}  // namespace

const char* NetTypeName(int netType) {
  switch (netType) {
    case CStrangSchema::kSanitary:
      return "Sanitaer";
    case CStrangSchema::kHeating:
      return "Heizung";
    case CStrangSchema::kGas:
      return "Gas";
    default:
      return "";
  }
}

const char* NetTypeKey(int netType) {
  switch (netType) {
    case CStrangSchema::kSanitary:
      return "S";
    case CStrangSchema::kHeating:
      return "H";
    case CStrangSchema::kGas:
      return "G";
    default:
      return "";
  }
}

std::string SchemeDefinitionName(int netType) {
  const std::string key = NetTypeKey(netType);
  // Heating gives "SchemeDefinition_H"; an unknown net type gives the bare name without
  // underscore.
  return "SchemeDefinition" + (key.empty() ? key : "_" + key);
}

CStrangSchema::CStrangSchema() {
  Clear();
}

// Copies the scheme's own data member by member and leaves out provider_. A new member has to be
// added here and in the assignment below.
CStrangSchema::CStrangSchema(const CStrangSchema& other)
    : CurrentVersion(other.CurrentVersion),
      FileVersion(other.FileVersion),
      NetType(other.NetType),
      Storeys(other.Storeys),
      StrangDataList(other.StrangDataList),
      ConsumUnits(other.ConsumUnits),
      Modified(other.Modified),
      Settings(other.Settings) {}

CStrangSchema& CStrangSchema::operator=(const CStrangSchema& other) {
  if (this != &other) {
    CurrentVersion = other.CurrentVersion;
    FileVersion = other.FileVersion;
    NetType = other.NetType;
    Storeys = other.Storeys;
    StrangDataList = other.StrangDataList;
    ConsumUnits = other.ConsumUnits;
    Modified = other.Modified;
    Settings = other.Settings;
  }
  return *this;
}

void CStrangSchema::Clear() {
  // -1 stands for no net type. CurrentVersion and provider_ are not touched.
  NetType = -1;
  FileVersion = 0;
  Modified = 0;
  Storeys.RemoveAll();
  StrangDataList.RemoveAll();
  ConsumUnits.RemoveAll();
  Settings = tSchemeSettings();
}

void CStrangSchema::New(int netType) {
  Clear();
  NetType = netType;
}

// ---- Access

tStorey& CStrangSchema::GetStorey(int storey) {
  // The index is not checked. Do not keep the reference across an insert or remove, which may move
  // the storeys.
  return provider_ ? provider_->GetStoreyData(storey) : Storeys[storey];
}

tStrangData& CStrangSchema::GetStrangData(int riser) {
  return provider_ ? provider_->GetStrangData(riser) : StrangDataList[riser];
}

int CStrangSchema::GetStoreyCount() {
  return provider_ ? provider_->GetStoreyCount() : Storeys.GetSize();
}

int CStrangSchema::GetStrangCount() {
  return provider_ ? provider_->GetStrangCount() : StrangDataList.GetSize();
}

tStrang& CStrangSchema::GetStrang(int storey, int riser) {
  tStorey& record = GetStorey(storey);
  // Storeys may have fewer cells than there are risers, so the row grows on demand. Even a mere
  // lookup can therefore lengthen it.
  if (record.Cells.GetSize() < riser + 1) record.Cells.SetSize(riser + 1);
  return record.Cells[riser];
}

tStrangSide& CStrangSchema::GetStrangSide(const tSymbolPos& pos) {
  return GetStrang(pos.storey, pos.riser).GetSide(pos.side);
}

tSymbol& CStrangSchema::GetSymbol(const tSymbolPos& pos) {
  return GetStrangSide(pos).GetSymbol(pos.index);
}

tSymbol* CStrangSchema::FindSymbolPtr(const tSymbolPos& pos) {
  tStrangSide& side = GetStrangSide(pos);
  // pos.index is not a position in the array but is searched for by FindSymbol; without a match
  // the result is null.
  const int at = side.FindSymbol(pos.index);
  return at < 0 ? nullptr : &side.Symbols[at];
}

void CStrangSchema::SetModified(int flag) {
  Modified = flag;
  // Only setting the flag is passed on; clearing it stays local.
  if (flag && provider_) provider_->SetModified(flag);
}

// The same type can count differently by net: kOther is a consumer in sanitary and gas schemes but
// not in heating, and a boiler only in gas.
bool CStrangSchema::IsConsumer(const tSymbol& symbol) const {
  const int type = symbol.Type;
  switch (NetType) {
    case kSanitary:
      return type == Symbol::kOther || type == Symbol::kType18;
    case kHeating:
      return type == Symbol::kRadiator || type == Symbol::kType32 || type == Symbol::kType33 ||
             type == Symbol::kFHManifold;
    case kGas:
      return type == Symbol::kOther || type == Symbol::kWaterMeter11 || type == Symbol::kBoiler ||
             type == Symbol::kType50;
    default:
      return false;
  }
}

bool CStrangSchema::IsEmpty() {
  const int risers = GetStrangCount();
  for (int s = 0; s < GetStoreyCount(); ++s) {
    const tStorey& storey = GetStorey(s);
    // Bounded by both counts, as a row may be shorter than the riser list; cells beyond the last
    // riser are ignored.
    for (int r = 0; r < risers && r < storey.Cells.GetSize(); ++r)
      for (const tStrangSide& side : storey.Cells[r].Sides)
        if (!side.Symbols.IsEmpty()) return false;
  }
  return true;
}

// ---- Storeys and risers

void CStrangSchema::MakeDefaultStoreyName(int index, std::string& name, std::string& layerKey) {
  bool basement = false;
  if (GetStoreyCount() > 0) {
    const tStorey& first = GetStorey(0);
    basement = first.LayerKey == getLangText("@Keller@KG") || first.Name == getLangText("Keller");
  }
  // With a basement as the lowest storey the ground floor has index 1, so index 2 is the first
  // upper floor; without one, index 1 is. An index below the basement leaves both texts unchanged.
  const int ground = basement ? 1 : 0;
  if (index == ground - 1) {
    name = getLangText("Keller");
    layerKey = getLangText("@Keller@KG");
  } else if (index == ground) {
    name = getLangText("Erdgeschoss");
    layerKey = getLangText("@Erdgeschoss@EG");
  } else if (index > ground) {
    const int n = index - ground;
    name = formatSchemeText(getLangText("%i. Obergeschoss"), n);
    // The shorter key is used when layer keys have room for fewer than three characters; the floor
    // number is appended to it.
    const char* key = FrameworkHelpers::GetMaxLayerKeyLength('E') >= 3 ? getLangText("@Obergeschoss@OG")
                                                                       : getLangText("@Geschoss@G");
    layerKey = key + std::to_string(n);
  }
}

void CStrangSchema::InsertStorey(int index) {
  if (provider_)
    provider_->InsertStorey(index);
  else
    Storeys.InsertAt(index, tStorey());
  // Fetched only after the insertion, so it is the new storey and not the one that was at this
  // index before.
  tStorey& storey = GetStorey(index);
  storey.Cells.SetSize(GetStrangCount());
  MakeDefaultStoreyName(index, storey.Name, storey.LayerKey);
  // The provider gets the name without its leading number: "1. Obergeschoss" is passed as
  // "Obergeschoss", and a name without a blank is passed whole.
  const size_t blank = storey.Name.find(' ');
  if (provider_)
    provider_->SetElementName(index,
                              blank == std::string::npos ? storey.Name : storey.Name.substr(blank + 1));
  storey.Bodenaufbau = 150;
}

void CStrangSchema::RemoveStorey(int index) {
  if (!IsValidStoreyIndex(index)) return;
  if (provider_)
    provider_->RemoveStorey(index);
  else
    Storeys.RemoveAt(index);
}

void CStrangSchema::InitStrang(int riser) {
  tStrangData& data = GetStrangData(riser);
  data.Name = defaultStrangName(riser);
  // Emptied first, so that calling this again does not double the keys.
  data.MediumKeys.RemoveAll();
  switch (NetType) {
    case kSanitary:
      for (const char* key : {"TWK", "TWW", "TWZ"}) data.MediumKeys.Add(key);
      break;
    case kHeating:
      for (const char* key : {"VL", "RL"}) data.MediumKeys.Add(key);
      break;
    case kGas:
      data.MediumKeys.Add("GAS");
      break;
    default:
      break;
  }
}

void CStrangSchema::InsertStrang(int index) {
  if (provider_)
    provider_->InsertStrang(index);
  else
    StrangDataList.InsertAt(index, tStrangData());
  // Needs the new entry in the riser list, so it follows the insertion.
  InitStrang(index);
  for (int s = 0; s < GetStoreyCount(); ++s) {
    CArrayEx<tStrang>& cells = GetStorey(s).Cells;
    // Fills up short rows so that the new cell lands at its riser's index: with index 3 a row of
    // one cell grows to three and then gets its fourth.
    if (cells.GetSize() < index) cells.SetSize(index);
    cells.InsertAt(index, tStrang());
  }
}

void CStrangSchema::RemoveStrang(int index) {
  for (int j = index + 1; j < GetStrangCount(); ++j) {
    tStrangData& data = GetStrangData(j);
    // Runs before the removal, while j is still the old index. Removing riser 0 turns "2. Strang"
    // into "1. Strang"; names given by the user stay.
    if (data.Name == defaultStrangName(j)) data.Name = defaultStrangName(j - 1);
  }
  if (provider_)
    provider_->DeleteElement(index);
  else
    StrangDataList.RemoveAt(index);
  for (int s = 0; s < GetStoreyCount(); ++s) {
    CArrayEx<tStrang>& cells = GetStorey(s).Cells;
    // A row too short to have this cell needs no change.
    if (index >= 0 && index < cells.GetSize()) cells.RemoveAt(index);
  }
}

// ---- Consumption units

int CStrangSchema::AddConsumUnit(const std::string& name) {
  tConsumUnit unit;
  // One more than the last entry's Id, so Ids 1, 2, 5 are followed by 6. Since units are only
  // appended here, the last one has the highest Id.
  unit.Id = ConsumUnits.IsEmpty() ? 1 : ConsumUnits[ConsumUnits.GetSize() - 1].Id + 1;
  unit.Name = name;
  ConsumUnits.Add(unit);
  return unit.Id;
}

namespace {

// Visits the symbols placed directly on the sides, not their sub-elements.
template <class Visit>
void forEachSymbol(CStrangSchema& scheme, Visit visit) {
  for (int s = 0; s < scheme.GetStoreyCount(); ++s)
    for (tStrang& cell : scheme.GetStorey(s).Cells)
      for (tStrangSide& side : cell.Sides)
        for (tSymbol& symbol : side.Symbols) visit(symbol);
}

}  // namespace

void CStrangSchema::RemoveConsumUnit(int id) {
  // References are cleared before the collection below, so the unit counts as unused and its Id
  // can be given out again without old symbols pointing to it.
  forEachSymbol(*this, [id](tSymbol& symbol) {
    if (symbol.ConsumUnitId == id) symbol.ConsumUnitId = 0;
  });
  std::vector<int> referenced;
  forEachSymbol(*this, [&referenced](tSymbol& symbol) {
    if (symbol.ConsumUnitId) referenced.push_back(symbol.ConsumUnitId);
  });
  // Removes every unit no symbol refers to, not just the given one. Going backwards keeps the
  // remaining indices valid after RemoveAt.
  for (int i = ConsumUnits.GetSize() - 1; i >= 0; --i)
    if (std::find(referenced.begin(), referenced.end(), ConsumUnits[i].Id) == referenced.end())
      ConsumUnits.RemoveAt(i);
}

// Goes through storeys, sides, symbols and risers and resets only what ties them to the drawing;
// no storey, riser or symbol is removed.
void CStrangSchema::ResetDrawingData() {
  for (int s = 0; s < GetStoreyCount(); ++s) {
    tStorey& storey = GetStorey(s);
    storey.ResetDrawingData();
    for (tStrang& cell : storey.Cells)
      for (tStrangSide& side : cell.Sides) {
        side.ResetGroups();
        for (tSymbol& symbol : side.Symbols) symbol.ResetDrawingData();
      }
  }
  for (int r = 0; r < GetStrangCount(); ++r) GetStrangData(r).ResetDrawingData();
}
