#pragma once
// The text pages of a laid-out report written into a file as every save writes: through a temporary
// file that replaces the target, so a failure leaves the file as it was.

#include <string>

class CPrintEngine;

// The engine's text pages into the target, after its present content when append is set; false when
// the file could not be written (it is then unchanged).
bool writeReportTextFile(CPrintEngine& engine, const std::string& target, bool append);
