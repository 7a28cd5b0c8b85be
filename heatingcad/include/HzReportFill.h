#pragma once
// The fills of the heating reports behind the report routines (reports/): the frame of every print
// routine and text export, the header node, the number rules of the result rows and the valve-bearing
// components of a system. The module registers the routines when it loads (installHzReportRoutines).

#include "HzReportRoutines.h"

#include <functional>
#include <string>
#include <vector>

class CDataTree;
namespace heating {
class mvkNetAnlage;
class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
}  // namespace heating

// A layout format ("%sHZ_Ventile.prx") with "%s" the module's "User-Standards/PrintLayouts/" folder, in
// the region and print-language variant; the text layout's look-up also tries the program's version name.
std::string hzReportLayoutPath(const std::string& format);
std::string hzReportTextLayoutPath(const std::string& format);

// The frame of a print routine. With dc and info the layout is set and the kind's tree emptied and made
// the engine's data; write fills the tree from the current system (null without one: a result report
// then adds nothing); with dc and info the engine starts at the run's page on dc; then every page is laid out
// and pages receives the page count, which is also answered.
using HzReportWriter = std::function<void(CDataTree& tree, heating::mvkNetAnlage* system)>;
int hzPrintReport(HzReportKind kind, const char* layoutFormat, gfx::DC* dc, ui::CPrintInfo* info, int& pages,
                  const HzReportWriter& write);
// The frame of a text export: only "TXT" writes. The text layout is set, the tree emptied, the print
// routine run without a device, and the text appended to the file (written beside it, then renamed: a
// failure leaves the file as it was). The page counter rises once by the report's pages. False when
// nothing was written.
using HzReportPrint = std::function<int(gfx::DC* dc, ui::CPrintInfo* info, int& pages)>;
bool hzExportReportText(HzReportKind kind, const char* textLayoutFormat, const std::string& format,
                        const std::string& path, int& pages, const HzReportPrint& print);

// The module's current system; null without network.
heating::mvkNetAnlage* getHzCurrentAnlage();
// "PROGRAM" with the module's report title.
void addHzProgramLine(CDataTree& node);
// The header node of the result reports: ANLAGE, then PROGRAM.
CDataTree* addHzReportHeader(CDataTree& tree, heating::mvkNetAnlage& system);

// The heat flow of a flow-path row (WL): unsigned, "-" for 0, k from 100,000 W, M from 1,000,000 W.
std::string hzFlowPathHeatText(double heatFlow);
// The heat flow of a segment row (WS): signed, empty for 0, k from 1,000,000 W, M from 10,000,000 W.
std::string hzSegmentHeatText(double heatFlow);
// The mass flow of a segment row (MS) in kg/h from kg/s: empty for 0, ">" for a flow cut to a percentage.
std::string hzSegmentMassText(double massFlow, int percent);
// The thirteen values of a segment row.
void writeHzSegmentRow(CDataTree& row, const heating::mvkNetTeilstrecke& segment);
// The label of a flow path: "Fließweg %d" and the description of its end component, line feeds as ", ".
std::string hzFlowPathLabel(const heating::mvkNetFliessweg& path);

// A valve-bearing component, its segment and the flow path that reached it first.
struct sVentilInfo {
  heating::mvkNetBauteil* pBauteil = nullptr;
  heating::mvkNetTeilstrecke* pTeilstrecke = nullptr;
  heating::mvkNetFliessweg* pFliessweg = nullptr;
};
using HzVentilList = std::vector<sVentilInfo>;
// The system's heat consumers, differential-pressure controllers, balancing valves and mixing valves
// along its flow paths, each once with its first path; the number listed (0 without system).
int collectHzVentilInfos(heating::mvkNetAnlage* system, HzVentilList& consumers, HzVentilList& controllers,
                         HzVentilList& balancingValves, HzVentilList& mixers);

// The print routine and the text export of a kind (the bill of materials' are its own).
int printHzReport(HzReportKind kind, gfx::DC* dc, ui::CPrintInfo* info, int& pages);
bool exportHzReport(HzReportKind kind, const std::string& format, const std::string& path, int& pages);
// The fills of the kinds; without a system they add nothing.
void fillHzBerechnung(CDataTree& tree, heating::mvkNetAnlage* system);
void fillHzFliesswege(CDataTree& tree, heating::mvkNetAnlage* system);
void fillHzFliesswegTs(CDataTree& tree, heating::mvkNetAnlage* system);
void fillHzTeilstrecken(CDataTree& tree, heating::mvkNetAnlage* system);
void fillHzVentile(CDataTree& tree, heating::mvkNetAnlage* system);
void fillHzPumpen(CDataTree& tree, heating::mvkNetAnlage* system);
// The two forms: two nodes with the program line, whatever the network.
void fillHzProtocolForm(CDataTree& tree);
// The balancing's confirmation form, its two pages: the program line, and of a calculated, balanced
// system its heat generator, temperatures, radiators and circuits, the valves' settings and the pump's
// head.
void fillHzBalancingForm(CDataTree& tree, heating::mvkNetAnlage* system);

// Registers the report routines with the module's calculation subsystem.
void installHzReportRoutines();
