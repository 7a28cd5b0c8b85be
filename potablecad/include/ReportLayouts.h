#pragma once
// Where the module's printouts find their print layouts.

#include <string>

// The layout path of a printout: the format (one "%s", as "%sDiagramm.prx") filled with the module's
// "User-Standards/PrintLayouts/" folder, then replaced by its language or region variant where one
// exists (display language).
std::string getPotableLayoutPath(const std::string& format);
