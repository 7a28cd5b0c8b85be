#pragma once
// The valve preselection command: on the valve catalogue (CArmaturAuswahlDlg on copies of the four
// preselections and the five flags, written back on OK) or, with ValveCatalogueMode off, on the
// valve preselection data base (CVentilVorwahlDialog).

namespace ui {
class CWnd;
}

// Runs the preselection of the module's side (parent none: the main window).
void openValvePreselection(ui::CWnd* parent);
// The result of the last preselection, on either side (1: OK); 0 at module start.
int getHzValvePreselectionResult();
