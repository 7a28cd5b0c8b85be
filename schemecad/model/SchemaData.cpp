/*
 * Implements the behaviour of the scheme's data model. A cell has two sides, a side keeps its
 * symbols in a list ordered by slot, and a symbol can own a nested side of sub-elements. Lookups
 * go by slot or type, and inserting or removing shifts the later slots so that the order holds.
 * Copying a symbol duplicates its data and nested side but takes over just the block reference
 * from its drawing data. Around this, the code converts medium and connection codes, merges pipe
 * sections and moves extents to and from result buffers.
 */
#include "SchemaData.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cstring>

CSymbolDrawData::~CSymbolDrawData() = default;

namespace SchemaData {

// Not interchangeable with MediumFlagToSlot: SW has index 3 here but no slot there, and an
// unlisted medium falls back to 0 instead of -1.
int MediumFlagToIndex(int medium) {
  switch (medium) {
    case TWW:
      return 1;
    case TWZ:
      return 2;
    case SW:
      return 3;
    default:
      return 0;
  }
}

// The slot is the position in tSection::Dim. Several mediums share slot 0, and -1 means the medium
// has no entry, so callers must test for it before indexing.
int MediumFlagToSlot(int medium) {
  switch (medium) {
    case VL:
    case RL:
    case TWK:
    case GAS:
      return 0;
    case TWW:
      return 1;
    case TWZ:
      return 2;
    default:
      return -1;
  }
}

int OtherSide(int side) {
  return side == 0 ? 1 : side == 1 ? 0 : -1;
}

// Swaps 0 with 2 and 3 with 5, while 1 and 4 are their own mirror image. Mirroring a valid mode
// twice gives it back; an unknown mode gives -1.
int MirrorConnMode(int mode) {
  switch (mode) {
    case 0:
      return 2;
    case 2:
      return 0;
    case 3:
      return 5;
    case 5:
      return 3;
    case 1:
    case 4:
      return mode;
    default:
      return -1;
  }
}

// Modes on the same side must be equal, on opposite sides mirrored. Side 0 with mode 0 matches
// side 1 with mode 2, since MirrorConnMode(2) is 0.
bool ConnModeMatches(int sideA, int sideB, int modeA, int modeB) {
  if (sideA == sideB) return modeA == modeB;
  if (sideA == OtherSide(sideB)) return modeA == MirrorConnMode(modeB);
  return false;
}

int DirectionSign(int value) {
  return value == 3 ? -1 : 1;
}

// ---- References and groups

tSymbolRef::~tSymbolRef() {
  index = -1;
  delete sub;
}

// The nested list is owned through a raw pointer, so it is cloned with all its levels; sharing it
// would make two destructors delete the same list.
tSymbolRef::tSymbolRef(const tSymbolRef& other)
    : index(other.index), sub(other.sub ? new CArrayEx<tSymbolRef>(*other.sub) : nullptr) {}

tSymbolRef& tSymbolRef::operator=(const tSymbolRef& other) {
  if (this != &other) {
    // Cloned before the old list is deleted, so an exception while copying leaves the target
    // unchanged.
    CArrayEx<tSymbolRef>* copy = other.sub ? new CArrayEx<tSymbolRef>(*other.sub) : nullptr;
    delete sub;
    sub = copy;
    index = other.index;
  }
  return *this;
}

void tSymbolGroup::Clear() {
  id = 0;
  std::fill(std::begin(values), std::end(values), 0);
  name.clear();
}

// ---- Sections

bool tSection::HasMediumValue(int medium) const {
  // A material chosen explicitly counts as a value even when no dimension is set.
  if (UseDefaultMat == 0 && MatInd >= 0) return true;
  const int slot = MediumFlagToSlot(medium);
  if (slot >= 0) return Dim[slot] > 0;
  // A medium without a slot is satisfied by any of the three dimensions. With Dim {20, 0, 0}, such
  // a medium has a value, whereas TWW, which looks at slot 1, has none.
  return Dim[0] >= 1 || Dim[1] >= 1 || Dim[2] >= 1;
}

bool tSection::IsSet(int medium) const {
  return Length > 0 || AddBend90Count >= 1 || HasMediumValue(medium);
}

// Combines the settings of two sections. The minimum lets a 0 in UseDefaultMat, meaning an own
// material, win over the default, and the maximum lets a real material index win over -1. Length
// is left alone, and bends are summed just on request.
void tSection::Merge(const tSection& other, bool addCounts) {
  if (addCounts) AddBend90Count += other.AddBend90Count;
  UseDefaultMat = std::min(UseDefaultMat, other.UseDefaultMat);
  MatInd = std::max(MatInd, other.MatInd);
  for (int i = 0; i < 3; ++i) Dim[i] = std::max(Dim[i], other.Dim[i]);
}

void tSection::CopyLimits(const tSection& other) {
  UseDefaultMat = other.UseDefaultMat;
  MatInd = other.MatInd;
  std::copy(std::begin(other.Dim), std::end(other.Dim), std::begin(Dim));
}

// Compares material and medium, then the one dimension that this medium uses. Length and bend
// count do not take part, so sections of different length can be equal.
bool tSection::operator==(const tSection& other) const {
  if (UseDefaultMat != other.UseDefaultMat || MatInd != other.MatInd || Medium != other.Medium) return false;
  const int slot = MediumFlagToSlot(Medium);
  return slot < 0 || Dim[slot] == other.Dim[slot];
}

// Handles horizontal and vertical segments; slanted ones and single points give false. The point
// may lie up to 2 units off the line, but must be strictly between the ends. For a segment from
// (0,0) to (10,0), (5,2) is on it, while (5,3) and (10,0) are not.
bool IsPointOnSegment(const tIntSegment& s, int x, int y) {
  if (s.y1 == s.y2 && s.x1 != s.x2)
    return std::abs(y - s.y1) < 3 && x > std::min(s.x1, s.x2) && x < std::max(s.x1, s.x2);
  if (s.x1 == s.x2 && s.y1 != s.y2)
    return std::abs(x - s.x1) < 3 && y > std::min(s.y1, s.y2) && y < std::max(s.y1, s.y2);
  return false;
}

// ---- Symbols

tSymbol::tSymbol() = default;
tSymbol::~tSymbol() = default;

tSymbol::tSymbol(const tSymbol& other)
    : Slot(other.Slot),
      BlockName(other.BlockName),
      ConnSetName(other.ConnSetName),
      Hdl2d(other.Hdl2d),
      xData(other.xData),
      Pin(other.Pin),
      ConsumUnitId(other.ConsumUnitId),
      ConnMode(other.ConnMode),
      Type(other.Type),
      Extra(other.Extra),
      Section0(other.Section0),
      Section1(other.Section1),
      SubElements(other.SubElements ? std::make_unique<tStrangSide>(*other.SubElements) : nullptr) {
  // DrawData stays behind: the copy refers to the same block reference but does not take the
  // source's list of drawn entities.
  Drawing.BlockRefId = other.Drawing.BlockRefId;
}

// A full copy: a source without a record or sub-elements leaves none on the target, so no symbol
// keeps the data of the one it was before.
tSymbol& tSymbol::operator=(const tSymbol& other) {
  if (this != &other) {
    // Working from a full copy also allows assigning a symbol from its own SubElements, because
    // the source may be destroyed when SubElements is replaced below.
    tSymbol copy(other);
    Slot = copy.Slot;
    BlockName = std::move(copy.BlockName);
    ConnSetName = std::move(copy.ConnSetName);
    Hdl2d = std::move(copy.Hdl2d);
    xData = std::move(copy.xData);
    Pin = copy.Pin;
    ConsumUnitId = copy.ConsumUnitId;
    ConnMode = copy.ConnMode;
    Type = copy.Type;
    Extra = std::move(copy.Extra);
    Section0 = copy.Section0;
    Section1 = copy.Section1;
    SubElements = std::move(copy.SubElements);
    Drawing.BlockRefId = copy.Drawing.BlockRefId;
  }
  return *this;
}

tSymbol::tSymbol(tSymbol&& other) noexcept = default;
tSymbol& tSymbol::operator=(tSymbol&& other) noexcept = default;

void tSymbol::RemoveBqRef() {
  Pin = 0;
  Hdl2d.clear();
}

// Type is derived from the name, so names are to be changed through here; writing BlockName alone
// would leave the old type in force.
void tSymbol::SetBlockName(const std::string& name) {
  BlockName = name;
  Type = SymbolTypeFromBlockName(name);
}

// Block names of radiators and T-pieces end in the connection mode, so name and mode must change
// together. A name ending in "_3" with mode 3 ends in "_5" after setting mode 5. For other types
// the name stays as it is.
void tSymbol::SetConnMode(int mode) {
  if (Type == Symbol::kRadiator || Type == Symbol::kTPiece) {
    const std::string oldText = std::to_string(ConnMode);
    const size_t keep = BlockName.find_last_not_of(oldText);
    BlockName.erase(keep == std::string::npos ? 0 : keep + 1);
    BlockName += std::to_string(mode);
  }
  ConnMode = mode;
}

void tSymbol::Clear() {
  if (Slot >= 0) {
    BlockName.clear();
    ConnSetName.clear();
    Hdl2d.clear();
    xData.clear();
  }
  Slot = ConnMode = -1;
  Pin = ConsumUnitId = Type = 0;
  Section0.Reset();
  Section1.Reset();
  Extra.clear();
  SubElements.reset();
  Drawing.Reset();
}

bool tSymbol::HasConnection() const {
  return SubElements && SubElements->Symbols.GetSize() > 0;
}

// Keeps one sub-element per type. If the type is already there, it just takes the new block
// reference and keeps its other data.
void tSymbol::SetSubElement(const tSymbol& symbol) {
  if (!SubElements) SubElements = std::make_unique<tStrangSide>();
  if (tSymbol* present = SubElements->GetSymbolOfTypePtr(symbol.Type)) {
    present->Drawing.BlockRefId = symbol.Drawing.BlockRefId;
    return;
  }
  SubElements->Symbols.Add(symbol);
}

// The size of Extra tells which record it holds. Any other size is replaced by zeros, so asking
// for a different record kind discards the present one, and pointers obtained earlier must not be
// used afterwards.
unsigned char* tSymbol::EnsureExtra(size_t size) {
  if (Extra.size() != size) Extra.assign(size, 0);
  return Extra.data();
}

unsigned char* tSymbol::RadiatorBytes() {
  return EnsureExtra(kRadiatorRecordSize);
}

unsigned char* tSymbol::ManifoldBytes() {
  if (Extra.size() != static_cast<size_t>(kManifoldRecordSize)) {
    EnsureExtra(kManifoldRecordSize);
    // A new record is marked as present; an existing one keeps the flag it has.
    const int32_t present = 1;
    std::memcpy(Extra.data() + kManifoldDataFlagOffset, &present, sizeof present);
  }
  return Extra.data();
}

tHotWaterTank& tSymbol::HotWaterTank() {
  if (Extra.size() != sizeof(tHotWaterTank)) {
    // A new tank starts with the defaults of tHotWaterTank rather than with the zeros EnsureExtra
    // fills in.
    const tHotWaterTank fresh;
    std::memcpy(EnsureExtra(sizeof fresh), &fresh, sizeof fresh);
  }
  return *reinterpret_cast<tHotWaterTank*>(Extra.data());
}

tGasMeterData& tSymbol::GasMeterData() {
  EnsureExtra(sizeof(tGasMeterData));
  return *reinterpret_cast<tGasMeterData*>(Extra.data());
}

bool IsMultiGasMeter(const tSymbol& symbol) {
  return symbol.Type == Symbol::kGasMeter && symbol.BlockName == "MultiGasMeter";
}

bool IsHeatGenerator(const tSymbol& symbol) {
  return symbol.Is(Symbol::kBoiler) || symbol.Is(Symbol::kType50);
}

// Finds the entity that stands for a symbol. A heat generator without a block reference of its own
// is searched for among its drawn entities: the first pump if one is asked for, otherwise the
// first block that is not a pump. If no pump is found, the body is returned instead, and the
// result is null when neither exists.
cad::ObjectId ComponentEntity(const tSymbol& symbol, bool pump) {
  if (!symbol.Drawing.BlockRefId.isNull() || !IsHeatGenerator(symbol) || !symbol.Drawing.DrawData)
    return symbol.Drawing.BlockRefId;
  cad::ObjectId body;
  for (const cad::ObjectId& id : symbol.Drawing.DrawData->Ids) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    // Entities that cannot be opened as block references are skipped.
    if (!ref) continue;
    const bool isPump = SymbolTypeFromBlockName(ref->blockName()) == Symbol::kPump;
    if (pump && isPump) return id;
    if (!isPump && body.isNull()) body = id;
  }
  return body;
}

// ---- Sides and cells

tStrangSide::tStrangSide() = default;

tStrangSide::tStrangSide(int side) : Side(side), Direction(side == 0 ? -1 : side == 1 ? 1 : 0) {}

int tStrangSide::FindSymbol(int slot) const {
  for (int i = 0; i < Symbols.GetSize(); ++i)
    if (Symbols[i].Slot == slot) return i;
  return -1;
}

int tStrangSide::FindSymbolOfType(int type) const {
  for (int i = 0; i < Symbols.GetSize(); ++i)
    if (Symbols[i].Type == type) return i;
  return -1;
}

// Creates the symbol when the slot is free, which may renumber those behind it. Use GetSymbolAt to
// look without changing the side.
tSymbol& tStrangSide::GetSymbol(int slot) {
  int at = FindSymbol(slot);
  if (at < 0) at = InsertSymbolAt(slot);
  return Symbols[at];
}

// Callers only read the shared empty symbols.
const tSymbol& tStrangSide::GetSymbolAt(int slot) const {
  static const tSymbol empty;
  const int at = FindSymbol(slot);
  return at < 0 ? empty : Symbols[at];
}

const tSymbol& tStrangSide::GetSymbolOfType(int type) const {
  static const tSymbol empty;
  const int at = FindSymbolOfType(type);
  return at < 0 ? empty : Symbols[at];
}

tSymbol* tStrangSide::GetSymbolOfTypePtr(int type) {
  const int at = FindSymbolOfType(type);
  return at < 0 ? nullptr : &Symbols[at];
}

// Inserts before the first symbol whose slot is not lower and returns the list position, not the
// slot. Later slots move up by one only if the slot was taken: with slots 0, 1, 3, inserting at 1
// gives 0, 1, 2, 4, while inserting at 2 fills the gap and gives 0, 1, 2, 3.
int tStrangSide::InsertSymbolAt(int slot) {
  int at = 0;
  while (at < Symbols.GetSize() && Symbols[at].Slot < slot) ++at;
  tSymbol fresh;
  fresh.Slot = slot;
  Symbols.InsertAt(at, std::move(fresh));
  if (at + 1 < Symbols.GetSize() && Symbols[at + 1].Slot == slot)
    for (int i = at + 1; i < Symbols.GetSize(); ++i) ++Symbols[i].Slot;
  return at;
}

// With renumber, the later slots move down by one even if the slot was empty, which closes a gap:
// removing 2 from 0, 1, 3 gives 0, 1, 2. Without it, the other symbols keep their slots.
void tStrangSide::RemoveSymbol(int slot, bool renumber) {
  int from = FindSymbol(slot);
  if (from >= 0) {
    Symbols[from].Clear();
    Symbols.RemoveAt(from);
  } else {
    from = 0;
    while (from < Symbols.GetSize() && Symbols[from].Slot < slot) ++from;
  }
  if (renumber)
    for (int i = from; i < Symbols.GetSize(); ++i) --Symbols[i].Slot;
}

int tStrangSide::AppendSymbol(const tSymbol& symbol) {
  tSymbol copy(symbol);
  // Relies on the list being in slot order, so that the last symbol has the highest slot.
  copy.Slot = Symbols.IsEmpty() ? 0 : Symbols[Symbols.GetSize() - 1].Slot + 1;
  return Symbols.Add(std::move(copy));
}

void tStrangSide::ResetGroups() {
  for (tSymbolGroups& entry : Groups) {
    entry.Groups.RemoveAll();
    entry.BranchLineId = cad::ObjectId();
  }
}

tStrang::tStrang() : Sides{tStrangSide(0), tStrangSide(1)} {}

tStrangSide& tStrang::GetSide(int side) {
  // Any value other than 1 selects side 0, so the index stays within the array.
  return Sides[side == 1 ? 1 : 0];
}

const tStrangSide& tStrang::GetSide(int side) const {
  return Sides[side == 1 ? 1 : 0];
}

tStorey::tStorey() {
  Cells.SetSize(0, 2);
}

tStrangData::tStrangData() = default;

// An index out of range or a null cell pointer yields a shared empty cell, so callers need no
// check of their own.
const tStrang& tStrangData::GetCell(int storey) const {
  static const tStrang empty;
  if (storey < 0 || storey >= CellPtrs.GetSize() || !CellPtrs[storey]) return empty;
  return *CellPtrs[storey];
}

void tStrangData::ResetDrawingData() {
  for (tMediumLine& line : MediumLines) line.Reset();
}

// ---- Extents

void tSchemeExtents::Reset() {
  Min = Max = InsertPoint = cad::Point3d();
  Text.clear();
  Number = 0;
  Valid = true;
}

// The order is part of the format: readFromResbuf tells the three points apart by position alone,
// as they share code 5009.
void tSchemeExtents::writeToResbuf(RESBUFCLASS& list) const {
  list.Add(5009, Min);
  list.Add(5009, Max);
  list.Add(5005, Text);
  list.Add(5003, Number);
  list.Add(5009, InsertPoint);
}

void tSchemeExtents::readFromResbuf(const RESBUFCLASS& list) {
  const cad::ResBuf* item = list.Get();
  while (item && item->restype != 5009) item = item->next();
  // Both corners must follow each other directly; otherwise the object is marked invalid and its
  // other members keep their values.
  if (!item || !item->next() || item->next()->restype != 5009) {
    Valid = false;
    return;
  }
  Min = item->asPoint();
  item = item->next();
  Max = item->asPoint();
  item = item->next();
  Valid = true;
  // The remaining items are optional but ordered. One that is absent is passed over without
  // advancing, and its member keeps the value it had.
  if (item && item->restype == 5005) Text = item->asText(), item = item->next();
  if (item && item->restype == 5003) Number = static_cast<int>(item->asInt()), item = item->next();
  if (item && item->restype == 5009) InsertPoint = item->asPoint();
}

// ---- Helpers

void splitSymbolRefs(const CArrayEx<tSymbolRef>& list, int index, CArrayEx<tSymbolRef>& lower,
                     CArrayEx<tSymbolRef>& upper) {
  for (const tSymbolRef& ref : list) {
    if (ref.index < index)
      lower.Add(ref);
    else if (ref.index > index)
      upper.Add(ref);
  }
}

// Widens the range in z alone; x and y are not touched.
void updateMinMax(tRange& range, double value) {
  range.Min.z = std::min(range.Min.z, value);
  range.Max.z = std::max(range.Max.z, value);
}

int fillIntArray(CArrayEx<int>& array, int value) {
  for (int& element : array) element = value;
  return array.GetSize();
}

std::string joinStrings(const CArrayEx<std::string>& list, const std::string& separator) {
  std::string joined;
  for (int i = 0; i < list.GetSize(); ++i) {
    if (i) joined += separator;
    joined += list[i];
  }
  return joined;
}

void addUniqueObjectId(CArrayEx<cad::ObjectId>& ids, cad::ObjectId id) {
  if (id.isNull()) return;
  for (const cad::ObjectId& present : ids)
    if (present == id) return;
  ids.Add(id);
}

}  // namespace SchemaData
