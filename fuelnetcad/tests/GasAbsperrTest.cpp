/*
 * Checks the size tables of the cock, the gate valve and the thermal shut-off device, and then the
 * devices that use them. The first test reads the tables alone; the others put a device on the
 * fixture's one segment, run checkDesign and compare the chosen row, the losses, the stored
 * records, the labels and the trace. The table loss expected throughout is referenz · 0.64 · (4 /
 * luft)², where 4 is the flow and 0.64 the density factor. Segment, meter and settings are shared
 * within a test, so the order in which they are changed matters.
 */
#include "GasAbsperrTabellen.h"
#include "GasEinstellungen.h"
#include "GasFesterStrom.h"
#include "GasMaterial.h"
#include "GasTestBauteile.h"
#include "GasZeta.h"
#include "LogList.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fuelnet {
namespace {

// Reads rows at both ends of the tables and just beyond them. An index outside a table gives a row
// of -1 in all three fields, while row 0 is a valid row of zeros. The two calls of GasTAETabelle
// with a third argument of true give the same DN 15 row, although their index and form differ.
TEST(GasAbsperrTabellen, RowsAndIndexesOfTheThreeTables) {
  struct Case {
    GasGroessenZeile row;
    double a, b;
    int dn;
  } rows[] = {
      {GasHahnTabelle(0, false), 0, 0, 0},
      {GasHahnTabelle(1, false), 1.0, 0, 6},
      {GasHahnTabelle(7, false), 16, 100, 25},
      {GasHahnTabelle(18, false), 1877, 100, 300},
      {GasHahnTabelle(19, false), -1, -1, -1},
      {GasHahnTabelle(-1, false), -1, -1, -1},
      {GasHahnTabelle(2, true), 0, 0, 0},
      {GasHahnTabelle(10, true), 36, 100, 50},
      {GasHahnTabelle(11, true), -1, -1, -1},
      {GasSchieberTabelle(22), 12875, 100, 500},
      {GasSchieberTabelle(23), -1, -1, -1},
      {GasTAETabelle(10, false, false), 46, 100, 50},
      {GasTAETabelle(11, false, false), 36, 20, 65},
      {GasTAETabelle(16, false, false), -1, -1, -1},
      {GasTAETabelle(4, true, false), 1.8, 100, 12},
      {GasTAETabelle(5, true, true), 2.2, 100, 15},
      {GasTAETabelle(12, false, true), 2.2, 100, 15},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_DOUBLE_EQ(rows[i].row.luft, rows[i].a) << i;
    EXPECT_DOUBLE_EQ(rows[i].row.referenz, rows[i].b) << i;
    EXPECT_EQ(rows[i].row.dn, rows[i].dn) << i;
  }
  // Turns sizes into indexes and back. A size that no row has gives the last index and not the
  // next larger row: 33 gives 18 for the cock, and 7 gives 22 for the gate valve. An index past
  // the end gives size -1.
  struct Index {
    int got, expected;
  } indexes[] = {
      {GasHahnIndex(25, false), 7},     {GasHahnIndex(0, false), 0},    {GasHahnIndex(33, false), 18},
      {GasHahnIndex(10, true), 3},      {GasHahnIndex(65, true), 10},   {GasSchieberIndex(500), 22},
      {GasSchieberIndex(7), 22},        {GasTAEIndex(80, false), 12},   {GasTAEIndex(200, false), 15},
      {GasHahnNennweite(7, false), 25}, {GasTAENennweite(3, true), 10}, {GasSchieberNennweite(23), -1}};
  for (size_t i = 0; i < std::size(indexes); ++i) EXPECT_EQ(indexes[i].got, indexes[i].expected) << i;
  // Row 7 has luft 16 and referenz 100, so a flow of 4 gives 100 · 0.64 · (4 / 16)² = 4.
  EXPECT_DOUBLE_EQ(GasTabellenVerlust(GasHahnTabelle(7, false), 4.0, 0.64), 4.0);
  EXPECT_EQ(GasTabellenVerlust(GasHahnTabelle(0, false), 4.0, 0.64), 0.0);
  // A flow that is not a number gives no loss, which keeps it from spreading into the sums.
  EXPECT_EQ(GasTabellenVerlust(GasHahnTabelle(7, false), std::nan(""), 0.64), 0.0);
}

// Shut-off devices on a segment of a fixed flow (fixed-flow mode 2 still sizes them) under TRGI.
class GasAbsperrTest : public GasFesterStrom {
 protected:
  template <class T>
  T* device(int segmentSize) {
    // The size is set before the part is made. It belongs to the fixture's segment, so the last
    // call decides it for the whole test.
    s_.segment.nennweite = segmentSize;
    return part<T>();
  }
  // A meter of the type at connection 1 of the component.
  mvkGasZaehler* meterAt(mvkNetBauteil& component, int type) {
    meter_.meterType = type;
    // The meter is reused by later calls in the same test, so its two points are added only once;
    // otherwise it would gain two connections with each call.
    if (meter_.getAnschlussAnzahl() == 0) {
      gastest::addPoint(meter_, 100, 0, 0);
      gastest::addPoint(meter_, 200, 0, 0);
    }
    // The link is set on both sides. When a second component is linked, the meter points back to
    // that one, but the first still points to the meter.
    component.getAnschluss(1)->neighbour = &meter_;
    meter_.getAnschluss(0)->neighbour = &component;
    return &meter_;
  }

  // One meter for the whole test: a type or pipe form changed later is seen by the devices already
  // linked to it.
  mvkGasZaehler meter_;
};

// One device on a segment of the given size, with the index, size and second apparatus loss
// expected from it. The angle flag is applied to the cock and the thermal device only.
struct SizedCase {
  const char* cls;
  int segmentSize;
  bool angle;
  int index, dn;
  double apparat2;
};

// A size between two rows goes up to the next one, as 420 gives DN 450, and a size beyond the
// table takes its last row, as 400 gives DN 300 for the cock. Size 0 does not choose row 0 but
// index 3, DN 10.
TEST_F(GasAbsperrTest, AutomaticSizingTakesTheFirstRowReachingTheSegmentsSize) {
  const SizedCase cases[] = {
      {"mvkGasHahn", 25, false, 7, 25, 4.0},  // 100 · 0.64 · (4 / 16)²
      {"mvkGasHahn", 6, false, 1, 6, 0.0},    // A 1.0 at B 0: no loss
      {"mvkGasHahn", 0, false, 3, 10, 100 * 0.64 * (4 / 3.0) * (4 / 3.0)},
      {"mvkGasHahn", 400, false, 18, 300, 100 * 0.64 * (4 / 1877.0) * (4 / 1877.0)},
      {"mvkGasHahn", 15, true, 5, 15, 100 * 0.64 * (4 / 3.5) * (4 / 3.5)},
      {"mvkGasSchieber", 420, false, 21, 450, 100 * 0.64 * (4 / 10346.0) * (4 / 10346.0)},
      {"mvkGasSchieber", 600, false, 22, 500, 100 * 0.64 * (4 / 12875.0) * (4 / 12875.0)},
      {"mvkGasTAE", 80, false, 12, 80, 20 * 0.64 * (4 / 51.0) * (4 / 51.0)},
      {"mvkGasTAE", 400, false, 15, 150, 20 * 0.64 * (4 / 189.0) * (4 / 189.0)},
      {"mvkGasTAE", 400, true, 10, 50, 100 * 0.64 * (4 / 25.5) * (4 / 25.5)},
  };
  for (const SizedCase& c : cases) {
    s_.segment.nennweite = c.segmentSize;
    // The device is made by its class name and belongs to this pointer, so each pass of the loop
    // starts with a new one.
    std::unique_ptr<mvkNetObject> object = createObjectByName(c.cls);
    auto* component = dynamic_cast<mvkNetBauteil*>(object.get());
    ASSERT_NE(component, nullptr) << c.cls;
    if (auto* cock = dynamic_cast<mvkGasHahn*>(component)) cock->angleForm = c.angle;
    if (auto* tae = dynamic_cast<mvkGasTAE*>(component)) tae->angleForm = c.angle;
    gastest::addPoint(*component, 0, 0, 0);
    // The second point gives the device its connection 1, whose calcSize is read below.
    gastest::addPoint(*component, 100, 0, 0);
    // The owner is what ties the device to the segment's size and flow.
    component->setOwner(&s_.segment);
    EXPECT_EQ(component->checkDesign(), 99);
    GasCalcRecord record;
    ASSERT_TRUE(component->getCalcRecord(&record));
    std::string dn;
    component->getAttributeValue("KBZ", dn);
    // The blanks around the number make it match as a whole: 6 is not found in "DN 65 D".
    EXPECT_NE(dn.find(" " + std::to_string(c.dn) + " "), std::string::npos) << c.cls << " " << dn;
    EXPECT_NEAR(record.apparat2, c.apparat2, 1e-9) << c.cls << " DN " << c.segmentSize;
    // An automatically sized device books its table loss under apparat2 alone; both other parts
    // have to stay zero.
    EXPECT_EQ(record.apparat1 + record.einzel, 0.0) << c.cls;
    EXPECT_EQ(component->getAnschluss(1)->calcSize, c.dn) << c.cls;
    // Starts at a value that no case expects, so a device that none of the three casts matches
    // would fail the comparison.
    int index = -2;
    if (auto* cock = dynamic_cast<mvkGasHahn*>(component)) index = cock->sizeIndex;
    if (auto* valve = dynamic_cast<mvkGasSchieber*>(component)) index = valve->sizeIndex;
    if (auto* tae = dynamic_cast<mvkGasTAE*>(component)) index = tae->sizeIndex;
    EXPECT_EQ(index, c.index) << c.cls << " DN " << c.segmentSize;
  }
}

TEST_F(GasAbsperrTest, AFixedIndexTakesTheLossAsApparatusLossOneAndModeOneKeepsTheIndex) {
  auto* cock = device<mvkGasHahn>(25);
  auto* valve = device<mvkGasSchieber>(25);
  auto* tae = device<mvkGasTAE>(25);
  // All three are on a segment of size 25, so DN 15 can come only from the fixed index.
  cock->fixedSizeIndex = valve->fixedSizeIndex = tae->fixedSizeIndex = 5;  // DN 15 in all three
  // Row 5 differs between the tables: luft is 5.0, 11.5 and 3.5, which gives losses of about
  // 40.96, 7.74 and 83.59.
  const double atFive[] = {100 * 0.64 * (4 / 5.0) * (4 / 5.0), 100 * 0.64 * (4 / 11.5) * (4 / 11.5),
                           100 * 0.64 * (4 / 3.5) * (4 / 3.5)};
  mvkGasRechenBauteil<mvkNetBauteil>* parts[] = {cock, valve, tae};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i]->checkDesign(), 99);
    EXPECT_EQ(parts[i]->nennweite, 15) << i;
    EXPECT_NEAR(parts[i]->calc.apparat1, atFive[i], 1e-9) << i;
    EXPECT_EQ(parts[i]->calc.apparat2, 0.0) << i;
  }
  // Fixed-flow mode 1: no sizing, the current index stays.
  net_->fixedFlowMode = 1;
  // The fixed index is cleared so that only the current one is left to decide. Sizing by the
  // segment would move the cock to index 7, DN 25.
  cock->fixedSizeIndex = valve->fixedSizeIndex = tae->fixedSizeIndex = 0;
  cock->sizeIndex = valve->sizeIndex = tae->sizeIndex = 9;  // DN 40
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i]->checkDesign(), 99);
    EXPECT_EQ(parts[i]->nennweite, 40) << i;
    // The loss of an index that is merely kept is booked as apparat2 again, unlike that of a fixed
    // one.
    EXPECT_GT(parts[i]->calc.apparat2, 0.0) << i;
  }
  // Three times 9: none of the devices has moved.
  EXPECT_EQ(cock->sizeIndex + valve->sizeIndex + tae->sizeIndex, 27);
}

TEST_F(GasAbsperrTest, ACockBeforeAMeterBecomesItsMeterCock) {
  struct Case {
    int type;
    int dn;
    double apparat2;
  } cases[] = {{3, 25, 0.0},                                    // G4: the meter's loss holds the cock's
               {7, 50, 100 * 0.64 * (4 / 65.0) * (4 / 65.0)}};  // G25 keeps its table loss
  // The segment has size 32 in both cases, so the sizes 25 and 50 come from the meter. For type 7
  // the row with luft 65 leaves a loss of about 0.24.
  for (const Case& c : cases) {
    auto* cock = device<mvkGasHahn>(32);
    meterAt(*cock, c.type);
    EXPECT_EQ(cock->checkDesign(), 99);
    EXPECT_EQ(cock->meterCock, 1);
    EXPECT_EQ(cock->nennweite, c.dn);
    EXPECT_EQ(cock->sizeIndex, GasHahnIndex(c.dn, false));
    EXPECT_NEAR(cock->calc.apparat2, c.apparat2, 1e-9);
    EXPECT_EQ(cock->calc.apparat1, 0.0);
  }
  // Without "#GKH" the thermal shut-off device does not look for a meter; with it a meter of no type
  // still makes it the meter device.
  auto* tae = device<mvkGasTAE>(32);
  // The device is linked to a meter but its gkh is still unset, so it keeps the segment's size of
  // 32.
  meterAt(*tae, 0);
  tae->checkDesign();
  EXPECT_EQ(tae->meterDevice, 0);
  EXPECT_EQ(tae->nennweite, 32);
  tae->gkh = 1;
  meter_.meterType = 5;  // G10, DN 40
  // The same device is calculated a second time, which shows that the flag and the new meter type
  // take effect without making it anew. DN 40 is the meter's size, not the segment's.
  tae->checkDesign();
  EXPECT_EQ(tae->meterDevice, 1);
  EXPECT_EQ(tae->variantFlag, 0);
  EXPECT_EQ(tae->nennweite, 40);
}

TEST_F(GasAbsperrTest, UnderOevgwTheCoefficientReplacesTheTableLoss) {
  // The method is read during checkDesign, so it is set before any device is calculated.
  net_->getEinstellungen().verfahren = kGasOevgw;
  auto* valve = device<mvkGasSchieber>(25);
  EXPECT_EQ(valve->checkDesign(), 99);
  // The single loss is the coefficient times the dynamic pressure, here 0.5 · 10 = 5.
  EXPECT_DOUBLE_EQ(valve->calc.zeta, 0.5);
  EXPECT_DOUBLE_EQ(valve->calc.einzel, 5.0);  // the segment's dynamic pressure: same size
  EXPECT_EQ(valve->calc.apparat1 + valve->calc.apparat2, 0.0);

  auto* cock = device<mvkGasHahn>(25);
  EXPECT_EQ(cock->checkDesign(), 99);
  double d = 0.0, re = 0.0;
  // The flow is converted from an hour to a second. The expected values come from the coefficient
  // function itself, so this part checks that the cock takes over its coefficient, diameter and
  // Reynolds number, not that the figures are right.
  const double zeta = GasZetaHahn(25, 4.0 / 3600.0, 2100.0, false, d, re);
  // With a coefficient of zero the comparisons below would prove little, so the test stops here in
  // that case.
  ASSERT_GT(zeta, 1e-10);
  EXPECT_DOUBLE_EQ(cock->calc.zeta, zeta);
  EXPECT_DOUBLE_EQ(cock->calc.innendurchmesser, d);
  EXPECT_DOUBLE_EQ(cock->calc.reynolds, re);
  EXPECT_EQ(cock->calc.apparat1 + cock->calc.apparat2, 0.0);
  EXPECT_GT(cock->calc.einzel, 0.0);
}

TEST_F(GasAbsperrTest, APresetCoefficientOutsideOevgw) {
  auto* cock = device<mvkGasHahn>(25);
  auto* tae = device<mvkGasTAE>(25);
  // With the segment's dynamic pressure of 10 a coefficient of 2.0 gives a single loss of 20. The
  // 4.0 expected beside it for the cock is the loss of its DN 25 row.
  cock->presetZeta = tae->presetZeta = 2.0;
  cock->checkDesign();
  tae->checkDesign();
  // The cock keeps its table loss beside the coefficient; the device takes only the coefficient.
  EXPECT_DOUBLE_EQ(cock->calc.einzel, 20.0);
  EXPECT_DOUBLE_EQ(cock->calc.apparat2, 4.0);
  EXPECT_DOUBLE_EQ(tae->calc.einzel, 20.0);
  EXPECT_EQ(tae->calc.apparat1 + tae->calc.apparat2, 0.0);
}

TEST_F(GasAbsperrTest, AFixedIndexIsStoredAsItsSize) {
  // One line serves as the carrier for all three devices in turn, so each device is read back
  // before the next one is written over it.
  const std::string handle = objectIdToHandle(line("GAS", {0, 0, 0}, {1000, 0, 0}));
  mvkGasHahn cock;
  cock.setHandle(handle);
  cock.fixedSizeIndex = 4;  // angle form: DN 12
  cock.angleForm = 1;
  cock.presetZeta = 1.5;
  cock.variant = 2;
  cock.catalogue = "KAT";
  ASSERT_EQ(cock.writeToEntity(&db, {}), cad::eOk);
  // Reading goes into a new object, so a value can only come from the entity and not be left over
  // from the one that was written.
  mvkGasHahn back;
  back.setHandle(handle);
  back.readFromEntity(&db, {2, 8, 9});
  EXPECT_EQ(back.fixedSizeIndex, 4);
  EXPECT_EQ(back.angleForm, 1);
  EXPECT_DOUBLE_EQ(back.presetZeta, 1.5);
  EXPECT_EQ(back.variant, 2);
  EXPECT_EQ(back.catalogue, "KAT");

  mvkGasSchieber valve;
  valve.setHandle(handle);
  valve.fixedSizeIndex = 22;
  ASSERT_EQ(valve.writeToEntity(&db, {}), cad::eOk);
  mvkGasSchieber valveBack;
  valveBack.setHandle(handle);
  valveBack.readFromEntity(&db, {2});
  EXPECT_EQ(valveBack.fixedSizeIndex, 22);

  mvkGasTAE tae;
  tae.setHandle(handle);
  tae.fixedSizeIndex = 12;
  tae.gkh = 1;
  ASSERT_EQ(tae.writeToEntity(&db, {}), cad::eOk);
  mvkGasTAE taeBack;
  taeBack.setHandle(handle);
  taeBack.readFromEntity(&db, {2});
  EXPECT_EQ(taeBack.fixedSizeIndex, 12);
  EXPECT_EQ(taeBack.gkh, 1);
}

// Checks the short labels and the multi-line descriptions, first for plain devices and then for
// the same ones placed before a meter.
TEST_F(GasAbsperrTest, LabelsAndDescriptionLines) {
  auto* cock = device<mvkGasHahn>(25);
  auto* valve = device<mvkGasSchieber>(25);
  auto* tae = device<mvkGasTAE>(25);
  for (mvkNetBauteil* part : std::initializer_list<mvkNetBauteil*>{cock, valve, tae}) {
    mvkTecData tec;
    // This text is the designation that forms the first line of the description until a meter
    // cock's own wording replaces it.
    tec.texts[4] = "Absperrung";
    part->setTecData(tec);
    part->checkDesign();
  }
  // Set after the calculation: the label reads the form at the time of the call, which gives "E"
  // for this device and "D" for the other two.
  tae->angleForm = 1;
  std::string text;
  struct Tag {
    mvkNetBauteil* part;
    const char* tag;
    const char* text;
  } tags[] = {{cock, "KBZ", "DN 25 D"}, {valve, "KBZ", "DN 25 D"}, {tae, "KBZ", "TAE DN 25 E"},
              {cock, "DPA", "4"},       {cock, "DPG", "4"},        {cock, "NUM", "Nr. 0"}};
  for (const Tag& t : tags) {
    EXPECT_TRUE(t.part->getAttributeValue(t.tag, text)) << t.tag;
    EXPECT_EQ(text, t.text);
  }
  // "DN" is not a tag the cock knows; the size is available through "KBZ".
  EXPECT_FALSE(cock->getAttributeValue("DN", text));

  const std::string types = "\n" + GasAnschlussTypenText(cock);
  // Makes sure that the connection types really add something, as otherwise the shared ending of
  // the descriptions would go unchecked.
  ASSERT_NE(types, "\n");
  EXPECT_EQ(cock->getBeschreibung(), "Absperrung\nDN 25\nDurchgangsform\nBetriebsdruck 21.00 mbar" + types);
  // The gate valve has no line for its form, unlike the cock.
  EXPECT_EQ(valve->getBeschreibung(), "Absperrung\nDN 25\nBetriebsdruck 21.00 mbar" + types);
  meterAt(*cock, 3);
  meter_.onePipe = 0;
  // The meter is recognised during checkDesign, so it has to run again after linking for the
  // wording to change.
  cock->checkDesign();
  EXPECT_EQ(cock->getBeschreibung(),
            "Gaszählerhahn für Zweirohrzähler\nG 4.0 m³/h, DN 25\nDurchgangsform\nBetriebsdruck 21.00 mbar" +
                types);
  tae->gkh = 1;
  // The meter now points back to this device; the cock keeps its own link to the same meter.
  meterAt(*tae, 3);
  meter_.onePipe = 1;
  tae->checkDesign();
  EXPECT_EQ(tae->getBeschreibung(),
            "Gaszählerhahn für Einrohrzähler\nG 4.0 m³/h, DN 25\nmit TAE\nEckform\nBetriebsdruck 21.00 mbar" +
                types);
  // A meter cock whose meter is gone keeps its designation and gets no size line.
  cock->getAnschluss(1)->neighbour = nullptr;
  // No calculation runs after the link is cut, so the description itself has to notice that the
  // meter is missing.
  EXPECT_EQ(cock->getBeschreibung(), "Absperrung\nDurchgangsform\nBetriebsdruck 21.00 mbar" + types);
}

TEST_F(GasAbsperrTest, TheTraceNamesEachDevicesValues) {
  const std::string path = folder_ / "gs.log";
  CLogList& logs = getLogList();
  // The log has to be enabled and open before the devices are calculated, since they write their
  // trace during checkDesign.
  logs.enabled = true;
  logs.Open("GS", path);
  // The order of these three calls is the order of the blocks in the expected text.
  device<mvkGasHahn>(25)->checkDesign();
  device<mvkGasSchieber>(25)->checkDesign();
  device<mvkGasTAE>(25)->checkDesign();
  // Closed before it is read, so that the whole text is in the file.
  logs.Close("GS");
  // The list is reached through a global function, so it is switched off again for whatever runs
  // next.
  logs.enabled = false;
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // The log is written in the Windows code page.
  EXPECT_EQ(text.str(),
            "\r\n\r\nBauteil Nr. 0 mvkGasHahn - Totaldruckverluste in Pa\r\ndpGes: 4\r\nV.: "
            "4.00m\xB3"
            "/h\r\ndpEinz: 0.00Pa"
            "\r\n\r\nBauteil Nr. 0 mvkGasSchieber - Totaldruckverluste in Pa\r\ndpGes: 1\r\nV.: 4.00m\xB3"
            "/h"
            "\r\n\r\nBauteil Nr. 0 mvkGasTAE - Totaldruckverluste in Pa\r\ndpGes: 8\r\ndpEinz: 0.00Pa");
}

}  // namespace
}  // namespace fuelnet
