#pragma once
// The drinking-water module's exports object: one static instance, returned by the exported
// GetImplPtr.

#include "VxPotableMethod.h"
#include "VxPotableUsageUnits.h"
#include "VxPotableValves.h"
#include "VxRnModuleExports.h"

#include <vector>

class mvkNetContainer;
class mvkReportUtil;

// The usage-unit, method and valve interfaces are further bases: the primary table of operations keeps
// its order (an override of a further base keeps its slot there too). Type information of default visibility:
// the desktop module casts to the class from another library.
class __attribute__((visibility("default"))) CVxPotableDesk : public CVxRnModuleExports,
                                                              public CVxPotableUsageUnits,
                                                              public CVxPotableMethod,
                                                              public CVxPotableValves {
 public:
  static CVxPotableDesk* GetImplPtr();

  bool ChoosePipeSeries(void* parent, bool rigid, int& seriesIndex, void* reserved) override;
  int UpdatePipeSettings(void* parent, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                         std::string& deactivated) override;
  void SetDefaultPipeSeries(bool rigid, int seriesIndex) override;
  // Registers the names, then stores the list (the settings record keeps it too).
  void SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated) override;
  bool SetCatalog(const std::string& id, const std::string& name) override;
  bool ReloadSettings() override;
  void EditCalcSettings(std::string& settings) override;
  void SetCalcSettings(const std::string& settings) override;
  void Calculate() override;
  bool EditLabelSettings() override;
  void EditValvePreselection(std::string& strv, std::string& tstrv) override;
  virtual void SetValvePreselection(const std::string& strv, const std::string& tstrv);
  // For the entity of a house connection: the supply pressure, given in the configured pressure unit,
  // written to the entity; other entities are left alone.
  virtual void SaveHausanschluss(cad::ObjectId id, float pressure);
  // Empties the module's usage units when asked to, then appends a unit of the objects' handles (none
  // for no objects); the save stores them in the drawing.
  void AddUsageUnit(const std::vector<cad::ObjectId>& ids, bool clearFirst) override;
  void SaveUsageUnits() override;
  bool IsMethodDin1988_300OrSvgw() override;
  virtual bool IsMethodSvgw();

  // Appends the messages of the lists (the container's first, then each installation's) to reports:
  // kind 1 below level 1001, else 2, with the object id of the message's object.
  static void AppendMessages(CArrayEx<VxRnModule::tReport>& reports,
                             const std::vector<const mvkReportUtil*>& lists);
  // The message lists of the captured network in that order: the container's, its current
  // installation's and its first circulation installation's (once when both are one); none without it.
  static std::vector<const mvkReportUtil*> MessageLists(mvkNetContainer* network);

  // A drawing setting of the module (empty when missing).
  static std::string ReadSetting(const std::string& name);

 protected:
  void StoreSetting(const std::string& name, const std::string& value) override;
  // The module's pipe-series table and its pipe systems (NameRegistry).
  pt::CPipeTables* GetPipeTables() override;
  std::string GetSeriesRegistryName(int index) override;
  std::string GetCurrentCatalogId() override;
};

extern "C" __attribute__((visibility("default"))) CVxRnModuleExports* GetImplPtr();
