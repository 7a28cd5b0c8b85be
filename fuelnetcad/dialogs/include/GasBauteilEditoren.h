#pragma once
// The editors behind `edit` of the gas classes: each builds the class's pages, fills them from the
// component, runs the component dialog and on OK takes back what changed (1 OK, 2 cancel).
// installGasBauteilEditoren registers them with the engine (GasBauteilEditor.h) at the module's start.

namespace ui {
class CWnd;
}

namespace fuelnet {

class mvkGasAbzweig;
class mvkGasApparat;
class mvkGasAusgang;
class mvkGasDoppelabzweig;
class mvkGasDruckregler;
class mvkGasEingang;
class mvkGasGS;
class mvkGasRichtungsaenderung;

int editGasAbzweig(mvkGasAbzweig& tee, ui::CWnd* parent);
int editGasDoppelabzweig(mvkGasDoppelabzweig& cross, ui::CWnd* parent);
int editGasApparat(mvkGasApparat& apparatus, ui::CWnd* parent);
int editGasAusgang(mvkGasAusgang& outlet, ui::CWnd* parent);
int editGasDruckregler(mvkGasDruckregler& regulator, ui::CWnd* parent);
int editGasEingang(mvkGasEingang& inlet, ui::CWnd* parent);
int editGasGS(mvkGasGS& monitor, ui::CWnd* parent);
int editGasRichtungsaenderung(mvkGasRichtungsaenderung& bend, ui::CWnd* parent);

// Registers the editor of every gas class that has its dialog (the module's start-up), and removes
// them again (the module's end).
void installGasBauteilEditoren();
void removeGasBauteilEditoren();

}  // namespace fuelnet
