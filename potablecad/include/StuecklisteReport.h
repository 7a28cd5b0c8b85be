#pragma once
// The bill of materials of the captured network: its positions collected into six lists, printed
// through the shared layouts "Stueckliste" and "TXT_Stueckliste", and the positions of an export.

#include <string>
#include <vector>

class CASCIIExport;
class CDataTree;
class CPrintEngine;
class StLEntry;
class StLList;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

// Fills the six empty lists from the drawing capture and the captured network's segments.
void collectBillOfMaterials(StLList& pipes, StLList& nozzles, StLList& fittings, StLList& valves,
                            StLList& consumers, StLList& other);
// Empties the tree and writes the sections of the bill of materials (nothing without a network).
void fillStuecklisteReport(CDataTree& tree);
// Writes one position into the node; a heading position gives its text only.
void writeStuecklisteEntry(int position, CDataTree* node, const StLEntry& entry);
// Prepares a position other than a pipe position for an export.
void normalizeExportEntry(StLEntry& entry, bool asd);
// Collects and adds one tender section with one trade, its titles and their positions.
void fillStuecklisteExport(const std::string& kind, CASCIIExport& exporter);

CPrintEngine* getPrintEngineStueckliste();
// The printout: always loads its layout and adds its pages to the counter.
bool fillStueckliste(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
// The text layout written to the file (format "TXT" only; StuecklisteExports.h has the other formats).
void exportStuecklisteText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages);
