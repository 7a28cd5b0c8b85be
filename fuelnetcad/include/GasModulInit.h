#pragma once
// The gas module's start: its classes registered by name with their master data loaded, and its
// manufacturer data (catalogue list, the drawing's catalogue and pipe tables, the report entries)
// initialised once, on the first request that needs them.

#include "GasBerichte.h"
#include "PrintInfoRegistry.h"

namespace fuelnet {

// True at once after the first success; false without a document ("Unknown error: Document is not
// available!") or without a catalogue ("Keine Kataloge gefunden!"), and the next call tries again.
bool GasInitHerstellerdaten();
// Forgets the manufacturer data (the catalogue list and the flag): the module releases its data.
void GasHerstellerdatenFreigeben();
// Loads the master data files, names the special classes in the list and registers every gas class.
// Always true.
bool GasRegisterClasses();
// Registers the themes "Dizozidarizberechnung" and "Material" and the entries whose routines exist;
// the registry refuses what it holds already.
void GasRegisterReports();
// The registry entry of a report kind in its table place; a report whose routines are still to come has
// no layout routine (and is not registered).
PRINTINFO_DATA GasBerichtEintrag(GasBerichtsart kind);
// Removes the themes and entries GasRegisterReports registered.
void GasUnregisterReports();

}  // namespace fuelnet
