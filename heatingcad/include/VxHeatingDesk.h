#pragma once
// The heating module's exports object as the desktop heating module and the riser-scheme module reach
// it: GetImplPtr answers the module's one object, which they keep as a CVxRnModuleExports and cast at
// run time to CVxHeatingDesk. The class carries its type information with default visibility, so the
// cast works across the library boundary, and it is abstract: the module's calculation subsystem
// implements it; whoever only calls it (or a test) needs nothing of the module's library.
//
// Virtual operations, in slot order: 0 destructor, 1 EditComponent, 2 ChoosePipeSeries (the Part's
// GetPipeSeriesList), 3 UpdatePipeSettings, 4 GetPipeSeriesName, 5 GetPipeSeriesDimensions,
// 6 SetDefaultPipeSeries, 7 SetDeactivatedPipes, 8 SetLabelBlocks, 9 SetLabelTextHeight,
// 10 ClearReports, 11 GetReportThemes (the Part's GetPrintEngine), 12 ExportStuecklisteAsd,
// 13 FillCatalogCombo, 14 SetCatalog, 15 ReloadSettings, 16 EditCalcSettings, 17 SetCalcSettings,
// 18 Calculate, 19 EditLabelSettings, then the heating module's own: 20 EditValvePreselection,
// 21 SetValvePreselection, 22 SetSystemLists, 23 SaveKessel, 24 WriteComponentData.

#include "VxRnModuleExports.h"
#include "cad/ObjectId.h"

#include <string>

class __attribute__((visibility("default"))) CVxHeatingDesk : public CVxRnModuleExports {
 public:
  // The module's one object (exported by the module).
  static CVxHeatingDesk* GetImplPtr();

  ~CVxHeatingDesk() override = default;

  bool EditComponent(cad::ObjectId id, void** tree, int editMode) override = 0;
  // GetPipeSeriesList: the series selection of a kind; reserved is a std::string* that receives the
  // pipe-system keys '|'-joined (may be null). 1 when the user confirmed.
  bool ChoosePipeSeries(void* parent, bool rigid, int& seriesIndex, void* reserved) override = 0;
  int UpdatePipeSettings(void* parent, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                         std::string& deactivated) override = 0;
  bool GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                               CArrayEx<std::string>& dimensions) override = 0;
  bool ReloadSettings() override = 0;
  // The eleven calculation settings, ':'-joined.
  void EditCalcSettings(std::string& settings) override = 0;
  void SetCalcSettings(const std::string& settings) override = 0;
  void Calculate() override = 0;
  bool EditLabelSettings() override = 0;
  // The strand-valve list and the five strand-valve settings, ':'-joined; true when one changed.
  virtual bool EditValvePreselection(std::string& strvList, std::string& strvSettings) = 0;
  virtual void SetValvePreselection(const std::string& strvList, const std::string& strvSettings) = 0;
  // The radiator-valve and return-fitting pre-selections of the project, ':'-joined triples.
  virtual void SetSystemLists(const std::string& thkv, const std::string& rlv) = 0;
  // A boiler's supply and return temperatures (°C); 1 when the entity is a boiler.
  virtual int SaveKessel(cad::ObjectId id, double supply, double ret) = 0;
  // The valve texts onto a drawn heat consumer; 1 when written.
  virtual int WriteComponentData(cad::ObjectId* id, const std::string& thkv, const std::string& rlv) = 0;

 protected:
  CVxHeatingDesk() = default;
};
