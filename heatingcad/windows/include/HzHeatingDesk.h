#pragma once
// The module's exports object: the one CVxHeatingDesk that GetImplPtr answers, working on the current
// drawing, the module's settings object and its name registries. The operations that open the module's
// dialogs run the module's commands (HzModuleCommands) through the desktop's entry operation.

#include "VxHeatingDesk.h"

class mvkReportUtil;
namespace heating {
class mvkNetAnlage;
}

class HzHeatingDesk final : public CVxHeatingDesk {
 public:
  // The component's dialog (the captured one's, else one made for the entity), inside the module's
  // language resources; after OK the component writes itself and the entity's extended data come back
  // as a new "xData" tree the caller owns.
  bool EditComponent(cad::ObjectId id, void** tree, int editMode) override;
  bool ChoosePipeSeries(void* parent, bool rigid, int& seriesIndex, void* reserved) override;
  // Runs the pipe-data command, then hands back the default series' indexes (each registered when
  // missing), the pipe systems and the deactivated pipes. 1.
  int UpdatePipeSettings(void* parent, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                         std::string& deactivated) override;
  bool GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                               CArrayEx<std::string>& dimensions) override;
  // The settings object keeps the desktop's default series too (its next save would put the old one
  // back).
  void SetDefaultPipeSeries(bool rigid, int seriesIndex) override;
  // Registers the pipe systems, then stores the deactivated pipes.
  void SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated) override;
  // Empties the reports and the id lists of their segments.
  void ClearReports() override;
  bool ReloadSettings() override;
  // The settings changed by the configuration dialog come back in settings (unchanged when equal).
  void EditCalcSettings(std::string& settings) override;
  void SetCalcSettings(const std::string& settings) override;
  void Calculate() override;
  // True when the label command ran (the manufacturer data are there).
  bool EditLabelSettings() override;
  bool EditValvePreselection(std::string& strvList, std::string& strvSettings) override;
  void SetValvePreselection(const std::string& strvList, const std::string& strvSettings) override;
  void SetSystemLists(const std::string& thkv, const std::string& rlv) override;
  int SaveKessel(cad::ObjectId id, double supply, double ret) override;
  int WriteComponentData(cad::ObjectId* id, const std::string& thkv, const std::string& rlv) override;

  // Appends the list's messages: kind 1 for errors, 2 for hints, the text, the entity of the component
  // named and the entities of the pipes of the segment named (its number plus one in the second
  // reference: of the system given, else of any of the network's systems).
  void CollectReports(const mvkReportUtil* list, const heating::mvkNetAnlage* system);

 protected:
  void StoreSetting(const std::string& name, const std::string& value) override;
  pt::CPipeTables* GetPipeTables() override;
  std::string GetSeriesRegistryName(int index) override;
  std::string GetCurrentCatalogId() override;
  ModuleExportsKeys GetSettingKeys() const override;
};
