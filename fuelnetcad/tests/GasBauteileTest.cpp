/*
 * Checks the behaviour of the gas component classes from creation by name to their labels and
 * stored records. Calculation tests put a component on a segment with preset values, call
 * checkDesign and read back connections, pressures and texts; the result is 99 on a segment and -1
 * without one. Record tests write a component to a drawing entity and read it into a fresh object
 * through the same handle. Height and link tests need an opened drawing and its container, because
 * outlets find their partner inlets by handle.
 */
#include "GasMaterial.h"
#include "GasTestDrawing.h"
#include "GasTypFall.h"
#include "mvkGasAusgang.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"

#include "LogList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fuelnet {
namespace {

// A segment with the values the components read of it.
class GasValueSegment : public mvkNetTeilstrecke {
 public:
  int getNennweite() const override { return dn; }
  double getInnendurchmesser() const override { return inner; }
  double getAussendurchmesser() const override { return outer; }
  // The stored pressure is in Pa. Unit 1 gives mbar, so 2100 becomes 21, and every other unit
  // number returns the value unchanged.
  double getBetriebsdruck(int unit) const override { return unit == 1 ? pressure * 0.01 : pressure; }
  double getDruckgefaelle() const override { return gradient; }
  // The nominal size is in millimetres, the two diameters below are in metres. Tests change these
  // fields directly before calling checkDesign.
  int dn = 25;
  double inner = 0.0272;
  double outer = 0.0337;
  double pressure = 2100.0;
  // Zero stands for a segment without a pressure gradient, from which no equivalent length can be
  // derived.
  double gradient = 0.0;
};

// Places the connections 100 drawing units apart along x. The distance matters for pipes: two
// connections give the 0.10 m that the log test expects.
template <class T>
std::unique_ptr<T> withConnections(int count) {
  auto component = std::make_unique<T>();
  for (int i = 0; i < count; ++i) {
    auto connection = std::make_unique<mvkNetAnschluss>();
    connection->point = {i * 100.0, 0, 0};
    component->addAnschluss(std::move(connection));
  }
  return component;
}

// The text at index 4 becomes the first line of the component's description, which the description
// test relies on. The keywords keep the order in which they are given.
mvkTecData tecWith(const std::vector<std::pair<std::string, std::string>>& keywords) {
  mvkTecData tec;
  tec.texts[4] = "Bauteil";
  for (const auto& [name, value] : keywords) tec.extras.push_back({name, value});
  return tec;
}

// record tells whether getCalcRecord fills a record for the class; key is the expected result of
// getClassKey.
struct ClassCase {
  const char* name;
  bool record;
  const char* key;
};

// Several tests loop over this table, so a new component class is covered by them only once it has
// a row here. Inlet and outlet share the key of mvkGasHAE, and together with it and the regulator
// they are the classes that supply no record.
const ClassCase kClasses[] = {
    {"mvkGasAbzweig", true, ""},
    {"mvkGasApparat", true, "mvkGasApparat"},
    {"mvkGasAusgang", false, "mvkGasHAE"},
    {"mvkGasDoppelabzweig", true, ""},
    {"mvkGasDruckregler", false, "mvkGasDruckregler"},
    {"mvkGasEingang", false, "mvkGasHAE"},
    {"mvkGasGS", true, "mvkGasGS"},
    {"mvkGasHAE", false, "mvkGasHAE"},
    {"mvkGasHahn", true, "mvkGasHahn"},
    {"mvkGasRichtungsaenderung", true, ""},
    {"mvkGasRohr", true, ""},
    {"mvkGasSchieber", true, "mvkGasSchieber"},
    {"mvkGasTAE", true, "mvkGasTAE"},
    {"mvkGasUebergang", true, ""},
    {"mvkGasVerbraucher", true, "mvkGasVerbraucher"},
    {"mvkGasZaehler", true, "mvkGasZaehler"},
};

class GasBauteile : public GasTestDrawing {};

// Also checks that a null record is refused by every class in the table and that an unknown name
// creates nothing.
TEST_F(GasBauteile, EveryClassIsCreatedByItsNameWithItsRecordAndLabelKey) {
  for (const ClassCase& c : kClasses) {
    std::unique_ptr<mvkNetObject> object = createObjectByName(c.name);
    ASSERT_NE(object, nullptr) << c.name;
    EXPECT_STREQ(object->GetRuntimeClass().className, c.name);
    auto* component = dynamic_cast<mvkNetBauteil*>(object.get());
    ASSERT_NE(component, nullptr) << c.name;
    EXPECT_NE(dynamic_cast<mvkNetBauteilGasExt*>(component), nullptr) << c.name;
    GasCalcRecord record;
    // A marker value: a class that supplies a record overwrites it with its own 0, the others must
    // leave the 7 untouched.
    record.zeta = 7.0;
    EXPECT_EQ(component->getCalcRecord(&record), c.record) << c.name;
    EXPECT_EQ(record.zeta, c.record ? 0.0 : 7.0) << c.name;
    EXPECT_FALSE(component->getCalcRecord(nullptr)) << c.name;
    EXPECT_EQ(component->getClassKey(), c.key) << c.name;
  }
  EXPECT_EQ(createObjectByName("mvkGasUnbekannt"), nullptr);
}

// The type checks answered per dynamic type give what dynamic_cast gives, also for the second object
// of a type (taken from what the first left) and for a base that does not start the object.
TEST_F(GasBauteile, TypeChecksPerDynamicTypeGiveWhatTheCastGives) {
  for (const ClassCase& c : kClasses) {
    std::unique_ptr<mvkNetObject> first = createObjectByName(c.name);
    std::unique_ptr<mvkNetObject> second = createObjectByName(c.name);
    // Both objects exist at the same time and have different addresses. A check that remembered
    // the pointer found for the first one would therefore fail on the second.
    for (mvkNetObject* object : {first.get(), second.get()}) {
      auto* component = dynamic_cast<mvkNetBauteil*>(object);
      ASSERT_NE(component, nullptr) << c.name;
      const mvkNetBauteil* constant = component;
      EXPECT_EQ(gasTypFall<mvkNetBauteilGasExt>(component), dynamic_cast<mvkNetBauteilGasExt*>(component))
          << c.name;
      EXPECT_EQ(gasTypFall<const mvkNetAbzweig>(constant), dynamic_cast<const mvkNetAbzweig*>(constant))
          << c.name;
      EXPECT_EQ(gasTypFall<const mvkNetUebergang>(constant), dynamic_cast<const mvkNetUebergang*>(constant))
          << c.name;
      EXPECT_EQ(gasTypFall<const mvkGasZaehler>(constant), dynamic_cast<const mvkGasZaehler*>(constant))
          << c.name;
      EXPECT_EQ(gasTypFall<mvkNetRohr>(component), dynamic_cast<mvkNetRohr*>(component)) << c.name;
      EXPECT_EQ(gasTypFall<const mvkNetAusgang>(constant), dynamic_cast<const mvkNetAusgang*>(constant))
          << c.name;
      // No component is a segment, so this covers a negative answer for every class, starting from
      // the root type.
      EXPECT_EQ(gasTypFall<mvkNetTeilstrecke>(object), nullptr) << c.name;
    }
  }
  // The cast gives the null pointer a static type, which the template needs to deduce its
  // argument.
  EXPECT_EQ(gasTypFall<mvkNetRohr>(static_cast<mvkNetBauteil*>(nullptr)), nullptr);
}

// Without an owner checkDesign returns -1, but the classes with a record must still hand out
// zeros. The 3.0 set beforehand shows whether the record was written.
TEST_F(GasBauteile, OnNoSegmentTheCalculationAnswersMinusOneWithAZeroRecord) {
  for (const ClassCase& c : kClasses) {
    std::unique_ptr<mvkNetObject> object = createObjectByName(c.name);
    auto* component = dynamic_cast<mvkNetBauteil*>(object.get());
    EXPECT_EQ(component->checkDesign(), -1) << c.name;
    GasCalcRecord record;
    record.einzel = 3.0;
    component->getCalcRecord(&record);
    EXPECT_EQ(record.einzel, c.record ? 0.0 : 3.0) << c.name;
  }
}

TEST_F(GasBauteile, KeywordsOfTheMasterDataSetTheFieldsAfterTheReset) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keywords;
    // Reads the field under test as a double, so that numbers, flags and values behind unit
    // conversions fit in one table.
    std::function<double(mvkNetObject&)> field;
    double expected;
  };
  // The regulator's set pressure starts at 2300 Pa when no keyword is given. The index passed to
  // the getters is the unit: 2500 Pa read with unit 1 is 25 mbar, and 5000 Pa read with unit 2 is
  // 0.05 bar.
  const Case cases[] = {
      {"mvkGasDruckregler",
       {},
       [](mvkNetObject& o) { return static_cast<mvkNetBauteil&>(o).getReglerdruck(0); },
       2300.0},
      {"mvkGasDruckregler",
       {{"#PBA", "2500"}},
       [](mvkNetObject& o) { return static_cast<mvkNetBauteil&>(o).getReglerdruck(1); },
       25.0},
      {"mvkGasDruckregler",
       {{"#PBA", "5000"}},
       [](mvkNetObject& o) { return static_cast<mvkNetBauteil&>(o).getReglerdruck(2); },
       0.05},
      {"mvkGasDruckregler",
       {{"#GSW", "1"}},
       [](mvkNetObject& o) { return double(static_cast<mvkNetBauteil&>(o).hasGasstroemungswaechter()); },
       1.0},
      {"mvkGasDruckregler",
       {{"#DPM", "800.5"}},
       [](mvkNetObject& o) { return dynamic_cast<mvkGasDruckregler&>(o).dpm; },
       800.5},
      {"mvkGasAbzweig",
       {{"#TGV", "1.25"}},
       [](mvkNetObject& o) { return dynamic_cast<mvkGasAbzweig&>(o).tgv; },
       1.25},
      {"mvkGasAbzweig",
       {{"#VTB", "2"}},
       [](mvkNetObject& o) { return double(dynamic_cast<mvkGasAbzweig&>(o).manifold); },
       2.0},
      {"mvkGasDoppelabzweig",
       {{"#TAV", "0.9"}},
       [](mvkNetObject& o) { return dynamic_cast<mvkGasDoppelabzweig&>(o).tav; },
       0.9},
      {"mvkGasApparat",
       {{"#ZTA", "3.5"}},
       [](mvkNetObject& o) { return dynamic_cast<mvkGasApparat&>(o).zeta; },
       3.5},
      {"mvkGasGS",
       {{"#GKH", "1"}},
       [](mvkNetObject& o) { return double(dynamic_cast<mvkGasGS&>(o).meterCockKind); },
       1.0},
      {"mvkGasEingang",
       {{"#PBE", "2200"}},
       [](mvkNetObject& o) { return static_cast<mvkNetBauteil&>(o).getAnschlussdruck(1); },
       22.0},
      {"mvkGasHAE",
       {{"#PBE", "2300"}},
       [](mvkNetObject& o) { return static_cast<mvkNetBauteil&>(o).getAnschlussdruck(0); },
       2300.0},
      {"mvkGasVerbraucher",
       {{"#QNB", "20"}},
       [](mvkNetObject& o) { return static_cast<mvkNetBauteil&>(o).getNennbelastung(); },
       20.0},
      // A keyword of another class is passed over.
      {"mvkGasApparat",
       {{"#PBA", "9"}},
       [](mvkNetObject& o) { return dynamic_cast<mvkGasApparat&>(o).zeta; },
       0.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<mvkNetObject> object = createObjectByName(c.name);
    auto* component = dynamic_cast<mvkNetBauteil*>(object.get());
    EXPECT_TRUE(component->setTecData(tecWith(c.keywords)));
    EXPECT_DOUBLE_EQ(c.field(*object), c.expected) << c.name;
  }
}

// Either target may be null, in which case only the other list is filled. The articles are copied:
// the apparatus still has both of its own afterwards. A plain component has none to give and
// returns false.
TEST_F(GasBauteile, TheBillOfMaterialsHandsOutBothArticleLists) {
  mvkGasApparat apparatus;
  apparatus.getOwnArticles().AddPosition(2, "Stck", "H", "HK", "A-1", "Apparat", "", 25, "", 0);
  apparatus.getOwnArticles().AddPosition(1, "Stck", "H", "HK", "A-2", "Dichtung", "", 25, "", 0);
  apparatus.getConnectionArticles().AddPosition(1, "Stck", "H", "HK", "F-1", "Flansch", "", 25, "", 0);
  StLList own, connections;
  EXPECT_TRUE(apparatus.getBillOfMaterials(&own, nullptr, 1.0));
  ASSERT_EQ(own.GetSize(), 2u);
  EXPECT_EQ(own.GetAt(1)->articleNumber, "A-2");
  EXPECT_TRUE(apparatus.getBillOfMaterials(nullptr, &connections, 1.0));
  ASSERT_EQ(connections.GetSize(), 1u);
  EXPECT_EQ(connections.GetAt(0)->text, "Flansch");
  EXPECT_EQ(apparatus.getOwnArticles().GetSize(), 2u);
  mvkNetBauteil plain;
  EXPECT_FALSE(plain.getBillOfMaterials(&own, &connections, 1.0));
}

TEST_F(GasBauteile, TheSetTecDataResetsWhatTheLastDataSet) {
  mvkGasHAE entry;
  entry.setTecData(tecWith({{"#PBE", "2300"}}));
  // Set directly and not by a keyword, to show that new data also resets fields which the previous
  // data never mentioned.
  entry.nennweiteVorgabe = 40;
  entry.setTecData(tecWith({}));
  EXPECT_EQ(entry.getAnschlussdruck(0), 0.0);
  EXPECT_EQ(entry.nennweiteVorgabe, 0);
  EXPECT_EQ(entry.variant, -1);
}

// Pascal is the common base: 25 mbar are stored as 2500 Pa and 0.05 bar as 5000 Pa. Unknown unit
// numbers count as Pa both when setting (3) and when reading (7). Negative values are not clamped,
// so -4 mbar reads back as -400 Pa.
TEST_F(GasBauteile, TheEntryConvertsItsSupplyPressureByUnit) {
  struct Case {
    double value;
    int unit;
    double pascal;
    double mbar;
    double bar;
  };
  const Case cases[] = {
      {25.0, 1, 2500.0, 25.0, 0.025},   {0.05, 2, 5000.0, 50.0, 0.05},   {1800.0, 0, 1800.0, 18.0, 0.018},
      {1800.0, 3, 1800.0, 18.0, 0.018}, {-4.0, 1, -400.0, -4.0, -0.004},
  };
  for (const Case& c : cases) {
    mvkGasHAE entry;
    entry.setAnschlussdruck(c.value, c.unit);
    EXPECT_DOUBLE_EQ(entry.getAnschlussdruck(0), c.pascal) << c.value << " " << c.unit;
    EXPECT_DOUBLE_EQ(entry.getAnschlussdruck(1), c.mbar) << c.value << " " << c.unit;
    EXPECT_DOUBLE_EQ(entry.getAnschlussdruck(2), c.bar) << c.value << " " << c.unit;
    EXPECT_DOUBLE_EQ(entry.getAnschlussdruck(7), c.pascal) << c.value << " " << c.unit;
  }
}

// A setting above zero wins over the segment's size, even one as small as 1; zero and negative
// settings fall back to the segment, so -3 with a segment of 40 gives 40.
TEST_F(GasBauteile, TheEntrySizesItsConnectionsAndTakesTheSegmentsPressure) {
  struct Case {
    int setting;
    int segmentSize;
    int expected;
  };
  const Case cases[] = {{0, 25, 25}, {-3, 40, 40}, {32, 25, 32}, {32, 80, 32}, {1, 50, 1}};
  for (const Case& c : cases) {
    GasValueSegment segment;
    segment.dn = c.segmentSize;
    auto entry = withConnections<mvkGasHAE>(2);
    entry->setOwner(&segment);
    entry->nennweiteVorgabe = c.setting;
    // Marked as done beforehand, because the calculation has to reopen the connections: a new size
    // makes the material found earlier obsolete.
    entry->getAnschluss(1)->materialDone = 1;
    EXPECT_EQ(entry->checkDesign(), 99);
    EXPECT_EQ(entry->nennweite, c.expected) << c.setting;
    EXPECT_DOUBLE_EQ(entry->getAnschlussdruck(0), 2100.0);
    for (int i = 0; i < 2; ++i) {
      const mvkNetAnschluss* connection = entry->getAnschluss(i);
      EXPECT_EQ(connection->calcSize, c.expected) << c.setting;
      // Both diameters are the nominal size in metres, 25 giving 0.025, and not the segment's real
      // 0.0337 and 0.0272.
      EXPECT_DOUBLE_EQ(connection->calcOuter, c.expected * 0.001);
      EXPECT_DOUBLE_EQ(connection->calcInner, c.expected * 0.001);
      EXPECT_EQ(connection->materialDone, 0);
    }
  }
}

// Unlike the entry above, these two pass on the segment's real diameters.
TEST_F(GasBauteile, InletAndOutletTakeTheSegmentsDiameters) {
  GasValueSegment segment;
  segment.dn = 32;
  auto inlet = withConnections<mvkGasEingang>(1);
  auto outlet = withConnections<mvkGasAusgang>(2);
  for (mvkNetBauteil* component : std::initializer_list<mvkNetBauteil*>{inlet.get(), outlet.get()}) {
    EXPECT_EQ(component->checkDesign(), -1);
    // Set after the failed call, so that the empty type at the end can only come from the
    // successful one.
    component->getAnschluss(0)->typeName = "Flansch";
    component->setOwner(&segment);
    EXPECT_EQ(component->checkDesign(), 99);
    const mvkNetAnschluss* connection = component->getAnschluss(0);
    EXPECT_EQ(connection->calcSize, 32);
    EXPECT_DOUBLE_EQ(connection->calcOuter, 0.0337);
    EXPECT_DOUBLE_EQ(connection->calcInner, 0.0272);
    EXPECT_TRUE(connection->typeName.empty());
  }
}

// The label gives the pressure in mbar with one decimal: 2300 Pa become 23.0. An unknown tag
// returns false.
TEST_F(GasBauteile, LabelTextsOfEntryAndInlet) {
  mvkGasHAE entry;
  entry.setNumber(4);
  entry.setAnschlussdruck(2300.0, 0);
  std::string text = "alt";
  EXPECT_TRUE(entry.getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Anschlussdruck 23.0 mbar");
  EXPECT_TRUE(entry.getAttributeValue("NUM", text));
  EXPECT_EQ(text, "Nr. 4");
  EXPECT_FALSE(entry.getAttributeValue("XYZ", text));

  // An inlet with a single connection shows its supply pressure, one with two connections its
  // name. With three connections and no name the tag is still answered, but the text is cleared.
  auto single = withConnections<mvkGasEingang>(1);
  single->anschlussdruck = 1850.0;
  EXPECT_TRUE(single->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Anschlussdruck 18.5 mbar");
  auto joined = withConnections<mvkGasEingang>(2);
  joined->setTypeName("Strangeingang B");
  EXPECT_TRUE(joined->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Strangeingang: Strangeingang B");
  auto bare = withConnections<mvkGasEingang>(3);
  // Refilled so that clearing the text can be told apart from leaving it alone.
  text = "alt";
  EXPECT_TRUE(bare->getAttributeValue("KBZ", text));
  EXPECT_TRUE(text.empty());
}

// The description gives the pressure with two decimals, where the label uses one. The line on
// passive protection goes between the name and the pressure.
TEST_F(GasBauteile, DescriptionLinesOfTheEntry) {
  mvkGasHAE entry;
  entry.setTecData(tecWith({{"#PBE", "2345"}}));
  EXPECT_EQ(entry.getBeschreibung(), "Bauteil\nBetriebsdruck 23.45 mbar");
  entry.passiveProtection = 1;
  EXPECT_EQ(entry.getBeschreibung(), "Bauteil\nmit Passivschutz\nBetriebsdruck 23.45 mbar");
  // After a calculation its connections have types: they close the description.
  GasValueSegment segment;
  auto sized = withConnections<mvkGasHAE>(1);
  sized->setTecData(tecWith({}));
  // Once calculated, the entry shows the segment's 2100 Pa as 21.00 mbar, although its data named
  // no pressure.
  sized->setOwner(&segment);
  ASSERT_EQ(sized->checkDesign(), 99);
  const std::string types = GasAnschlussTypenText(sized.get());
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(sized->getBeschreibung(), "Bauteil\nBetriebsdruck 21.00 mbar\n" + types);
}

// The expected texts follow from the record set below: DPG is 10 + 20 + 5 + 30 = 65, DPZ is the 30
// alone, DPA matches 20 + 5, and ZTA rounds 2.4 to 2.
TEST_F(GasBauteile, CommonTagsOfACalculatingComponent) {
  GasValueSegment segment;
  mvkGasApparat apparatus;
  apparatus.setNumber(3);
  apparatus.nennweite = 40;
  apparatus.calc = {10.0, 20.0, 5.0, 30.0, 2.4, 0.0, 0.0};
  struct Case {
    const char* tag;
    const char* text;
  };
  const Case cases[] = {{"NUM", "Nr. 3"}, {"DN", "DN 40"}, {"DPG", "65"}, {"DPZ", "30"},
                        {"ZTA", "2"},     {"DPA", "25"},   {"L_Z", ""}};
  for (const Case& c : cases) {
    std::string text = "alt";
    EXPECT_TRUE(gasCommonAttribute(apparatus, c.tag, apparatus.nennweite, &apparatus.calc, text)) << c.tag;
    EXPECT_EQ(text, c.text) << c.tag;
  }
  apparatus.setOwner(&segment);
  std::string text;
  EXPECT_TRUE(gasCommonAttribute(apparatus, "L_Z", 40, &apparatus.calc, text));
  EXPECT_EQ(text, "");  // no gradient, no equivalent length
  // The equivalent length is the loss divided by the gradient: 30 / 4 = 7.5. With a gradient of
  // zero there is nothing to divide by, hence the separate case before.
  segment.gradient = 4.0;
  EXPECT_TRUE(gasCommonAttribute(apparatus, "L_Z", 40, &apparatus.calc, text));
  EXPECT_EQ(text, "7.5");
  // Without a record the loss tags cannot be answered; an unknown tag is refused even with one.
  EXPECT_FALSE(gasCommonAttribute(apparatus, "DPG", 40, nullptr, text));
  EXPECT_FALSE(gasCommonAttribute(apparatus, "Q", 40, &apparatus.calc, text));
}

TEST_F(GasBauteile, TheLogGetsTheHeadingOnlyWhileItIsOn) {
  const std::string path = folder_ / "gs.log";
  GasValueSegment segment;
  // Does the same calculation with logging on or off and expects the same results, so the log must
  // not influence them. The log list is shared by the whole program, so it is closed and switched
  // off again before the lambda returns.
  auto run = [&](bool on) {
    auto pipe = withConnections<mvkGasRohr>(2);
    pipe->setOwner(&segment);
    pipe->setNumber(7);
    CLogList& logs = getLogList();
    logs.enabled = on;
    logs.Open("GS", path);
    const int result = pipe->checkDesign();
    logs.Close("GS");
    logs.enabled = false;
    GasCalcRecord record;
    pipe->getCalcRecord(&record);
    EXPECT_EQ(result, 99);
    EXPECT_EQ(pipe->getAnschluss(0)->calcSize, 25);
    EXPECT_EQ(record.reibung + record.einzel, 0.0);
  };
  run(false);
  // Opening a log while logging is off must not even create the file, which is why the silent run
  // comes first.
  EXPECT_FALSE(std::filesystem::exists(path));
  run(true);
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // The log is written in text mode; the pipe adds its own lines under the heading.
  EXPECT_EQ(
      text.str(),
      "\r\n\r\nBauteil Nr. 7 mvkGasRohr - Totaldruckverluste in Pa\r\ndpGes: 0\r\nR: 0.00Pa/m\r\nL: 0.10m");
}

class GasBauteilRecords : public GasTestDrawing {
 protected:
  // Draws a new line on each call and returns its handle. The components store their records on
  // this entity, so the writer and the reader must be given the same handle.
  std::string lineHandle() { return objectIdToHandle(line("GAS", {0, 0, 0}, {1000, 0, 0})); }
};

// Three classes use the same entity in turn, each writing its items before it reads them. The
// numbers passed to readFromEntity select the records to read.
TEST_F(GasBauteilRecords, ClassItemsFollowTheKindAndTheExtension) {
  const std::string handle = lineHandle();
  mvkGasHAE entry;
  entry.setHandle(handle);
  entry.createAnschluesse();
  entry.setAnschlussdruck(2300.0, 0);
  entry.nennweiteVorgabe = 32;
  entry.variant = 3;
  entry.thirdText = "Dritter";
  ASSERT_EQ(entry.writeToEntity(&db, {}), cad::eOk);
  // A fresh object, so that matching values can only come from the drawing.
  mvkGasHAE back;
  back.setHandle(handle);
  EXPECT_EQ(back.readFromEntity(&db, {2, 8, 9, 3}), kFilerOk);
  EXPECT_DOUBLE_EQ(back.getAnschlussdruck(0), 2300.0);
  EXPECT_EQ(back.nennweiteVorgabe, 32);
  EXPECT_EQ(back.variant, 3);
  EXPECT_EQ(back.thirdText, "Dritter");

  mvkGasDruckregler regulator;
  regulator.setHandle(handle);
  regulator.setPressure = 5000.0;
  regulator.builtInMonitor = 1;
  regulator.variant = 2;
  ASSERT_EQ(regulator.writeToEntity(&db, {}), cad::eOk);
  mvkGasDruckregler readRegulator;
  readRegulator.setHandle(handle);
  readRegulator.readFromEntity(&db, {2, 8});
  EXPECT_DOUBLE_EQ(readRegulator.getReglerdruck(0), 5000.0);
  EXPECT_TRUE(readRegulator.hasGasstroemungswaechter());
  EXPECT_EQ(readRegulator.variant, 2);

  mvkGasAusgang outlet;
  outlet.setHandle(handle);
  outlet.hoehenModus = 2;
  outlet.zusatzHoehe = 1.5;
  ASSERT_EQ(outlet.writeToEntity(&db, {}), cad::eOk);
  mvkGasAusgang readOutlet;
  readOutlet.setHandle(handle);
  readOutlet.readFromEntity(&db, {2});
  EXPECT_EQ(readOutlet.hoehenModus, 2);
  EXPECT_DOUBLE_EQ(readOutlet.zusatzHoehe, 1.5);
}

// The record with number 8 holds the connections and, for some classes, the variant. When the
// variant is absent, reading has to set -1 and must not keep the old value.
TEST_F(GasBauteilRecords, AConnectionRecordWithoutTheVariantLeavesMinusOne) {
  const std::string handle = lineHandle();
  // A plain component writes the connections without a class item.
  mvkNetBauteil plain;
  plain.setHandle(handle);
  plain.createAnschluesse();
  ASSERT_EQ(plain.writeToEntity(&db, {}), cad::eOk);
  // The variant is a separate member in each of these classes, so the type has to be found first.
  // It returns a reference because the test both sets and reads it; an object of any other class
  // makes the last cast throw.
  auto variantOf = [](mvkNetObject& object) -> int32_t& {
    if (auto* entry = dynamic_cast<mvkGasHAE*>(&object)) return entry->variant;
    if (auto* apparatus = dynamic_cast<mvkGasApparat*>(&object)) return apparatus->variant;
    if (auto* regulator = dynamic_cast<mvkGasDruckregler*>(&object)) return regulator->variant;
    return dynamic_cast<mvkGasGS&>(object).variant;
  };
  for (const char* name : {"mvkGasHAE", "mvkGasApparat", "mvkGasDruckregler", "mvkGasGS"}) {
    std::unique_ptr<mvkNetObject> object = createObjectByName(name);
    // Differs from -1, so the expectation below proves that reading changed it.
    variantOf(*object) = 5;
    dynamic_cast<mvkNetBauteil&>(*object).setHandle(handle);
    object->readFromEntity(&db, {8});
    EXPECT_EQ(variantOf(*object), -1) << name;
  }
}

// Outlet and inlet of a captured network; the drawing type is the capture view.
class GasOutletHeights : public GasTestDrawing {
 protected:
  // The container is available only after the drawing has been opened. The parts added later
  // belong to it, so net_ is just a plain pointer.
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    net_ = getActiveGasContainer();
    ASSERT_NE(net_, nullptr);
    net_->calcState = 2;
  }
  // Each part gets the handle of its own new line, since partners are looked up by handle and must
  // exist in the drawing. The container takes ownership; the returned pointer is for use within
  // the test.
  template <class T>
  T* add(std::vector<cad::Point3d> points) {
    auto made = std::make_unique<T>();
    made->setHandle(objectIdToHandle(line("GAS", {0, 0, 0}, {1, 0, 0})));
    for (const cad::Point3d& p : points) {
      auto connection = std::make_unique<mvkNetAnschluss>();
      connection->point = {p.x, p.y, p.z};
      made->addAnschluss(std::move(connection));
    }
    T* raw = made.get();
    net_->addBauteil(std::move(made));
    return raw;
  }
  mvkGasNetContainer* net_ = nullptr;
};

// The height is taken to the inlet's second connection. The outlet lies 3000 units above it in
// both y and z, so views 0, 1 and 2 all give 3.0 m. Mode 0 uses the difference, mode 2 adds the
// extra 0.5 for 3.5, and modes 1 and 3 give zero, as does view 5.
TEST_F(GasOutletHeights, TheHeightDifferenceFollowsModeAndView) {
  setDrawingUnit(1.0);
  auto* outlet = add<mvkGasAusgang>({{0, 4000, 5000}});
  auto* inlet = add<mvkGasEingang>({{0, 0, 0}, {0, 1000, 2000}});
  outlet->partnerHandles = {inlet->getHandle()};
  outlet->zusatzHoehe = 0.5;
  struct Case {
    int mode;
    int view;
    double expected;
  };
  const Case cases[] = {{0, 0, 3.0}, {0, 2, 3.0}, {0, 1, 3.0 * 1.0}, {1, 0, 0.0},
                        {2, 0, 3.5}, {2, 1, 3.5}, {3, 0, 0.0},       {0, 5, 0.0}};
  for (const Case& c : cases) {
    outlet->hoehenModus = c.mode;
    net_->drawingType = c.view;
    EXPECT_DOUBLE_EQ(outlet->getHoehenDifferenz(), c.expected) << c.mode << " " << c.view;
  }
  // With a drawing unit of 10 the same 3000 units count as 0.3 m, a tenth of the value before.
  setDrawingUnit(10.0);
  outlet->hoehenModus = 0;
  net_->drawingType = 0;
  EXPECT_DOUBLE_EQ(outlet->getHoehenDifferenz(), 0.3);
}

// The connection that the height refers to is missing here, so the result is zero in spite of the
// 5000 units between the two parts.
TEST_F(GasOutletHeights, AnInletWithOneConnectionGivesNoHeight) {
  auto* outlet = add<mvkGasAusgang>({{0, 0, 5000}});
  auto* inlet = add<mvkGasEingang>({{0, 0, 0}});
  outlet->partnerHandles = {inlet->getHandle()};
  net_->drawingType = 0;
  EXPECT_EQ(outlet->getHoehenDifferenz(), 0.0);
}

// Follows the label through its states: no partner, a partner without a name, a named one and an
// erased one. After the erasure the outlet still holds the handle, so the label has to check that
// the entity exists and not just that a handle is stored.
TEST_F(GasOutletHeights, TheOutletsLabelNamesItsPartner) {
  auto* outlet = add<mvkGasAusgang>({{0, 0, 0}});
  auto* inlet = add<mvkGasEingang>({{0, 0, 0}, {10, 0, 0}});
  std::string text;
  EXPECT_TRUE(outlet->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Nicht verknüpft");
  outlet->partnerHandles = {inlet->getHandle()};
  EXPECT_TRUE(outlet->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Verknüpft mit: Unbenannt");
  inlet->setTypeName("Strang Nord");
  EXPECT_TRUE(outlet->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Verknüpft mit: Strang Nord");
  // A partner erased from the drawing is no link.
  ASSERT_TRUE(eraseEntity(inlet->getHandle()));
  EXPECT_TRUE(outlet->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Nicht verknüpft");
  EXPECT_EQ(outlet->getHoehenDifferenz(), 0.0);
}

}  // namespace
}  // namespace fuelnet
