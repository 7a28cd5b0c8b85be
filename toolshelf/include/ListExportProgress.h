#pragma once

#include <functional>

// The progress of a list export, reported to whoever shows it: the position and the upper end of the
// range (which starts at 0), first with position 0, then each time the position moves. Empty: nobody
// is told.
using ListExportProgress = std::function<void(int position, int upper)>;
