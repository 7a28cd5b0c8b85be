// The statistics of a calculated gas installation and their text.
#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasNetContainer.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace fuelnet {

namespace {

// A range that starts empty; a range that got no value reads 0.
struct StatBereich {
  double min = DBL_MAX, max = DBL_MIN;
  bool set = false;
  // Skips infinities and NaN, so one unusable figure cannot spoil a range: 3.5, NaN and 12.0 store
  // 3.5 and 12.0. A range that saw nothing but such values still counts as empty.
  void add(double value) {
    if (!std::isfinite(value)) return;
    set = true;
    min = std::min(min, value);
    max = std::max(max, value);
  }
  void store(double& low, double& high) const {
    low = set ? min : 0.0;
    high = set ? max : 0.0;
  }
};

// True as soon as one component passes the test, so callers learn whether a segment holds such a
// part, not how many it holds.
bool statHolds(const mvkNetTeilstrecke& segment, bool (*test)(const mvkNetBauteil*)) {
  for (const mvkNetBauteil* component : segment.components)
    if (test(component)) return true;
  return false;
}

// Resets flag A way by way, so that both branches of a ring are reached. The selection is not put
// back: afterwards a ring has its second way selected and every other path its way 0.
void statClearMarks(mvkNetAnlage& installation) {
  for (mvkNetFliessweg* flowPath : installation.flowPaths)
    for (int w = 0; w < (flowPath->isRing() ? 2 : 1); ++w) {
      flowPath->selectWay(w);
      flowPath->setFlagA(0);
    }
}

// Translates the format before the values go in, so a translation must keep the same placeholders
// in the same order. Each call adds one string that carries its own line break.
template <class... Args>
void statLine(std::vector<std::string>& lines, const char* format, Args... values) {
  lines.push_back(CStringFormat(CtrString::translate(format), values...) + "\n");
}

void statText(std::vector<std::string>& lines, const char* text) {
  lines.push_back(std::string(CtrString::translate(text)) + "\n");
}

void statRule(std::vector<std::string>& lines) {
  lines.push_back(std::string(35, '-') + "\n");
}

}  // namespace

// The result counts only while flag B is set at every level: the installation, its owner if it has
// one, each flow path, each segment and each component. One cleared flag anywhere makes
// checkDesign calculate again instead of returning 99 early. The ways are read directly through
// ways[w], so the selected way of a ring stays as it was.
bool mvkGasAnlage::isResultValid() const {
  if (!getFlagB()) return false;
  if (const auto* owner = static_cast<const mvkNetObject*>(link); owner && !owner->getFlagB()) return false;
  for (const mvkNetFliessweg* flowPath : flowPaths) {
    if (!flowPath->getFlagB()) return false;
    for (int w = 0; w < (flowPath->isRing() ? 2 : 1); ++w)
      for (const mvkNetTeilstrecke* segment : flowPath->ways[w]) {
        if (!segment->getFlagB()) return false;
        for (const mvkNetBauteil* component : segment->components)
          if (!component->getFlagB()) return false;
      }
  }
  return true;
}

// Walks every way of every flow path once. Lengths and heights are taken per way, while pressures,
// sizes, pipe length, volume and counts are taken per segment. Flow paths share segments, so flag
// A marks those already counted. The figures are gathered in a local record and reach statistik
// only at the end.
void mvkGasAnlage::computeStatistics() {
  GasAnlagenStatistik s;
  s.fliesswege = static_cast<int>(flowPaths.size());
  // A ring has two ways: three flow paths with one ring among them give 4.
  for (const mvkNetFliessweg* flowPath : flowPaths) s.wege += flowPath->isRing() ? 2 : 1;
  StatBereich laenge, laengeRegler, hoeheRegler, druck, dn;
  // Marks left by other work on flag A would make the loop below skip segments, so they are
  // cleared first.
  statClearMarks(*this);
  for (mvkNetFliessweg* flowPath : flowPaths)
    for (int w = 0; w < (flowPath->isRing() ? 2 : 1); ++w) {
      // Length, height and selectedWay all refer to the selected way, so the selection has to come
      // before any of them.
      flowPath->selectWay(w);
      laenge.add(flowPath->getLength());
      if (const auto* gas = dynamic_cast<const mvkGasFliessweg*>(flowPath)) {
        laengeRegler.add(gas->getLaengeAbDruckregler());
        hoeheRegler.add(gas->getHoeheAbDruckregler());
      }
      const std::vector<mvkNetTeilstrecke*>& way = flowPath->selectedWay();
      for (auto it = way.rbegin(); it != way.rend(); ++it) {
        mvkNetTeilstrecke* segment = *it;
        // Without this check a supply segment shared by five flow paths would add its length and
        // volume five times.
        if (segment->getFlagA()) continue;
        // The special parts are counted by segment: two meters in one segment add 1 to zaehler.
        if (statHolds(*segment, [](const mvkNetBauteil* c) { return isGasKlasse(c, "mvkGasZaehler"); }))
          ++s.zaehler;
        if (statHolds(*segment, [](const mvkNetBauteil* c) { return isGasKlasse(c, "mvkGasGS"); }))
          ++s.waechter;
        // A regulator with a built-in flow monitor also counts as a monitor. A segment with a
        // separate mvkGasGS and such a regulator therefore adds 2 to waechter and 1 to regler.
        if (statHolds(*segment, [](const mvkNetBauteil* c) {
              return isGasKlasse(c, "mvkGasDruckregler") && c->hasGasstroemungswaechter();
            }))
          ++s.waechter;
        if (statHolds(*segment, [](const mvkNetBauteil* c) { return isGasKlasse(c, "mvkGasDruckregler"); }))
          ++s.regler;
        ++s.teilstrecken;
        s.bauteile += static_cast<int>(segment->getBauteilCount());
        dn.add(segment->getNennweite());
        druck.add(segment->getBetriebsdruck(1));
        const double length = segment->getPipeLength();
        const double d = segment->getInnendurchmesser();
        s.rohrlaenge += length;
        // Cylinder volume as length · d² · π/4 in m³. 10 m of pipe with an inner diameter of 0.02
        // m give about 0.00314, which the text prints as 3.1 litres.
        s.volumen += length * d * d * std::atan(1.0);  // π/4 = atan 1
        if (const auto* gas = dynamic_cast<const mvkGasTeilstrecke*>(segment); gas && gas->hinterRegler)
          s.rohrlaengeRegler += length;
        segment->setFlagA(1);
      }
    }
  // Leaves no marks behind for the next user of flag A.
  statClearMarks(*this);
  laenge.store(s.minLaenge, s.maxLaenge);
  laengeRegler.store(s.minLaengeRegler, s.maxLaengeRegler);
  hoeheRegler.store(s.minHoeheRegler, s.maxHoeheRegler);
  druck.store(s.minDruck, s.maxDruck);
  // The nominal sizes run through the same double range as the other figures and are cut back to
  // int. Without a segment both are 0.
  double low = 0.0, high = 0.0;
  dn.store(low, high);
  s.minDN = static_cast<int>(low);
  s.maxDN = static_cast<int>(high);
  statistik = s;
}

// Formats what computeStatistics left in statistik, so that has to run first. The lines are
// appended to infoLines, which is not emptied here. The monitor lines and the closing proof appear
// only under the TRGI method.
void mvkGasAnlage::writeStatisticsText() {
  const GasAnlagenStatistik& s = statistik;
  const bool trgi = GasAktiveEinstellungen().verfahren == kGasTrgi;
  std::vector<std::string>& lines = infoLines;
  statLine(lines, "Aktuelle Anlage: %s ", getName().c_str());
  lines.push_back("\n");
  statText(lines, "Die Gasanlage enthält insgesamt:");
  statRule(lines);
  statLine(lines, " - %d Verbraucher", s.fliesswege);
  statLine(lines, " - %d Strömungswege", s.wege);
  statLine(lines, " - %d Teilstrecken", s.teilstrecken);
  statLine(lines, " - %d Bauteile", s.bauteile);
  lines.push_back("\n");
  statText(lines, "Summe der Rohrlängen:");
  statRule(lines);
  statLine(lines, " - Gasanlage: %8.1f m (ab HAE)", s.rohrlaenge);
  statLine(lines, " - Gasanlage: %8.1f m (ab DR)", s.rohrlaengeRegler);
  lines.push_back("\n");
  statText(lines, "min./max. Strömungsweglängen :");
  statRule(lines);
  statLine(lines, " - von %.1f bis %.1f m (ab HAE)", s.minLaenge, s.maxLaenge);
  statLine(lines, " - von %.1f bis %.1f m (ab Druckregler)", s.minLaengeRegler, s.maxLaengeRegler);
  lines.push_back("\n");
  statText(lines, "min./max. Strömungsweghöhen ");
  statRule(lines);
  statLine(lines, " - von %.1f bis %.1f m (ab Druckregler)", s.minHoeheRegler, s.maxHoeheRegler);
  lines.push_back("\n");
  statText(lines, "min. und max. Dimensionen (ab HAE):");
  statRule(lines);
  statLine(lines, " - von DN %d bis DN %d", s.minDN, s.maxDN);
  lines.push_back("\n");
  statText(lines, "Anzahl spezieller Bauteile (ab HAE)");
  statRule(lines);
  statLine(lines, " - Anzahl Gaszähler: %d ", s.zaehler);
  if (trgi) statLine(lines, " - Anzahl Gasströmungswächter: %d", s.waechter);
  statLine(lines, " - Anzahl Druckregler: %d", s.regler);
  lines.push_back("\n");
  statText(lines, "Anlagenvolumen (Rohrleitungen)");
  statRule(lines);
  statLine(lines, " - Volumen: %.1f Liter ", s.volumen * 1000.0);
  // The block is left out when no worst flow path is set or when it is not a gas flow path.
  if (auto* worst = dynamic_cast<mvkGasFliessweg*>(worstFlowPath)) {
    // Length and height below depend on the selected way, so the worst branch is selected first;
    // it stays selected afterwards.
    worst->selectWay(worstWay);
    lines.push_back("\n");
    statText(lines, "Ungünstigster Strömungsweg:");
    statRule(lines);
    if (worst->isRing())
      statLine(lines, " - Strömungswegnummer %d (Zweig %d)", worst->getNumber(), worstWay);
    else
      statLine(lines, " - Strömungswegnummer %d", worst->getNumber());
    statLine(lines, " - Strömungsweglänge %8.2f m (ab Druckregler)", worst->getLaengeAbDruckregler());
    statLine(lines, " - Strömungsweghöhe %8.2f m (ab Druckregler)", worst->getHoeheAbDruckregler());
  }
  lines.push_back("\n");
  statText(lines, "Anlagendrücke");
  statRule(lines);
  statLine(lines, " - max. Druck: %.2f mbar ", s.maxDruck);
  statLine(lines, " - min. Druck: %.2f mbar ", s.minDruck);
  // The proof needs both the TRGI method and at least one record; otherwise the text ends with the
  // pressures.
  if (gsAbgleiche.empty() || !trgi) return;
  lines.push_back("\n");
  lines.push_back("\n");
  statText(lines, "GS-Abgleich");
  statRule(lines);
  lines.push_back("\n");
  bool allOk = true;
  for (const CGsAbgleich& record : gsAbgleiche) {
    // A record for one branch of a ring gets the branch number added, counted from 1: flow path 7
    // with weg 1 reads "7.2". A negative weg means there is no branch, and the same path reads
    // "7".
    const std::string number = record.weg >= 0
                                   ? CStringFormat("%d.%d", record.fliesswegNummer, record.weg + 1)
                                   : CStringFormat("%d", record.fliesswegNummer);
    const double rest = record.getRestdruck();
    double nominal = 0.0, factor = 0.0;
    std::string heading;
    // The monitor is either a component of its own or built into a regulator. The two keep nominal
    // flow and closing factor in different members, so they are brought to the same two numbers
    // here.
    if (const auto* monitor = dynamic_cast<const mvkGasGS*>(record.gs)) {
      nominal = monitor->getZaehlergroesse();
      factor = monitor->getSchliessfaktor();
      heading = CStringFormat(CtrString::translate(" Strömungsweg Nr.%s/ Gasströmungswächter Nr.%d"),
                              number.c_str(), monitor->getNumber());
    } else if (const auto* regler = dynamic_cast<const mvkGasDruckregler*>(record.regler)) {
      nominal = regler->monitorNominalFlow;
      factor = regler->closingFactor;
      heading =
          CStringFormat(CtrString::translate(" Strömungsweg Nr.%s/ Druckregler-Gasströmungswächter Nr.%d"),
                        number.c_str(), regler->getNumber());
    }
    lines.push_back(heading + "\n");
    statText(lines, " Vgas * Schließfaktor = Schließvolumenstrom");
    // A nominal flow of 4 with a closing factor of 1.45 reads "4.00 * 1.45 = 5.80 m³/h".
    lines.push_back(CStringFormat(" %.2f * %.2f = %.2f m³/h", nominal, factor, nominal * factor) + "\n");
    // The deduction appears in the formula only when there is one, so the heading line and the
    // number line always show the same terms.
    if (record.abzugsdruck != 0.0) {
      statText(lines, " Reglerdruck - Abzugsdruck - Druckverlust = Restdruck");
      lines.push_back(CStringFormat(" %.0f - %.0f - %.0f = %.0f Pa", record.reglerdruck, record.abzugsdruck,
                                    record.druckverlust, rest) +
                      "\n");
    } else {
      statText(lines, " Reglerdruck - Druckverlust = Restdruck");
      lines.push_back(CStringFormat(" %.0f - %.0f = %.0f Pa", record.reglerdruck, record.druckverlust, rest) +
                      "\n");
    }
    // A rest of exactly 0 Pa still passes. The test uses the unrounded value, so -0.4 Pa fails
    // although it prints without decimals.
    const bool ok = rest >= 0.0;
    // A single failed record turns the closing sentence negative for the whole installation.
    allOk = allOk && ok;
    statLine(lines, " Wirksamkeit: %s", ok ? "OK" : "FEHLER");
    lines.push_back("\n");
  }
  statText(lines,
           allOk ? "Nachweis der Wirksamkeit ist erbracht." : "Nachweis der Wirksamkeit ist nicht erbracht.");
}

}  // namespace fuelnet
