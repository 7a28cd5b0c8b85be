#pragma once
// The gas module's master data (".tec" files) on the framework's technical-data list, and the class
// registry through which the framework creates network objects by class name.

#include "NetObject.h"
#include "TecDataList.h"

#include <memory>
#include <string>
#include <vector>

namespace fuelnet {

// Which of the list's eight texts holds what (the class registration sets them).
enum TecListText : int {
  kTecConnectionKey = 0,
  kTecPipeClass,
  kTecSegmentClass,
  kTecFlowPathClass,
  kTecInstallationClass,
  kTecHouseEntryClass,
  kTecContainerClass,
  kTecApplicationClass,
};

// The module's list, its paths found on first use.
mvkTecDataList* GetTecListe();
// Empties the entries and the class registry (module exit).
void releaseTecListe();
// Loads every listed file; without paths the user is told and nothing changes.
void loadAll(mvkTecDataList& list);
bool loadFile(mvkTecDataList& list, const std::string& path);
// Reads one file into entry; errors gets the faulty elements' messages.
bool readTecFile(const std::string& path, mvkTecDataCatalog& entry, std::string& errors);
// One element's lines (from "#NUM" to "#END"); false when number, block, type or designation is empty.
bool parseTecElement(const std::vector<std::string>& lines, mvkTecData& record);
void clearEntries(mvkTecDataList& list);
// The files loaded by the last loadAll.
int getLoadedFileCount();
bool findTecData(const mvkTecDataList& list, const std::string& blockName, mvkTecData& out);

// The class registry: a class name to its run-time class.
void registerClass(const mvkRuntimeClass& cls);
// Null when the name is not registered or its class cannot be created.
std::unique_ptr<mvkNetObject> createObjectByName(const std::string& className);
void clearClassRegistry();

// The list's texts; the class registration sets them (setTecListText).
std::string getTecListText(TecListText which);
void setTecListText(TecListText which, const std::string& text);
inline std::string getConnectionKey() {
  return getTecListText(kTecConnectionKey);
}
inline std::string getPipeClassName() {
  return getTecListText(kTecPipeClass);
}
inline std::string getContainerClassName() {
  return getTecListText(kTecContainerClass);
}
inline std::string getApplicationClassName() {
  return getTecListText(kTecApplicationClass);
}

// Registers the network model's own classes and, where the module set none, their names in the list
// (connection key "P[1-9]*").
void registerNetModelClasses();
// The sixteen gas component classes, appliance first and gate valve last.
void registerGasComponentClasses();

}  // namespace fuelnet
