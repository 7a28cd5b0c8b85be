#pragma once
// The bill of materials' exports to a spreadsheet, ASD, UGS or GAEB file with the module's wait message.

#include <string>

// Runs the exporter of the kind into the path (an empty path asks for one); the file is opened
// afterwards when the setting "EXPORTFILE_EXECUTE" is not 0.
void runHzStuecklisteExport(const std::string& kind, const std::string& path);
// Installs it as the engine's exporter.
void installHzStuecklisteExport();
