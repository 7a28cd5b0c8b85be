#pragma once
// The gas module's report kinds: per kind a print engine made on first use and a report data tree for
// the process; the fill, export and availability routines of the calculation reports (TRGI, TRF, the
// two ÖVGW reports), of the flow-monitor balancing report and of the TRGI protocol form.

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

// "Berechnungsergebnisse" (TRGI and the general method) and "Berechnungsergebnisse TRF": settings, summary,
// decisive flow path, flow paths and segments of the current installation; the same contracts as the
// ÖVGW report.
void GasBerechnungTRGIDrucken(gfx::DC* dc, ui::CPrintInfo* info, int unused, int* pages);
bool GasBerechnungTRGITextExport(const std::string& format, const std::string& path, int unused, int* pages);
// Valid results, state 10 or more, method TRGI or the general method.
bool GasBerechnungTRGIVerfuegbar();
void GasBerechnungTRFDrucken(gfx::DC* dc, ui::CPrintInfo* info, int unused, int* pages);
bool GasBerechnungTRFTextExport(const std::string& format, const std::string& path, int unused, int* pages);
// Valid results of a TRF calculation, whatever the state.
bool GasBerechnungTRFVerfuegbar();

// "GS-Abgleich": the balancing records of the last TRGI calculation with their residual pressures and
// the verdict on the flow monitors' effectiveness.
void GasGSAbgleichDrucken(gfx::DC* dc, ui::CPrintInfo* info, int unused, int* pages);
bool GasGSAbgleichTextExport(const std::string& format, const std::string& path, int unused, int* pages);
bool GasGSAbgleichVerfuegbar();

// "TRGI Protokolle": the form the installer fills in by hand (four empty sections); offered under the
// TRGI method with or without a network, no text export.
void GasProtokollTRGIDrucken(gfx::DC* dc, ui::CPrintInfo* info, int unused, int* pages);
bool GasProtokollTRGIVerfuegbar();

}  // namespace fuelnet
