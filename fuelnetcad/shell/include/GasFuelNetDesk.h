#pragma once
// The gas module's one exports object: what the desktop gas module and SchemeCad ask of FuelNetCad,
// on the active gas container of the working drawing.

#include "VxFuelNetDesk.h"

#include <string>

namespace fuelnet {

class GasFuelNetDesk : public CVxFuelNetDesk {
 public:
  GasFuelNetDesk() = default;

  // The entity's component made from its records; its dialog over the main window; after OK it is
  // written back and the entity's extended data handed out as a new "xData" tree.
  bool EditComponent(cad::ObjectId id, void** tree, int editMode) override;
  // The series selection of a kind; reserved is a std::string* that receives the '|'-joined series
  // list (may be null). True when the user confirmed.
  bool ChoosePipeSeries(void* parent, bool rigid, int& seriesIndex, void* reserved) override;
  // The pipe-system management, then the defaults' places in the series list (appended when missing,
  // -1 for none), the list and the deactivated sizes. 1.
  int UpdatePipeSettings(void* parent, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                         std::string& deactivated) override;
  // The enabled sizes of the series (those "GAS_DEAKTIVIERTE_ROHRE" does not switch off).
  bool GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                               CArrayEx<std::string>& dimensions) override;
  // The list entry at the index becomes the default series of its kind (in memory).
  void SetDefaultPipeSeries(bool rigid, int seriesIndex) override;
  void SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated) override;
  // An empty or the current id changes nothing (false); else the settings go to the drawing and are
  // read back with the new catalogue's pipe tables.
  bool SetCatalog(const std::string& id, const std::string& name) override;
  bool ReloadSettings() override;
  // The nine fields of the calculation settings (':'-joined); the text is replaced only when the
  // configuration dialog changed a value.
  void EditCalcSettings(std::string& settings) override;
  void SetCalcSettings(const std::string& settings) override;
  void Calculate() override;
  bool EditLabelSettings() override;
  int SetHouseEntryPressure(cad::ObjectId id, double pressure) override;
  bool IsMethodOvgw() override;

 protected:
  pt::CPipeTables* GetPipeTables() override;
  std::string GetSeriesRegistryName(int index) override;
  void StoreSetting(const std::string& name, const std::string& value) override;
  std::string GetCurrentCatalogId() override;
  ModuleExportsKeys GetSettingKeys() const override;
  uint32_t GetDimensionFlag() const override;
};

}  // namespace fuelnet
