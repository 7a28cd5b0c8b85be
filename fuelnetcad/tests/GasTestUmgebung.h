#pragma once
// The gas engine's process state around a drawing, for the tests and the benchmarks alike: the drawing
// as the working database, the module key "GAS", the network model's classes, the settings service on
// the drawing. Everything goes back when it ends (no test framework in here).

#include "GasNetBauteil.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"
#include "MarvekVars.h"
#include "NetObject.h"
#include "cad/Database.h"

#include <string>

namespace fuelnet::gastest {

class GasZeichnungsUmgebung {
 public:
  GasZeichnungsUmgebung(cad::Database& db, MARVEKVARS& vars) : savedKey_(getNetMediumKey()) {
    cad::setWorkingDatabase(&db);
    setNetMediumKey("GAS");
    registerNetModelClasses();
    mvkNetObject::registerRegApps();
    setMarvekVars(&vars);
  }
  ~GasZeichnungsUmgebung() {
    mvkNetApplication::releaseInstance();
    clearEntries(*GetTecListe());
    GetTecListe()->texts.fill({});
    clearClassRegistry();
    getModuleReportList().clear();
    setPointTolerance(1.0);
    setMarvekVars(nullptr);
    setNetMediumKey(savedKey_);
    cad::setWorkingDatabase(nullptr);
  }
  GasZeichnungsUmgebung(const GasZeichnungsUmgebung&) = delete;
  GasZeichnungsUmgebung& operator=(const GasZeichnungsUmgebung&) = delete;

 private:
  std::string savedKey_;
};

// A drawing of its own with that state: as a first base it is there before and after what the deriving
// class builds on it.
struct GasTestZeichnung {
  cad::Database db_;
  MARVEKVARS vars_{&db_};
  GasZeichnungsUmgebung umgebung_{db_, vars_};
};

}  // namespace fuelnet::gastest
