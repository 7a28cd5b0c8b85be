/*
 * Converts between scheme values and the leaves of a data-tree node, in two ways. Plain texts go
 * through AddTextLeaf and ReadTextLeaf as one escaped string, while number lists and the radiator
 * and manifold records go through LeafWriter and LeafReader as values separated by ':'. Those
 * values carry no names, so writer and reader have to list them in the same order. The records
 * themselves live as bytes in the symbol's Extra: writing unpacks them, and reading unpacks,
 * overlays the leaf's values and packs them again.
 */
#include "SchemeNodeValues.h"

#include "DataTree.h"
#include "FHManifoldRecord.h"
#include "RadiatorRecord.h"

#include <cstdio>
#include <cstring>

using namespace SchemaData;

namespace SchemeNodes {
namespace {

// Most texts hold no line break and are returned as they are; otherwise "a\r\nb" becomes "a&r&nb".
std::string escapeLineBreaks(const std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos) return value;
  std::string out;
  for (char c : value) {
    if (c == '\r')
      out += "&r";
    else if (c == '\n')
      out += "&n";
    else
      out += c;
  }
  return out;
}

// As the multi-value reader reads one value: U+00AE is ':', "&r" and "&n" are line breaks.
std::string unescapeValue(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // U+00AE takes the two bytes C2 AE in UTF-8, so both are consumed. The length check lets a
    // lone C2 or '&' at the very end pass through as an ordinary character.
    if (raw[i] == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xAE') {
      out += ':';
      ++i;
    } else if (raw[i] == '&' && i + 1 < raw.size() && (raw[i + 1] == 'r' || raw[i + 1] == 'n')) {
      out += raw[i + 1] == 'r' ? '\r' : '\n';
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// "%f" gives six decimals without an exponent, so 0.5 becomes "0.500000". The largest double needs
// 309 digits before the point, which still fits the buffer.
std::string schemeRealText(double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// Writes the values of one leaf in order.
class LeafWriter {
 public:
  // InitSetValues is a static call that names no leaf, so the state it prepares is not tied to
  // this one. Finish one writer before starting the next.
  LeafWriter(CNode& node, const char* name) : leaf_(node.AddLeaf(name, "")) { CLeaf::InitSetValues(':'); }
  // Closes the value sequence. In a chained call on a temporary this runs at the end of the whole
  // statement, after the last value.
  ~LeafWriter() { leaf_->ExitSetValues(); }
  // A copy would end the same leaf's sequence twice.
  LeafWriter(const LeafWriter&) = delete;
  LeafWriter& operator=(const LeafWriter&) = delete;
  LeafWriter& text(const std::string& value) {
    leaf_->SetNextValue(value.c_str());
    return *this;
  }
  LeafWriter& integer(int value) { return text(std::to_string(value)); }
  LeafWriter& real(double value) { return text(schemeRealText(value)); }

 private:
  CLeaf* leaf_;
};

// Reads the values of one leaf in order; a missing or empty value leaves its field as it was.
class LeafReader {
 public:
  explicit LeafReader(const CLeaf& leaf) : leaf_(leaf) {}
  bool text(std::string& value) {
    std::string read;
    // Reads into a scratch string, so that an empty result does not wipe the caller's value.
    const bool more = first() ? leaf_.GetFirstValue(read, ':') : leaf_.GetNextValue(read);
    if (!read.empty()) value = read;
    return more;
  }
  void integer(int& value) {
    first() ? (void)leaf_.GetFirstValue(value, ':', false) : (void)leaf_.GetNextValue(value, false);
  }
  void real(double& value) {
    first() ? (void)leaf_.GetFirstValue(value, ':', false) : (void)leaf_.GetNextValue(value, false);
  }

 private:
  // Must run exactly once per value, because asking also clears the flag: the first read names the
  // separator, later ones continue from there.
  bool first() {
    const bool was = first_;
    first_ = false;
    return was;
  }
  // Only a reference, so the leaf has to outlive the reader.
  const CLeaf& leaf_;
  bool first_ = true;
};

// The field's present text is loaded first, so a missing or empty value just writes the same text
// back.
template <size_t N>
void readWide(LeafReader& reader, char16_t (&field)[N], size_t maxUnits) {
  std::string value = schemerecord::text(field);
  reader.text(value);
  schemerecord::setText(field, value, maxUnits);
}

template <size_t N>
void readNarrow(LeafReader& reader, char (&field)[N]) {
  std::string value = schemerecord::text(field);
  reader.text(value);
  schemerecord::setText(field, value);
}

// RadiatorBytes has to come before FromBytes, since it provides the record that the leaf's values
// are laid over; fields the leaf lacks keep what that record holds. The order of reads mirrors
// WriteRadiatorLeaf.
void readRadiator(const CLeaf& leaf, tSymbol& symbol) {
  RadiatorRecord record;
  symbol.RadiatorBytes();
  record.FromBytes(symbol.Extra);
  LeafReader reader(leaf);
  readWide(reader, record.roomNumber, 15);
  readWide(reader, record.roomName, 63);
  reader.integer(record.roomIndex);
  reader.integer(record.heatOutput);
  readWide(reader, record.manufacturer, 63);
  readWide(reader, record.type, 63);
  readWide(reader, record.model, 63);
  reader.integer(record.height);
  reader.integer(record.depth);
  reader.integer(record.length);
  reader.integer(record.expValue5);
  reader.real(record.massFlow);
  reader.real(record.waterContent);
  readWide(reader, record.connection, 4);
  readWide(reader, record.further, 15);
  symbol.Extra = record.ToBytes();
}

// Works like readRadiator; the order of reads mirrors WriteManifoldLeaf.
void readManifold(const CLeaf& leaf, tSymbol& symbol) {
  FHManifoldRecord record;
  symbol.ManifoldBytes();
  record.FromBytes(symbol.Extra);
  LeafReader reader(leaf);
  reader.real(record.heatOutput);
  reader.real(record.massFlow);
  reader.real(record.value16);
  reader.real(record.pressureLoss);
  reader.real(record.value32);
  reader.integer(record.dataFlag);
  readNarrow(reader, record.text44);
  readNarrow(reader, record.number);
  readNarrow(reader, record.name);
  reader.real(record.value184);
  reader.real(record.value192);
  reader.real(record.waterContent);
  reader.integer(record.circuits);
  reader.integer(record.furtherOutlets);
  reader.integer(record.totalOutlets);
  symbol.Extra = record.ToBytes();
}

}  // namespace

void AddTextLeaf(CNode& node, const char* name, const std::string& value) {
  node.AddLeaf(name, escapeLineBreaks(value).c_str(), true);
}

// Takes the raw leaf text, not its separate values, so a ':' does not cut it. Unlike the
// multi-value reads, an existing but empty leaf does set value to empty.
bool ReadTextLeaf(const CNode& node, const char* name, std::string& value) {
  const CLeaf* leaf = node.FindLeaf(name);
  if (!leaf) return false;
  value = unescapeValue(leaf->GetRawView());
  return true;
}

void AddIntsLeaf(CNode& node, const char* name, std::initializer_list<int> values) {
  LeafWriter writer(node, name);
  for (int value : values) writer.integer(value);
}

// Callers fill values beforehand with what should stay when the leaf is short. True means that the
// leaf exists, not that it held count values.
bool ReadIntsLeaf(const CNode& node, const char* name, int* values, int count) {
  const CLeaf* leaf = node.FindLeaf(name);
  if (!leaf) return false;
  LeafReader reader(*leaf);
  for (int i = 0; i < count; ++i) reader.integer(values[i]);
  return true;
}

bool ReadIntLeaf(const CNode& node, const char* name, int& value) {
  return ReadIntsLeaf(node, name, &value, 1);
}

bool ReadRealLeaf(const CNode& node, const char* name, double& value) {
  const CLeaf* leaf = node.FindLeaf(name);
  if (!leaf) return false;
  LeafReader(*leaf).real(value);
  return true;
}

void WriteRadiatorLeaf(CNode& node, const tSymbol& symbol) {
  RadiatorRecord r;
  // Bytes that do not unpack as a record produce no leaf at all.
  if (!r.FromBytes(symbol.Extra)) return;
  using schemerecord::text;
  // This order is the stored format. A new value belongs at the end here and in readRadiator;
  // anywhere else it would shift the meaning of the values behind it in stored leaves.
  LeafWriter(node, "RadiatorData")
      .text(text(r.roomNumber))
      .text(text(r.roomName))
      .integer(r.roomIndex)
      .integer(r.heatOutput)
      .text(text(r.manufacturer))
      .text(text(r.type))
      .text(text(r.model))
      .integer(r.height)
      .integer(r.depth)
      .integer(r.length)
      .integer(r.expValue5)
      .real(r.massFlow)
      .real(r.waterContent)
      .text(text(r.connection))
      .text(text(r.further));
}

void WriteManifoldLeaf(CNode& node, const tSymbol& symbol) {
  FHManifoldRecord m;
  if (!m.FromBytes(symbol.Extra)) return;
  using schemerecord::text;
  LeafWriter(node, "FHManifoldData")
      .real(m.heatOutput)
      .real(m.massFlow)
      .real(m.value16)
      .real(m.pressureLoss)
      .real(m.value32)
      .integer(m.dataFlag)
      .text(text(m.text44))
      .text(text(m.number))
      .text(text(m.name))
      .real(m.value184)
      .real(m.value192)
      .real(m.waterContent)
      .integer(m.circuits)
      .integer(m.furtherOutlets)
      .integer(m.totalOutlets);
}

// The symbol's Type must be set before the call, as it alone decides which leaf is looked for.
// Without that leaf the symbol stays untouched.
void ReadExtraLeaf(const CNode& node, tSymbol& symbol) {
  switch (symbol.Type) {
    case Symbol::kRadiator:
      if (const CLeaf* leaf = node.FindLeaf("RadiatorData")) readRadiator(*leaf, symbol);
      break;
    case Symbol::kFHManifold:
      if (const CLeaf* leaf = node.FindLeaf("FHManifoldData")) readManifold(*leaf, symbol);
      break;
    case Symbol::kHotWaterTank:
      // Tested before HotWaterTank() is called, so a node without the leaf does not give the
      // symbol a record.
      if (node.FindLeaf("HotWaterTank")) {
        tHotWaterTank& tank = symbol.HotWaterTank();
        // Starts from the present record: a leaf with a single value changes Valve and keeps Pump.
        int values[2] = {tank.Valve, tank.Pump};
        ReadIntsLeaf(node, "HotWaterTank", values, 2);
        tank.Valve = values[0];
        tank.Pump = values[1];
      }
      break;
    case Symbol::kGasMeter:
      if (node.FindLeaf("GasMeterData")) {
        tGasMeterData& meter = symbol.GasMeterData();
        int values[4] = {meter.MeterKind, meter.SafetyDevice, meter.Form, meter.OutletCock};
        ReadIntsLeaf(node, "GasMeterData", values, 4);
        // Fills the members in their declaration order, so that order in tGasMeterData has to
        // match the list above.
        meter = {values[0], values[1], values[2], values[3]};
      }
      break;
    default:
      break;
  }
}

}  // namespace SchemeNodes
