#pragma once
// A working drawing for the gas engine's tests: the module key "GAS", the network model's classes, a
// settings service on the drawing, a folder for ".tec" files and blocks whose connection attributes
// stand where the test puts them. Everything goes back at the end of the test.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "EntityUtil.h"
#include "GasModuleHooks.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"
#include "GasTestUmgebung.h"
#include "MarvekVars.h"
#include "MatRecordList.h"
#include "NetObject.h"
#include "modelcore/CatalogManager.h"

#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A container whose layers the test names (the gas container's configuration is not in the engine's
// base).
class GasLayeredContainer : public mvkNetContainer {
 public:
  void collectLayerNames(std::list<std::string>& names) override { names = layers; }
  std::list<std::string> layers;
};

class GasTestDrawing : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    umgebung_.emplace(db, vars_);
    fuelnet::registerClass(layeredClass());
  }
  void TearDown() override {
    umgebung_.reset();
    CadTestDrawing::TearDown();
  }

  static const mvkRuntimeClass& layeredClass() {
    static const mvkRuntimeClass cls = {"GasLayeredContainer", sizeof(GasLayeredContainer), [] {
                                          return std::unique_ptr<mvkNetObject>(new GasLayeredContainer);
                                        }};
    return cls;
  }

  void setDrawingUnit(double factor) {
    vars_.addDouble("ZEICHNUNGSEINHEIT", &factor, kVarsDrawing);
    ASSERT_TRUE(vars_.setDouble("ZEICHNUNGSEINHEIT", &factor, kVarsDrawing));
  }

  // A block whose connection attributes P1, P2 ... stand at the points (block coordinates).
  cad::ObjectId connectorBlock(const std::string& name, const std::vector<cad::Point3d>& points) {
    cad::ObjectId id;
    {
      cad::ObjectPointer<cad::SymbolTable> table(db.blockTableId(), cad::OpenMode::kForWrite);
      auto rec = std::make_unique<cad::BlockTableRecord>();
      rec->setName(name);
      table->add(id, std::move(rec));
    }
    int n = 1;
    for (const cad::Point3d& p : points) {
      const std::string tag = "P" + std::to_string(n++);
      append(std::make_unique<cad::AttributeDefinition>(p, "x", tag, tag), "0", id);
    }
    return id;
  }

  // Loads a ".tec" file of the records into the module's list.
  void loadTec(const std::string& records) {
    const std::string path = folder_.path() + "/gas" + std::to_string(++files_) + ".tec";
    ostest::Touch(path, records);
    ASSERT_TRUE(fuelnet::loadFile(*fuelnet::GetTecListe(), path));
  }

  MARVEKVARS vars_{&db};
  TempFolder folder_;
  int files_ = 0;
  std::optional<fuelnet::gastest::GasZeichnungsUmgebung> umgebung_;
};

// One ".tec" element of the four required keywords.
inline std::string gasTecElement(const std::string& number, const std::string& block, const std::string& type,
                                 const std::string& designation) {
  return "#NUM " + number + "\n#BLK " + block + "\n#TYP " + type + "\n#BEZ " + designation + "\n#END\n";
}

// Pipe tables of two rigid series (steel, copper) and one flexible series in the common folder.
inline void writeGasPipeTables(const std::string& commonFolder) {
  ostest::Touch(commonFolder + "/Marvek/Rohrtabellen/Gas.rtb",
                "[ROHRTABELLE]\nVERSION:1\n"
                "[REIHE]\nWERKSTOFF:ST\nREIHE:ST10255\nNAME:Stahl\nRAUHIGKEIT:0.1\n"
                "DIM:DN15:15:21.3:2.0\nDIM:DN20:20:26.9:2.3\nDIM:DN20b:20:27:2.0\n[ENDE_REIHE]\n"
                "[REIHE]\nWERKSTOFF:CU\nREIHE:EN1057\nNAME:Kupfer\nDIM:15x1:12:15:1.0\n[ENDE_REIHE]\n"
                "[REIHE]\nWERKSTOFF:WS\nREIHE:WELL\nNAME:Wellrohr\nART:FLEXIBEL\nDIM:W15:15:18:0.5\n"
                "[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n");
}

// The user catalogue of gas pipe systems ("USER", database "Benutzer") in the common folder, opened as
// the host opens the catalogues.
inline void openGasUserCatalogue(const std::string& commonFolder) {
  ostest::Touch(commonFolder + "/Marvek/desktop.info",
                "[DESKTOP_INFO]\n[KATALOG]\nID:RN_USER\nPFAD:Benutzer\nARTEN:RS_GAS\nMMD:Benutzer.mmd\n"
                "[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
  ASSERT_GE(MatCreateRecord("USER", "Benutzer", nullptr), 0);
  ostest::Touch(commonFolder + "/Marvek/Benutzer/Benutzer.mmd", "MMD3USER");
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
}
