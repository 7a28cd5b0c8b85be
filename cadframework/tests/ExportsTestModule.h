#pragma once
// A module's exports object for the framework's tests: pipe tables, registry and settings of its own.

#include "VxRnModuleExports.h"
#include "pipetables/PipeTables.h"

#include <map>
#include <string>
#include <vector>

// An exports object of a module without network: what the desktop reads is the base's.
class ExportsTestModule : public CVxRnModuleExports {
 public:
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  bool ReloadSettings() override { return false; }
  void EditCalcSettings(std::string&) override {}
  void SetCalcSettings(const std::string&) override {}
  void Calculate() override { calculated = 1; }
  bool EditLabelSettings() override { return false; }

  pt::CPipeTables tables;
  std::vector<std::string> registry;
  std::map<std::string, std::string> stored;
  std::string currentCatalog;

 protected:
  pt::CPipeTables* GetPipeTables() override { return &tables; }
  std::string GetSeriesRegistryName(int index) override {
    return index >= 0 && index < static_cast<int>(registry.size()) ? registry[index] : std::string();
  }
  void StoreSetting(const std::string& name, const std::string& value) override { stored[name] = value; }
  std::string GetCurrentCatalogId() override { return currentCatalog; }
};
