/*
 * Lists the circulation pumps with flow, head, temperature and a description. fillZPumpen names
 * the pump list of an installation by a member pointer and passes ZPumpenRow as row writer, which
 * takes the operating values from the pump's circulation record and the text from
 * ZPumpenDescription. The record is read without a null test, so ZPumpenRow may only be given
 * pumps that have one.
 */
#include "CirculationComponentReports.h"

#include "CirculationComponentRows.h"
#include "CtrString.h"
#include "Format.h"
#include "PrintEngineHolder.h"
#include "Pumpe.h"
#include "ReportConventions.h"
#include "ZirkDaten.h"

namespace {

const PotablePrintout kZPumpenPrintout{getPrintEngineZPumpen, "ZPumpen", "%sZPumpen.prx",
                                       "%sTXT_ZPumpen.prx"};

std::string ZPumpenDescription(const Pumpe& pump, const std::string& systemName) {
  std::string pumpText;
  // A catalogue pump takes up three lines of text, from the manufacturer down to the name; a pump
  // without a catalogue entry gets one line with a general designation.
  if (pump.getCatalogPump()) {
    std::string manufacturer, series, name;
    pump.getCatalogNames(manufacturer, series, name);
    pumpText = manufacturer + "\n" + series + "\n" + name;
  } else {
    pumpText = CtrString::translate("Neutrale Umwälzpumpe");
  }
  const mvkNetTeilstrecke* segment = circulationComponentSegment(pump);
  // A translation of this format must keep the placeholders in the order text, number, number,
  // text, because the arguments are passed in that order.
  std::string text =
      CStringFormat(CtrString::translate("%s\nBauteil %d, Teilstrecke %d\n%s"), pumpText.c_str(),
                    pump.getNumber() + 1, circulationSegmentNumber(segment), systemName.c_str());
  appendCirculationPosition(text, segment);
  return text;
}

// Regular operation: the head at the record's mass flow and mean temperature, on the operating curve
// rebuilt from the catalogue pump.
void ZPumpenRow(CDataTree& row, const Pumpe& pump, double number, const std::string& systemName) {
  const ZirkDaten& record = *pump.zirkRecord;
  const double massFlow = record.betrieb.massenstrom;
  const double temperature = record.GetTMittelBetrieb();
  const double head = pump.getPumpHead(false, massFlow, temperature, true);
  row.AddValue("NR", number, "%.0f");
  // The factor 3600000 turns m³/s into litres per hour: 0.0001 gives 360.
  row.AddValue("Q", std::string(CStringFormat("%.0f", record.GetVolumenstrom() * 3600000.0)));
  // The head is divided by 10000 for this column, so 25000 prints as 2.50.
  row.AddValue("DP", std::string(CStringFormat("%.2f", head / 10000.0)));
  row.AddValue("T", std::string(CStringFormat("%.1f", temperature - 273.15)));
  row.AddValue("BEZ", ZPumpenDescription(pump, systemName));
}

}  // namespace

CPrintEngine* getPrintEngineZPumpen() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillZPumpen(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kZPumpenPrintout, dc, info, pages, [](CDataTree& tree) {
    writeCirculationComponentRows<const Pumpe>(tree, &mvkZirkAnlage::pumpen, ZPumpenRow);
  });
}

void fillZPumpenText(const std::string& format, const std::string& target,
                     std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kZPumpenPrintout, format, target, indexList, pages, fillZPumpen);
}
