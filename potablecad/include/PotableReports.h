#pragma once
// The module's printouts as the print view reaches them: the 26 entries of its report tree, the print
// engines, the availability tests, and the fills and text exports of the drinking-water printouts (the
// registration of the tree with the print view: PotableReportTree.h).

#include <functional>
#include <string>
#include <vector>

class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

using PotableFillFn = std::function<bool(gfx::DC*, ui::CPrintInfo*, std::vector<std::string>*, int*)>;
using PotableFillTextFn =
    std::function<void(const std::string&, const std::string&, std::vector<std::string>*, int*)>;

// The callbacks of one registered entry. The registry calls through this table when it runs, so a
// printout that sets its fill or text export later is still reached.
struct PotableReportEntry {
  PotableFillFn fill;
  PotableFillTextFn fillText;
  std::function<bool()> isAvailable;
  std::function<CPrintEngine*()> getEngine;
};
constexpr int kPotableReportEntryCount = 26;
// Entry 1 to 26 in registration order; null outside.
PotableReportEntry* potableReportEntry(int number);

// Draws the pages first to last (from 1) of the engine's laid-out pages on the context.
void renderPotableReport(CPrintEngine* engine, gfx::DC* dc, int firstPage, int lastPage);

// The engines of the printouts, made on first request and destroyed when the module unloads.
CPrintEngine* getPrintEngineTwBerechnung();
CPrintEngine* getPrintEngineTwFliesswege();
CPrintEngine* getPrintEngineTwTeilstrecken();
CPrintEngine* getPrintEngineTwSpitzendurchfluss();
CPrintEngine* getPrintEngineAusstosszeit();
CPrintEngine* getPrintEngineTwProbenahmeventile();
CPrintEngine* getPrintEngineTwAutoSpuelkasten();
CPrintEngine* getPrintEngineTwFliesswegName();
CPrintEngine* getPrintEngineTwSpeicher();
CPrintEngine* getPrintEngineTwFliesswegTs();
CPrintEngine* getPrintEngineTwNutzungseinheit();
CPrintEngine* getPrintEngineZDruckverlustTs();
CPrintEngine* getPrintEngineZDruckverlustFl();
CPrintEngine* getPrintEngineZWaermebilanz();
CPrintEngine* getPrintEngineZirkulation();

// Availability tests; each is false while a dialog's chart is printed.
bool isTwReportAvailable();
bool isFliesswegNameAvailable();
bool isNutzungseinheitAvailable();
bool isSpitzendurchflussAvailable();
bool isAusstosszeitAvailable();
bool isZirkulationAvailable();
bool isZStrangventileAvailable();
bool isZPumpenAvailable();
bool isTwVenturiAvailable();
bool isStuecklisteAvailable();
bool isFormAvailable();
bool isWerkstoffanfrageAvailable();
bool isNeverAvailable();

// The printouts: fill (device context and print information both given: the layout is loaded) and text
// export (format "TXT" only).
bool fillTwBerechnung(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillTwBerechnungText(const std::string& format, const std::string& target,
                          std::vector<std::string>* indexList, int* pages);
bool fillTwFliesswege(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillTwFliesswegeText(const std::string& format, const std::string& target,
                          std::vector<std::string>* indexList, int* pages);
bool fillTwTeilstrecken(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
bool fillTwTeilstreckenVewin(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                             int* pages);
bool fillTeilstreckenByMethod(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                              int* pages);
void fillTwTeilstreckenText(const std::string& format, const std::string& target,
                            std::vector<std::string>* indexList, int* pages);
bool fillTwFliesswegName(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillTwFliesswegNameText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages);
bool fillTwFliesswegTs(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillTwFliesswegTsText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages);
bool fillTwNutzungseinheit(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                           int* pages);
void fillTwNutzungseinheitText(const std::string& format, const std::string& target,
                               std::vector<std::string>* indexList, int* pages);
bool fillTwSpeicher(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillTwSpeicherText(const std::string& format, const std::string& target,
                        std::vector<std::string>* indexList, int* pages);
bool fillZirkulation(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZirkulationText(const std::string& format, const std::string& target,
                         std::vector<std::string>* indexList, int* pages);
// Puts the water-heater printout's fill and text export into its registered entry.
void installTwSpeicherReport();

// The circulation's regular-operation pressure losses per segment and per flow path (with the pump
// head and what remains of it), and its heat balance per flow path segment by segment.
bool fillZDruckverlustTs(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZDruckverlustTsText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages);
bool fillZDruckverlustFl(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZDruckverlustFlText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages);
bool fillZWaermebilanz(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZWaermebilanzText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages);
