#include "PotableDesk.h"

#include "Config1988.h"
#include "EntityUtil.h"
#include "MarvekVars.h"
#include "NetModel.h"
#include "NetObject.h"
#include "ReportUtil.h"

namespace {
// The module's settings service; until the module's application object makes one, a service that
// follows the working drawing.
MARVEKVARS& PotableDeskVars() {
  if (MARVEKVARS* vars = getMarvekVars()) return *vars;
  static MARVEKVARS fallback;
  return fallback;
}

bool PotableDeskManufacturerData() {
  const PotableCommands& commands = getPotableCommands();
  return commands.initManufacturerData && commands.initManufacturerData();
}
}  // namespace

CVxPotableDesk* CVxPotableDesk::GetImplPtr() {
  static CVxPotableDesk instance;  // never freed by its users
  return &instance;
}

extern "C" CVxRnModuleExports* GetImplPtr() {
  return CVxPotableDesk::GetImplPtr();
}

namespace {
// Made when the module loads.
[[maybe_unused]] const CVxPotableDesk* const potableDeskAtLoad = CVxPotableDesk::GetImplPtr();
}  // namespace

std::string CVxPotableDesk::ReadSetting(const std::string& name) {
  std::string value;
  if (!PotableDeskVars().getString(name, &value, kVarsDrawing)) return {};
  return value;
}

void CVxPotableDesk::StoreSetting(const std::string& name, const std::string& value) {
  if (PotableDeskVars().addString(name, &value, kVarsDrawing) == 1)
    PotableDeskVars().setString(name, &value, kVarsDrawing, 0);
}

bool CVxPotableDesk::ChoosePipeSeries(void*, bool, int&, void*) {
  return false;
}

int CVxPotableDesk::UpdatePipeSettings(void*, int&, int&, std::string&, std::string& deactivated) {
  const PotableCommands& commands = getPotableCommands();
  if (commands.refreshPipeSettings && PotableDeskManufacturerData()) commands.refreshPipeSettings();
  std::string stored = ReadSetting("DEAKTIVIERTE_ROHRE_1988");
  if (stored != deactivated) deactivated = stored;
  return 0;
}

bool CVxPotableDesk::SetCatalog(const std::string& id, const std::string& name) {
  C1988Config& config = getC1988Config();
  if (id.empty() || id == config.catalogueId) return false;
  config.catalogueId = id;
  config.catalogueName = name;
  const PotableCommands& commands = getPotableCommands();
  return commands.reinitManufacturerData && commands.reinitManufacturerData();
}

bool CVxPotableDesk::ReloadSettings() {
  const PotableCommands& commands = getPotableCommands();
  if (commands.readModuleSettings) commands.readModuleSettings();
  return PotableDeskManufacturerData();
}

void CVxPotableDesk::SetCalcSettings(const std::string& settings) {
  getC1988Config().ReadSettingsText(settings);
}

void CVxPotableDesk::EditCalcSettings(std::string& settings) {
  SetCalcSettings(settings);
  const PotableCommands& commands = getPotableCommands();
  if (commands.runCalcSettingsDialog && PotableDeskManufacturerData()) commands.runCalcSettingsDialog();
  std::string text = getC1988Config().WriteSettingsText();
  if (text != settings) settings = text;
}

void CVxPotableDesk::Calculate() {
  ClearReports();
  C1988Config& config = getC1988Config();
  config.calcLevel = 0;
  const PotableCommands& commands = getPotableCommands();
  if (commands.runCalculation && PotableDeskManufacturerData()) commands.runCalculation();
  calculated = config.calcLevel >= 2 ? 1 : 0;
  if (mvkReportUtil* messages = getNetReportList()) AppendMessages(reports, {messages});
}

bool CVxPotableDesk::EditLabelSettings() {
  const PotableCommands& commands = getPotableCommands();
  return commands.runLabelSettings && commands.runLabelSettings();
}

void CVxPotableDesk::EditValvePreselection(std::string& strv, std::string& tstrv) {
  const PotableCommands& commands = getPotableCommands();
  if (commands.runValvePreselectionDialog && PotableDeskManufacturerData())
    commands.runValvePreselectionDialog();
  for (auto [key, target] : {std::pair{"TW_STRV", &strv}, {"TW_TSTRV", &tstrv}}) {
    std::string value = ReadSetting(key);
    if (value.size() < 35) value.clear();  // too short to hold a preselection
    if (*target != value) *target = value;
  }
}

void CVxPotableDesk::SetValvePreselection(const std::string& strv, const std::string& tstrv) {
  StoreSetting("TW_STRV", strv);
  StoreSetting("TW_TSTRV", tstrv);
}

bool CVxPotableDesk::IsMethodDin1988_300OrSvgw() {
  return getC1988Config().method >= C1988Config::kDin1988_300;
}

bool CVxPotableDesk::IsMethodSvgw() {
  return getC1988Config().method == C1988Config::kSvgw;
}

void CVxPotableDesk::AppendMessages(CArrayEx<VxRnModule::tReport>& reports,
                                    const std::vector<const mvkReportUtil*>& lists) {
  for (const mvkReportUtil* list : lists) {
    if (!list) continue;
    for (std::size_t i = 0; i < list->getCount(); ++i) {
      const mvkReportUtil::report& entry = list->getAt(i);
      VxRnModule::tReport r;
      r.kind = entry.level < 1001 ? 1 : 2;
      r.text = entry.text;
      if (entry.object) r.objectId = handleToObjectId(entry.object->getHandle());
      reports.Add(std::move(r));
    }
  }
}
