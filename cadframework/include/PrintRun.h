#pragma once
// What a report's fill reads of the print run it is laid out for, so the fill needs no window header.

#include <string>

class CPrintEngine;
namespace ui {
struct CPrintInfo;
}

// The page number the report's first page is printed with: the run's offset page, 0 when it is not
// above 0.
int reportStartPage(const ui::CPrintInfo& info);
// Writes the engine's laid-out pages as text into the file, after what the file holds when append is
// set. The file is replaced whole, keeping its permissions, or not at all; whether it was written.
bool writeReportTextFile(CPrintEngine& engine, const std::string& target, bool append);
