/*
 * Turns one constant table into the print view's list of drinking-water reports. Every row becomes
 * a PRINTINFO_DATA record for the shared print-info registry, and its callbacks keep only the
 * entry number or the tree name. They look the matching PotableReportEntry up when they are
 * called, so a fill function installed after registration is still found. Table position is the
 * only link between a title and its report: row index n - 1 belongs to entry number n.
 */
#include "PotableReportTree.h"

#include "CtrString.h"
#include "Format.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "PotableReports.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "PrintInfoRegistry.h"
#include "RegUtil.h"
#include "ReportData.h"

#include <array>

namespace {

// The theme of an entry, its title, flags, formats, report tree and default callbacks.
enum class ReportTreeFormats { text, none, materials };
// themeKey is stored untranslated as the record's appName, while themeTitle and title pass through
// getLangText. This lets the rows of the key "Protokolle" appear under the title "Cleanflow+".
struct ReportTreeRow {
  const char* themeKey;
  const char* themeTitle;
  const char* title;
  const char* tree;
  // Initial selection, 1 or 0; the two additional flow-path reports and both material rows start
  // at 0.
  int selected;
  // Becomes the record's exportEntry; it is 1 just for the two rows of the theme "Material".
  int material;
  ReportTreeFormats formats;
};

// The order carries meaning twice. Index plus one is the entry number, and rows of one theme must
// stay together because registerReportTree announces a theme whenever the key changes.
// "Stückliste" has index 24 and is therefore entry 25, the number under which
// installPotableWindows sets its exporter; a row inserted above it would shift that number.
// Raising kPotableReportEntryCount without adding a row would leave a row of null pointers at the
// end.
constexpr ReportTreeRow kReportTreeRows[kPotableReportEntryCount] = {
    {"Trinkwasser", "Trinkwasser", "Allgemein", "TW_Berechnung", 1, 0, ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Fließwegdruckbilanz nach benannten Strängen", "TW_FliesswegName", 0, 0,
     ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Entnahmearmaturen", "TW_Fliesswege", 1, 0, ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Nutzungseinheit", "TW_Nutzungseinheit", 1, 0, ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Teilstrecken", "TW_Teilstrecken", 1, 0, ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Spitzendurchfluss", "TW_Spitzendurchfluss", 1, 0,
     ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Trinkwassererwärmer", "TW_Speicher", 1, 0, ReportTreeFormats::text},
    {"Trinkwasser", "Trinkwasser", "Teilstrecken je Fließweg", "TW_FliesswegTs", 0, 0,
     ReportTreeFormats::text},
    {"Zirkulation", "Zirkulation", "Allgemein", "Zirkulation", 1, 0, ReportTreeFormats::text},
    {"Zirkulation", "Zirkulation", "Fließweg-Druckverluste", "ZDruckverlustFl", 1, 0,
     ReportTreeFormats::text},
    {"Zirkulation", "Zirkulation", "Teilstrecken-Druckverluste", "ZDruckverlustTs", 1, 0,
     ReportTreeFormats::text},
    {"Zirkulation", "Zirkulation", "Wärmebilanz", "ZWaermebilanz", 1, 0, ReportTreeFormats::text},
    {"Zirkulation", "Zirkulation", "Strangventile", "ZStrangventile", 1, 0, ReportTreeFormats::text},
    {"Zirkulation", "Zirkulation", "Pumpen", "ZPumpen", 1, 0, ReportTreeFormats::text},
    {"Protokolle", "Cleanflow+", "Einpressdüse", "TW_Venturi", 1, 0, ReportTreeFormats::none},
    {"Protokolle", "Cleanflow+", "Ausstoßzeit", "Ausstosszeit", 1, 0, ReportTreeFormats::text},
    {"Protokolle", "Cleanflow+", "Positionsliste Probenahmeventile", "TW_Probenahmeventile", 1, 0,
     ReportTreeFormats::text},
    {"Protokolle", "Cleanflow+", "Positionsliste Hygiene-Spüleinrichtungen", "TW_AutoSpuelkasten", 1, 0,
     ReportTreeFormats::text},
    {"Protokolle", "Cleanflow+", "Druckprobenprotokoll (Wasser)", "DruckprobeWasser", 1, 0,
     ReportTreeFormats::none},
    {"Protokolle", "Cleanflow+", "Druckprobenprotokoll (Druckluft)", "DruckprobeLuft", 1, 0,
     ReportTreeFormats::none},
    {"Protokolle", "Cleanflow+", "Spülprotokoll", "Spuelprotokoll", 1, 0, ReportTreeFormats::none},
    {"Protokolle", "Cleanflow+", "Probenahme", "ProbenahmeProtokoll", 1, 0, ReportTreeFormats::none},
    {"Protokolle", "Cleanflow+", "Inbetriebnahme und Einweisungsprotokoll", "InbetriebnahmeProtokoll", 1, 0,
     ReportTreeFormats::none},
    {"Protokolle", "Cleanflow+", "Werkstoffanfrage", "Werkstoffanfrage", 1, 0, ReportTreeFormats::none},
    {"Material", "Material", "Stückliste", "Stueckliste", 0, 1, ReportTreeFormats::materials},
    {"Material", "Material", "XML-Export für Quillon-Spülstation", "TW_ExportXML", 0, 1,
     ReportTreeFormats::text},
};

// Builds a list of "code|label;" items. The codes stay untranslated because the exporter compares
// them, as exportStueckliste does with "XLS" or "D81"; only the labels follow the language. A text
// row gives one item, a materials row five, and a row without formats an empty string.
std::string ReportTreeFormatText(ReportTreeFormats formats) {
  if (formats == ReportTreeFormats::none) return {};
  std::string text = CStringFormat("TXT|%s;", getLangText("ASCII-Export"));
  if (formats == ReportTreeFormats::materials) {
    text += std::string("XLS|") + getLangText("Excel-Export") + ";";
    text += std::string("ASD|") + getLangText("ASD-Export") + ";";
    text += std::string("UGS|") + getLangText("UGS-Export") + ";";
    text += std::string("D81|") + getLangText("GAEB-Export") + ";";
  }
  return text;
}

// Report texts in the print language while a report is filled or exported; German, the language the
// texts are written in, when none is configured.
class ReportTreePrintLanguage {
 public:
  ReportTreePrintLanguage() {
    std::string language;
    // The fallback covers both a failed lookup and a lookup that succeeds with an empty name.
    if (!CRegUtil::getPrintLanguage(language, true) || language.empty()) language = "de";
    CtrString::setLanguage(language.c_str());
  }
  // Resetting in the destructor restores the language on each way out of the callback, an
  // exception included.
  ~ReportTreePrintLanguage() { CtrString::resetLanguage(); }
  // A copy would reset the language a second time, possibly while the report is still being
  // filled, so copying is ruled out.
  ReportTreePrintLanguage(const ReportTreePrintLanguage&) = delete;
  ReportTreePrintLanguage& operator=(const ReportTreePrintLanguage&) = delete;
};

// The number counts from 1 to kPotableReportEntryCount and is not checked here; 0 would index
// before the table. The callbacks outlive this call, so they capture the number and the tree name
// by value and never the local record or row.
PRINTINFO_DATA ReportTreeRecord(int number) {
  const ReportTreeRow& row = kReportTreeRows[number - 1];
  PRINTINFO_DATA record;
  record.appName = row.themeKey;
  record.groupTitle = getLangText(row.themeTitle);
  record.reportName = getLangText(row.title);
  record.selected = row.selected;
  record.exportEntry = row.material;
  record.contentsEntry = 0;
  record.pageCount = 0;
  record.exportFormats = ReportTreeFormatText(row.formats);
  const std::string tree = row.tree;
  record.pfnLayout = [number](gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& indexList,
                              int& pages) {
    const PotableReportEntry& entry = *potableReportEntry(number);
    // Declared before the fill call so that the print language holds until the callback returns.
    const ReportTreePrintLanguage language;
    // An entry without a fill function leaves pages as the caller passed it, and that value is
    // returned.
    if (entry.fill) entry.fill(dc, info, &indexList, &pages);
    return pages;
  };
  record.pfnPrintPage = [number](gfx::DC* dc, ui::CPrintInfo*, int page, int) {
    const PotableReportEntry& entry = *potableReportEntry(number);
    if (entry.getEngine) renderPotableReport(entry.getEngine(), dc, page, page);
  };
  record.pfnEndPrinting = [tree](gfx::DC*, ui::CPrintInfo*) {
    // Empties the report's data once printing ends; a tree name without a tree is skipped.
    if (CDataTree* data = getPotableReportTree(tree)) data->cleanUp();
  };
  // Rows without formats keep an empty pfnExport, which matches their empty exportFormats text. A
  // caller has to test the function before calling it.
  if (row.formats != ReportTreeFormats::none)
    record.pfnExport = [number](const std::string& format, const std::string& path,
                                std::vector<std::string>& indexList, int& pages) {
      const PotableReportEntry& entry = *potableReportEntry(number);
      // False means that the entry has no exporter, and the language is then left alone. True
      // means only that the exporter was run, since its outcome is not reported back.
      if (!entry.fillText) return false;
      const ReportTreePrintLanguage language;
      entry.fillText(format, path, &indexList, &pages);
      return true;
    };
  record.pfnIsAvailable = [number] {
    const PotableReportEntry& entry = *potableReportEntry(number);
    // An entry that has no availability test counts as not available.
    return entry.isAvailable && entry.isAvailable();
  };
  record.pfnCreateEngine = [number]() -> CPrintEngine* {
    const PotableReportEntry& entry = *potableReportEntry(number);
    return entry.getEngine ? entry.getEngine() : nullptr;
  };
  return record;
}

}  // namespace

void registerReportTree() {
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  const char* theme = "";
  for (int number = 1; number <= kPotableReportEntryCount; ++number) {
    const ReportTreeRow& row = kReportTreeRows[number - 1];
    // Compares the text, because equal string literals need not share one address. The key changes
    // at entries 1, 9, 15 and 25, so each of the four themes is added once, ahead of its own
    // reports.
    if (std::string(theme) != row.themeKey) {
      theme = row.themeKey;
      registry.AddAppInfo(theme);
    }
    registry.AddPrintInfo(ReportTreeRecord(number));
  }
}
