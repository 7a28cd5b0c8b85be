#pragma once
// The module's commands behind its entry operations (HzModuleCommands): the configuration dialog, the
// pipe data, the valve preselection (HzValvePreselection.h), the calculation (HzCapture.h) and the label
// settings.
// Each takes the parent of its dialogs; none gives the main window.

namespace ui {
class CWnd;
}

// The pipe-table dialog on the module's series tables. OK takes the default series and the
// deactivated dimensions into the settings; Cancel discards the edits of the tables and applies the
// stored deactivation again. Either way the captured pipes re-read their series.
void updatePipeData(ui::CWnd* parent);
// The heating labels' settings, saved when the edit ran.
void openLabelSettings(ui::CWnd* parent);
// Registers the commands as the module's HzModuleCommands; the library entry does.
void installHzModuleCommands();
