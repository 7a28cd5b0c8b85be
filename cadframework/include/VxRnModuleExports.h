#pragma once
// The module-exports interface: the one object through which a desktop network module reaches its CAD
// module (GetImplPtr). The desktop reads `calculated` and `reports` directly: the field order of
// CVxRnModuleExports and the layout of VxRnModule::tReport are shared with it (one compiler on both
// sides; ModuleExportsLayoutTest locks them).

#include "CArrayEx.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ui {
struct CPrintInfo;
}

namespace gfx {
class DC;
}
namespace pt {
class CPipeTables;
class CPipeSeries;
}  // namespace pt
class CPrintEngine;
struct PRINTINFO_DATA;

using FillReportFn = bool (*)(gfx::DC* dc, ui::CPrintInfo* info, CPrintEngine* engine);

namespace VxRnModule {

// One calculation message for the desktop's check log.
struct tReport {
  int32_t kind = 0;  // 1 error, 2 warning
  std::string text;
  cad::ObjectId objectId;
  cad::ObjectId* extraIds = nullptr;
  int32_t extraAllocated = 0;
  int32_t extraCount = 0;
  int32_t extraGrowBy = 8;
};

struct tMainTheme {
  struct tSubTheme {
    std::string text;
    CPrintEngine* engine = nullptr;
    FillReportFn fill = nullptr;
  };
  std::string text;
  CArrayEx<tSubTheme> subThemes;
};

}  // namespace VxRnModule

// The module's names of the drawing settings the base operations store.
struct ModuleExportsKeys {
  const char* defaultRigid = "TW_DEFAULTSTARR";
  const char* defaultFlex = "TW_DEFAULTFLEX";
  const char* deactivatedPipes = "DEAKTIVIERTE_ROHRE_1988";
  const char* labelBlockLeft = "TW_LABEL_BLOCKL";
  const char* labelBlockRight = "TW_LABEL_BLOCKR";
};

// Type information of default visibility: the desktop modules cast the object across libraries.
class __attribute__((visibility("default"))) CVxRnModuleExports {
 public:
  // The module's exports object registers itself as the one fillReport asks.
  CVxRnModuleExports();
  virtual ~CVxRnModuleExports();
  CVxRnModuleExports(const CVxRnModuleExports&) = delete;
  CVxRnModuleExports& operator=(const CVxRnModuleExports&) = delete;

  // Opens the dialog of the entity's network component (the captured one, else one made for the
  // entity); after OK writes it to the entity and hands back the entity's extended data as a new
  // "xData" tree (a CNode the caller owns). False, and no tree, otherwise.
  virtual bool EditComponent(cad::ObjectId id, void** tree, int editMode);
  virtual bool ChoosePipeSeries(void* parent, bool rigid, int& seriesIndex, void* reserved) = 0;
  virtual int UpdatePipeSettings(void* parent, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                                 std::string& deactivated) = 0;
  virtual bool GetPipeSeriesName(const std::string& materialKey, int seriesIndex, std::string& name);
  virtual bool GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                                       CArrayEx<std::string>& dimensions);
  virtual void SetDefaultPipeSeries(bool rigid, int seriesIndex);
  virtual void SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated);
  virtual void SetLabelBlocks(const std::string& base);
  virtual void SetLabelTextHeight(double height);
  virtual void ClearReports();
  virtual int GetReportThemes(CArrayEx<VxRnModule::tMainTheme>& themes);
  // The module's name for it (not virtual: the desktop reads the virtual table by position).
  int GetPrintEngine(CArrayEx<VxRnModule::tMainTheme>& themes) { return GetReportThemes(themes); }
  virtual void ExportStuecklisteAsd(const std::string& path);
  // combo is a ui::CComboBox: the module's catalogue list, each item owning a copy of its id text
  // (std::string); selects the last item of the current catalogue. Its index, else -1.
  virtual int FillCatalogCombo(void* combo);
  virtual bool SetCatalog(const std::string& id, const std::string& name);
  virtual bool ReloadSettings() = 0;
  virtual void EditCalcSettings(std::string& settings) = 0;
  virtual void SetCalcSettings(const std::string& settings) = 0;
  virtual void Calculate() = 0;
  virtual bool EditLabelSettings() = 0;

  // The module's exports object (null before one is made).
  static CVxRnModuleExports* GetModuleInstance();
  // Every live exports object of the process, of whichever module, oldest first.
  static std::vector<CVxRnModuleExports*> LiveObjects();
  // The report entry of a print engine made by GetReportThemes; null for any other.
  PRINTINFO_DATA* FindEngineEntry(CPrintEngine* engine) const;

  int32_t pageCount = 0;
  int32_t calculated = 0;
  CArrayEx<VxRnModule::tReport> reports;
  std::map<CPrintEngine*, PRINTINFO_DATA*> engines;

 protected:
  // The module's pipe tables and the pipe-series name at an index of its name registry (empty out of
  // range): the module's own; none without one.
  virtual pt::CPipeTables* GetPipeTables() { return nullptr; }
  virtual std::string GetSeriesRegistryName(int) { return {}; }
  // Stores a drawing setting (defining it when missing); the module's settings service.
  virtual void StoreSetting(const std::string&, const std::string&) {}
  // The id of the module's current data catalogue (FillCatalogCombo selects it).
  virtual std::string GetCurrentCatalogId() { return {}; }
  // The module's setting names (the drinking-water module's unless replaced).
  virtual ModuleExportsKeys GetSettingKeys() const { return {}; }
  // The flag bit of a pipe dimension the module may choose (drinking water's unless replaced).
  virtual uint32_t GetDimensionFlag() const;

 private:
  // The series of the registry name at the index (its fourth '#'-field is the series key); null when
  // unknown.
  pt::CPipeSeries* FindPipeSeries(const std::string& materialKey, int seriesIndex);
};

// The fill callback of every report sub-theme: with null device context and print information a
// question (is the report available), otherwise it lays the report out; false for unknown engines.
bool fillReport(gfx::DC* dc, ui::CPrintInfo* info, CPrintEngine* engine);
