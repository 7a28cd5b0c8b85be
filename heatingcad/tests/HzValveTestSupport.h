#pragma once
// What the tests of the valve-like components share: the network world with a current system, a
// medium of density 1000 kg/m³ and heat capacity 4.2 kJ/(kg K) at every temperature, and a valve data
// base read from one valve file.

#include "../../platform/os/tests/TestSupport.h"
#include "HeatingServices.h"
#include "HzNetworkTestSupport.h"
#include "PipeMedium.h"
#include "VentilDatenbank.h"

#include <memory>
#include <string>

// The test medium into the module's medium object (made by the services).
inline void hzLoadTestMedium(const std::string& folder) {
  const std::string medium = folder + "/Test.mdd";
  ostest::Touch(medium,
                "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:Test\n[FLUIDDATA]\n[DATA]\nTEMP:0\nRHO:1000\nCP:4.2\n"
                "NY:0.000001\n[ENDE_DATA]\n[DATA]\nTEMP:200\nRHO:1000\nCP:4.2\nNY:0.000001\n[ENDE_DATA]\n"
                "[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n");
  getHzPipeMedium()->LoadMediumFile(medium);
}

// The valve file's lines (UTF-8) as the module's data base.
inline VentilDatenbank& hzInstallValves(const std::string& folder, const std::string& content) {
  const std::string path = folder + "/Ventile.pvf";
  ostest::Touch(path, "\xef\xbb\xbf" + content);
  auto valves = std::make_unique<VentilDatenbank>();
  valves->LoadFile(path);
  setHzVentilDatenbank(std::move(valves));
  return *getHzVentilDatenbank();
}

// The fixed layout of an entity with its own handle and a first handle naming a linked entity.
inline std::unique_ptr<RESBUFCLASS> hzListWithLink(const std::string& own, const std::string& linked) {
  std::vector<cad::ResItem> items = cad::itemsFromChain(hzPipeList({}, "INSERT", own)->Get());
  for (cad::ResItem& item : items)
    if (item.restype == 1005) item.value = linked;
  auto list = std::make_unique<RESBUFCLASS>();
  list->Append(cad::chainFromItems(items));
  return list;
}

class HzValveWorld : public HzNetworkWorld {
 public:
  HzValveWorld() {
    createModuleServices();
    setHeizungConfig(&config);
    hzLoadTestMedium(dir.path());
    mvkNetContainer& network = *getHzNetContainer();
    network.anlagen.push_back(new heating::mvkNetAnlage());
    network.currentAnlage = network.anlagen.back();
  }
  ~HzValveWorld() {
    setHzVentilDatenbank(nullptr);
    releaseModuleServices();
    setHeizungConfig(&config);
  }
  // The valve file's lines (UTF-8) as the module's data base.
  VentilDatenbank& loadValves(const std::string& content) { return hzInstallValves(dir.path(), content); }
  mvkReportUtil& systemMessages() { return *getHzNetContainer()->currentAnlage->getReportList(); }
  std::string allSystemTexts() {
    std::string texts;
    for (size_t i = 0; i < systemMessages().getCount(); ++i) texts += systemMessages().getAt(i).text + "|";
    return texts;
  }

  ostest::TempDir dir{"hzvalves"};
};
