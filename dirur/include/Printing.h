#pragma once

namespace dirur {

class CMainFrame;

// Printing in the running program: the project's own reports join the print object, printing asks
// the print dialog for the printer, and closing the frame closes an open print preview first.
void InstallPrinting(CMainFrame& frame);

}  // namespace dirur
