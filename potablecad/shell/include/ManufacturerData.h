#pragma once
// The module's first-use initialisation of the manufacturer data: the catalogue list, the drawing
// set-up and the report registration, under the wait message. Runs once per load of the module; a run
// that finds no catalogue leaves the module uninitialised, so the next command tries again.

// The module's string resource shown when no data catalogue is installed.
constexpr unsigned kManufacturerDataNoCatalogText = 20021;

// 1 when the manufacturer data are initialised, 0 otherwise.
int initManufacturerData();

namespace ui {
class CWnd;
}

// The pipe-data command: the pipe-table dialog over the module's pipe tables with the drawing's
// defaults, deactivated dimensions and reference tables; IDOK stores them in the settings, a cancel
// after edits restores the tables from the settings. The dialog's answer (1 on OK).
int showPipeDataDialog(ui::CWnd* parent);
// Makes it the command behind the desktop's pipe settings.
void installPipeDataCommand();
