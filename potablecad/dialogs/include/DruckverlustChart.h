#pragma once
// The pressure-loss chart of valve-like components: up to two quadratic curves with their operating
// flows, in m³/h and mbar.

class CChartCtrl;
struct KennlinienDaten;
namespace ui {
class CWnd;
}

// Puts the chart in place of the dialog's placeholder 1015 (curves with a legend), within the
// module's language resources; nothing without a dialog.
void prepareKennlinieChart(ui::CWnd* dialog, CChartCtrl* chart);
// The same for callers that already hold the language resources.
void prepareKennlinieChartDirect(ui::CWnd* dialog, CChartCtrl* chart);
// Draws curve a with its operating flow qA and curve b with qB (m³/s); a curve without positive values
// is left out. Nothing while the chart has no window.
void fillDruckverlustKennlinie(CChartCtrl* chart, const KennlinienDaten& a, const KennlinienDaten& b,
                               double qA, double qB);
