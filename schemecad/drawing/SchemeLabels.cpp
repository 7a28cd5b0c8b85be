// Labels of a drawn scheme: the label blocks of symbols, the riser names and the section colours.
#include "SchemeFinishing.h"

#include "BlockOps.h"
#include "DrawSchemeUtils.h"
#include "HeatingSymbols.h"
#include "StrangSchema.h"
#include "SymbolFiles.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cctype>

using namespace SchemaData;

namespace {

// The label block of the drawing, loaded from the label folder when missing.
cad::ObjectId labelBlock(const std::string& name, int localised) {
  return schemecad::loadBlockDefinition(GetLabelBlockPath(name, localised), name);
}

// Null for other net types, in which case InsertCraftsmanLabel places no label. In net type 1,
// types other than the two named share the general outlet label.
const char* craftsmanLabelName(int netType, int symbolType) {
  switch (netType) {
    case 0:
      return "Trinkwasser_Verbraucher_Handwerker";
    case 1:
      if (symbolType == Symbol::kRadiator) return "Heizung_Heizkoerper_Handwerker";
      if (symbolType == Symbol::kFHManifold) return "Heizung_FBH-Verteiler_Handwerker";
      return "Heizung_Ausgang_Handwerker";
    case 2:
      return "Gas_Verbraucher_Handwerker";
    default:
      return nullptr;
  }
}

// The unsigned char parameter matters: std::toupper is undefined for negative values, which plain
// char can yield for non-ASCII letters.
std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Only the block's name is raised to capitals, so name must be given in capitals. A null name
// finds nothing, which lets MakeSubSymbol pass an unused second name.
cad::ObjectId findPartByName(const CSymbolDrawData& data, const char* name) {
  if (!name) return {};
  for (const cad::ObjectId& id : data.Ids) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!id.isNull() && ref && upperCased(getBlockname(ref.get())) == name) return id;
  }
  return {};
}

// A label names its symbol: the name the symbol tool-bars give it ("Waschtisch", "Gaszähler") goes into
// the label's "BEZEICHNUNG" (craftsman labels) or "TYP" (gas device labels); the network's fill may
// say more.
void nameSymbolLabel(cad::ObjectId label, const tSymbol& symbol) {
  const std::string name = assistent::SymbolDefinitionLeaf(symbol.BlockName, "DisplayName");
  if (name.empty()) return;
  // The matching ids are gathered first and written only after the block, so the reference is no
  // longer open for reading when the texts are set.
  std::vector<cad::ObjectId> named;
  {
    cad::ObjectPointer<cad::BlockReference> reference(label, cad::OpenMode::kForRead);
    if (!reference) return;
    for (cad::ObjectId id : reference->attributeIds())
      if (cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
          attribute && (attribute->tag() == "BEZEICHNUNG" || attribute->tag() == "TYP"))
        named.push_back(id);
  }
  for (cad::ObjectId id : named) SetAttributeTextById(id, name);
}

}  // namespace

// Only gas meters and gas flow monitors get this label. It is cleared first, so every early return
// leaves it null, which InsertSymbolLabel relies on.
void InsertGasDeviceLabel(cad::ObjectId& label, tSymbol& symbol, int above) {
  label = {};
  const char* name = symbol.GetType() == Symbol::kGasMeter         ? "mvkGasZaehler"
                     : symbol.GetType() == Symbol::kGasFlowMonitor ? "mvkGasGS"
                                                                   : nullptr;
  if (!name) return;
  const DrawContext& ctx = drawContext();
  const cad::ObjectId block = labelBlock(name, 0);
  cad::Extents3d l, s;
  if (!GetBlockDefExtents(block, l) || !GetBlockRefExtents(symbol.Drawing.BlockRefId, s) || s.isEmpty())
    return;
  const double u = ctx.u;
  const double height = l.maxPoint().y - l.minPoint().y;
  cad::Point3d at((s.minPoint().x + s.maxPoint().x) / 2, 0, 0);
  // The insertion point keeps 50 u from the symbol. With u = 1, a symbol from y 100 to 300 and a
  // scaled label height of 100, it is 350 above, or 100 - 50 - 100 = -50 below.
  at.y = above ? s.maxPoint().y + 50 * u : s.minPoint().y - 50 * u - height * ctx.labelTextScale.x;
  label = InsertSchemeBlock(block, at, ctx.textLayer, ctx.labelTextScale);
}

// Centres the label on the symbol's measured extents, so these must be known before the call.
void InsertCraftsmanLabel(cad::ObjectId& label, tSymbol& symbol, double baseHeight) {
  label = {};
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme) return;
  const char* name = craftsmanLabelName(ctx.scheme->GetNetType(), symbol.GetType());
  if (!name) return;
  const cad::ObjectId block = labelBlock(name, 1);
  cad::Extents3d l;
  if (!GetBlockDefExtents(block, l)) return;
  const double u = ctx.u;
  cad::Vector3d scale = ctx.labelTextScale;
  const cad::Point3d& lo = symbol.Drawing.ExtMin;
  const cad::Point3d& hi = symbol.Drawing.ExtMax;
  // The room is the symbol's width plus the symbol distance of the settings. With u = 1, a room of
  // 300 and a label width of 375, the factor is 300 / 400 = 0.75 and the width becomes 281.25; the
  // margin of 25 shrinks along with it.
  const double room = hi.x - lo.x + ctx.scheme->Settings.SymbolDist * 1000 * u;
  double width = (l.maxPoint().x - l.minPoint().x) * scale.x;
  if (room < width + 25 * u) {
    // Narrowed to the cell; the height stays.
    const double f = room / (width + 25 * u);
    scale.x *= f;
    width *= f;
  }
  const double labelHeight = (l.maxPoint().y - l.minPoint().y) * scale.x;
  const cad::Point3d& placed = symbol.Drawing.InsertPoint;
  // Subtracting the scaled left edge of the block's extents centres the visible label even when
  // the block's origin is not at its left edge.
  cad::Point3d at(placed.x + (lo.x + hi.x) / 2 - width / 2 - l.minPoint().x * scale.x, 0, 0);
  if (hi.y > 1400) {
    at.y = baseHeight + (hi.y + 40) * u;
  } else {
    at.y = baseHeight + 1400 * u;
    // A symbol inserted higher than this default position gets its label below its insertion point
    // instead.
    if (at.y < placed.y) at.y = placed.y - 40 * u - labelHeight;
  }
  label = InsertSchemeBlock(block, at, ctx.textLayer, scale);
}

// Consumers get the craftsman label, other symbols the gas device label; above affects only the
// latter. The name is written before the network's fillLabel runs, so that fill can replace it.
void InsertSymbolLabel(cad::ObjectId& label, tSymbol& symbol, double baseHeight, int above) {
  label = {};
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  if (scheme->IsConsumer(symbol))
    InsertCraftsmanLabel(label, symbol, baseHeight);
  else
    InsertGasDeviceLabel(label, symbol, above);
  if (label.isNull()) return;
  nameSymbolLabel(label, symbol);
  const SchemeNetEntry* entry = GetSchemeNetEntry(scheme->GetNetType());
  if (entry && entry->fillLabel) entry->fillLabel(label, symbol);
}

// Presents one block of a composed symbol as a symbol of its own, so that the label functions can
// work on it. The part is reset first and stays without a reference when neither name is found;
// firstName has priority. The block reference itself is shared with the composed symbol, not
// copied.
cad::ObjectId MakeSubSymbol(tSymbol& symbol, tSymbol& part, const char* firstName, const char* secondName) {
  part = tSymbol();
  if (!symbol.Drawing.DrawData) return {};
  for (const char* name : {firstName, secondName})
    if (const cad::ObjectId id = findPartByName(*symbol.Drawing.DrawData, name); !id.isNull()) {
      part.SetBlockName(name);
      part.Drawing.BlockRefId = id;
      break;
    }
  return part.Drawing.BlockRefId;
}

// Labels every valid symbol, measuring heights from its storey's floor level, so the grid must be
// laid out and the symbols placed beforehand.
void DrawSymbolLabels() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  tSymbol part;
  for (int s = 0; s < scheme->GetStoreyCount(); ++s) {
    const double y = scheme->GetStorey(s).FloorLevel;
    for (tStrang& cell : scheme->GetStorey(s).Cells)
      for (int side : {kLeft, kRight})
        for (tSymbol& symbol : cell.GetSide(side).Symbols) {
          if (!symbol.IsValid()) continue;
          cad::ObjectId label;
          InsertSymbolLabel(label, symbol, y, 0);
          cad::Extents3d box;
          if (!label.isNull() && GetBlockRefExtents(label, box)) WidenSchemeExtents(box);
          cad::ObjectId partLabel;
          // HasExtra is checked before the meter data is read. The built-in part is labelled with
          // above = 1 while the symbol itself used 0, which puts gas device labels on opposite
          // sides.
          if (symbol.GetType() == Symbol::kGasMeter && symbol.HasExtra() &&
              symbol.GasMeterData().SafetyDevice == 2) {
            if (!MakeSubSymbol(symbol, part, "G_AH_GS", "G_AEH_GS").isNull())
              InsertSymbolLabel(partLabel, part, y, 1);
          } else if (symbol.GetType() == Symbol::kHouseEntryShutOff) {
            if (!MakeSubSymbol(symbol, part, "G_GS", nullptr).isNull())
              InsertSymbolLabel(partLabel, part, y, 1);
          }
        }
  }
}

// Needs PosX and EndX from LayoutSchemeGrid: each name goes midway between them, so it is centred
// over the riser's group of pipes.
void DrawRiserNames() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  // One line for all names, above the scheme as it was before them.
  const double y = ctx.extents.Max.y + 100 * ctx.u;
  for (int r : ctx.drawnRisers) {
    const tStrangData& data = scheme->GetStrangData(r);
    const cad::Point3d at((data.PosX + data.EndX) / 2, y, 0);
    auto text = std::make_unique<cad::Text>(at, data.Name, 2.5 * ctx.labelScale.x);
    text->setHorizontalMode(1);
    text->setAlignmentPoint(at);
    text->setLineWeight(0);
    text->setLayer(ctx.textLayer);
    cad::Extents3d box;
    // Measured before the text is handed over, because the pointer is empty after the move. The
    // box widens the scheme only if the insertion succeeds.
    EntityExtents(*text, box);
    std::unique_ptr<cad::Entity> entity = std::move(text);
    if (!ObjektEinfuegen(entity, 0).isNull()) WidenSchemeExtents(box);
  }
}

// Gives the entities of a section one colour from the palette of the net type; other net types
// keep their colours.
void ColourSections() {
  static const int16_t potable[] = {4, 5, 140, 200, 150};
  static const int16_t heating[] = {6, 40, 60, 63, 67, 85, 120};
  static const int16_t gas[] = {3, 4, 5, 6, 200};
  DrawContext& ctx = drawContext();
  if (!ctx.scheme) return;
  std::vector<int16_t> palette;
  switch (ctx.scheme->GetNetType()) {
    case 0:
      palette.assign(std::begin(potable), std::end(potable));
      break;
    case 1:
      palette.assign(std::begin(heating), std::end(heating));
      break;
    case 2:
      palette.assign(std::begin(gas), std::end(gas));
      break;
    default:
      return;
  }
  for (size_t i = 0; i < ctx.sections.size(); ++i)
    for (const cad::ObjectId& id : ctx.sections[i].Values) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
      // The palette repeats by section index: with the five potable colours, section 7 takes entry
      // 2, colour 140, and section 5 starts again at colour 4. An entity listed in several
      // sections ends up with the colour of the last one.
      if (!id.isNull() && entity) entity->setColorIndex(palette[i % palette.size()]);
    }
}
