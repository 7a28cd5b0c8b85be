// "Berechnungsergebnisse ÖVGW": the settings of an ÖVGW calculation and the summary of the current
// installation.
#include "ArmaturListe.h"
#include "CtrString.h"
#include "Format.h"
#include "GasBerichtsrahmen.h"
#include "GasEigenschaften.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ReportData.h"
#include "mvkGasAnlage.h"
#include "mvkGasNetContainer.h"
#include "mvkNetBauteilGasExt.h"

#include <algorithm>
#include <vector>

namespace fuelnet {

namespace {

// Fills and exports the report on an ÖVGW gas calculation. The shared report frame finds the
// current installation and calls a writer, which adds two children to the report tree: the
// calculation settings, then the installation summary. The text export runs the same fill
// function, after the text layout has been loaded in place of the print layout. The availability
// check ties the report to a calculated installation whose method is ÖVGW.
constexpr char kOvgwTitel[] = "Dizozidarizberechnung";

// The method followed by one line per distinct resistance table of the components' pipe series, in the
// order the components name them first.
std::string OvgwVerfahren(const GasEinstellungen& settings, const mvkNetAnlage& anlage) {
  // A vector with a linear search keeps the order of first mention, which a sorted set would lose.
  // Components naming tables A, B, A give the keys A, B and so two lines below the method.
  std::vector<std::string> keys;
  for (mvkNetBauteil* component : anlage.components) {
    const auto* ext = dynamic_cast<const mvkNetBauteilGasExt*>(component);
    // Components without the gas extension name no resistance table and are passed over.
    if (!ext) continue;
    const std::string key = ext->getRefZetaName();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  std::string text = GasVerfahrenText(settings.verfahren);
  for (const std::string& key : keys) text += "\n" + getRefZetaText(key);
  return text;
}

void OvgwEinstellungen(CDataTree& node, const mvkGasNetContainer& container, const mvkNetAnlage& anlage) {
  const GasEinstellungen& s = container.getEinstellungen();
  addProgramNameToReport(&node, CtrString::translate(kOvgwTitel));
  node.AddValue("ANLAGE", anlage.getName());
  node.AddValue("GAS", s.fluidBezeichnung);
  node.AddValue("DICHTETEXT", std::string(CtrString::translate("Normdichte")));
  node.AddValue("DICHTE", std::string(CStringFormat("%.3f kg/m³", GasNormdichte())));
  node.AddValue("DICHTEV", std::string(CStringFormat("%.2f", GasRelativeDichte())));
  node.AddValue("HEIZWERTTEXT", std::string(CtrString::translate("Normbrennwert")));
  node.AddValue("HI", std::string(CStringFormat("%.2f kWh/m³", GasNormheizwert())));
  node.AddValue("NY", std::string(CStringFormat("%.2f * 1e-6 Pa/s", 10.88)));
  node.AddValue("GTEMP", std::string(CStringFormat("%.1f °C", 15.0)));
  node.AddValue("LTEMP", std::string(CStringFormat("%.1f °C", 15.0)));
  // The factor 0.01 turns Pa into mbar, so 101325 Pa prints as "1013.25 mbar".
  node.AddValue("LDRUCK", std::string(CStringFormat("%.2f mbar", GasLuftdruck() * 0.01)));
  node.AddValue("HOEHE", std::string(CStringFormat(getLangText("%.0f %s"), s.hoehenlage, getUnitText("m"))));
  node.AddValue("VERF", OvgwVerfahren(s, anlage));
  node.AddValue("ZULDRUCK", std::string(CStringFormat("%.0f Pa", 200.0)));
  node.AddValue("SETDRUCK", std::string(CStringFormat("%.0f Pa", s.zulDruckverlust)));
  node.AddValue("BEM", std::string("-"));
  // The limit counts only when its check is switched on and the value is above zero; a limit of 0
  // prints as not used even with the check on.
  node.AddValue("ZULW", s.wmaxPruefen && s.wmax > 0
                            ? std::string(CStringFormat(getLangText("%.0f %s"), s.wmax, getUnitText("m/s")))
                            : std::string(getLangText("nicht verwendet")));
  node.AddValue("LAMBDA", GasReibungsgesetzText(s.lambdaModell));
  node.AddValue("ZTYP", GasAnsichtText(container.drawingType));
  node.AddValue("LFAKT", GasBerichtFaktor(container.lengthFactorSwitch, container.lengthFactor));
  node.AddValue("HFAKT", GasBerichtFaktor(container.heightFactorSwitch != 0, container.heightFactor));
}

}  // namespace

void GasBerichtOVGWFuellen(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  GasBerichtFuellenRahmen(GasBerichtsart::kBerechnungOVGW, "%sBerechnungOVGW.prx", dc, info, pages,
                          [](CDataTree& tree, mvkNetAnlage& anlage) {
                            const mvkGasNetContainer* container = getActiveGasContainer();
                            // Leaving here ends only the writer: the frame still lays out the
                            // pages, with nothing added to the tree.
                            if (!container) return;
                            OvgwEinstellungen(*tree.AddChild(), *container, anlage);
                            // The method is passed as a constant, so the regulator count goes to
                            // ANZ2 whatever method the settings hold.
                            GasBerichtZusammenfassung(*tree.AddChild(), anlage, kGasOevgw);
                          });
}

bool GasBerichtOVGWExport(const std::string& format, const std::string& path, int unused, int* pages) {
  return GasBerichtTextExport(GasBerichtsart::kBerechnungOVGW, "%sTXT_BerechnungOVGW.prx", format, path,
                              unused, pages, GasBerichtOVGWFuellen);
}

// The registry uses this check for the ÖVGW flow path report as well, so a change here affects
// both entries.
bool GasBerichtOVGWVerfuegbar() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  const mvkNetAnlage* anlage = container ? container->currentInstallation : nullptr;
  return anlage && anlage->getFlagB() && container->calcState > 9 &&
         container->getEinstellungen().verfahren == kGasOevgw;
}

}  // namespace fuelnet
