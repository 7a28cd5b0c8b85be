#pragma once
// The heating design data the scheme module keeps for its radiator and floor-heating manifold symbols:
// the manifolds and valve lists of the last heating project file read, the heating module's exports
// object, the radiator defaults and the heating catalogue of the drawing settings.

#include "CArrayEx.h"
#include "FBHVerteiler.h"
#include "FHManifoldRecord.h"
#include "RadiatorRecord.h"
#include "cad/ObjectId.h"

#include <string>

class CNode;
class CVxHeatingDesk;

// The floor-heating manifolds of the last project file read, in file order.
extern CArrayEx<CFBHVerteiler> ProjectManifolds;
// The radiator-valve and return-valve lists of that file's heating design.
extern std::string ValveListDefault;
extern std::string ReturnValveListDefault;
extern std::string HeatingPartsCatalog;
extern std::string HeatingCatalogName;

// The heating parts catalogue and its name a drawing gets when it names none (the installation's
// catalogue for user-defined heating parts).
inline constexpr const char* kDefaultHeatingPartsCatalog = "RN_USER";
inline constexpr const char* kDefaultHeatingCatalogName = "Benutzerdefiniert";

// Empties ProjectManifolds, reads the project file and walks it; false when it cannot be read or is
// older than version 5 (then with the format message).
bool readProjectFile(const std::string& path);
bool readProjectHeatingTree(CNode& root);
void clearProjectHeatingData();
// The building node's valve lists into the two texts; true when either is not empty.
bool readValveDefaults(CNode& building);
// Hands the valve lists to the heating module when it is loaded.
void applyValveDefaults();
// The live exports object of the heating module, else null; never kept beyond the call.
CVxHeatingDesk* getHeatingDesk();

void readRadiatorDefaults(RadiatorRecord& record, std::string& connectionSystem);
void readHeatingCatalogSettings();
// The manifold record a drawn manifold block carries; the record stays as it was without one.
void readManifoldXData(cad::ObjectId blockReference, FHManifoldRecord& record);
