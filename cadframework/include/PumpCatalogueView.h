#pragma once
// What the network modules' pump catalogue dialogs share: the lists of manufacturers, series and
// pumps, the pump's data line, the chart's point labels and the system curve.

#include "ui/Controls.h"

#include <string>

class CChartCtrl;
class mvkPumpe;
class mvkPumpenSerie;

// The entries by name with the objects as item data; the first selected when there is one.
template <typename Items>
void fillPumpCatalogueCombo(ui::CComboBox& combo, const Items& items) {
  combo.ResetContent();
  for (const auto& item : items) combo.SetItemDataPtr(combo.AddString(item->name), item.get());
  if (combo.GetCount() > 0) combo.SetCurSel(0);
}

template <typename T>
T* pumpCatalogueComboChoice(const ui::CComboBox& combo) {
  const int item = combo.GetCurSel();
  return item < 0 ? nullptr : static_cast<T*>(combo.GetItemDataPtr(item));
}

// The series' pumps into the list box (emptied first), the first selected; the selected pump.
mvkPumpe* fillPumpCatalogueList(ui::HWND list, const mvkPumpenSerie* series);
mvkPumpe* pumpCatalogueListChoice(ui::HWND list);

// "Typ: <name>, DN …, Bestellnummer: …, PN …, <voltage> V, Temperatur …, kurzzeitig …, <control
// mode>", the parts that are set, translated; with withDecentral ", Dezentrales System" for a
// pump of a decentral system.
std::string pumpDataText(const mvkPumpe& pump, bool withDecentral);
// "Q = %.1f m³/h, H = %.1f m" with the units translated.
std::string pumpPointLabel(double flow, double head);

// The system curve in blue through the design point (flow in m³/s, heads in the catalogue's unit,
// shown /10000): from the static head at no flow to 1.1 times the highest pump head above it, 41
// points. Without a rise to the design head it ends at 0.1 m³/h. False, and nothing drawn, when it
// would end at no flow (no pump head above a rising design point).
bool addPumpSystemCurve(CChartCtrl* chart, const std::string& label, double staticHead, double designFlow,
                        double designHead, double highestHead);
