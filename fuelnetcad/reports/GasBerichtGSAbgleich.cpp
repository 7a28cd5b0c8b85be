// "GS-Abgleich": the proof of effectiveness of the flow monitors after the TRGI balancing; and "TRGI
// Protokolle", the protocol form the installer fills in by hand.
#include "CtrString.h"
#include "Format.h"
#include "GasBerichtsrahmen.h"
#include "ModulePaths.h"
#include "ReportData.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

namespace fuelnet {

namespace {

// Flow path 12, first way of a ring: "12.1"; one way: "12".
std::string AbgleichFliessweg(const CGsAbgleich& record) {
  // weg counts from 0, hence the + 1; a negative value means there is no way to name. "%.d" prints
  // nothing for a value of 0.
  return record.weg >= 0 ? std::string(CStringFormat("%.d.%.d", record.fliesswegNummer, record.weg + 1))
                         : std::string(CStringFormat("%.d", record.fliesswegNummer));
}

// The monitor's number and its closing flow, that of the regulator's built-in monitor, or -1 and "".
void AbgleichWaechter(const CGsAbgleich& record, int& number, std::string& volume) {
  // Set first, so that a record with neither kind of monitor returns with these values.
  number = -1;
  volume.clear();
  double flow = 0.0, factor = 0.0;
  // A separate monitor takes precedence; the regulator is looked at only if the record has none.
  if (const auto* monitor = dynamic_cast<const mvkGasGS*>(record.gs)) {
    number = monitor->getNumber();
    flow = monitor->getZaehlergroesse();
    factor = monitor->getSchliessfaktor();
  } else if (const auto* regler = dynamic_cast<const mvkGasDruckregler*>(record.regler)) {
    number = regler->getNumber();
    flow = regler->monitorNominalFlow;
    factor = regler->closingFactor;
  } else {
    return;
  }
  // The product is formed from the unrounded values: 2.5 and 1.6 give "2.50 * 1.60 = 4.00".
  volume = CStringFormat("%.2f * %.2f = %.2f", flow, factor, flow * factor);
}

// Builds the report data as a section with the program name, below it a node for the installation,
// and below that one row per balancing record. The status is added after the rows because it
// depends on all of them. GasBerichtFuellenRahmen receives this function as its callback.
void AbgleichSchreiben(CDataTree& tree, mvkNetAnlage& anlage) {
  CDataTree& section = *tree.AddChild();
  addProgramNameToReport(&section, CtrString::translate("Dizozidarizberechnung"));
  CDataTree& node = *section.AddChild();
  node.AddValue("ANLAGE", anlage.getName());
  bool effective = true;
  if (const auto* gas = dynamic_cast<const mvkGasAnlage*>(&anlage)) {
    for (const CGsAbgleich& record : gas->getGsAbgleiche()) {
      CDataTree& row = *node.AddChild();
      int number = -1;
      std::string volume;
      AbgleichWaechter(record, number, volume);
      // Judged unrounded but printed without decimals: a rest of -0.4 appears as "-0" and still
      // counts as failed, while exactly 0 passes.
      const double rest = record.getRestdruck();
      row.AddValue("FL", AbgleichFliessweg(record));
      row.AddValue("GS", std::string(CStringFormat("%d", number)));
      row.AddValue("VOL", volume);
      row.AddValue("PEIN", std::string(CStringFormat("%.0f", record.reglerdruck)));
      row.AddValue("PABZ", std::string(CStringFormat("%.0f", record.abzugsdruck)));
      row.AddValue("DP", std::string(CStringFormat("%.0f", record.druckverlust)));
      row.AddValue("DPREST", std::string(CStringFormat("%.0f", rest)));
      // Never set back to true, so one negative rest decides the status of the whole installation.
      if (rest < 0.0) effective = false;
      row.AddValue("ERF", std::string(CtrString::translate(rest >= 0.0 ? "OK" : "FEHLER")));
    }
  }
  node.AddValue(
      "STATUS",
      std::string(CtrString::translate(effective ? "Nachweis der Wirksamkeit ist erbracht."
                                                 : "Nachweis der Wirksamkeit ist nicht erbracht.")));
}

}  // namespace

void GasGSAbgleichDrucken(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  GasBerichtFuellenRahmen(GasBerichtsart::kGSAbgleich, "%sGSAbgleichTRGI.prx", dc, info, pages,
                          AbgleichSchreiben);
}

// Uses its own text template but hands over the print function, so both outputs rest on the data
// AbgleichSchreiben builds.
bool GasGSAbgleichTextExport(const std::string& format, const std::string& path, int unused, int* pages) {
  return GasBerichtTextExport(GasBerichtsart::kGSAbgleich, "%sTXT_GSAbgleichTRGI.prx", format, path, unused,
                              pages, GasGSAbgleichDrucken);
}

// Offered only if the current installation is a gas installation with balancing records and flag B
// set, the container's calcState has reached 10 and the method is TRGI. The container can be used
// without a further test after the first condition, as a null container gives a null installation.
bool GasGSAbgleichVerfuegbar() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  const auto* anlage =
      dynamic_cast<const mvkGasAnlage*>(container ? container->currentInstallation : nullptr);
  return anlage && !anlage->getGsAbgleiche().empty() && anlage->getFlagB() && container->calcState >= 10 &&
         container->getEinstellungen().verfahren == kGasTrgi;
}

// The form reads no network: it is printed before any capture as well.
void GasProtokollTRGIDrucken(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  const GasBerichtsart kind = GasBerichtsart::kTRGIProtokolle;
  // The template is loaded only for real output with both a device and print info; without them
  // the data is still filled and the pages are laid out, which serves the page count.
  if (dc && info) GasBerichtLaden(kind, "%sProtokollTRGI.prx");
  CDataTree& tree = GasBerichtDaten(kind);
  // The form has no data of its own, so four children with an empty value stand in as its content.
  for (int i = 0; i < 4; ++i) tree.AddChild()->AddValue("DUMMY", std::string());
  GasBerichtSeitenLegen(kind, dc, info, pages);
}

// Asks only for a container with the TRGI method; unlike the balancing report it needs neither an
// installation nor a calculation state.
bool GasProtokollTRGIVerfuegbar() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->getEinstellungen().verfahren == kGasTrgi;
}

}  // namespace fuelnet
