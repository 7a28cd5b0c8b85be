#pragma once
// What the valve dialogs share: a refused edit focused with its text selected, the
// list of a valve's sizes with the fixed or the valve's own one selected.

#include "DllDialog.h"

#include <cstdint>

struct VentilDaten;
namespace ui {
class CComboBox;
}

void hzFocusAndSelect(ui::CWnd* dialog, int id);
void hzSetCheck(ui::CWnd* dialog, int id, bool checked);
bool hzIsChecked(ui::CWnd* dialog, int id);
// Fills the combo box with the valve's sizes ("%d"): empty, the combo box and the box are disabled
// (false). Else the fixed size (box ticked) or the valve's size (box cleared) is selected; a size not
// in the list makes the fixed size 0, clears the box and selects the first entry. With `enable` a
// non-empty list enables both again.
bool hzFillValveSizes(ui::CWnd* dialog, ui::CComboBox& combo, int comboId, int boxId,
                      const VentilDaten& valve, int16_t& fixedDn, bool enable);
// The size selected in the combo box; 0 for none.
int hzSelectedSize(ui::CComboBox& combo);
// A replace-existing box of a valve kind switched by the user (hzSwitchReplaceExisting): the box shows
// what the settings now hold; the flag (0 or 1) for the dialog's copy.
int hzReplaceBoxSwitched(ui::CWnd* dialog, int boxId, int kind);
