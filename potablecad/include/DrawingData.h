#pragma once
// The drinking-water network in the drawing: which layers carry the network and what medium each
// stands for, the installation kinds of the manufacturer, the module's pipe tables, and the drawing
// set-up that brings all of it up to date when the manufacturer data are ready or the catalogue
// changes. The service set-up and tear-down are createModuleRecords / releaseModuleRecords
// (PotableCadApp.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cad {
struct ResBuf;
}

// Medium codes of the network layers (bit sets): 1 cold, 2 hot, 3 mixed, 8 circulation, 16 symbols,
// 32 ring main; 0 no network layer.
// With reload the six layer settings are read again (scope 2); an empty list takes the trade layer
// names of its kind on every call. A null name only refreshes and gives 0. Names compare without case,
// whole, at any length; the first list that holds the name gives its code.
int32_t getLayerMediumCode(const char* layerName, bool reload);
// The code against the lists as last read.
inline int32_t getLayerMedium(const char* layerName) {
  return getLayerMediumCode(layerName, false);
}

// A manufacturer's installation kind: value 0 (name) and value 1 (the text a component writes into its
// attribute "TYP") of its row "Einbauart<n>" in the table "DIN1988.Texte".
struct CEinbauart {
  std::string name;
  std::string text;
};
const std::vector<std::unique_ptr<CEinbauart>>& getEinbauarten();
// Rebuilds the installation kinds from the manufacturer's article database (none without the table).
void loadInstallationKinds(const std::string& manufacturerId);

// Recreates the pipe-series and insulation tables for a catalogue and what depends on them: default
// series keys, the stock-list application, the captured network's results and the installation kinds.
bool initPipeTables(const std::string& catalogueId);
// The drawing set-up; does nothing until the manufacturer data are initialised.
bool initDrawingData();

// Set by the manufacturer-data initialisation once the catalogue list exists, cleared by the tear-down.
bool isModuleInitialised();
void setModuleInitialised(bool initialised);

// The extended-data application names of the module's objects (1001 items): "MARVEK", "MARVEK_1988"
// and, once the settings are loaded, the stock-list key. Null outside the services.
const cad::ResBuf* getTwAppNames();
// Replaces the application list by a new chain of the names; an empty list releases it.
void setTwAppNames(const std::vector<std::string>& names);

// The search radius of the capture and the labels ("TW_SUCHRADIUS", created with 1.0 when missing) and
// the drawing scale ("MASSSTAB", 1.0 when missing, not created).
double getTwSuchradius();
double getMassstab();

// The text layer of the drawing's parts: sanitary trade "S", component "TEXTE", no medium; parts the
// drawing lacks are left out.
std::string getTwTextLayerName();

// Installs the module's layer media as the network model's look-up and the drawing set-up behind the
// desktop's catalogue change (and its first command while nothing else initialises the manufacturer
// data); part of the service set-up.
void installDrawingDataHooks();
// Tear-down of what the drawing set-up made: pipe tables, installation kinds, the captured network.
void releaseDrawingData();

// What other parts of the module define: the ambient data of the drawing (loaded at the end of the
// drawing set-up, released at tear-down). Weak defaults stand until their part arrives.
bool loadAmbientData();
void releaseAmbientData();
