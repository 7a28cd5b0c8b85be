#pragma once
// The text output of a laid-out report into a file, as the reports' text exports write it.

#include <string>

class CPrintEngine;

// Writes the engine's pages as text into target, behind what the file holds when append is set. The
// file is replaced as a whole (keeping its permissions) and stays as it was when anything fails.
bool writeReportTextFile(CPrintEngine& engine, const std::string& target, bool append);
