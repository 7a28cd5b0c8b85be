// The plant symbols of a sanitary scheme, drawn from composed blocks: the house connection (left or right
// variant) and the water heater (by kind and circulation). Their stubs become lines of their own, so the
// house connection's cold stub reaches its riser and the heater's stubs reach the distribution lines.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "HeatingDrawing.h"
#include "LineSeg.h"
#include "SanitaryScheme.h"
#include "SchemeDrawingUtils.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <memory>

using namespace SchemaData;

namespace {

// Inserts the block at the symbol's point, keeps its extents relative to that point and explodes it into
// the symbol's record; null when the explosion failed (the symbol then stays as far as it got).
SymbolConnections* insertPlantBlock(tSymbol& symbol, cad::ObjectId block, const cad::Vector3d& scale) {
  const cad::Point3d at = symbol.Drawing.InsertPoint;
  const cad::ObjectId ref = InsertSchemeBlock(block, at, symbol.Drawing.LayerId, scale);
  if (ref.isNull()) return nullptr;
  SymbolConnections& record = GetHeaterConn(symbol);
  cad::Extents3d box;
  if (GetBlockRefExtents(ref, box)) {
    // Taking the insertion point off makes the extents relative to the symbol, so they do not
    // depend on where it stands.
    MoveExtents(box, cad::Point3d() - at);
    symbol.Drawing.ExtMin = box.minPoint();
    symbol.Drawing.ExtMax = box.maxPoint();
  }
  // The record may already hold entities, so success is judged by whether the list has grown, not
  // by whether it is filled.
  const size_t before = record.Ids.size();
  cad::ObjectId attribute;
  ReadSymbolConnections(ref, record, attribute);
  if (record.Ids.size() == before) return nullptr;
  // Entities on layer 0 took their layer from the block reference. Once exploded they have none to
  // take it from, so they are put on the symbol's layer.
  moveEntitiesOffLayer0(record.Ids, symbol.Drawing.LayerId);
  // The reference goes only after its parts exist as entities of their own; otherwise the plant
  // would be drawn twice, or not at all after a failed explosion.
  ElementLoeschen(ref);
  return &record;
}

// Chooses the composed block from the symbol's kind and the presence of circulation, keeping the
// EN806_ prefix: EN806_WWB_Direkt with circulation gives EN806_X_TEZKomponenteN_V2, WWB_Indirekt
// without it X_TEKomponenteN_V1. For any other name the result is empty, and DrawWaterHeater then
// draws nothing.
std::string waterHeaterBlockName(const std::string& symbolBlock, bool circulation) {
  for (const char* prefix : {"", "EN806_"}) {
    const std::string p = prefix;
    const char* kind = circulation ? "TEZ" : "TE";
    if (symbolBlock == p + "WWB_Direkt") return p + "X_" + kind + "KomponenteN_V2";
    if (symbolBlock == p + "WWB_Indirekt") return p + "X_" + kind + "KomponenteN_V1";
  }
  return {};
}

// The plant symbol at a position, with its drawn record; null when either is missing.
tSymbol* plantSymbolAt(CStrangSchema& scheme, const tSymbolPos& at, SymbolConnections*& record) {
  // Reset first, so that a caller reusing its pointer never sees the record of an earlier symbol.
  record = nullptr;
  if (!scheme.IsValidStoreyIndex(at.storey) || at.riser < 0 ||
      at.riser >= scheme.GetStorey(at.storey).Cells.GetSize() || (at.side != kLeft && at.side != kRight))
    return nullptr;
  tStrangSide& side = scheme.GetStorey(at.storey).Cells[at.riser].GetSide(at.side);
  const int i = side.FindSymbol(at.index);
  if (i < 0) return nullptr;
  // The cast gives null both for a symbol not drawn yet and for one with another kind of draw
  // data. The plant blocks therefore have to be drawn before anything here connects them.
  record = dynamic_cast<SymbolConnections*>(side.Symbols[i].Drawing.DrawData.get());
  return record ? &side.Symbols[i] : nullptr;
}

int mediumOfSlot(int k) {
  return k < 3 ? TWK << k : SW;
}

// Returns 0 for a line that cannot be read, so a caller that divides by the result has to test it
// first.
double lineLength(cad::ObjectId id) {
  CLineSeg seg;
  return seg.ReadFromLine(id) ? seg.GetPoint(0).distanceTo(seg.GetPoint(1)) : 0.0;
}

// The lines of an exploded plant block on a layer get the section's limits.
void limitPlantLines(const SymbolConnections& record, int medium, const tSection& section,
                     cad::ObjectId layer, cad::ObjectId except) {
  // The excepted line is one that has a section record of its own; a null id excepts none.
  if (!section.HasMediumValue(medium)) return;
  std::vector<cad::ObjectId> lines;
  FilterEntitiesOfClass(record.Ids, lines, entityClass<cad::Line>());
  KeepEntitiesOnLayer(lines, layer);
  for (cad::ObjectId id : lines)
    if (id != except) AddSectionLimits(medium, section, id);
}

// Leads the heater's stubs for slots 0 to 2 to the distribution lines. If the heater's riser has
// no link on that side, a new line is drawn from the nearest suitable riser of the group; if it
// has one, the heater is set into it and the link is split at the stub.
void connectWaterHeater(CStrangSchema& scheme, const tSymbolPos& w) {
  SymbolConnections* record = nullptr;
  tSymbol* heater = plantSymbolAt(scheme, w, record);
  if (!heater) return;
  int first = w.riser, last = w.riser;
  GetHouseConnectionGroup(w.riser, first, last);
  tStrangData& data = scheme.GetStrangData(w.riser);
  for (int k = 0; k < 3; ++k) {
    const int m = mediumOfSlot(k);
    const cad::ObjectId stub = record->Lines[k];
    if (stub.isNull()) continue;
    const cad::Point3d top = record->Points[k];
    // The level and the sideways offset depend on the medium, so the pipes of the three slots run
    // beside each other instead of on one line.
    const double yd = GetDistributionLevel(w.storey) - GetConnectionPipeOffset(w.riser, m);
    const double dx = GetRiserPipeOffset(w.riser, m);
    const cad::ObjectId layer = GetPipeLayer(m);
    tMediumLine& slot = data.MediumLines[k];
    cad::ObjectId& link = w.side == kLeft ? slot.InLineId : slot.OutLineId;
    const tSection section0 = heater->Section0;
    if (link.isNull()) {
      // Without a riser that carries this slot in the group the stub stays as the block drew it.
      const int rr = FindLinkedRiser(w, first, last, k);
      if (rr < 0) continue;
      tMediumLine& other = scheme.GetStrangData(rr).MediumLines[k];
      const cad::ObjectId line = DrawLine(cad::Point3d(scheme.GetStrangData(rr).PosX + dx, yd, 0),
                                          cad::Point3d(top.x, yd, 0), layer);
      if (line.isNull()) continue;
      (w.side == kLeft ? other.InLineId : other.OutLineId) = line;
      LiftLineEndTo(stub, top, line);
      // Line and stub form one section, so each shows half of its length, while the record with
      // the full length is booked once, on the line.
      SetSectionLength(m, section0.Length / 2, line);
      SetSectionLength(m, section0.Length / 2, stub);
      AddSectionRecord(m, section0, line, 0);
    } else {
      LiftLineEndTo(stub, top, link);
      const cad::Point3d riserPoint(data.PosX + dx, yd, 0);
      const cad::ObjectId line = DrawLine(riserPoint, cad::Point3d(top.x, yd, 0), layer);
      // Measured before the link is shortened, since it is the base for dividing the planned
      // length below.
      const double whole = lineLength(link);
      CLineSeg old;
      if (old.ReadFromLine(link)) {
        const int end =
            old.GetPoint(0).distanceTo(riserPoint) <= old.GetPoint(1).distanceTo(riserPoint) ? 0 : 1;
        // The end at the riser moves to the heater's x, so the old link keeps the stretch from the
        // heater to the neighbouring riser and the new line takes the one to this riser.
        old.SetPoint(end, cad::Point3d(top.x, old.GetPoint(end).y, old.GetPoint(end).z));
        old.WriteToLine(link);
      }
      if (const int index = FindSectionRecord(link); index >= 0 && whole > 0) {
        // The planned length is shared out by drawn length. A link 1000 long with a planned length
        // of 5, split 200 from the riser, keeps 4 and the new line gets 1. The copy is needed
        // because the record itself is changed before the second part is worked out.
        tSection copy = drawContext().sections[index];
        const double length = copy.Length;
        drawContext().sections[index].Length = length * lineLength(link) / whole;
        SetSectionLength(m, drawContext().sections[index].Length, link);
        copy.Length = length * lineLength(line) / whole;
        SetSectionLength(m, copy.Length, line);
        AddSectionRecord(m, copy, line, 0);
      }
      // The riser now touches the new line, so its slot has to refer to that. A second heater on
      // the same side then splits this piece and not the one farther out.
      if (!line.isNull()) link = line;
      SetSectionLength(m, section0.Length, stub);
      AddSectionRecord(m, section0, stub, 0);
    }
    limitPlantLines(*record, m, section0, slot.LayerId.isNull() ? layer : slot.LayerId, {});
  }
}

}  // namespace

// Draws the left or right variant of the house connection; a side other than kRight takes the left
// one, and an unknown block name draws nothing.
void DrawHouseConnection(tSymbol& symbol, const tSymbolPos& position) {
  const std::string letter = position.side == kRight ? "R" : "L";
  std::string name;
  if (symbol.BlockName == "HouseConnection")
    name = "X_HAN_" + letter;
  else if (symbol.BlockName == "EN806_HouseConnection")
    name = "EN806_X_HAN_" + letter;
  if (name.empty()) return;
  const cad::ObjectId block = GetSymbolBlockId(name, GetSymbolProps(symbol).Explode);
  if (block.isNull()) return;
  SymbolConnections* record = insertPlantBlock(symbol, block, GetSymbolScale(symbol, -1));
  if (!record) return;
  // The inserted reference is gone after the explosion, so the symbol is tied to a block reference
  // found by name among the exploded parts.
  const std::string sideMeter = "EN806_HWZ_" + letter;
  symbol.Drawing.BlockRefId = symbol.BlockName == "HouseConnection"
                                  ? FindBlockByName(record->Ids, "S_4511")
                                  : FindBlockByName(record->Ids, "EN806_HWZ", &sideMeter);
}

// Draws the heater block, shrunk where the space under the distribution line is short. The block
// has circulation parts as soon as one drawn riser of the group carries the TWZ key, even if it is
// not the heater's own riser.
void DrawWaterHeater(tSymbol& symbol, const tSymbolPos& position) {
  const DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  int first = position.riser, last = position.riser;
  GetHouseConnectionGroup(position.riser, first, last);
  bool circulation = false;
  for (int r : ctx.drawnRisers)
    if (r >= first && r <= last)
      for (const std::string& key : scheme->GetStrangData(r).MediumKeys)
        circulation = circulation || key == "TWZ";
  const std::string name = waterHeaterBlockName(symbol.BlockName, circulation);
  if (name.empty()) return;
  const cad::ObjectId block = GetSymbolBlockId(name, GetSymbolProps(symbol).Explode);
  cad::Extents3d content;
  GetBlockContentExtents(block, content);
  // A block without content would give a symbol with nothing to explode or connect, so it is not
  // inserted.
  if (content.isEmpty()) return;
  cad::Vector3d scale = GetSymbolScale(symbol, position.side);
  // The heater ends at least 50 u under the cold distribution line.
  const double u = ctx.u;
  const double room = GetDistributionLevel(position.storey) - 2 * scheme->Settings.Unstored1[0] * u -
                      symbol.Drawing.InsertPoint.y;
  cad::Extents3d definition;
  // Without readable extents the height counts as 0 and only the margin is compared with the room.
  const double height = GetBlockDefExtents(block, definition) ? definition.maxPoint().y * scale.y : 0.0;
  const double need = 50 * u + height;
  if (room > 0 && room < need) scale = scale * (room / need);
  insertPlantBlock(symbol, block, scale);
}

// Stretches the cold stub of the house connection sideways to the riser, or to a water heater that
// follows on the same side. The result is true only if the stub ends at the riser; with a heater
// in between it is false although y is set. On the earlier exits y keeps its old value. Heaters
// must be drawn by then, as one without a record is not noticed.
bool LeadHouseConnectionToRiser(const tSymbolPos& house, double riserX, double& y) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return false;
  SymbolConnections* record = nullptr;
  tSymbol* symbol = plantSymbolAt(*scheme, house, record);
  if (!symbol || record->Lines[0].isNull()) return false;
  const cad::Point3d from = record->Points[0];
  cad::Point3d t(riserX, from.y, from.z);
  int first = house.riser, last = house.riser;
  GetHouseConnectionGroup(house.riser, first, last);
  for (const tSymbolPos& w : sanitaryDrawState().waterHeaters) {
    if (w.riser < first || w.riser > last) continue;
    SymbolConnections* heater = nullptr;
    if (w.IsSameSide(house) && w.index > house.index && plantSymbolAt(*scheme, w, heater) &&
        !heater->Lines[0].isNull())
      t.x = heater->Points[0].x;
  }
  const cad::ObjectId stub = record->Lines[0];
  CLineSeg seg;
  if (!seg.ReadFromLine(stub)) return false;
  // The stub may have been drawn in either direction, so the end to move is the one at the
  // connection point; if neither end lies there the line is left alone.
  const int end = seg.EndAt(from, drawContext().pointTol.equalPoint);
  if (end < 0) return false;
  seg.SetPoint(end, t);
  seg.Reverse();
  seg.WriteToLine(stub);
  const tSection& section = symbol->Section0;
  if (section.IsSet(TWK)) {
    SetPipeLength(section.Length, stub);
    AddSectionRecord(TWK, section, stub, 0);
    // The stub is excepted because it has just received the section as its own record.
    limitPlantLines(*record, TWK, section, GetPipeLayer(TWK), stub);
  }
  y = t.y;
  return std::abs(t.x - riserX) <= drawContext().pointTol.equalPoint;
}

// Looks for a riser that carries the slot, first from the position towards the first riser, then
// towards the last. At riser 5 in a group from 3 to 8 it tries 5, 4, 3 and then 5 to 8, so a match
// on the left wins even if one on the right is closer. The left search accepts a left link, the
// right search a right link, and both a riser line. The result is -1 if none fits.
int FindLinkedRiser(const tSymbolPos& position, int first, int last, int slot) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || slot < 0 || slot > 3) return -1;
  const auto lineOf = [&](int r) -> const tMediumLine* {
    return r >= 0 && r < scheme->GetStrangCount() ? &scheme->GetStrangData(r).MediumLines[slot] : nullptr;
  };
  for (int r = position.riser; r >= first; --r)
    if (const tMediumLine* line = lineOf(r); line && (!line->InLineId.isNull() || !line->LineId.isNull()))
      return r;
  for (int r = position.riser; r <= last; ++r)
    if (const tMediumLine* line = lineOf(r); line && (!line->OutLineId.isNull() || !line->LineId.isNull()))
      return r;
  return -1;
}

// Runs after the heaters and the distribution links are drawn, because it reads the stubs of the
// one and splits the other. The heaters are taken in list order, and each works on the links as
// the one before left them.
void ConnectWaterHeaters() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  for (const tSymbolPos& w : sanitaryDrawState().waterHeaters) connectWaterHeater(*scheme, w);
}
