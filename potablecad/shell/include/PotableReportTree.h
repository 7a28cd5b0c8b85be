#pragma once
// The module's report tree in the print view: four themes and the 26 entries of PotableReports.h, each
// with its title, export formats and callbacks in the print language.

// Adds the four themes and 26 entries to the print-info registry; a second call changes nothing.
void registerReportTree();
