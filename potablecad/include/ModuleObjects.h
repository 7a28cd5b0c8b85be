#pragma once
// The drinking-water module's module-wide objects that live from load to unload: the report data
// trees of its printouts (each printout fills and empties its own) and the caption under a printed
// chart.

#include <string>

class CDataTree;

// The report data tree of a printout by its name ("TW_Berechnung", "Stueckliste" ...); null for a name
// the module has no printout of.
CDataTree* getPotableReportTree(const std::string& name);
// The names of the trees in the order they are made (they go in the reverse order).
const char* const* potableReportTreeNames(int& count);
// The text a dialog with a chart sets after it made its chart print button; the chart printout writes
// it under the chart.
std::string& chartTextInfo();
