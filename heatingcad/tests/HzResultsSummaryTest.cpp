/*
 * Compares the results summary of a heating network with fixed text. The golden test fills a
 * two-radiator network with chosen values and checks the whole text, including the balancing
 * tables; the second test checks which lines follow the head in plain pipe networks. In both,
 * component kinds are scanned and the summary figures set before buildResultsSummary creates the
 * lines, which are then read through getResultLines. No hydraulic calculation runs, so each
 * printed number can be traced to an assignment here.
 */
#include "HzCalcNetworks.h"
#include "HzDifferenzdruckregler.h"
#include "HzStammdaten.h"
#include "HzStrangventil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace heating;

using HzResultsSummary = HzCalcTest;

const std::string kDashes = std::string(84, '-') + "\r\n";

// Needs a preceding buildResultsSummary. The lines carry their own line ends, so nothing is put
// between them.
std::string summaryJoined(mvkNetAnlage& system) {
  std::string all;
  for (const std::string& line : *system.getResultLines()) all += line;
  return all;
}

// Two radiators behind a balancing valve and a differential-pressure controller in the supply, so the
// valve and the controller lie on both flow paths.
struct HzSummaryNet : HzTwoRadiators {
  explicit HzSummaryNet(HzCalcNet& net) : HzTwoRadiators(net) {
    valve.initValues();
    controller.initValues();
    controllerRecord.description = "Differenzdruckregler DN 20";
    controller.stammdaten = &controllerRecord;
    // Inserted at index 2, so the supply must already hold two components. Counted from 0 along
    // the supply, valve and controller get 2 and 3 and print as 3 and 4.
    supply->bauteile.insert(supply->bauteile.begin() + 2, {&valve, &controller});
    valve.segment = controller.segment = supply;
    system.setSourceName("Anlage 1");
  }
  // To be called once before the summary is built. Paths are built first, then sorted and
  // numbered; components are numbered across all segments, and n ends as their count, 13 in the
  // golden text. A loss of 12345.6 prints as 12346 and a volume of 0.0123 as 12.3 litres.
  void finish() {
    EXPECT_TRUE(system.buildFliesswege());
    int32_t counter = 0;
    system.sortAndNumberFliesswege(counter);
    system.scanComponentKinds();
    int32_t n = 0;
    for (mvkNetTeilstrecke* segment : system.teilstrecken)
      for (mvkNetBauteil* component : segment->bauteile) component->number = n++;
    HzAnlageSummary& s = system.summary;
    s.criticalPath = 2;
    s.pathCount = 2;
    s.segmentCount = 4;
    s.componentCount = n;
    s.criticalLoss = 12345.6f;
    s.totalLength = 42.5f;
    s.volume = 0.0123;
  }
  // Declared before the controller that points to it, so it is destroyed after it.
  HzStammdatensatz controllerRecord;
  Strangventil valve{"Strangventil", "", "", "v1", hzPipeList({}, "INSERT", "v1")};
  Differenzdruckregler controller{"Regler", "", "", "c1", hzPipeList({}, "INSERT", "c1")};
};

void summaryConsumerValues(HzCalcRadiator& r, double flow, double authority, float kvRequired,
                           float kvTotal) {
  // In kg/h here, printed without conversion.
  r.massFlow = flow;
  r.ratio = authority;
  r.dpTarget = 10000;
  // The actual pressure drop in the table is the sum of valve and return fitting: 6000 + 1500 =
  // 7500 Pa.
  r.dpValveAtSetting = 6000;
  r.dpReturnFittingAtSetting = 1500;
  r.kvRequired = kvRequired;
  r.kvValve = 0.35f;
  r.kvReturnFitting = 1.2f;
  r.kvTotal = kvTotal;
}

TEST_F(HzResultsSummary, GoldenText) {
  world->network.config.balancing = 0;
  HzSummaryNet n(*net);
  n.finish();
  // The authority on the bound is not marked, one above it is; a kv above the required one that no
  // valve can close further is.
  summaryConsumerValues(n.one, 36.0, 0.7, 0.316f, 0.3f);
  // Both marks appear in this row: 0.75 lies above the bound of 0.7, and a kv of 0.33 exceeds the
  // required 0.316. The first radiator's 0.7 and 0.3 stay unmarked.
  summaryConsumerValues(n.two, 72.5, 0.75, 0.316f, 0.33f);
  n.valve.dpTarget = 3000;
  n.valve.ratio = 0.25;
  n.valve.kvValve = 2.5f;
  n.controller.setpoint = 10000;
  // The offset keeps its sign in the table, shown as -500 Pa beside the setpoint of 10000.
  n.controller.setpointOffset = -500;
  n.controller.controllerDp = 2500;
  n.controller.ratio = 0.4;
  n.controller.kvRequired = 1.6f;
  n.system.buildResultsSummary();
  // Put back once the lines are built; the setting of 0 gave the text its line on thermostatic
  // valves set first.
  world->network.config.balancing = 1;
  const std::string golden =
      std::string() + kDashes + "Ergebnisse für Anlage 1\r\n" + "\r\n" + "\r\n" +
      "Rohrnetz beinhaltet: \r\n" + " -Fließwege:    2\r\n" + " -Teilstrecken: 4\r\n" +
      " -Bauteile:     13\r\n" + "\r\n" + "Maximaler Druckverlust:               12346 Pa\r\n" +
      "- in Fließweg: 2\r\n" + "\r\n" + "Gesamtlänge des Rohrnetzes:           42.50 m\r\n" +
      "Flüssigkeitsinhalt des Rohrnetzes:     12.3 l\r\n" + "\r\n" +
      "Übersicht über die Werte für den hydraulischen Abgleich:\r\n" + "\r\n" + "\r\n" +
      "Thermostatventile und Rücklaufverschraubungen:\r\n" + kDashes +
      "Einstellmodus: Thermostatventil vorrangig einstellen\r\n" +
      " HK:    in Fließweg:     V-Aut. dp-Soll:  dp-Ist:   dp-Thv:   dp-Rlv:  kv-Soll:  kv-Thv:  kv-Rlv:  "
      "kv-Ist:  Ventilstellungen:    ThV:               Rlv:\r\n" +
      "\r\n" +
      "     9    1 (  36.00 kg/h)  0.70  10000 Pa   7500 Pa   6000 Pa   1500 Pa   0.316    0.350    1.200    "
      "0.300  ThV:      RlV:        ohne Ventil        ohne Rlv         \r\n" +
      "    12    2 (  72.50 kg/h)  0.75! 10000 Pa   7500 Pa   6000 Pa   1500 Pa   0.316    0.350    1.200    "
      "0.330! ThV:      RlV:        ohne Ventil        ohne Rlv         \r\n" +
      "\r\n" + "Strangventile:\r\n" + kDashes +
      "Nr.:  TS:   dp-Soll:  V-Aut.: kv-Soll:  kv-Ist:  VE:     Strangventil:\r\n" +
      "     3    1    3000 Pa  0.25       0.000    2.500        ohne Ventil" + std::string(69, ' ') + "\r\n" +
      "\r\n" + "Differenzdruckregler:\r\n" + kDashes +
      "Nr.:  TS:   Sollwert:   p-Abw.:  dp-Regler:  Aut.: kv-Regler: VE:\r\n" +
      "     4    1   10000 Pa  -500 Pa     2500 Pa   0.40      1.600   \r\n" + "\r\n" + "\r\n" +
      "Legende: !  Autorität außerhalb des angegebenen Bereichs oder\r\n" +
      "            geforderter kv-Wert kann nicht eingestellt werden.\r\n" +
      "         *  manuell festgesetzte Dimension\r\n";
  EXPECT_EQ(summaryJoined(n.system), golden);
}

}  // namespace

namespace {

// The two hint lines follow only when both a pump and a kHzStrangeingang source are missing;
// either one alone suppresses them.
TEST_F(HzResultsSummary, PipesSourceAndPumpGiveTheHeadOnly) {
  struct Case {
    uint16_t source;
    bool pump;
    std::vector<std::string> tail;  // the lines behind the head
  } cases[] = {
      {kHzKessel, true, {}},
      {kHzStrangeingang, false, {}},
      {kHzKessel,
       false,
       {"Dieses Netz enthält weder eine Pumpe noch einen Strangeingang.\r\n",
        "Eine Pumpenauslegung kann nur bei eingebauter Pumpe erfolgen.\r\n"}},
  };
  for (const Case& c : cases) {
    HzCalcPart& source = net->part(c.source, 1);
    mvkNetAnlage& system = net->system(source);
    system.setSourceName("A");
    if (c.pump)
      net->segment(system, {&net->pipe(1), &net->pump(1), &net->pipe(1)});
    else
      net->segment(system, {&net->pipe(1), &net->pipe(1)});
    system.scanComponentKinds();
    system.summary.criticalPath = 1;
    system.buildResultsSummary();
    const std::vector<std::string>& lines = *system.getResultLines();
    // The head is 14 lines long and ends with the liquid content. ASSERT stops here on a shorter
    // result, because begin() + 14 below would run past the end.
    ASSERT_EQ(lines.size(), 14 + c.tail.size());
    EXPECT_EQ(lines[10], "- Referenzfließweg für den Abgleich: 1\r\n");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 14, lines.end()), c.tail);
  }
}

}  // namespace
