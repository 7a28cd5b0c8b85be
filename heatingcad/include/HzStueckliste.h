#pragma once
// The bill of materials of the captured heating network ("Stückliste (Projekt)"): its positions
// collected into five ordered lists, printed and written as text through the network modules' shared
// layouts "Stueckliste" and "TXT_Stueckliste", and handed to the framework's exporters.

#include <string>
#include <vector>

class CASCIIExport;
class CDataTree;
class StLEntry;
class StLList;
namespace gfx {
class DC;
}
namespace ui {
struct CPrintInfo;
}

// The manufacturer both orders of the lists put first.
constexpr const char* kHzPreferredManufacturer = "Marvek";

// Fills the five empty lists from the capture's components, the network's segments and its systems,
// and orders them.
void collectHzStuecklisteLists(StLList& pipes, StLList& fittings, StLList& valves, StLList& consumers,
                               StLList& accessories);
// Empties the root and writes the program node with one group per non-empty list (nothing without a
// network).
void fillHzStuecklisteTree(CDataTree& root);
// One row: a text line ("_VT") its short text only.
void addStLEntryToTree(int number, CDataTree& node, const StLEntry& entry);
// The position as an exporter takes it (ASD texts on one line, the catalogue key as manufacturer).
void prepareStLEntryForExport(StLEntry& entry, bool asd);
// One tender section and one trade "Heizung" with a title per non-empty list.
void fillHzStuecklisteExport(const std::string& kind, CASCIIExport& exporter);

// The report entry's print routine: lays the report out on the device and adds its pages to the
// counter.
int printHzStueckliste(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& strings, int* pages);
// The entry's export: "TXT" appends the text layout to the file and adds its pages to the counter;
// "XLS", "ASD", "UGS" and "D81" run the installed exporter (false while none is); any other kind does
// nothing (false).
bool exportHzStueckliste(const std::string& kind, const std::string& path, std::vector<std::string>& strings,
                         int* pages);

// Runs the exporter of a kind into the path with the wait message (the windows install it).
using HzStuecklisteExporter = void (*)(const std::string& kind, const std::string& path);
HzStuecklisteExporter setHzStuecklisteExporter(HzStuecklisteExporter exporter);
