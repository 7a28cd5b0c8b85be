#pragma once

#include <string>
#include <vector>

// Line files of the report engine: masks (code page 1252 unless a byte-order mark says otherwise),
// page files (UTF-16 with BOM) and the text output (UTF-8 with BOM).
namespace report_io {

// Reads a file as lines (CR LF, CR or LF end a line; after a line each further CR LF adds an empty
// line, lone CR or LF there are skipped). A byte-order mark decides the encoding, else codePage.
bool ReadLines(const std::string& path, int codePage, std::vector<std::string>& lines);
// Writes lines, each ending in CR LF, as UTF-8 with a byte-order mark; atomic.
bool WriteLinesUtf8(const std::string& path, const std::vector<std::string>& lines);
// The temporary folder, ending in "/".
std::string TempFolder();

}  // namespace report_io
