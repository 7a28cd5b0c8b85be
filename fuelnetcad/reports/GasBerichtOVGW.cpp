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

constexpr char kOvgwTitel[] = "Dizozidarizberechnung";

// The method followed by one line per distinct resistance table of the components' pipe series, in the
// order the components name them first.
std::string OvgwVerfahren(const GasEinstellungen& settings, const mvkNetAnlage& anlage) {
  std::vector<std::string> keys;
  for (mvkNetBauteil* component : anlage.components) {
    const auto* ext = dynamic_cast<const mvkNetBauteilGasExt*>(component);
    if (!ext) continue;
    const std::string key = ext->getRefZetaName();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  std::string text = GasVerfahrenText(settings.verfahren);
  for (const std::string& key : keys) text += "\n" + getRefZetaText(key);
  return text;
}

std::string OvgwFaktor(bool on, double factor) {
  return on ? std::string(CStringFormat(getLangText("%.4f"), factor))
            : std::string(getLangText("nicht verwendet (1.0)"));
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
  node.AddValue("LDRUCK", std::string(CStringFormat("%.2f mbar", GasLuftdruck() * 0.01)));
  node.AddValue("HOEHE", std::string(CStringFormat(getLangText("%.0f %s"), s.hoehenlage, getUnitText("m"))));
  node.AddValue("VERF", OvgwVerfahren(s, anlage));
  node.AddValue("ZULDRUCK", std::string(CStringFormat("%.0f Pa", 200.0)));
  node.AddValue("SETDRUCK", std::string(CStringFormat("%.0f Pa", s.zulDruckverlust)));
  node.AddValue("BEM", std::string("-"));
  node.AddValue("ZULW", s.wmaxPruefen && s.wmax > 0
                            ? std::string(CStringFormat(getLangText("%.0f %s"), s.wmax, getUnitText("m/s")))
                            : std::string(getLangText("nicht verwendet")));
  node.AddValue("LAMBDA", GasReibungsgesetzText(s.lambdaModell));
  node.AddValue("ZTYP", GasAnsichtText(container.drawingType));
  node.AddValue("LFAKT", OvgwFaktor(container.lengthFactorSwitch, container.lengthFactor));
  node.AddValue("HFAKT", OvgwFaktor(container.heightFactorSwitch != 0, container.heightFactor));
}

void OvgwZusammenfassung(CDataTree& node, const mvkNetAnlage& anlage) {
  const auto* gas = dynamic_cast<const mvkGasAnlage*>(&anlage);
  const GasAnlagenStatistik st = gas ? gas->statistik : GasAnlagenStatistik();
  auto line = [&node](const char* name, const std::string& text) { node.AddValue(name, text); };
  addProgramNameToReport(&node, CtrString::translate(kOvgwTitel));
  line("ANLAGE", anlage.getName());
  line("VERB", CStringFormat(CtrString::translate(" - %d Verbraucher"), st.fliesswege));
  line("FL", CStringFormat(CtrString::translate(" - %d Strömungswege"), st.wege));
  line("TS", CStringFormat(CtrString::translate(" - %d Teilstrecken"), st.teilstrecken));
  line("BT", CStringFormat(CtrString::translate(" - %d Bauteile"), st.bauteile));
  line("L2", CStringFormat(CtrString::translate(" - Gasanlage: %8.1f m (ab HAE)"), st.rohrlaenge));
  line("L3", CStringFormat(CtrString::translate(" - Gasanlage: %8.1f m (ab DR)"), st.rohrlaengeRegler));
  line("L22",
       CStringFormat(CtrString::translate(" - von %.1f bis %.1f m (ab HAE)"), st.minLaenge, st.maxLaenge));
  line("L33", CStringFormat(CtrString::translate(" - von %.1f bis %.1f m (ab Druckregler)"),
                            st.minLaengeRegler, st.maxLaengeRegler));
  line("H2", CStringFormat(CtrString::translate(" - von %.1f bis %.1f m (ab Druckregler)"), st.minHoeheRegler,
                           st.maxHoeheRegler));
  line("", CStringFormat(CtrString::translate(" - von DN %d bis DN %d"), st.minDN, st.maxDN));
  line("ANZ1", CStringFormat(CtrString::translate(" - Anzahl Gaszähler: %d "), st.zaehler));
  line("ANZ2", CStringFormat(CtrString::translate(" - Anzahl Druckregler: %d"), st.regler));
  line("P1", CStringFormat(CtrString::translate(" - max. Druck: %.2f mbar "), st.maxDruck));
  line("P2", CStringFormat(CtrString::translate(" - min. Druck: %.2f mbar "), st.minDruck));
  line("VOLUMEN", CStringFormat(CtrString::translate(" - Volumen: %.1f Liter"), st.volumen * 1000.0));
}

}  // namespace

void GasBerichtOVGWFuellen(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  GasBerichtFuellenRahmen(GasBerichtsart::kBerechnungOVGW, "%sBerechnungOVGW.prx", dc, info, pages,
                          [](CDataTree& tree, mvkNetAnlage& anlage) {
                            const mvkGasNetContainer* container = getActiveGasContainer();
                            if (!container) return;
                            OvgwEinstellungen(*tree.AddChild(), *container, anlage);
                            OvgwZusammenfassung(*tree.AddChild(), anlage);
                          });
}

bool GasBerichtOVGWExport(const std::string& format, const std::string& path, int unused, int* pages) {
  return GasBerichtTextExport(GasBerichtsart::kBerechnungOVGW, "%sTXT_BerechnungOVGW.prx", format, path,
                              unused, pages, GasBerichtOVGWFuellen);
}

bool GasBerichtOVGWVerfuegbar() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  const mvkNetAnlage* anlage = container ? container->currentInstallation : nullptr;
  return anlage && anlage->getFlagB() && container->calcState > 9 &&
         container->getEinstellungen().verfahren == kGasOevgw;
}

}  // namespace fuelnet
