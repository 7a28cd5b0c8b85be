#pragma once
// The heating module's nine reports: per kind a report data tree, a print engine made on first use,
// a page renderer and a clean-up, and the report entries the module registers with its print-info
// registry once its manufacturer data are loaded.

#include "HzReportRoutines.h"

#include <string>

class CDataTree;
class CPrintEngine;
struct PRINTINFO_DATA;
namespace gfx {
class DC;
}

// The kind's engine, made on first use; the tree lives from load to unload.
CPrintEngine* getHzPrintEngine(HzReportKind kind);
CDataTree* getHzReportTree(HzReportKind kind);
CPrintEngine* getPrintEngineHzBerechnung();
CPrintEngine* getPrintEngineHzFliesswege();
CPrintEngine* getPrintEngineHzTeilstrecken();
CPrintEngine* getPrintEngineHzFliesswegTs();
CPrintEngine* getPrintEngineHzVentile();
CPrintEngine* getPrintEngineHzPumpen();
CPrintEngine* getPrintEngineHzFormblatt();
CPrintEngine* getPrintEngineHzDruckprobe();
CPrintEngine* getPrintEngineHzStueckliste();

// Renders the pages first to last of the engine into the device context.
void renderHzReport(CPrintEngine* engine, gfx::DC* dc, int firstPage, int lastPage);
// Whether the report of the kind can be printed now.
bool isHzReportAvailable(HzReportKind kind);
// The funding form is offered for no region or for "DEU" (any case).
bool isHzFormRegion(const std::string& region);
// The entry of the kind as the registry gets it.
PRINTINFO_DATA makeHzReportEntry(HzReportKind kind);
// Registers the applications "Heizung_Kaelte", "Protokolle", "Material" and their nine entries; the
// registry refuses what it holds already.
void registerReportThemes();
