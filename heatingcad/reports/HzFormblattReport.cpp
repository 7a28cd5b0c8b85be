// The confirmation form of the hydraulic balancing: what the calculated system tells of its heat
// generator, circuits and valves goes into the form's fields; the rest is filled in by hand.
#include "CtrString.h"
#include "Format.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzReportFill.h"
#include "ReportData.h"

#include <string>

namespace {

// "ja, <n> <what> (siehe Ventile)" when every one is set, "nein" when one is not, "keine" without any.
std::string HzFormSettingText(const HzVentilList& list, int presettingCode, const char* what) {
  if (list.empty()) return CtrString::translate("keine");
  for (const sVentilInfo& info : list) {
    std::string text;
    info.pBauteil->accessValue(presettingCode, &text, 0);
    if (text.empty()) return CtrString::translate("nein");
  }
  return std::string(CStringFormat("%s, %d %s (%s)", CtrString::translate("ja"),
                                   static_cast<int>(list.size()), CtrString::translate(what),
                                   CtrString::translate("siehe Ventile")));
}

}  // namespace

void fillHzBalancingForm(CDataTree& tree, heating::mvkNetAnlage* system) {
  CDataTree& first = *tree.AddChild();
  CDataTree& second = *tree.AddChild();
  addHzProgramLine(first);
  addHzProgramLine(second);
  const CHeizungConfig* config = getHeizungConfig();
  // Only a calculated, balanced system fills the form.
  if (!system || !config || config->balancing == 0 || config->calcState < CHeizungConfig::kDimensioned ||
      system->summary.pathCount == 0)
    return;
  if (system->quelle) first.AddValue("ERZEUGER", system->quelle->getDisplayName());
  if (system->supplyTemperature > 0 && system->returnTemperature > 0) {
    first.AddValue("T_VL", std::string(CStringFormat("%.0f", system->supplyTemperature - 273.15)));
    first.AddValue("T_RL", std::string(CStringFormat("%.0f", system->returnTemperature - 273.15)));
  }
  HzVentilList consumers, controllers, valves, mixers;
  collectHzVentilInfos(system, consumers, controllers, valves, mixers);
  first.AddValue("HEIZKOERPER", std::string(CStringFormat("%d %s", static_cast<int>(consumers.size()),
                                                          CtrString::translate("Heizkörper"))));
  int circuits = 0;
  for (const heating::mvkNetFliessweg* path : system->fliesswege)
    if (path->endBauteil && path->endBauteil->typeCode != heating::kHzEndbauteil) ++circuits;
  first.AddValue("HEIZKREISE", std::string(CStringFormat("%d", circuits)));

  second.AddValue("THKV", HzFormSettingText(consumers, 33, "Thermostatventile"));
  second.AddValue("STRV", HzFormSettingText(valves, 35, "Strangregulierventile"));
  second.AddValue("DDR", HzFormSettingText(controllers, 35, "Differenzdruckregler"));
  if (!system->pumps.empty())
    if (const auto* pump = dynamic_cast<const heating::Pumpe*>(system->pumps.front()))
      second.AddValue("PUMPE", std::string(CStringFormat("%.2f", pump->head)));
}
