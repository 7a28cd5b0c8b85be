/*
 * Lists the regulating and thermostatic valves of the circulation with their kv values,
 * temperature, description and presetting. fillZStrangventile names the valve list by a member
 * pointer and passes ZStrangventileRow as row writer, which gets its texts from
 * ZStrangventileDescription and ZStrangventilePresetting. The valve's data.kind steers both the
 * row and the presetting: 0 is a regulating valve, 1 a thermostatic one, and another kind gets
 * neither a KVIST value nor a presetting.
 */
#include "CirculationComponentReports.h"

#include "CirculationComponentRows.h"
#include "CtrString.h"
#include "Format.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "Strangventil.h"
#include "ZirkDaten.h"
#include "mvkArmatur.h"

namespace {

const PotablePrintout kZStrangventilePrintout{getPrintEngineZStrangventile, "ZStrangventile",
                                              "%sZStrangventile.prx", "%sTXT_ZStrangventile.prx"};

std::string ZStrangventileKv(double kv) {
  return std::string(CStringFormat("%.2f", kv));
}

std::string ZStrangventileDescription(const Strangventil& valve, const std::string& systemName) {
  std::string manufacturer, series, name;
  valve.getValveNames(manufacturer, series, name);
  std::string text = manufacturer + "\n" + series + "\n" + name + "\n";
  // The size follows the catalogue names on a line of its own, for example "DN 15", and the next
  // line gives component, segment and installation.
  text += CStringFormat("%s %d", CtrString::translate("DN"), valve.valveSize.dn);
  const mvkNetTeilstrecke* segment = circulationComponentSegment(valve);
  text += "\n";
  text += CStringFormat("%s %d, %s %d, %s", CtrString::translate("Bauteil"), valve.getNumber() + 1,
                        CtrString::translate("Teilstrecke"), circulationSegmentNumber(segment),
                        systemName.c_str());
  appendCirculationPosition(text, segment);
  return text;
}

// The presetting: the name of the chosen presetting of a regulating valve, the set temperature of a
// thermostatic one; "-" for other kinds, an unsized regulating valve or a valve not in the catalogue.
std::string ZStrangventilePresetting(const Strangventil& valve) {
  // The lookups below are given these copies, while the printed texts are read from valve.data.
  // Whatever a lookup does to its arguments therefore does not reach the report.
  StrangventilWahl values = valve.data;
  RohrDimension size = valve.valveSize;
  if (valve.data.kind == 0) {
    const auto* dross = dynamic_cast<const mvkArmaturDross*>(
        valve.findRegulatingValve(true, values, size, valve.getSelectionIndex()));
    // Two conditions must hold: the valve found has to be an mvkArmaturDross, since only that type
    // is asked for the name, and a kv setting above 0 must have been chosen. A setting of 0 ends
    // at the "-" below.
    if (dross && valve.data.settingKv > 0)
      return std::string(CStringFormat("%s", dross->getEinstellungName(valve.data.settingKv).c_str()));
  } else if (valve.data.kind == 1) {
    // The lookup result serves only as a test. The format pads the temperature to six characters,
    // so 57.5 is preceded by two blanks.
    if (valve.findValve(true, values, size, valve.getSelectionIndex()))
      return std::string(CStringFormat("%6.1f", valve.data.effectiveSetTemperature()));
  }
  return "-";
}

void ZStrangventileRow(CDataTree& row, Strangventil& valve, double number, const std::string& systemName) {
  // The record must exist, as it is read without a test. The mean temperature is converted to °C
  // once, and this value goes into column T and into the call for a thermostatic valve.
  const double temperature = valve.zirkRecord->GetTMittelBetrieb() - 273.15;
  row.AddValue("NR", number, "%.0f");
  row.AddValue("KVSOLL", ZStrangventileKv(valve.getSetting()));
  if (valve.data.kind == 0)
    row.AddValue("KVIST", ZStrangventileKv(valve.getPresetValue()));
  else if (valve.data.kind == 1)
    row.AddValue("KVIST", ZStrangventileKv(valve.getThermostaticLoss(temperature)));
  row.AddValue("KVMIN", ZStrangventileKv(valve.getKvValue()));
  row.AddValue("KVMAX", ZStrangventileKv(valve.getPressureLoss()));
  row.AddValue("T", std::string(CStringFormat("%.1f", temperature)));
  row.AddValue("BEZ", ZStrangventileDescription(valve, systemName));
  row.AddValue("EINST", ZStrangventilePresetting(valve));
}

}  // namespace

CPrintEngine* getPrintEngineZStrangventile() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillZStrangventile(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kZStrangventilePrintout, dc, info, pages, [](CDataTree& tree) {
    // The element type is not const here because ZStrangventileRow takes its valve by a non-const
    // reference.
    writeCirculationComponentRows<Strangventil>(tree, &mvkZirkAnlage::strangventile, ZStrangventileRow);
  });
}

void fillZStrangventileText(const std::string& format, const std::string& target,
                            std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kZStrangventilePrintout, format, target, indexList, pages, fillZStrangventile);
}
