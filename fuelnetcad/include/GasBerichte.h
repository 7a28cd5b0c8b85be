#pragma once
// The gas module's report kinds: per kind a print engine made on first use and a report data tree for
// the process; the fill and export routines of the two ÖVGW reports (settings and summary, pressure
// balance of the flow paths).

#include <string>

class CDataTree;
class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
struct CPrintInfo;
}

namespace fuelnet {

enum class GasBerichtsart : int {
  kBerechnung = 0,
  kBerechnungOVGW,
  kStroemungswegeOVGW,
  kBerechnungTRF,
  kGSAbgleich,
  kTRGIProtokolle,
  kStueckliste,
};
inline constexpr int kGasBerichtsartAnzahl = 7;

CPrintEngine* GasBerichtEngine(GasBerichtsart kind);
CDataTree& GasBerichtDaten(GasBerichtsart kind);
// Empties the kind's data tree (the engine stays).
void GasBerichtLeeren(GasBerichtsart kind);
// Draws the pages first to last (counted from 1) of the kind's engine into the device context.
void GasBerichtSeitenZeichnen(GasBerichtsart kind, gfx::DC* dc, int firstPage, int lastPage);
// A layout name of the form "%sName.prx" in the module's print layouts, its region and language
// variant when there is one.
std::string GasBerichtLayout(const char* format);

// "Berechnungsergebnisse ÖVGW": the settings and summary of the current installation. With a device
// context and print job the print layout is loaded first; the laid-out pages go into pages. Nothing
// is filled without a current installation.
void GasBerichtOVGWFuellen(gfx::DC* dc, ui::CPrintInfo* info, int unused, int* pages);
// Format "TXT" only: appends the report as text to the file and adds its pages to pages; whether the
// file was written (it is replaced whole or not at all).
bool GasBerichtOVGWExport(const std::string& format, const std::string& path, int unused, int* pages);
// A current installation with valid results of an ÖVGW calculation (state 10 or more).
bool GasBerichtOVGWVerfuegbar();

// "Druckbilanz Strömungswege ÖVGW": per flow path of the current installation its segments and their
// components along the selected way; the same contracts as the calculation report.
void GasStroemungswegeOVGWFuellen(gfx::DC* dc, ui::CPrintInfo* info, int unused, int* pages);
bool GasStroemungswegeOVGWExport(const std::string& format, const std::string& path, int unused, int* pages);

}  // namespace fuelnet
