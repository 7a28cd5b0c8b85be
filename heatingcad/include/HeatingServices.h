#pragma once
// The heating module's services: the objects that live from the service set-up to the release (the
// calculation settings, the medium object, the pipe tables, the capture), the first-use loading of the
// manufacturer data, the entry operations of the desktop's requests and the storing of the module's
// data in the drawing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPipeMedium;
struct DaemmungTabellenEintrag;
class NameRegistry;
class VentilDatenbank;
class mvkNetErfassung;
struct mvkCatalogEntry;
namespace cad {
struct ResBuf;
}
namespace pt {
class CInsulationTables;
class CPipeTables;
}  // namespace pt

// The module's string shown when no heating catalogue is installed.
constexpr unsigned kHzNoCatalogueText = 15207;

// Creates what is still missing: the medium object, then the calculation settings. True.
bool createModuleServices();
// Saves the modified article databases (asking per file), deletes the capture, the network, the
// settings, the medium object, the application list, the pipe tables, the valve data base and
// catalogues, empties the name registries, article sets and lists, clears the flag. True.
bool releaseModuleServices();
// Loads the manufacturer data once under the wait message (catalogues, pump catalogues, valve data
// base, medium file, drawing settings, report themes); true when they are available.
bool ensureManufacturerData();
bool isManufacturerDataLoaded();
// Writes "VERSION_HEIZUNG" 8.6; when the settings are not saved, the settings, the flow-path numbers,
// the captured components and the name registries, and marks them saved.
void storeAllSettings();

// The desktop's requests: each loads the manufacturer data, runs its operation without parent window
// and stores the module's data; nothing when the data do not load.
enum class HzEntry { kCalcSettings, kPipeTables, kValvePreselection, kCalculation, kLabelSettings };
void runHeatingEntry(HzEntry entry);

// The objects; null while they do not exist.
CPipeMedium* getHzPipeMedium();
pt::CPipeTables* getHzSeriesTables();
pt::CInsulationTables* getHzInsulationTables();
VentilDatenbank* getHzVentilDatenbank();
// Replaces the module's valve data base and hands the old one back.
std::unique_ptr<VentilDatenbank> setHzVentilDatenbank(std::unique_ptr<VentilDatenbank> valves);
// The medium put in place of the held one (the tests' own); the former back.
std::unique_ptr<CPipeMedium> exchangeHzPipeMedium(std::unique_ptr<CPipeMedium> medium);
// The application names components are read with ("Marvek", "LSE", the stock-list key); null before
// the pipe tables are set up.
const cad::ResBuf* getHzAppNames();
// The capture object of the last capture, replaced by each capture; the framework's getNetErfassung
// answers it (services/NetModelHooks.cpp).
mvkNetErfassung* getHzNetErfassung();
void setHzNetErfassung(std::unique_ptr<mvkNetErfassung> capture);
// Deletes the series and insulation tables; with makeNew makes new, empty ones in their place.
void replaceHzPipeTables(bool makeNew);
// Rebuilds the application list from the names.
void setHzAppNames(const std::vector<std::string>& names);
// The module's insulation list (refilled by the calculation subsystem, emptied by the release).
std::vector<std::unique_ptr<DaemmungTabellenEintrag>>& getHzInsulationList();

// The manufacturer systems of heating pipes and of connection pipes.
NameRegistry& getHzPipeSystemRegistry();        // "HERSTELLER_SYSTEME_HEIZUNG"
NameRegistry& getHzConnectionSystemRegistry();  // "HERSTELLER_ANBINDESYSTEME"

// The default catalogue {display name, id} the last catalogue list gave; ("Benutzerdefiniert", "USER")
// before.
const mvkCatalogEntry& getHzDefaultCatalog();

// What the services ask of the heating network model, which installs it; without it there is no
// network to delete, number or colour.
struct HzNetworkHooks {
  std::function<bool()> captured;               // a network container exists
  std::function<void()> deleteNetwork;          // the network container and its systems
  std::function<void()> writeFliesswegNumbers;  // into the pipes' records
  std::function<void(bool bySystem)> setPipeColours;
};
void setHzNetworkHooks(HzNetworkHooks hooks);
const HzNetworkHooks& getHzNetworkHooks();
// Whether a network is captured (the model's container exists).
bool isHzNetworkCaptured();
