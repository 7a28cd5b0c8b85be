/*
 * Fills combo boxes with nominal widths, valve settings and set temperatures, each item carrying
 * the data that belongs to its text. Some items point to objects of the catalogue, others own a
 * small value of their own, so whoever reads the item data must know which variant filled the box.
 * A null combo box is ignored.
 */
#include "ArmaturCombos.h"

#include "CtrString.h"
#include "ModulePaths.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"
#include "ui/Controls.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kArmaturCombosMaxSteps = 2000;  // 1000 K of set temperatures

std::string armaturCombosFormat(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string armaturCombosSollwertText(double sollwert) {
  return armaturCombosFormat("%.1f", sollwert) + " " + getUnitText("°C", true);
}

}  // namespace

void fillDnCombo(const mvkArmaturenAusf& version, ui::CComboBox* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& armatur : version.armaturen) {
    // The item only borrows the valve, so the version must outlive the box's contents. A negative
    // index means that the item was not added.
    const int index = combo->AddString(std::to_string(armatur->dn));
    if (index >= 0) combo->SetItemDataPtr(index, armatur.get());
  }
}

void fillEinstellungCombo(const mvkArmaturDross& valve, ui::CComboBox* combo, bool withKv, bool reset) {
  if (!combo) return;
  if (reset) combo->ResetContent();
  const int count = valve.getPointCount();
  for (int i = 0; i < count; ++i) {
    std::string name;
    double kv = 0;
    valve.getPoint(i, name, kv);
    const std::string kvText = armaturCombosFormat("%.3f", kv);
    // The flag also sets the type of the item data: a double with the kv value, or else its text
    // with three decimals. Reading code has to use the same choice.
    if (withKv) {
      const std::string text = name + " (" + CtrString::translate("@kv-Wert@kv") + "=" + kvText + " " +
                               getUnitText("m³/h", true) + ")";
      const int index = combo->AddString(text);
      if (index >= 0) combo->SetItemDataOwned(index, std::make_unique<double>(kv));
    } else {
      const int index = combo->AddString(name);
      if (index >= 0) combo->SetItemDataOwned(index, std::make_unique<std::string>(kvText));
    }
  }
}

void fillSollwertCombo(const mvkArmaturTSTRV& valve, ui::CComboBox* combo, bool steps, bool reset) {
  if (!combo) return;
  if (reset) combo->ResetContent();
  if (valve.einstellungen.empty()) return;
  // Without steps each item points to the valve's own setting; with steps it owns a double with
  // the temperature.
  if (!steps) {
    for (const auto& einstellung : valve.einstellungen) {
      const int index = combo->AddString(armaturCombosSollwertText(einstellung->sollwert));
      if (index >= 0) combo->SetItemDataPtr(index, einstellung.get());
    }
    return;
  }
  const double lowest = valve.getMinSollwert();
  const double highest = valve.getMaxSollwert();
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return;
  // Counted in steps rather than summed, so the last step is not lost to rounding; a damaged file's
  // range does not fill the box without end.
  for (int step = 0; step < kArmaturCombosMaxSteps; ++step) {
    // A range from 50 to 60 gives 21 items, from step 0 at 50.0 to step 20 at 60.0. The small
    // tolerance below keeps the highest value in the list.
    const double v = lowest + 0.5 * step;
    if (v > highest + 1e-9) break;
    const int index = combo->AddString(armaturCombosSollwertText(v));
    if (index >= 0) combo->SetItemDataOwned(index, std::make_unique<double>(v));
  }
}
