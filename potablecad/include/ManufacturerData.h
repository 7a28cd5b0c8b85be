#pragma once
// The module's first-use initialisation of the manufacturer data: the catalogue list, the drawing
// set-up and the report registration, under the wait message. Runs once per load of the module; a run
// that finds no catalogue leaves the module uninitialised, so the next command tries again.

// The module's string resource shown when no data catalogue is installed.
constexpr unsigned kManufacturerDataNoCatalogText = 20021;

// 1 when the manufacturer data are initialised, 0 otherwise.
int initManufacturerData();
