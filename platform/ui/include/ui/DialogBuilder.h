#pragma once

#include "ui/Dialog.h"

#include <cstdint>
#include <vector>

namespace ui {

// The bytes of a dialog template in the platform's layout (what ParseDialogTemplate reads), for
// dialogs built in memory: no menu, the standard class; the font entry only with DS_SETFONT. Items of
// the predefined classes are written by atom, others by name.
UI_API std::vector<uint8_t> BuildDialogTemplate(const DialogTemplate& dialog);

// The predefined class a template's atom stands for (0x80 Button ... 0x85 ComboBox); null for others.
UI_API const char* DialogAtomClass(int atom);

}  // namespace ui
