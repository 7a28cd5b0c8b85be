#pragma once
// What the dialogs of the valve-series components share: the sizing list, the caption of the chart
// print and the current flow with its pressure loss.

#include <string>

class CArmaturListe;
class mvkNetBauteil;
namespace ui {
class CComboBox;
class CWnd;
}  // namespace ui

// "Auslegung" (item data 0) and one line per entry; the line of the chosen size is selected (the first
// when none matches).
void fillArmaturSizing(ui::CComboBox& combo, const CArmaturListe& series, int chosenDn);
// The chosen size of the selected line; the given one without a selection.
int selectedArmaturSize(const ui::CComboBox& combo, int chosenDn);
// "Position des Bauteils: Nicht benannt", or with the location text of the component's segment.
std::string armaturChartCaption(const mvkNetBauteil& component);
// "Akt. Durchfluss/Druckverlust: Q = … m³/h, dp = … <unit>" (flow m³/h, loss Pa).
std::string armaturFlowText(double flow, double loss);
// "Typ: <name>" and "Hersteller: <manufacturer>" into the two controls.
void showArmaturType(ui::CWnd* dialog, int typeId, int manufacturerId, const std::string& name,
                     const std::string& manufacturer);
