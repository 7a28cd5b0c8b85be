// "Berechnungsergebnisse" (TRGI and the general method) and "Berechnungsergebnisse TRF": the settings, the
// summary, the decisive flow path, the flow paths and the segments of the current installation.
#include "CtrString.h"
#include "Format.h"
#include "GasBerichtsrahmen.h"
#include "GasEigenschaften.h"
#include "GasHydraulik.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ReportData.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

namespace fuelnet {

namespace {

// Builds two closely related calculation reports, one for TRGI and the general method and one for
// TRF, with a single set of writers. A small constant record per report carries the differences,
// and the writers branch on it or on the method set in the container. A fill adds five sections to
// the tree: settings, summary, decisive flow path, flow paths and segments. The display formats
// are read once and handed to the three list writers. Those writers switch the selected way of
// ring flow paths while they read values, so a guard object puts the earlier selection back.
constexpr char kTrgiTitel[] = "Dizozidarizberechnung";

// What tells the two reports apart.
struct TrgiBericht {
  // Switches wording, number formats, the pressure total shown per flow path and the way segments
  // are listed.
  bool trf;
  // Picks the print engine and data tree, so the two reports never share either.
  GasBerichtsart kind;
  double grenze;  // Pa the remark judges the set pressure loss against
};
// The TRF report shows 250 Pa permitted and judges against the same 250 Pa.
constexpr TrgiBericht kTrgiBericht{false, GasBerichtsart::kBerechnung, 300.0};
constexpr TrgiBericht kTrfBericht{true, GasBerichtsart::kBerechnungTRF, 250.0};

// The display formats, determined once per fill.
struct TrgiAnzeige {
  // Each entry joins a unit code with the format and unit text that belong to it. A value must be
  // fetched with the code of the same entry whose format prints it, or number and unit no longer
  // match.
  GasAnzeige last = GasBelastungsanzeige();
  GasAnzeige druck = GasDruckverlustanzeige();
  GasAnzeige einzel = GasEinzelwiderstandanzeige();

  std::string belastung(double value) const { return CStringFormat(last.format.c_str(), value); }
  // Expects a value already in the display unit and only formats it; a value in Pa has to go
  // through pascal() instead.
  std::string druckwert(double value) const { return CStringFormat(druck.format.c_str(), value); }
  // A pressure kept in Pa, in the display unit.
  std::string pascal(double value) const { return druckwert(GasDruckInEinheit(value, druck.code)); }
  // Written into each list section on its own node, next to the rows the units apply to.
  void einheiten(CDataTree& node) const {
    node.AddValue("EINHEIT_LEISTUNG", last.unit);
    node.AddValue("EINHEIT_DRUCK", druck.unit);
    node.AddValue("EINHEIT_EINZWID", einzel.unit);
  }
  std::string zetaTitel() const {
    return CtrString::translate(GasAktiveEinstellungen().einzelwiderstandAnzeige == 1 ? "Zeta" : "Lzus");
  }
};

// Returns a std::string, so a translated text can stand opposite a stored string in a conditional
// expression.
std::string TrgiText(const char* text) {
  return CtrString::translate(text);
}

void TrgiEinstellungen(CDataTree& node, const TrgiBericht& report, const mvkGasNetContainer& container,
                       const mvkNetAnlage& anlage) {
  const GasEinstellungen& s = container.getEinstellungen();
  // Taken from the settings and not from the report, because the non-TRF report also covers the
  // general method, which gets the standard-state wording and the gas name from the settings.
  const bool trgi = s.verfahren == kGasTrgi;
  addProgramNameToReport(&node, CtrString::translate(kTrgiTitel));
  node.AddValue("ANLAGE", anlage.getName());
  // The generic gas name appears only when the set method matches the report; otherwise the name
  // stored in the settings is printed.
  if (report.trf)
    node.AddValue("GAS", s.verfahren == kGasTrf ? TrgiText("Flüssiggas") : s.fluidBezeichnung);
  else
    node.AddValue("GAS", trgi ? TrgiText("Erdgas") : s.fluidBezeichnung);
  // The TRF report gets no DICHTETEXT value at all.
  if (!report.trf) node.AddValue("DICHTETEXT", TrgiText(trgi ? "Betriebsdichte" : "Normdichte"));
  node.AddValue("DICHTE",
                std::string(CStringFormat(report.trf ? "%.2f kg/m³" : "%.3f kg/m³", GasNormdichte())));
  node.AddValue("DICHTEV", std::string(CStringFormat("%.2f", GasRelativeDichte())));
  if (report.trf)
    node.AddValue("HEIZWERTTEXT", TrgiText(trgi ? "Betriebsheizwert:" : "Normheizwert:"));
  else
    node.AddValue("HEIZWERTTEXT", TrgiText(trgi ? "Betriebsheizwert" : "Normheizwert"));
  node.AddValue("HI", std::string(CStringFormat("%.2f kWh/m³", GasNormheizwert())));
  // The density only matters to ÖVGW, which divides by it: the gas's own keeps that finite.
  node.AddValue("NY", std::string(CStringFormat("%.2f * 1e-6 m²/s",
                                                GasKinematischeViskositaet(GasNormdichte()) * 1000000.0)));
  node.AddValue("GTEMP", std::string(CStringFormat("%.1f °C", 15.0)));
  node.AddValue("LTEMP", std::string(CStringFormat("%.1f °C", 15.0)));
  node.AddValue("LDRUCK", std::string(CStringFormat("%.2f mbar", GasLuftdruck() * 0.01)));
  node.AddValue("VERF", GasVerfahrenText(s.verfahren));
  // The general method has no limit to be judged against, so both the permitted value and the
  // remark stay "-" for it.
  const bool judged = report.trf || trgi;
  node.AddValue("ZULDRUCK", judged ? std::string(CStringFormat("%.0f Pa", report.grenze)) : std::string("-"));
  node.AddValue("SETDRUCK", std::string(CStringFormat("%.0f Pa", s.zulDruckverlust)));
  std::string remark = "-";
  // The limit itself still passes. A set loss of 280 Pa meets the 300 Pa of TRGI, while in the TRF
  // report it exceeds 250 Pa and gives the remark with "max. 250 Pa".
  if (judged && s.zulDruckverlust <= report.grenze)
    remark = TrgiText(report.trf ? "Der eingestellte Druckverlust entspricht den Anforderungen der TRF"
                                 : "Der eingestellte Druckverlust entspricht den Anforderungen der TRGI");
  else if (judged)
    remark =
        CStringFormat(CtrString::translate(report.trf ? "Der eingestellte Druckverlust entspricht nicht der "
                                                        "TRF (max. %.0f Pa)"
                                                      : "Der eingestellte Druckverlust entspricht nicht der "
                                                        "TRGI (max. %.0f Pa)"),
                      report.grenze);
  node.AddValue("BEM", remark);
  // Both the switch and a value above zero are needed before a velocity limit is printed.
  node.AddValue("ZULW", s.wmaxPruefen && s.wmax > 0
                            ? std::string(CStringFormat(CtrString::translate("%.0f m/s"), s.wmax))
                            : TrgiText("nicht verwendet"));
  node.AddValue("GSABGLEICH", TrgiText(s.gsAbgleich ? "ist aktiviert" : "ist deaktiviert"));
  node.AddValue("LAMBDA", GasReibungsgesetzText(s.lambdaModell));
  node.AddValue("ZTYP", GasAnsichtText(container.drawingType));
  node.AddValue("LFAKT", GasBerichtFaktor(container.lengthFactorSwitch, container.lengthFactor));
  node.AddValue("HFAKT", GasBerichtFaktor(container.heightFactorSwitch != 0, container.heightFactor));
}

// Adds one table row for a segment; the decisive path and the segment list both use it, so their
// columns stay the same.
void TrgiStreckenZeile(CDataTree& parent, const mvkGasTeilstrecke& s, const TrgiAnzeige& a) {
  CDataTree& row = *parent.AddChild();
  const double length = s.getPipeLength();
  row.AddValue("TS", std::string(CStringFormat("%d", s.getNumber())));
  row.AddValue("LAE", std::string(CStringFormat("%.2f", length)));
  row.AddValue("DN", std::string(CStringFormat("%d", s.getNennweite())));
  row.AddValue("QR", a.belastung(s.getAnschlussbelastung(a.last.code)));
  row.AddValue("Q", a.belastung(s.getStreckenbelastung(a.last.code)));
  row.AddValue("V", std::string(CStringFormat("%.2f", s.w)));
  // R is kept in Pa per metre, so it is converted before formatting.
  row.AddValue("R", a.pascal(s.R));
  // Friction loss over the whole length: 2.5 Pa/m over 4 m gives 10 Pa, which is then converted to
  // the display unit.
  row.AddValue("RMALL", a.pascal(s.R * length));
  row.AddValue("ZETA", std::string(CStringFormat(a.einzel.format.c_str(), s.getZetaOderAequivalenteLaenge(
                                                                              a.einzel.code == 1 ? 1 : 0))));
  // These three getters receive the display code and their results are only formatted. Sending
  // them through pascal() would convert them a second time.
  row.AddValue("DPEINZ", a.druckwert(s.getEinzelwiderstandsverlust(nullptr, a.druck.code)));
  row.AddValue("DPAPP", a.druckwert(s.getApparateverlust(a.druck.code)));
  row.AddValue("DPGES", a.druckwert(s.getDruckverlust(nullptr, a.druck.code)));
}

// Keeps the ways the report selects from changing what the flow path had selected.
class TrgiWegAuswahl {
 public:
  // Remembers the selection at construction, so the guard has to be created before the first
  // selectWay call.
  explicit TrgiWegAuswahl(mvkNetFliessweg& flowPath) : flowPath_(flowPath), selected_(flowPath.selected) {}
  // Runs on every way out of the scope, including continue and an exception, so no caller has to
  // restore the selection by hand.
  ~TrgiWegAuswahl() { flowPath_.selectWay(selected_); }
  // A copy would restore the selection a second time, at the end of its own lifetime, so copying
  // is ruled out.
  TrgiWegAuswahl(const TrgiWegAuswahl&) = delete;
  TrgiWegAuswahl& operator=(const TrgiWegAuswahl&) = delete;

 private:
  // Held by reference: the flow path has to outlive the guard.
  mvkNetFliessweg& flowPath_;
  int selected_;
};

// A ring has the ways 0 and 1; any other flow path has just way 0.
int TrgiWege(const mvkNetFliessweg& flowPath) {
  return flowPath.isRing() ? 2 : 1;
}

void TrgiMassgebenderWeg(CDataTree& section, const mvkGasAnlage& anlage, const TrgiAnzeige& a) {
  auto* worst = dynamic_cast<mvkGasFliessweg*>(anlage.worstFlowPath);
  // Without a decisive gas flow path the section keeps only the program name and title that the
  // caller wrote.
  if (!worst) return;
  TrgiWegAuswahl keep(*worst);
  CDataTree& node = *section.AddChild();
  node.AddValue("ANLAGE", anlage.getName());
  node.AddValue("FLIESSWEG", worst->isRing()
                                 ? std::string(CStringFormat(CtrString::translate("%d (Zweig %d)"),
                                                             worst->getNumber(), anlage.worstWay))
                                 : std::string(CStringFormat("%d", worst->getNumber())));
  a.einheiten(node);
  node.AddValue("ZTA", a.zetaTitel());
  // Everything below depends on this selection: the rows come from selectedWay(), and the totals
  // take no way argument, so they are read after it.
  worst->selectWay(anlage.worstWay);
  // Only gas segments behind the pressure regulator get a row; others on the way are left out.
  for (const mvkNetTeilstrecke* segment : worst->selectedWay())
    if (const mvkGasTeilstrecke* s = segment->asGasStrecke(); s && s->hinterRegler)
      TrgiStreckenZeile(node, *s, a);
  node.AddValue("SUMDPTS", a.druckwert(worst->getDruckverlust(a.druck.code)));
  node.AddValue("HVERF", std::string(CStringFormat("%.2f", worst->getHoeheAbDruckregler())));
  node.AddValue("DPH", a.druckwert(worst->getHoehendruck(a.druck.code)));
  node.AddValue("DPZG", a.druckwert(worst->getZaehlerverlust(a.druck.code)));
  node.AddValue("DPGS", a.druckwert(worst->getGSVerlust(a.druck.code)));
  node.AddValue("SUMDP", a.druckwert(worst->getDruckaenderung(a.druck.code)));
}

std::string TrgiVerbraucherFaktor(const mvkGasFliessweg& flowPath) {
  const auto* appliance = dynamic_cast<const mvkGasVerbraucher*>(flowPath.getVerbraucher());
  // "--" stands for a path that does not end at a gas appliance, or whose appliance has no
  // simultaneity given.
  if (!appliance || !appliance->simultaneityGiven) return "--";
  // The factor is stored as a fraction and shown in percent, so 0.85 prints as "85.00".
  return CStringFormat("%.2f", appliance->simultaneity * 100.0);
}

void TrgiFliesswege(CDataTree& section, const TrgiBericht& report, const mvkNetAnlage& anlage,
                    const TrgiAnzeige& a) {
  CDataTree& node = *section.AddChild();
  node.AddValue("ANLAGE", anlage.getName());
  a.einheiten(node);
  // The permitted loss does not depend on the flow path, so it is formatted once and repeated in
  // each row.
  const std::string permitted = a.druckwert(GasZulDruckverlust(a.druck.code));
  double sum = 0.0;
  for (mvkNetFliessweg* path : anlage.flowPaths) {
    auto* flowPath = dynamic_cast<mvkGasFliessweg*>(path);
    if (!flowPath) continue;
    // The guard lives for one pass of the loop, so each path has its selection back before the
    // next one is handled.
    TrgiWegAuswahl keep(*flowPath);
    for (int w = 0; w < TrgiWege(*flowPath); ++w) {
      flowPath->selectWay(w);
      CDataTree& row = *node.AddChild();
      const double load = flowPath->getVerbraucherBelastung(a.last.code);
      // A ring fills two rows but feeds one consumer, so its load is added for the first way only.
      // A plain path with 20 and a ring with 30 give the rows 20, 30, 30 and the sum 50.
      if (w == 0) sum += load;
      // Ways count from 0 in the code and from 1 in print: ring 3 appears as "3 (1)" and "3 (2)".
      row.AddValue("NR", flowPath->isRing()
                             ? std::string(CStringFormat("%d (%d)", flowPath->getNumber(), w + 1))
                             : std::string(CStringFormat("%d", flowPath->getNumber())));
      row.AddValue("VERBRAUCHER", flowPath->getVerbraucherText());
      row.AddValue("FG", TrgiVerbraucherFaktor(*flowPath));
      row.AddValue("DPVERF", permitted);
      // TRF shows the pressure change of the path, the other report its pressure loss; the two
      // come from different getters.
      row.AddValue("DPGES", a.druckwert(report.trf ? flowPath->getDruckaenderung(a.druck.code)
                                                   : flowPath->getDruckverlust(a.druck.code)));
      row.AddValue("DPH", a.druckwert(flowPath->getHoehendruck(a.druck.code)));
      row.AddValue("DPZ", a.druckwert(flowPath->getZaehlerverlust(a.druck.code)));
      row.AddValue("H", std::string(CStringFormat("%.2f", flowPath->getHoeheAbDruckregler())));
      row.AddValue("L", std::string(CStringFormat("%.2f", flowPath->getLaengeAbDruckregler())));
      row.AddValue("QA", a.belastung(load));
    }
  }
  node.AddValue("QSUM", a.belastung(sum));
}

void TrgiTeilstrecken(CDataTree& section, const TrgiBericht& report, const mvkGasNetContainer& container,
                      const mvkNetAnlage& anlage, const TrgiAnzeige& a) {
  CDataTree& node = *section.AddChild();
  node.AddValue("ANLAGE", anlage.getName());
  a.einheiten(node);
  node.AddValue("ZTA", a.zetaTitel());
  if (report.trf) {
    // TRF takes the segments in the container's own order, so it needs neither marks nor a change
    // of the selected way.
    for (size_t i = 0; i < container.getTeilstreckeCount(); ++i)
      if (const mvkGasTeilstrecke* s = container.getTeilstrecke(i)->asGasStrecke())
        TrgiStreckenZeile(node, *s, a);
    return;
  }
  // Each segment once, in the order the flow paths reach it.
  GasFliesswegMarkenLoeschen();
  for (mvkNetFliessweg* flowPath : anlage.flowPaths) {
    TrgiWegAuswahl keep(*flowPath);
    for (int w = 0; w < TrgiWege(*flowPath); ++w) {
      flowPath->selectWay(w);
      for (mvkNetTeilstrecke* segment : flowPath->selectedWay()) {
        // Flow paths share segments, and the mark stops a repeat. With path 1 over A, B and path 2
        // over A, C the rows are A, B, C.
        if (segment->getFlagA()) continue;
        // Set before the gas check, so a segment that is no gas segment is also looked at only
        // once.
        segment->setFlagA(1);
        if (const mvkGasTeilstrecke* s = segment->asGasStrecke()) TrgiStreckenZeile(node, *s, a);
      }
    }
  }
  // The marks live on the segments themselves and would outlast this report, so they are cleared
  // again after use.
  GasFliesswegMarkenLoeschen();
}

void TrgiFuellen(const TrgiBericht& report, const char* layout, gfx::DC* dc, ui::CPrintInfo* info,
                 int* pages) {
  // The lambda may capture the report by reference because the frame calls it before returning.
  GasBerichtFuellenRahmen(
      report.kind, layout, dc, info, pages, [&report](CDataTree& tree, mvkNetAnlage& anlage) {
        const mvkGasNetContainer* container = getActiveGasContainer();
        if (!container) return;
        // One object for all three lists, so they agree on units and formats within a fill.
        const TrgiAnzeige a;
        TrgiEinstellungen(*tree.AddChild(), report, *container, anlage);
        GasBerichtZusammenfassung(*tree.AddChild(), anlage, container->getEinstellungen().verfahren);
        CDataTree* lists[3];
        // The three sections are created before any of them is filled, so their number and order
        // stay fixed even when there is no decisive path to write.
        for (CDataTree*& section : lists) {
          section = tree.AddChild();
          addProgramNameToReport(section, CtrString::translate(kTrgiTitel));
        }
        // Only a gas installation stores a decisive flow path; for any other the first list stays
        // without a child node.
        if (auto* gas = dynamic_cast<mvkGasAnlage*>(&anlage)) TrgiMassgebenderWeg(*lists[0], *gas, a);
        TrgiFliesswege(*lists[1], report, anlage, a);
        TrgiTeilstrecken(*lists[2], report, *container, anlage, a);
      });
}

// Both reports need a current installation with flag B set. TRF then asks only for its method,
// while the other report also needs a calculation state of at least 10 and accepts TRGI or the
// general method.
bool TrgiVerfuegbar(bool trf) {
  const mvkGasNetContainer* container = getActiveGasContainer();
  const mvkNetAnlage* anlage = container ? container->currentInstallation : nullptr;
  if (!anlage || !anlage->getFlagB()) return false;
  const int method = container->getEinstellungen().verfahren;
  if (trf) return method == kGasTrf;
  return container->calcState >= 10 && (method == kGasTrgi || method == kGasAllgemein);
}

}  // namespace

// Serves printing and, with null device and job, the text export below. In the second case the
// frame loads no layout, so the .prx name given here has no effect.
void GasBerechnungTRGIDrucken(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  TrgiFuellen(kTrgiBericht, "%sBerechnungTRGI.prx", dc, info, pages);
}

bool GasBerechnungTRGITextExport(const std::string& format, const std::string& path, int unused, int* pages) {
  return GasBerichtTextExport(GasBerichtsart::kBerechnung, "%sTXT_BerechnungTRGI.prx", format, path, unused,
                              pages, GasBerechnungTRGIDrucken);
}

bool GasBerechnungTRGIVerfuegbar() {
  return TrgiVerfuegbar(false);
}

void GasBerechnungTRFDrucken(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  TrgiFuellen(kTrfBericht, "%sBerechnungTRF.prx", dc, info, pages);
}

// Passes the print function as the fill, so the exported text and the printed pages come from the
// same tree content.
bool GasBerechnungTRFTextExport(const std::string& format, const std::string& path, int unused, int* pages) {
  return GasBerichtTextExport(GasBerichtsart::kBerechnungTRF, "%sTXT_BerechnungTRF.prx", format, path, unused,
                              pages, GasBerechnungTRFDrucken);
}

bool GasBerechnungTRFVerfuegbar() {
  return TrgiVerfuegbar(true);
}

}  // namespace fuelnet
