#pragma once
// The valve preselection command: on the valve catalogue (CArmaturAuswahlDlg on copies of the four
// preselections and the five flags, written back on OK) or, with ValveCatalogueMode off, on the
// valve preselection data base (CVentilVorwahlDialog).

namespace ui {
class CWnd;
}

// Runs the preselection of the module's side (parent none: the main window).
void openValvePreselection(ui::CWnd* parent);
// The result of the last preselection: 1 after OK, 2 otherwise; 0 at module start and after a clear.
int getHzValvePreselectionResult();
void clearHzValvePreselectionResult();
