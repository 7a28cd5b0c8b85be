// The choice of a component's connection variants: one per connection, or one for all of them.
#include "HeatingModuleUi.h"
#include "HzNetBauteil.h"
#include "HzStammdaten.h"

namespace heating {
namespace {

constexpr unsigned kHzNoConnectionChoiceDialog = 30004;

// The stored keys, else the master data's default ("#STD").
std::vector<std::string> hzPresetVariants(const mvkNetBauteil& component) {
  // Stored keys win as a whole; the default is not mixed in. A default with a colon is not read as
  // a key list. "A;B" gives the keys "A" and "B", "A;" gives just "A", and ";B" gives an empty
  // first key, which keeps "B" at the second connection.
  std::vector<std::string> keys = component.getStoredVariants();
  if (!keys.empty() || !component.stammdaten) return keys;
  const HzStammdatenAttribut* standard = component.stammdaten->findAttribute("#STD");
  if (!standard || standard->value.find(':') != std::string::npos) return keys;
  size_t start = 0;
  while (start < standard->value.size()) {
    const size_t end = standard->value.find(';', start);
    keys.push_back(standard->value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return keys;
}

std::string hzNeighbourDn(const mvkNetBauteil* neighbour) {
  if (!neighbour) return {};
  HzBerechnungsWerte values;
  neighbour->getCalcValues(values);
  return "DN " + std::to_string(values.dn);
}

}  // namespace

// Returns 1 when the choice was accepted and stored, 2 when there was nothing to choose, else the
// dialog's own result with the stored variants untouched.
int mvkNetBauteil::editConnections(ui::CWnd* parent) {
  if ((typeCode == kHzRohr || typeCode == kHzTStueck || typeCode == kHzTStueckKreuz ||
       typeCode == kHzFormstueck) &&
      valuesSet == 0) {
    hzUi().showInformation(kHzNoConnectionChoiceDialog, parent);
    return 2;
  }
  const size_t count = connections.size();
  if (count == 0) return 2;
  const std::vector<std::string> preset = hzPresetVariants(*this);
  std::vector<HzConnectionRow> rows;
  if (count > 1 && valuesSet == 1) {
    for (size_t i = 0; i < count; ++i) {
      HzConnectionRow row;
      const bool isInlet = static_cast<int>(i) == inletIndex;
      // With two connections the inlet index also settles the other one. For inletIndex 0 and
      // supplySide 1, row 0 is "Wassereintritt" and row 1 "Wasseraustritt"; supplySide 0 swaps
      // them. With three connections the other two are just numbered.
      const bool otherOfTwo = count == 2 && inletIndex >= 0 && inletIndex < 2 && !isInlet;
      const bool entry = supplySide == 1 ? isInlet : otherOfTwo;
      if ((isInlet || otherOfTwo) && supplySide >= 0 && supplySide <= 1)
        row.name = hzLang(entry ? "Wassereintritt" : "Wasseraustritt");
      else
        row.name = hzFormatLang("%d. Anschluß", static_cast<int>(i) + 1);
      if (i < preset.size()) row.key = preset[i];
      if (i < neighbours.size()) row.description = hzNeighbourDn(neighbours[i]);
      rows.push_back(row);
    }
    const int result = hzUi().chooseConnections(getDisplayName(), rows, true, parent);
    if (result != 1) return result;
    std::vector<std::string> keys;
    // The keys keep the order of the connections, as the presets are read back by index.
    for (const HzConnectionRow& row : rows) keys.push_back(row.key);
    setStoredVariants(keys);
    return result;
  }
  HzConnectionRow row;
  row.name = hzFormatLang("%d. Anschluß", 1);
  if (!preset.empty()) row.key = preset.front();
  row.description = hzNeighbourDn(neighbours[0]);
  rows.push_back(row);
  const int result = hzUi().chooseConnections(getDisplayName(), rows, false, parent);
  // One row stands for the whole component: with four connections the chosen key is stored four
  // times.
  if (result == 1) setStoredVariants(std::vector<std::string>(count, rows.front().key));
  return result;
}

}  // namespace heating
