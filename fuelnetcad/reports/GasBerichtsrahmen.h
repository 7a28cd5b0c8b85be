#pragma once
// The frame the module's reports share: the layout load, the fill around a writer and the text export.

#include "GasBerichte.h"
#include "GasNetTopology.h"

#include <functional>
#include <string>

namespace fuelnet {

// Loads the layout ("%sName.prx") into the kind's engine, empties the kind's tree and hands it over.
void GasBerichtLaden(GasBerichtsart kind, const char* layout);
// The current installation of the active container; null without one.
mvkNetAnlage* GasBerichtAnlage();
// With a device context and print job the engine draws into it from the job's page; the pages are laid
// out and their number stored in pages.
void GasBerichtSeitenLegen(GasBerichtsart kind, gfx::DC* dc, ui::CPrintInfo* info, int* pages);
// Without a current installation nothing happens. With a device context and print job the layout is
// loaded first (else the caller prepared the engine); the writer fills the tree, the pages are laid
// out and their number stored in pages.
void GasBerichtFuellenRahmen(GasBerichtsart kind, const char* layout, gfx::DC* dc, ui::CPrintInfo* info,
                             int* pages, const std::function<void(CDataTree&, mvkNetAnlage&)>& write);
// "TXT" only, with a current installation: loads the text layout, fills, appends the pages as text to
// the file (replaced whole) and adds them to pages; whether the file was written.
// "%.4f" of a scale factor that is switched on, else "nicht verwendet (1.0)".
std::string GasBerichtFaktor(bool on, double factor);
// The summary of a calculated installation from its statistics. ÖVGW counts the regulators in ANZ2;
// the other methods count them in ANZ3 and the flow monitors in ANZ2 (TRGI only).
void GasBerichtZusammenfassung(CDataTree& node, const mvkNetAnlage& anlage, int method);
bool GasBerichtTextExport(GasBerichtsart kind, const char* textLayout, const std::string& format,
                          const std::string& path, int unused, int* pages,
                          void (*fill)(gfx::DC*, ui::CPrintInfo*, int, int*));

}  // namespace fuelnet
