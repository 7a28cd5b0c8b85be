/*
 * Builds the button and tooltip texts of a radiator symbol and gives symbols without extra data a
 * default record. The text functions decode a copy of the symbol's bytes and leave the symbol's
 * record as it is. The two Ensure functions encode a fresh record into the symbol, but return at
 * once when it already has extra data, so entered values are not overwritten.
 */
#include "DlgSymbolData.h"
#include "FHManifoldRecord.h"
#include "HeatingProjectData.h"
#include "MarvekLib.h"

#include <cstdio>
#include <span>

namespace {
RadiatorRecord RadiatorOf(SchemaData::tSymbol& symbol) {
  RadiatorRecord radiator;
  radiator.FromBytes(std::span<const uint8_t>(symbol.RadiatorBytes(), RadiatorRecord::kSize));
  return radiator;
}

void AppendTooltipPart(std::string& text, const std::string& part) {
  // The separator depends on what is already there, so a missing room number leaves no leading
  // comma.
  if (!text.empty()) text += ", ";
  text += part;
}
}  // namespace

std::string RadiatorButtonText(SchemaData::tSymbol& symbol) {
  const RadiatorRecord radiator = RadiatorOf(symbol);
  return schemerecord::text(radiator.roomNumber) + "\n" + std::to_string(radiator.heatOutput);
}

std::string RadiatorTooltip(SchemaData::tSymbol& symbol) {
  const RadiatorRecord radiator = RadiatorOf(symbol);
  std::string text;
  const std::string number = schemerecord::text(radiator.roomNumber);
  if (!number.empty()) text = std::string(getLangText("Raum-Nr.")) + " " + number;
  const std::string room = schemerecord::text(radiator.roomName);
  if (!room.empty()) AppendTooltipPart(text, room);
  const std::string make = schemerecord::text(radiator.manufacturer);
  const std::string model = schemerecord::text(radiator.model);
  const std::string type = schemerecord::text(radiator.type);
  if (!make.empty() || !model.empty() || !type.empty()) {
    std::string product = make + " " + model + " " + type;
    // Empty parts leave blanks at the end: "A" with no model and no type gives "A" and two blanks,
    // cut back to "A".
    product.erase(product.find_last_not_of(' ') + 1);
    AppendTooltipPart(text, product);
  }
  char sizes[160];
  // Height 600, depth 100, length 1000 and output 1200 give "600/100/1000, 1200" with the unit
  // text directly behind.
  std::snprintf(sizes, sizeof sizes, "%i/%i/%i, %d%s", radiator.height, radiator.depth, radiator.length,
                radiator.heatOutput, getLangText("@Watt@W"));
  AppendTooltipPart(text, sizes);
  return text;
}

void EnsureRadiatorRecord(SchemaData::tSymbol& symbol) {
  if (symbol.HasExtra()) return;
  RadiatorRecord radiator;
  readRadiatorDefaults(radiator, symbol.ConnSetName);
  const std::vector<uint8_t> bytes = radiator.ToBytes();
  std::copy(bytes.begin(), bytes.end(), symbol.RadiatorBytes());
}

void EnsureManifoldRecord(SchemaData::tSymbol& symbol) {
  if (symbol.HasExtra()) return;
  FHManifoldRecord manifold;
  manifold.dataFlag = 1;
  manifold.circuits = 8;
  manifold.furtherOutlets = 0;
  manifold.totalOutlets = 8;
  const std::vector<uint8_t> bytes = manifold.ToBytes();
  std::copy(bytes.begin(), bytes.end(), symbol.ManifoldBytes());
}
