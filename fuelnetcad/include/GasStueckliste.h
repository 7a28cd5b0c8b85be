#pragma once
// The parts list of a gas network: the positions the components determined, gathered into six lists
// (five sections), written into the parts-list report's data tree or handed to a bill-of-materials
// exporter; and the routines of the report entry "Stückliste (Projekt)".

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
struct CPrintInfo;
}

namespace fuelnet {

class mvkGasAnlage;

// Collects the positions of the installation, or of the whole active container when none is given.
// The handle list is not read.
void GasStuecklisteSammeln(mvkGasAnlage* anlage, const std::vector<std::string>* handles, StLList& fittings,
                           StLList& valves, StLList& pipes, StLList& accessories, StLList& supplyParts,
                           StLList& appliances);
// Empties the tree, collects and writes the header node and one node per non-empty section.
void GasStuecklisteFuellen(mvkGasAnlage* anlage, CDataTree& tree, const std::vector<std::string>* handles);
// One row; the running number is not written. A text line ("_VT") gets its short text alone.
void GasStuecklisteZeileFuellen(int number, CDataTree* row, const StLEntry& position);
// Collects and hands one tender section with one trade and its titled positions to the exporter.
void GasStuecklisteExportieren(mvkGasAnlage* anlage, const std::string& format, CASCIIExport& exporter,
                               const std::vector<std::string>* handles);
// The last calculation also determined the materials (calculation state above 10).
bool GasStuecklisteVerfuegbar();

// The report entry's routines on the kind's print engine and data tree (the module's report kinds own
// both). The print routine fills the tree from the layout and stores the page count into pages (and
// answers it); the export writes "TXT" through the text layout or runs the "XLS", "ASD", "UGS" and
// "D81" exporter into path, adds the written pages to pages and answers whether a file was written.
int GasStuecklisteDrucken(CPrintEngine& engine, CDataTree& tree, gfx::DC* dc, ui::CPrintInfo* info,
                          std::vector<std::string>& indexTexts, int& pages);
bool GasStuecklisteExport(CPrintEngine& engine, CDataTree& tree, const std::string& format,
                          const std::string& path, std::vector<std::string>& indexTexts, int& pages);

}  // namespace fuelnet
