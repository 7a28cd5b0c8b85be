#pragma once
// The gas module's commands behind the desktop's requests: calculation, label settings, calculation
// settings and pipe systems, each with the window its dialogs open over (null: the main window), and
// the four request wrappers, which initialise the manufacturer data first and do nothing when that
// fails.

namespace ui {
class CWnd;
}

namespace fuelnet {

// Captures the network when it is not captured ("Fehler bei der Erfassung!" when that fails, and the
// command ends), then calculates every installation of the active container.
void GasCalculateCommand(ui::CWnd* parent);
// The label run of the captured network; "Das Netz muss vorher erfasst werden!" before a capture.
void GasLabelSettingsCommand(ui::CWnd* parent);
// The configuration dialog on the active container's settings.
void GasCalcSettingsCommand(ui::CWnd* parent);
// The pipe-system management of the pipe tables: deactivated sizes, resistance tables (ÖVGW G11 only)
// and the default series, kept in the container's settings on OK and undone otherwise.
void GasPipeSystemsCommand(ui::CWnd* parent);

// The wrappers; each answers whether the manufacturer data are initialised.
bool GasCmdCalculate();
bool GasCmdEditCalcSettings();
bool GasCmdUpdatePipeSettings();
bool GasCmdEditLabelSettings();

}  // namespace fuelnet
