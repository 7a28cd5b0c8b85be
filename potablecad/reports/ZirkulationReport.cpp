/*
 * Prints a summary page of the circulation: for an installation its design limits, heat flows,
 * decisive flow paths, counts, lengths, sizes and volumes. ZirkulationReportWrite adds a node per
 * installation of the network and ZirkulationReportSystem fills it, with helpers for the texts on
 * paths and special components. The limits are read from the configuration at printing time, the
 * results from the installation's kennzahlen. If the configuration changes after the calculation,
 * the two no longer describe the same state.
 */
#include "PotableReports.h"

#include "Config1988.h"
#include "CtrString.h"
#include "Fliessweg.h"
#include "Format.h"
#include "ModulePaths.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PotableReportSupport.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"

#include <string>

namespace {

constexpr double kZirkulationReportKelvin = 273.15;

const PotablePrintout kZirkulationPrintout{getPrintEngineZirkulation, "Zirkulation", "%sZirkulation.prx",
                                           "%sTXT_Zirkulation.prx"};

// Without a decisive path for regular operation the text is "-", even if there is one for
// disinfection. With paths 3 and 5 it reads "Fließweg Nr.3/ Nr.5 (th. Desinfektion)".
std::string ZirkulationReportDecisivePaths(const ZirkKennzahlen& figures) {
  if (!figures.worstPath) return "-";
  std::string text = CStringFormat(CtrString::translate("Fließweg Nr.%d"), figures.worstPath->number);
  if (figures.worstPathDesinfektion)
    text += CStringFormat(CtrString::translate("/ Nr.%d (th. Desinfektion)"),
                          figures.worstPathDesinfektion->number);
  return text;
}

// Builds one text of three or four lines. Pumps and regulating valves are counted from the
// installation's lists, check valves and pipe-in-pipe systems from the calculated figures.
std::string ZirkulationReportSpecialComponents(const mvkZirkAnlage& system) {
  const ZirkKennzahlen& figures = system.kennzahlen;
  std::string text =
      CStringFormat(CtrString::translate("- Anzahl Pumpen: %d "), static_cast<int>(system.pumpen.size()));
  text += "\n";
  text += CStringFormat(CtrString::translate("- Anzahl Strangregulierventile: %d"),
                        static_cast<int>(system.strangventile.size()));
  text += "\n";
  text += CStringFormat(CtrString::translate("- Anzahl Rückflussvehinderer: %d"), figures.checkValveCount);
  // The fourth line appears only if such systems were counted and isInlinerZirkulation also
  // agrees; a count alone is not enough.
  if (figures.inlinerCount > 0 && isInlinerZirkulation()) {
    text += "\n";
    text += CStringFormat(CtrString::translate("- Anzahl Rohr-in-Rohr Systeme: %d"), figures.inlinerCount);
  }
  return text;
}

void ZirkulationReportSystem(CDataTree& node, const mvkZirkAnlage& system) {
  const C1988Config& config = getC1988Config();
  const ZirkKennzahlen& figures = system.kennzahlen;
  const std::string celsius = getUnitText("°C", true);
  const double hot = config.tempHotWater - kZirkulationReportKelvin;
  const double hotTh = config.tempHotWaterTh - kZirkulationReportKelvin;
  // This sentence serves regular operation and disinfection alike. A translation must keep three
  // floating-point placeholders in this order: start temperature, end temperature, heat flow.
  const char* heatFlow = CtrString::translate("Wärmestrom über Rohrwandung mit %.1f/%.1f°C:  Q = %.0f W");
  std::string name;
  system.getName(name);
  node.AddValue("ANLAGE", name);
  node.AddValue("ZULW", std::string(CStringFormat("%.2f %s", config.vZirk, getUnitText("m/s", true))));
  node.AddValue("MINDIM", std::string(CStringFormat("%d", config.zirkDnMin)));
  node.AddValue("TEMP", std::string(CStringFormat("%.1f %s", hot, celsius.c_str())));
  // The permitted drop is a temperature difference, so it is printed without subtracting 273.15,
  // unlike the temperatures above.
  node.AddValue("ZULTEMPDIFF", std::string(CStringFormat("%.1f %s", config.dtZirk, celsius.c_str())));
  // The second temperature is the lowest one permitted: 60 °C with a drop of 5 prints as
  // 60.0/55.0. It comes from the configured limits, not from a calculated return temperature.
  node.AddValue("1", std::string(CStringFormat(heatFlow, hot, hot - config.dtZirk, figures.heatFlow)));
  node.AddValue("TEMP2", std::string(CStringFormat("%.1f %s", hotTh, celsius.c_str())));
  node.AddValue("ZULTEMPDIFF2", std::string(CStringFormat("%.1f %s", config.dtZirkTh, celsius.c_str())));
  node.AddValue("3", std::string(CStringFormat(heatFlow, hotTh, hotTh - config.dtZirkTh,
                                               figures.heatFlowDesinfektion)));
  node.AddValue("FLUNG", ZirkulationReportDecisivePaths(figures));
  node.AddValue("FL", std::string(CStringFormat(CtrString::translate("- %d Fließwege"),
                                                static_cast<int>(system.zirkFliesswege.size()))));
  node.AddValue("TS", std::string(CStringFormat(CtrString::translate("- %d Teilstrecken"),
                                                static_cast<int>(system.zirkTeilstrecken.size()))));
  node.AddValue("BT", std::string(CStringFormat(CtrString::translate("- %d Bauteile"),
                                                static_cast<int>(system.zirkBauteile.size()))));
  node.AddValue("SPEZBT", ZirkulationReportSpecialComponents(system));
  // Hot-water and circulation lengths are added into one figure. The number is padded to eight
  // characters, so 42.5 is preceded by four blanks within the text.
  node.AddValue("L2", std::string(CStringFormat(CtrString::translate("- WW und Zirkulation: %8.1f m"),
                                                figures.hotLength + figures.zirkLength)));
  // A system without flow paths keeps the start values of the extremes: it has no path lengths.
  const bool paths = !system.zirkFliesswege.empty();
  node.AddValue("L22", std::string(CStringFormat(CtrString::translate("- von %.1f bis %.1f m"),
                                                 paths ? figures.minPathLength : 0.0,
                                                 paths ? figures.maxPathLength : 0.0)));
  node.AddValue("L33", std::string(CStringFormat(CtrString::translate("- von DN %d bis DN %d"),
                                                 figures.minSize, figures.maxSize)));
  // Cubic metres become litres. The first figure holds both parts and the second the circulation
  // alone: 0.05 of hot water and 0.03 of circulation print as 80.0 and 30.0.
  node.AddValue("VOLUMEN",
                std::string(CStringFormat(
                    CtrString::translate("- Volumen (WW/Z): %.1f Liter / Volumen (Z): %.1f Liter"),
                    1000.0 * (figures.zirkVolume + figures.hotVolume), 1000.0 * figures.zirkVolume)));
}

void ZirkulationReportWrite(CDataTree& tree) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  mvkNetContainer* network = getNetContainer();
  // The header node is already there, so without a network the report consists of the program
  // details only.
  if (!network) return;
  // The list can hold empty entries; they are passed over without a node.
  for (const auto& system : network->zirkAnlagen)
    if (system) ZirkulationReportSystem(*header->AddChild(), *system);
}

}  // namespace

// The holder is static, so it is created on the first call and used again by later ones.
CPrintEngine* getPrintEngineZirkulation() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillZirkulation(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kZirkulationPrintout, dc, info, pages, ZirkulationReportWrite);
}

void fillZirkulationText(const std::string& format, const std::string& target,
                         std::vector<std::string>* indexList, int* pages) {
  // Passing fillZirkulation together with its own printout lets the export build the same tree as
  // the display.
  exportPotableReportText(kZirkulationPrintout, format, target, indexList, pages, fillZirkulation);
}
