#pragma once
// The bill of materials' exports as the report tree offers them: the text layout, or a spreadsheet, ASD,
// UGS or GAEB 90 file through the framework's exporter (its file dialog, the wait message, the file
// opened afterwards when the drawing asks for it).

#include <string>
#include <vector>

// "TXT" writes the text layout to the file; "XLS", "ASD", "UGS" and "D81" run their exporter.
void exportStueckliste(const std::string& kind, const std::string& target,
                       std::vector<std::string>* indexList, int* pages);
