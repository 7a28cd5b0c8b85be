#pragma once
// The peak-flow printouts, the position lists of sampling valves and flushing devices, the XML file of
// the flushing stations and the six protocol forms.

#include <string>
#include <vector>

class CDataTree;
class CPrintEngine;
class mvkNetBauteil;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

// Peak flow per network start; the layout by method (none with method 2).
bool fillTwSpitzendurchfluss(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                             int* pages);
void fillTwSpitzendurchflussText(const std::string& format, const std::string& target,
                                 std::vector<std::string>* indexList, int* pages);

// The position lists.
bool fillTwProbenahmeventile(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                             int* pages);
void fillTwProbenahmeventileText(const std::string& format, const std::string& target,
                                 std::vector<std::string>* indexList, int* pages);
bool fillTwAutoSpuelkasten(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                           int* pages);
void fillTwAutoSpuelkastenText(const std::string& format, const std::string& target,
                               std::vector<std::string>* indexList, int* pages);
// The draw-off points of the drawing capture with automatic flushing (kind above 0; equal to kind when
// it is 0 or more), sorted by number when asked; the number of entries.
int collectFlushingPoints(std::vector<mvkNetBauteil*>& points, bool sort, int kind);

// The flushing-station XML: the whole file as TEXTBAUSTEIN on a new child of the tree.
void buildFlushingStationXml(CDataTree& tree);
CPrintEngine* getPrintEngineTwExportXml();
bool fillTwExportXml(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
// "TXT": the target holds the XML text alone, written afresh (temporary file, then rename).
void fillTwExportXmlText(const std::string& format, const std::string& target,
                         std::vector<std::string>* indexList, int* pages);

// Lays the engine's pages out (on the context from the print information's page, when both are given)
// and stores the page count.
void layOutHygieneReport(CPrintEngine& engine, gfx::DC* dc, ui::CPrintInfo* info, int* pages);

// The protocol forms: the layout holds the form, the module adds its header.
CPrintEngine* getPrintEngineDruckprobeWasser();
CPrintEngine* getPrintEngineDruckprobeLuft();
CPrintEngine* getPrintEngineSpuelprotokoll();
CPrintEngine* getPrintEngineProbenahmeProtokoll();
CPrintEngine* getPrintEngineInbetriebnahmeProtokoll();
CPrintEngine* getPrintEngineWerkstoffanfrage();
bool fillDruckprobeWasser(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
bool fillDruckprobeLuft(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
bool fillSpuelprotokoll(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
bool fillProbenahmeProtokoll(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                             int* pages);
bool fillInbetriebnahmeProtokoll(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                                 int* pages);
bool fillWerkstoffanfrage(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
