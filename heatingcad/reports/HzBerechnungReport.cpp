// The calculation report: the cover sheet of a system's results.
#include "CtrString.h"
#include "Format.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "PipeMedium.h"
#include "ReportData.h"

#include <string>
#include <vector>

namespace {

// The project, builder and planner fields in the order the layout reads them.
constexpr const char* kHzProjectFields[] = {
    "PR_NR", "PR_1", "PR_2", "BH_1",   "BH_2",   "BH_PLZ", "BH_ORT", "BH_TEL", "BH_FAX",   "BH_EMAIL",
    "BH_SB", "PL_1", "PL_2", "PL_STR", "PL_PLZ", "PL_ORT", "PL_TEL", "PL_FAX", "PL_EMAIL", "PL_SB"};

// The format must have exactly one conversion, and it must be for a double.
std::string HzBerechnungNumber(const char* format, double value) {
  return std::string(CStringFormat(format, value));
}

// The dimensioning assumption and its limits by the calculation mode.
void HzBerechnungAssumption(const CHeizungConfig& config, std::string& assumption, std::string& limits) {
  // getUnitText's text lives until its next call.
  const std::string gradientUnit = getUnitText("Pa/m", true);
  const std::string velocityUnit = getUnitText("m/s", true);
  switch (config.calcMode) {
    case 1:
      assumption = CtrString::translate("Begrenzung des Rohrreibungsdruckgefälles");
      // In mode 1 a limit of 100 is printed without decimals, as "100", followed by the gradient
      // unit.
      limits = CStringFormat("%s = %.0f %s", CtrString::translate("R-max"), config.maxPressureGradient,
                             gradientUnit.c_str());
      break;
    case 2:
      assumption = CtrString::translate("Begrenzung der Geschwindigkeit");
      limits = CStringFormat("%s = %4.2f %s", CtrString::translate("w-max"), config.maxVelocity,
                             velocityUnit.c_str());
      break;
    case 3:
      assumption = CtrString::translate("Begrenzung des Rohrreibungsdruckgefälles/ Geschwindigkeit");
      // Both limits share one line with two decimals each, so the same gradient of 100 appears
      // here as "100.00".
      limits = CStringFormat("%s = %4.2f %s und %s = %4.2f %s", CtrString::translate("R-max"),
                             config.maxPressureGradient, gradientUnit.c_str(), CtrString::translate("w-max"),
                             config.maxVelocity, velocityUnit.c_str());
      break;
    default:
      // Other modes have no assumption to print; the caller still adds both fields, with empty
      // text.
      assumption.clear();
      limits.clear();
  }
}

// The segment holding the system's feeding component; null without.
const heating::mvkNetTeilstrecke* HzBerechnungSourceSegment(const heating::mvkNetAnlage& system) {
  if (!system.quelle) return nullptr;
  for (const heating::mvkNetTeilstrecke* segment : system.teilstrecken)
    if (segment->containsComponent(system.quelle)) return segment;
  return nullptr;
}

// Temperatures are in kelvin, and each property is taken once at the supply and once at the return
// temperature. 343.15 K is printed as 70.
void HzBerechnungMedium(CDataTree& node, const heating::mvkNetAnlage& system) {
  const CPipeMedium* medium = getHzPipeMedium();
  const double supply = system.supplyTemperature, back = system.returnTemperature;
  // Keeps the null test in one place: without a medium the name is empty and the properties print
  // as zero, so the fields are still there.
  auto property = [medium](double (CPipeMedium::*get)(double) const, double kelvin) {
    return medium ? (medium->*get)(kelvin) : 0.0;
  };
  node.AddValue("MEDIUM", medium ? medium->GetDisplayName() : std::string());
  node.AddValue("T_V", HzBerechnungNumber("%.0f", supply - 273.15));
  node.AddValue("T_R", HzBerechnungNumber("%.0f", back - 273.15));
  node.AddValue("RHO_V", HzBerechnungNumber("%.1f", property(&CPipeMedium::GetDensity, supply)));
  node.AddValue("RHO_R", HzBerechnungNumber("%.1f", property(&CPipeMedium::GetDensity, back)));
  // Scaled for printing: 4190 J/(kg K) becomes "4.190".
  node.AddValue("CP_V", HzBerechnungNumber("%.3f", property(&CPipeMedium::GetHeatCapacity, supply) / 1000));
  node.AddValue("CP_R", HzBerechnungNumber("%.3f", property(&CPipeMedium::GetHeatCapacity, back) / 1000));
  // The factor brings the tiny values into a readable range: 4.13e-7 becomes "413.0".
  node.AddValue("NY_V", HzBerechnungNumber("%.1f", property(&CPipeMedium::GetViscosity, supply) * 1e9));
  node.AddValue("NY_R", HzBerechnungNumber("%.1f", property(&CPipeMedium::GetViscosity, back) * 1e9));
}

}  // namespace

// Adds two nodes made by the same header routine, the first for the project and the second for the
// results. Without a system the tree stays as it is.
void fillHzBerechnung(CDataTree& tree, heating::mvkNetAnlage* system) {
  if (!system) return;
  CDataTree* header = addHzReportHeader(tree, *system);
  header->AddValue("Z_NAME", getDwgName());
  MARVEKVARS* vars = getMarvekVars();
  std::vector<std::string> project;
  // One text is kept for each field, empty ones included, so that the position in project matches
  // the one in kHzProjectFields. The last loop relies on this.
  for (const char* field : kHzProjectFields) {
    project.push_back(vars ? vars->getStringValue(field, kVarsDrawingFirst, "") : std::string());
    header->AddValue(field, project.back());
  }
  header->layoutFlag = 0;

  CDataTree* result = addHzReportHeader(tree, *system);
  HzBerechnungMedium(*result, *system);
  std::string assumption, limits;
  if (const CHeizungConfig* config = getHeizungConfig()) HzBerechnungAssumption(*config, assumption, limits);
  result->AddValue("ANNAHME", assumption);
  result->AddValue("S1", limits);

  // Components are added up segment by segment, so one held by two segments would count twice.
  long components = 0;
  for (const heating::mvkNetTeilstrecke* segment : system->teilstrecken)
    components += static_cast<long>(segment->bauteile.size());
  result->AddValue("HS", std::string(CStringFormat("%ld", static_cast<long>(system->fliesswege.size()))));
  result->AddValue("TS", std::string(CStringFormat("%ld", static_cast<long>(system->teilstrecken.size()))));
  result->AddValue("BA", std::string(CStringFormat("%ld", components)));
  // Without a source segment the field is left out, not printed as zero. The flow is per second
  // and is printed per hour: 0.25 becomes "900".
  if (const heating::mvkNetTeilstrecke* source = HzBerechnungSourceSegment(*system))
    result->AddValue("MS",
                     HzBerechnungNumber("%.0f", static_cast<double>(source->calcValues.massFlow) * 3600));
  // Watts become kilowatts: 12500 is printed as "12.500".
  result->AddValue("HL", HzBerechnungNumber("%.3f", system->getSourceHeatFlow() / 1000.0));
  const double loss = system->summary.criticalLoss;
  // The same loss is given twice, in pascal and in bar: 25000 appears as "25000" and "0.250".
  result->AddValue("GP", HzBerechnungNumber("%.0f", loss));
  result->AddValue("GB", HzBerechnungNumber("%.3f", loss * 0.00001));
  result->AddValue("LR", HzBerechnungNumber("%.2f", system->summary.totalLength));
  // Cubic metres become litres: 0.35 is printed as "350.0".
  result->AddValue("WI", HzBerechnungNumber("%.1f", system->summary.volume * 1000));
  // The engine lays out no node with layout flag 0, and a page reads only its own node: the cover
  // sheet prints the project, builder and planner from the result node.
  for (size_t i = 0; i < project.size(); ++i) result->AddValue(kHzProjectFields[i], project[i]);
}
