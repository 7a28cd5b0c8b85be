// The module's report entries in the print-info registry: two themes, the entries in their table
// places, each on its kind's engine and tree.
#include "GasBerichte.h"
#include "GasModulInit.h"
#include "GasStueckliste.h"
#include "MarvekLib.h"
#include "PrintInfoRegistry.h"
#include "ReportData.h"

#include <string>

namespace fuelnet {

namespace {

// Describes the module's reports in one table and turns its rows into entries of the print-info
// registry. Each entry carries its titles, export formats and callbacks for layout, export,
// availability, page drawing and clean-up. The callbacks work on the engine and tree of the row's
// report kind, so a layout run, the page drawing after it and the final clean-up share that state.
// Registration and removal walk the same table, which keeps the two in step.
constexpr char kGasThemaBerechnung[] = "Dizozidarizberechnung";
constexpr char kGasThemaMaterial[] = "Material";

// One row of the table. The theme and title are untranslated keys; they are translated when an
// entry is built or removed.
struct GasBerichtZeile {
  GasBerichtsart kind;
  const char* theme;
  const char* title;
  // This value and the next are copied unchanged into the entry; only the bill of materials
  // differs from the other rows in them.
  int32_t selected;
  int32_t exportEntry;
  int formats;  // 0 none, 1 text, 2 text and the bill-of-materials formats
};

// The table places.
constexpr GasBerichtZeile kGasBerichtZeilen[] = {
    {GasBerichtsart::kBerechnung, kGasThemaBerechnung, "Berechnungsergebnisse", 1, 0, 1},
    {GasBerichtsart::kBerechnungOVGW, kGasThemaBerechnung, "Berechnungsergebnisse ÖVGW", 1, 0, 1},
    {GasBerichtsart::kStroemungswegeOVGW, kGasThemaBerechnung, "Druckbilanz Strömungswege ÖVGW", 1, 0, 1},
    {GasBerichtsart::kBerechnungTRF, kGasThemaBerechnung, "Berechnungsergebnisse TRF", 1, 0, 1},
    {GasBerichtsart::kGSAbgleich, kGasThemaBerechnung, "GS-Abgleich", 1, 0, 1},
    {GasBerichtsart::kTRGIProtokolle, kGasThemaBerechnung, "TRGI Protokolle", 1, 0, 0},
    {GasBerichtsart::kStueckliste, kGasThemaMaterial, "Stückliste (Projekt)", 0, 1, 2},
};

std::string GasExportFormate(int formats) {
  // An empty format list goes with an entry that has no export callback, as for the TRGI
  // protocols.
  if (formats == 0) return {};
  // Each format is its key, a bar, the translated label and a semicolon. The key is what later
  // reaches the exporter, and the shared text export accepts "TXT" only.
  std::string text = std::string("TXT|") + getLangText("ASCII-Export") + ";";
  if (formats == 2) {
    text += std::string("XLS|") + getLangText("Excel-Export") + ";";
    text += std::string("ASD|") + getLangText("ASD-Export") + ";";
    text += std::string("UGS|") + getLangText("UGS-Export") + ";";
    text += std::string("D81|") + getLangText("GAEB-Export") + ";";
  }
  return text;
}

using GasFuellen = void (*)(gfx::DC*, ui::CPrintInfo*, int, int*);
using GasExport = bool (*)(const std::string&, const std::string&, int, int*);

// Adapts plain report functions to the registry's callbacks. The lambdas capture the function
// pointers by value, so they stay valid after this call, and they drop the text list that these
// reports do not use.
void GasBerichtRoutinen(PRINTINFO_DATA& entry, GasFuellen fill, GasExport exporter, bool (*available)()) {
  entry.pfnLayout = [fill](gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>&, int& pages) {
    // A fill that finds no installation returns without storing a count, so the value the caller
    // passed in comes back unchanged.
    fill(dc, info, 0, &pages);
    return pages;
  };
  // The protocol form has no text export.
  if (exporter)
    entry.pfnExport = [exporter](const std::string& format, const std::string& path,
                                 std::vector<std::string>&,
                                 int& pages) { return exporter(format, path, 0, &pages); };
  entry.pfnIsAvailable = available;
}

PRINTINFO_DATA GasBerichtZeileEintrag(const GasBerichtZeile& row) {
  PRINTINFO_DATA entry;
  // The theme key stays untranslated here because it is also the key under which the theme is
  // added and removed; only groupTitle is meant for display.
  entry.appName = row.theme;
  entry.groupTitle = getLangText(row.theme);
  entry.reportName = getLangText(row.title);
  entry.selected = row.selected;
  entry.exportEntry = row.exportEntry;
  entry.exportFormats = GasExportFormate(row.formats);
  switch (row.kind) {
    case GasBerichtsart::kBerechnung:
      GasBerichtRoutinen(entry, GasBerechnungTRGIDrucken, GasBerechnungTRGITextExport,
                         GasBerechnungTRGIVerfuegbar);
      break;
    case GasBerichtsart::kBerechnungTRF:
      GasBerichtRoutinen(entry, GasBerechnungTRFDrucken, GasBerechnungTRFTextExport,
                         GasBerechnungTRFVerfuegbar);
      break;
    case GasBerichtsart::kGSAbgleich:
      GasBerichtRoutinen(entry, GasGSAbgleichDrucken, GasGSAbgleichTextExport, GasGSAbgleichVerfuegbar);
      break;
    case GasBerichtsart::kTRGIProtokolle:
      // The null exporter leaves pfnExport unset, which matches the format value 0 in this row.
      GasBerichtRoutinen(entry, GasProtokollTRGIDrucken, nullptr, GasProtokollTRGIVerfuegbar);
      break;
    case GasBerichtsart::kBerechnungOVGW:
      GasBerichtRoutinen(entry, GasBerichtOVGWFuellen, GasBerichtOVGWExport, GasBerichtOVGWVerfuegbar);
      break;
    case GasBerichtsart::kStroemungswegeOVGW:
      // Shares the availability check of the ÖVGW calculation report, since both need the same
      // calculated state.
      GasBerichtRoutinen(entry, GasStroemungswegeOVGWFuellen, GasStroemungswegeOVGWExport,
                         GasBerichtOVGWVerfuegbar);
      break;
    case GasBerichtsart::kStueckliste:
      // The bill of materials takes its engine, tree and the text list as arguments, so it does
      // not fit the common adapter and gets its own lambdas.
      entry.pfnLayout = [](gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& texts, int& pages) {
        const GasBerichtsart own = GasBerichtsart::kStueckliste;
        return GasStuecklisteDrucken(*GasBerichtEngine(own), GasBerichtDaten(own), dc, info, texts, pages);
      };
      entry.pfnExport = [](const std::string& format, const std::string& path,
                           std::vector<std::string>& texts, int& pages) {
        const GasBerichtsart own = GasBerichtsart::kStueckliste;
        return GasStuecklisteExport(*GasBerichtEngine(own), GasBerichtDaten(own), format, path, texts, pages);
      };
      entry.pfnIsAvailable = GasStuecklisteVerfuegbar;
      break;
    default:
      // A kind without a case comes back without a layout callback, and registration skips such an
      // entry.
      return entry;
  }
  // Copied so that the lambdas below hold the kind itself and no reference to the row parameter.
  const GasBerichtsart kind = row.kind;
  // The registry asks for one page at a time, so first and last page are the same.
  entry.pfnPrintPage = [kind](gfx::DC* dc, ui::CPrintInfo*, int page, int) {
    GasBerichtSeitenZeichnen(kind, dc, page, page);
  };
  // Only the data goes when printing ends; the engine stays for the next run of this kind.
  entry.pfnEndPrinting = [kind](gfx::DC*, ui::CPrintInfo*) { GasBerichtLeeren(kind); };
  // Hands out the cached engine of the kind instead of a new one, so it is the one the layout
  // callback has filled.
  entry.pfnCreateEngine = [kind] { return GasBerichtEngine(kind); };
  return entry;
}

}  // namespace

PRINTINFO_DATA GasBerichtEintrag(GasBerichtsart kind) {
  for (const GasBerichtZeile& row : kGasBerichtZeilen)
    if (row.kind == kind) return GasBerichtZeileEintrag(row);
  // A kind that has no row in the table gives a default entry with no callbacks set.
  return {};
}

void GasRegisterReports() {
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  std::string theme;
  for (const GasBerichtZeile& row : kGasBerichtZeilen) {
    // A theme is added when it differs from the row before, so rows of one theme must stand
    // together. Putting a calculation row after the material row would add the calculation theme
    // twice.
    if (theme != row.theme) registry.AddAppInfo(theme = row.theme);
    PRINTINFO_DATA entry = GasBerichtZeileEintrag(row);
    if (entry.pfnLayout) registry.AddPrintInfo(entry);
  }
}

void GasUnregisterReports() {
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  for (const GasBerichtZeile& row : kGasBerichtZeilen)
    registry.RemovePrintInfo(row.theme, getLangText(row.title));
  // The themes go last, after the entries that belong to them. They are listed by hand here, so a
  // new theme in the table needs its own line.
  registry.RemoveAppInfo(kGasThemaBerechnung);
  registry.RemoveAppInfo(kGasThemaMaterial);
}

}  // namespace fuelnet
