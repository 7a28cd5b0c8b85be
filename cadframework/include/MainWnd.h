#pragma once
// The host's main window as the CAD modules reach it.

#include "ui/Defs.h"

// The main window of the host, null when there is none.
ui::HWND getMainWnd();
// Asks the editor to redraw (with CMDECHO held at 0), then sends the main window WM_PAINT and returns
// its answer; 0 without a main window.
ui::LRESULT redrawDrawing();
