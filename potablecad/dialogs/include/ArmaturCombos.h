#pragma once
// The combo-box fillers of the valve dialogs: a version's sizes, a valve's presettings and a thermostatic
// valve's set temperatures.

class mvkArmaturDross;
class mvkArmaturTSTRV;
class mvkArmaturenAusf;
namespace ui {
class CComboBox;
}

// Empties the box, then one item per valve of the version: its DN ("%d") with the valve as data (the
// version keeps it).
void fillDnCombo(const mvkArmaturenAusf& version, ui::CComboBox* combo);
// One item per point of the valve (reset empties the box first). With withKv "name (kv=0.500 m³/h)" and
// the kv as a double, else the name and the kv text ("%.3f"); the items own their data.
void fillEinstellungCombo(const mvkArmaturDross& valve, ui::CComboBox* combo, bool withKv, bool reset);
// "55.0 °C" items (reset empties the box first): without steps one per presetting with the presetting
// as data (not owned); with steps every 0.5 °C from the lowest to the highest set temperature with the
// temperature as a double the item owns.
void fillSollwertCombo(const mvkArmaturTSTRV& valve, ui::CComboBox* combo, bool steps, bool reset);
