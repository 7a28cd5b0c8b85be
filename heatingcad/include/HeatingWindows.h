#pragma once
// The heating module's windows side: the user interface its engine asks for (message boxes, module
// strings, the wait message and cursor, the file dialog), the chart of its calculation dialogs and
// the pipe colouring the pipe-table dialog calls back. The module installs it when it loads.

class CChartCtrl;
namespace ui {
class CDialog;
class CWnd;
}  // namespace ui

// Installs the module's windows as the engine's user interface (HeatingModuleUi.h).
void installHeatingWindows();
// Registers the calculation subsystem's dialogs and connection-set operations (HzDialogServices);
// installHeatingWindows does.
void installHzDialogServices();

// A module dialog's help id, asked as the dialog initialises: the template id the dialog keeps as its
// window's user data becomes the help id of the module's table (0 when not listed).
void getDialogHelpId(ui::CDialog* dialog);

// The chart of a calculation dialog: created as visible child 1495 over the placeholder, in the
// module's look (ChartSetup.h), its axes drawn in the chart's second axis style, the texts of the
// third, fourth and sixth font kinds in italics. False when nothing was made.
bool setUpChart(ui::CWnd* dialog, int placeholderId, CChartCtrl* chart, int chartType, bool withLegend);

// The callback of the pipe-table dialog: without a captured network, for bySystem the module's text
// 15213; with one, the pipes coloured by their system (or by layer) under the document lock, the
// drawing redrawn and, for bySystem, the user's confirmation awaited.
void applyPipeSystemColours(bool bySystem);
