/*
 * Checks the two report tables of circulation systems, one for riser valves and one for pumps,
 * from the filled data tree up to the printed PDF and text. Each test adds systems to the
 * fixture's network, hangs valves or pumps with a circulation record on new segments, runs the
 * fill function and reads the rows back from the tree. The riser valve catalogues are shared with
 * the code under test, so they are rebuilt before each test and emptied after it. A component
 * without a circulation record gets no row.
 */
#include "PotableReportTestSupport.h"

#include "CirculationComponentReports.h"
#include "ComponentTestSupport.h"
#include "Format.h"
#include "Pumpe.h"
#include "RiserValveCatalogue.h"
#include "Strangventil.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <cstdlib>

namespace {

// Circulation systems of riser valves and pumps in the captured network; the valves' catalogue is the
// small one of the dialog tests (regulating "R": presettings 1, 2, 3 of kv 1, 2.5, 4).
class CirculationComponentReports : public PotableReportTest {
 protected:
  // Both catalogues are emptied first, so that the versions added here are the sole entries and
  // the expected kv limits hold. The cast leaves thermostatic_ null when the DN 15 entry found is
  // not a thermostatic valve; the test that uses it asserts this first.
  void SetUp() override {
    PotableReportTest::SetUp();
    getStrvVorwahl().clear();
    getTstrvVorwahl().clear();
    addRiserValveVersions(getStrvVorwahl(), 0);
    thermostatic_ = dynamic_cast<mvkArmaturTSTRV*>(
        addRiserValveVersions(getTstrvVorwahl(), 1)->findAusfuehrung(15, true));
  }
  // Emptying the catalogues ends the use of thermostatic_, which points to an entry of the second
  // one.
  void TearDown() override {
    getStrvVorwahl().clear();
    getTstrvVorwahl().clear();
    PotableReportTest::TearDown();
  }

  // The system's number is its index in the network, counted from 0. The returned reference stays
  // good when more systems are added, because the list holds pointers and only these move.
  mvkZirkAnlage& system() {
    network_->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
    mvkZirkAnlage& made = *network_->zirkAnlagen.back();
    made.number = static_cast<int32_t>(network_->zirkAnlagen.size()) - 1;
    return made;
  }
  static std::string systemName(const mvkZirkAnlage& installation) {
    std::string name;
    installation.getName(name);
    return name;
  }
  // A circulation record of regular operation at 60 °C in and 56 °C out.
  static void record(mvkNetBauteil& component, double massFlow = 0.05) {
    component.zirkRecord = std::make_unique<ZirkDaten>();
    component.zirkRecord->betrieb.massenstrom = massFlow;
    // Temperatures are kept in kelvin: 333.15 and 329.15 have the mean 331.15 K, which is the 58.0
    // °C expected in column T.
    component.zirkRecord->betrieb.tEin = 333.15;
    component.zirkRecord->betrieb.tAus = 329.15;
  }

  // A riser valve of the kind and number with a circulation record on a new segment; its selection
  // names the catalogue version of its kind.
  Strangventil& valve(mvkZirkAnlage& installation, int32_t kind, int32_t number, int32_t segmentNumber) {
    // The fixture keeps the component alive; the segment and the system are only given its
    // address.
    owned_.push_back(makeComponent<Strangventil>(kTwStrangventil));
    auto& made = static_cast<Strangventil&>(*owned_.back());
    made.setNumber(number);
    made.data.kind = kind;
    made.data.manufacturer = "Alpha";
    // Any kind other than 0 gets the thermostatic names, so the valve of kind 2 in the table of
    // cases carries them too.
    made.data.series = kind == 0 ? "Regulier" : "Thermo";
    made.data.valve = kind == 0 ? "R" : "T";
    made.data.valveChosen = true;
    // Chosen with a third decimal to show the rounding: the report prints 2.345 as 2.35.
    made.data.requiredKv = 2.345;
    made.dimension.dn = 15;
    made.valveSize.dn = 15;
    record(made);
    segment(segmentNumber, {&made});
    installation.strangventile.push_back(&made);
    return made;
  }

  // A circulation pump of the number on a new segment; head in m when it keeps no catalogue pump.
  Pumpe& pump(mvkZirkAnlage& installation, int32_t number, int32_t segmentNumber, double head) {
    owned_.push_back(makeComponent<Pumpe>(kTwPumpe));
    auto& made = static_cast<Pumpe&>(*owned_.back());
    made.setNumber(number);
    made.medium = kTwZirkulation;
    made.head = head;
    record(made);
    // Unlike the valve, the pump is told its segment, and the pump test reaches the segment's
    // location through it.
    made.owningSegment = segment(segmentNumber, {&made});
    installation.pumpen.push_back(&made);
    return made;
  }
  // A catalogue pump whose one curve is flat at the head (x 100 Pa), chosen for regular operation.
  static void catalogue(Pumpe& component, const char* heads) {
    auto manufacturer = std::make_unique<mvkPumpenHersteller>();
    manufacturer->name = "Hersteller P";
    mvkPumpe* chosen = manufacturer->addSerie("Serie S")->addPump();
    chosen->name = "P 25";
    chosen->controlMode = mvkPumpe::kCurve;
    mvkPumpenKennlinie* curve = chosen->addCurve();
    // Two points with equal heads make the curve flat, so the head found does not depend on the
    // operating flow between 0 and 10000. With "350;350" the report shows a DP of 3.50.
    curve->flows = "0;10000";
    curve->heads = heads;
    component.catalogue.manufacturers.push_back(std::move(manufacturer));
    // Index of the one curve added above; it goes with the single pump of the catalogue.
    component.normalSetting.chosenCurve = 0;
  }

  // Fills the report without an output target and returns the table node. The node {0} above it
  // carries PROGRAM, and the children of {0, 0} are the rows. The pointer leads into the report's
  // tree, so it must not be used after the tree is cleaned up.
  const CDataTree* valveTable() {
    int pages = 0;
    fillZStrangventile(nullptr, nullptr, nullptr, &pages);
    return node("ZStrangventile", {0, 0});
  }
  const CDataTree* pumpTable() {
    int pages = 0;
    fillZPumpen(nullptr, nullptr, nullptr, &pages);
    return node("ZPumpen", {0, 0});
  }

  // Owner of all valves and pumps made by a test. Clearing the network's systems does not destroy
  // them.
  std::vector<std::unique_ptr<mvkNetBauteil>> owned_;
  const mvkArmaturTSTRV* thermostatic_ = nullptr;  // the DN 15 valve of the thermostatic version
};

// NR counts the printed rows and runs on from one system to the next, while the description shows
// the component's and segment's own numbers plus one. The valve with number 2 on segment 12 is
// therefore row 2 with "Bauteil 3, Teilstrecke 13", as the valve before it has no record.
TEST_F(CirculationComponentReports, ValvesAreNumberedOverAllSystemsAndThoseWithoutRecordLeftOut) {
  mvkZirkAnlage& first = system();
  mvkZirkAnlage& second = system();
  valve(first, 0, 0, 10);
  valve(first, 0, 1, 11).zirkRecord.reset();
  // A system's list may hold null entries; they take no row and no number.
  first.strangventile.push_back(nullptr);
  valve(first, 0, 2, 12);
  valve(second, 1, 3, 13);
  valve(second, 0, 4, 14);
  const CDataTree* table = valveTable();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->GetValues().empty());
  EXPECT_TRUE(has(node("ZStrangventile", {0}), "PROGRAM"));
  ASSERT_EQ(table->GetChildren().size(), 4u);
  const char* expected[][2] = {{"1", "Bauteil 1, Teilstrecke 11"},
                               {"2", "Bauteil 3, Teilstrecke 13"},
                               {"3", "Bauteil 4, Teilstrecke 14"},
                               {"4", "Bauteil 5, Teilstrecke 15"}};
  for (size_t i = 0; i < 4; ++i) {
    const CDataTree* row = table->GetChildren()[i].get();
    EXPECT_EQ(value(row, "NR"), expected[i][0]);
    EXPECT_NE(value(row, "BEZ").find(expected[i][1]), std::string::npos) << value(row, "BEZ");
  }
  // The system in the description has to be that of the valve itself, not the first one.
  EXPECT_NE(value(table->GetChildren()[3].get(), "BEZ").find(systemName(second)), std::string::npos);
}

// Follows one valve through every column. Its setting kv of 2.5 is the second presetting of the
// catalogue valve, hence EINST 2, and the limits 1.00 and 4.00 are the kv values of the first and
// last presetting.
TEST_F(CirculationComponentReports, SizedRegulatingValveRow) {
  mvkZirkAnlage& installation = system();
  getC1988Config().strangNames = {"Strang Nord"};
  loadAmbientData();
  Strangventil& sized = valve(installation, 0, 2, 4);
  sized.data.settingKv = 2.5;
  // The value 1 leads to the first entry of strangNames, so the riser index counts from one. It
  // adds the "Position" line to the description.
  network_->findTeilstreckeOf(&sized)->location.ints[3] = 1;
  const CDataTree* row = valveTable()->GetChildren()[0].get();
  EXPECT_EQ(names(row),
            (std::vector<std::string>{"NR", "KVSOLL", "KVIST", "KVMIN", "KVMAX", "T", "BEZ", "EINST"}));
  EXPECT_EQ(value(row, "KVSOLL"), "2.35");
  EXPECT_EQ(value(row, "KVIST"), "2.50");
  EXPECT_EQ(value(row, "KVMIN"), "1.00");
  EXPECT_EQ(value(row, "KVMAX"), "4.00");
  EXPECT_EQ(value(row, "T"), "58.0");
  EXPECT_EQ(value(row, "BEZ"), "Alpha\nRegulier\nR\nDN 15\nBauteil 3, Teilstrecke 5, " +
                                   systemName(installation) + "\nPosition: Strang Nord");
  EXPECT_EQ(value(row, "EINST"), "2");
  // Reading the largest kv keeps the valve's mean water temperature.
  EXPECT_NEAR(sized.data.waterTemperature, 58.0, 1e-9);
}

// Shows when KVIST and EINST are filled. A kv of 3.3 lies between the presettings 2.5 and 4 and
// gives an empty text, whereas an unsized valve, a valve of another kind and one missing from the
// catalogue give a dash. A thermostatic valve shows its set temperature padded to six characters:
// the user's 62.5 if there is one, otherwise, at -1, the 65 from the valve data.
TEST_F(CirculationComponentReports, KindsAndPresettings) {
  struct Case {
    const char* what;
    int32_t kind;
    double settingKv;
    double userSetTemperature;
    bool inCatalogue;
    bool hasKvIst;
    const char* presetting;
  };
  const Case cases[] = {
      {"unsized regulating valve", 0, 0, -1, true, true, "-"},
      {"kv of no presetting", 0, 3.3, -1, true, true, ""},
      {"other kind", 2, 2.5, -1, true, false, "-"},
      {"thermostatic without found set temperature", 1, 0, -1, true, true, "  65.0"},
      {"thermostatic with found set temperature", 1, 0, 62.5, true, true, "  62.5"},
      {"regulating valve not in the catalogue", 0, 2.5, -1, false, true, "-"},
      {"thermostatic valve not in the catalogue", 1, 0, -1, false, true, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    network_->zirkAnlagen.clear();
    // The catalogues are not refilled inside the loop, so the cases without a catalogue have to
    // stay last in the table.
    if (!c.inCatalogue) {
      getStrvVorwahl().clear();
      getTstrvVorwahl().clear();
    }
    Strangventil& made = valve(system(), c.kind, 0, 1);
    made.data.settingKv = c.settingKv;
    made.data.setTemperature = 65;
    made.data.userSetTemperature = c.userSetTemperature;
    const CDataTree* row = valveTable()->GetChildren()[0].get();
    EXPECT_EQ(has(row, "KVIST"), c.hasKvIst);
    EXPECT_EQ(value(row, "EINST"), c.presetting);
    if (!c.inCatalogue) {
      EXPECT_EQ(value(row, "KVMIN"), "0.00");
      EXPECT_EQ(value(row, "KVMAX"), "0.00");
    }
    if (c.kind == 1 && c.inCatalogue) {
      ASSERT_NE(thermostatic_, nullptr);
      // The two limits must differ, or a row with KVMIN and KVMAX exchanged would pass the checks
      // below.
      EXPECT_GT(thermostatic_->getKvMax(), thermostatic_->getKvAtFirstSollwert());
      EXPECT_EQ(value(row, "KVMAX"), std::string(CStringFormat("%.2f", thermostatic_->getKvMax())));
      EXPECT_EQ(value(row, "KVMIN"),
                std::string(CStringFormat("%.2f", thermostatic_->getKvAtFirstSollwert())));
    }
    if (c.kind == 1) {
      // A thermostatic valve has no setting kv here; its KVIST is the kv at the mean water
      // temperature of 58 °C. Without a catalogue entry this is 0, and the column is still
      // written.
      const double kv = made.getThermostaticLoss(58.0);
      EXPECT_EQ(value(row, "KVIST"), std::string(CStringFormat("%.2f", kv)));
      EXPECT_EQ(kv > 0, c.inCatalogue);
    }
    // Each case reads the first row of the tree, so the rows of this case are removed before the
    // next fill.
    tree("ZStrangventile").cleanUp();
  }
}

// The first pump's own head is 0, so its DP of 3.50 can come only from the catalogue curve. The
// last pump has no catalogue pump: it is described as a neutral pump and its DP is its own head of
// 2.5. The pump between them has lost its record and is skipped in the numbering.
TEST_F(CirculationComponentReports, PumpsAreNumberedOverAllSystemsAndThoseWithoutRecordLeftOut) {
  mvkZirkAnlage& first = system();
  mvkZirkAnlage& second = system();
  Pumpe& listed = pump(first, 0, 2, 0);
  catalogue(listed, "350;350");
  pump(first, 1, 3, 1.0).zirkRecord.reset();
  getC1988Config().strangNames = {"Strang Süd"};
  loadAmbientData();
  pump(second, 2, 5, 2.5).owningSegment->location.ints[3] = 1;
  const CDataTree* table = pumpTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetChildren().size(), 2u);
  const CDataTree* row = table->GetChildren()[0].get();
  EXPECT_EQ(names(row), (std::vector<std::string>{"NR", "Q", "DP", "T", "BEZ"}));
  EXPECT_EQ(value(row, "NR"), "1");
  EXPECT_EQ(value(row, "DP"), "3.50");
  EXPECT_EQ(value(row, "BEZ"), "Hersteller P\nSerie S\nP 25\nBauteil 1, Teilstrecke 3\n" + systemName(first));
  // The operating curve was rebuilt from the catalogue pump.
  EXPECT_GT(listed.normalCurve.GetSize(), 0);
  row = table->GetChildren()[1].get();
  EXPECT_EQ(value(row, "NR"), "2");
  EXPECT_EQ(value(row, "DP"), "2.50");
  EXPECT_EQ(value(row, "T"), "58.0");
  const ZirkDaten& flows = *network_->zirkAnlagen[1]->pumpen[0]->zirkRecord;
  EXPECT_EQ(value(row, "Q"), std::string(CStringFormat("%.0f", flows.GetVolumenstrom() * 3600000.0)));
  // Checks the flow again without the record's own conversion: 0.05 kg/s at 984 kg/m³, times
  // 3600000, is about 183 litres per hour. The tolerance takes up the rounding to whole litres and
  // a slightly different density.
  EXPECT_NEAR(std::stod(value(row, "Q")), 0.05 / 984.0 * 3600000.0, 2.0);
  EXPECT_EQ(value(row, "BEZ"), "Neutrale Umwälzpumpe\nBauteil 3, Teilstrecke 6\n" + systemName(second) +
                                   "\nPosition: Strang Süd");
}

// Through their registered entries, as the print view reaches them: to PDF and to text.
TEST_F(CirculationComponentReports, RegisteredEntriesPrintToPdfAndToText) {
  // The PDF is checked by its extracted text, so the test is skipped where the shell does not find
  // pdftotext.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  installLayouts();
  mvkZirkAnlage& installation = system();
  valve(installation, 0, 0, 1).data.settingKv = 2.5;
  pump(installation, 1, 2, 2.5);
  // The word lists differ because the two outputs label the same values differently: "Einstellung"
  // is looked for in the PDF, "kv soll" in the text file.
  struct Entry {
    int number;
    const char* file;
    std::vector<const char*> pdfWords;
    std::vector<const char*> textWords;
  };
  const Entry entries[] = {
      {13,
       "strangventile",
       {"Strangventile", "Regulier", "Einstellung", "2.35"},
       {"Regulier", "kv soll", "2.35"}},
      {14,
       "pumpen",
       {"Pumpen", "Neutrale Umwälzpumpe", "2.50"},
       {"Neutrale Umwälzpumpe", "Förderhöhe", "2.50"}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file);
    const PotableReportEntry& entry = *potableReportEntry(e.number);
    // The functions are called through the entry, so an unset one must end the test here.
    ASSERT_TRUE(entry.fill && entry.fillText && entry.getEngine);
    EXPECT_TRUE(entry.isAvailable());
    const std::string pdf = folder_.path() + "/" + e.file + ".pdf";
    ASSERT_GT(printEntryToPdf(entry, pdf), 0);
    const std::string text = pdfText(pdf);
    for (const char* word : e.pdfWords) EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    const std::string txt = folder_.path() + "/" + e.file + ".txt";
    int pages = 0;
    entry.fillText("TXT", txt, nullptr, &pages);
    EXPECT_GT(pages, 0);
    const std::string written = readReportFile(txt);
    for (const char* word : e.textWords)
      EXPECT_NE(written.find(word), std::string::npos) << word << "\n" << written;
  }
}

}  // namespace
