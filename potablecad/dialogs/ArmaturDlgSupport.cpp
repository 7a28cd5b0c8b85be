/*
 * Supplies shared steps for dialogs about fittings: filling a combo with nominal sizes, reading
 * the choice back, and composing the location, flow and type texts. Each combo line carries its
 * size as item data, with 0 on the first line, so the two combo functions never have to parse a
 * line's text.
 */
#include "ArmaturDlgSupport.h"

#include "ArmaturListe.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "Teilstrecke.h"
#include "ui/Controls.h"

void fillArmaturSizing(ui::CComboBox& combo, const CArmaturListe& series, int chosenDn) {
  combo.ResetContent();
  combo.SetItemData(combo.AddString(langText("Auslegung")), 0);
  series.FillCombo(combo);
  // A size that no line carries leaves index 0, so the design line is selected.
  int selected = 0;
  for (int i = 0; i < combo.GetCount(); ++i)
    if (static_cast<int>(combo.GetItemData(i)) == chosenDn) selected = i;
  combo.SetCurSel(selected);
}

int selectedArmaturSize(const ui::CComboBox& combo, int chosenDn) {
  const int selected = combo.GetCurSel();
  return selected < 0 ? chosenDn : static_cast<int>(combo.GetItemData(selected));
}

std::string armaturChartCaption(const mvkNetBauteil& component) {
  const mvkNetTeilstrecke* segment = component.owningSegment;
  // Without an owning segment the network, if there is one, is searched for the component; if that
  // fails too, the caption says "Nicht benannt".
  if (!segment)
    if (mvkNetContainer* network = getNetContainer()) segment = network->findTeilstreckeOf(&component);
  std::string location;
  if (segment && segment->getLocationText(false, location) && !location.empty())
    return langText("Position des Bauteils:") + " " + location;
  return langText("Position des Bauteils: Nicht benannt");
}

std::string armaturFlowText(double flow, double loss) {
  std::string pressure;
  formatPressure(pressure, loss, 0);
  return langText("Akt. Durchfluss/Druckverlust:") + " " +
         formatLangText("Q = %.2f m³/h, dp = %s", flow, pressure.c_str()) + " " + getPressureUnitText(-1);
}

void showArmaturType(ui::CWnd* dialog, int typeId, int manufacturerId, const std::string& name,
                     const std::string& manufacturer) {
  dialog->SetDlgItemText(typeId, langText("Typ:") + " " + name);
  dialog->SetDlgItemText(manufacturerId, langText("Hersteller:") + " " + manufacturer);
}
