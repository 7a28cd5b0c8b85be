/*
 * Checks how the location lists (risers, storeys, rooms) and the line types of a drawing are
 * loaded and looked up. Entries are stored as drawing variables named by list, medium key and a
 * running index. loadAmbientData reads them into global lists, adds riser names from the
 * configuration and storeys from the model, and ties line types to pipe series and insulation
 * tables. The fixture registers its own variables, configuration and tables globally, so they have
 * to be set before a load and taken out again afterwards.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "CalcRecords.h"
#include "Config1988.h"
#include "LineTypeFilters.h"
#include "MarvekVars.h"
#include "NetModelHooks.h"
#include "PipeTableObjects.h"
#include "PotableCadApp.h"
#include "UmgebungDaten.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTablesExports.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The one message expected when line types name pipe series that are not in the table.
const char kUmgebungReplacedText[] =
    "Es wurden ein oder mehrere Rohrmaterialien zu Leitungstypen nicht gefunden.\n"
    "Diese Einträge wurden auf die Standard-Werte in der Tabelle gesetzt.";

class UmgebungDaten : public CadTestDrawing {
 protected:
  // The setters receive addresses of fixture members, which is why TearDown has to reset each of
  // them before the fixture is gone.
  void SetUp() override {
    CadTestDrawing::SetUp();
    setMarvekVars(&vars);
    config.SetDefaults();
    setC1988ConfigPtr(&config);
    // The medium key is part of the variable names, as in STRAENGE_DIN1988_0, so a load sees the
    // entries of one medium only.
    setAmbientMediumKey("DIN1988");
    // The order counts: the tests expect CU at position 0 and PEX at position 1.
    addSeries("CU", "EN1057", false);
    addSeries("PEX", "V1", true);
    auto table = std::make_unique<pt::CInsulationTable>();
    table->name = "EnEV";
    table->description = "100 %";
    insulations.AddTable(std::move(table));
    setPipeSeriesTable(&tables);
    setInsulationTable(&insulations);
  }
  // The lists go first, since loaded line types refer to series and insulation tables that the
  // fixture owns. The global pointers are cleared after that.
  void TearDown() override {
    releaseAmbientData();
    setPipeSeriesTable(nullptr);
    setInsulationTable(nullptr);
    setC1988ConfigPtr(nullptr);
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }
  void addSeries(const char* material, const char* key, bool flexible) {
    auto series = std::make_unique<pt::CPipeSeries>();
    series->materialKey = material;
    series->seriesKey = key;
    series->displayName = std::string(material) + " " + key;
    series->flexible = flexible;
    tables.AddSeries(std::move(series));
  }
  void put(const std::string& key, const std::string& value) {
    vars.addString(key, &value, kVarsDrawing);
    vars.setString(key, &value, kVarsDrawing, 0);
  }
  static std::vector<std::string> names(const UmgebungOrtListe& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry->name);
    return out;
  }
  MARVEKVARS vars;
  C1988Config config;
  pt::CPipeTables tables;
  pt::CInsulationTables insulations;
};

}  // namespace

TEST_F(UmgebungDaten, NothingStoredLoadsNothing) {
  EXPECT_FALSE(loadAmbientData());
  // This entry is read into its own list although the load as a whole still reports that there is
  // nothing.
  put("OHNEORT_DIN1988_0", "frei:x");
  EXPECT_FALSE(loadAmbientData());  // entries without location do not count
  EXPECT_EQ(getAmbientWithoutLocation().size(), 1u);
}

// An empty value or one that parses to nothing is skipped, while a missing key ends the list. Keys
// 0, 2 and 4 therefore end up at positions 0, 1 and 2, and a position in the list is not the index
// of its variable.
TEST_F(UmgebungDaten, RisersSkipEmptyValuesAndEndAtTheFirstMissingKey) {
  put("STRAENGE_DIN1988_0", "R1:x");
  put("STRAENGE_DIN1988_1", "");
  put("STRAENGE_DIN1988_2", "R3:");
  put("STRAENGE_DIN1988_3", ":");  // parses to nothing: dropped
  put("STRAENGE_DIN1988_4", "R5:a:b:c");
  ASSERT_TRUE(loadAmbientData());
  ASSERT_EQ(names(getAmbientRisers()), (std::vector<std::string>{"R1", "R3", "R5"}));
  EXPECT_EQ(getAmbientRisers()[0]->assignment, "x");
  EXPECT_EQ(getAmbientRisers()[1]->assignment, "");
  // Of "R5:a:b:c" only the field after the name is taken as the assignment.
  EXPECT_EQ(getAmbientRisers()[2]->assignment, "a");
  EXPECT_EQ(getRiserCount(), 3);
  EXPECT_EQ(getRiserEntry(1)->name, "R3");
  EXPECT_THROW(getRiserEntry(3), std::out_of_range);
  EXPECT_THROW(getRiserEntry(-1), std::out_of_range);

  // Without key 1 the list ends after the first riser.
  setAmbientMediumKey("X");
  put("STRAENGE_X_0", "R1:x");
  put("STRAENGE_X_2", "R3:");
  ASSERT_TRUE(loadAmbientData());
  // Only R1 is left, so a load replaces the risers of the former medium instead of adding to them.
  EXPECT_EQ(names(getAmbientRisers()), (std::vector<std::string>{"R1"}));
}

TEST_F(UmgebungDaten, RecordNamesComeFirstAndSurviveASave) {
  ASSERT_TRUE(config.Load());
  config.strangNames = {"A", "B"};
  config.Save();
  put("STRAENGE_DIN1988_0", "S:");
  // The second round shows that nothing piles up: the stored riser S does not slip into
  // strangNames, and the names A and B are not doubled after saving and loading the record.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(loadAmbientData());
    EXPECT_EQ(names(getAmbientRisers()), (std::vector<std::string>{"A", "B", "S"}));
    // The record holds bare names, so the load gives these risers a fixed text as assignment.
    EXPECT_EQ(getAmbientRisers()[0]->assignment, "<ohne Zuweisung>");
    EXPECT_EQ(config.strangNames, (std::vector<std::string>{"A", "B"}));
    config.Save();
    ASSERT_TRUE(config.Load());
  }
}

TEST_F(UmgebungDaten, ModelCoreStoreysAreAppendedUnlessNamed) {
  put("GESCHOSSE_DIN1988_0", "EG:");
  put("GESCHOSSE_DIN1988_1", "OG:");
  mvkGeschossManager* storeys = mvkGeschossManager::instance();
  ASSERT_TRUE(storeys->add("A", "eg", 0, &db));
  ASSERT_TRUE(storeys->add("B", "OG", 1, &db));
  ASSERT_TRUE(storeys->add("C", "DG", 2, &db));
  ASSERT_TRUE(loadAmbientData());
  // Names are compared with case: "eg" differs from "EG" and is appended, while the second "OG" is
  // left out.
  EXPECT_EQ(names(getAmbientStoreys()), (std::vector<std::string>{"EG", "OG", "eg", "DG"}));
}

TEST_F(UmgebungDaten, LocationNamesByOneBasedPositions) {
  put("STRAENGE_DIN1988_0", "R1:");
  put("STRAENGE_DIN1988_1", "R2:");
  for (int i = 0; i < 5; ++i)
    put("GESCHOSSE_DIN1988_" + std::to_string(i), "G" + std::to_string(i + 1) + ":");
  put("RAEUME_DIN1988_0", "Bad:");
  ASSERT_TRUE(loadAmbientData());
  ZusatzRecord location;
  // Elements 3, 4 and 5 hold the positions of riser, storey and room, counted from 1.
  location.ints[3] = 0;
  location.ints[4] = 3;
  location.ints[5] = 1;
  // Filled beforehand to show that a position without an entry clears the text instead of leaving
  // it as it was.
  std::string room = "old", storey = "old", riser = "old";
  getAmbientLocationNames(location, room, storey, riser);
  EXPECT_EQ(riser, "");
  EXPECT_EQ(storey, "G3");
  EXPECT_EQ(room, "Bad");
  // There are two risers, so 3 is past the end and gives an empty name, just as 0 and -1 do.
  location.ints[3] = 3;
  location.ints[5] = -1;
  getAmbientLocationNames(location, room, storey, riser);
  EXPECT_EQ(riser, "");
  EXPECT_EQ(room, "");
  // The network model's location texts read the same lists.
  getAmbientLocationNames(2, 5, 1, riser, storey, room);
  // This overload takes its outputs as riser, storey, room, the reverse of the one that reads a
  // record. All three are strings, so a mix-up would compile.
  EXPECT_EQ(riser + storey + room, "R2G5Bad");
  releaseAmbientData();
  getAmbientLocationNames(2, 5, 1, riser, storey, room);
  EXPECT_EQ(riser + storey + room, "");
}

TEST_F(UmgebungDaten, LineTypesResolveSeriesAndInsulation) {
  // The fields are name, filter, rigid pipe, flexible pipe, insulation and two numbers. The pipe
  // and insulation fields are split again at '#', and a pipe series is found by its material, the
  // first part, and its key, the last.
  put("LEITUNGSTYPEN_DIN1988_0", "Steig:W:CU#DIN1988#Kupfer#EN1057:PEX#DIN1988#PE-X#V1:EnEV#x#100 %:2:x");
  put("LEITUNGSTYPEN_DIN1988_1", "Ohne");
  put("LEITUNGSTYPEN_DIN1988_2", "::::");  // invalid: dropped
  put("LEITUNGSTYPEN_DIN1988_3", "Iso:::: EnEV#x#50 %:7");
  os::RecordingMessageBoxHost boxes;
  // The third entry is dropped, so "Iso" moves up to position 2.
  ASSERT_TRUE(loadAmbientData());
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_EQ(getAmbientLineTypes().size(), 3u);
  const UmgebungMaterialEintrag& first = *getAmbientLineTypes()[0];
  EXPECT_EQ(first.filter, "W");
  EXPECT_EQ(first.rigidTexts[2], "CU EN1057");
  EXPECT_EQ(first.flexibleTexts[0], "V1");
  EXPECT_EQ(first.insulationTexts[1], "100 %");
  EXPECT_EQ(getLineTypePipeSeries(0, false), tables.GetSeriesAt(0));
  EXPECT_EQ(getLineTypePipeSeries(0, true), tables.GetSeriesAt(1));
  // The value -5 makes it visible whether the call has written to the numbers.
  int n1 = -5, n2 = -5;
  EXPECT_EQ(getLineTypeInsulation(0, n1, n2), insulations.FindTable("EnEV"));
  EXPECT_EQ(n1, 2);
  EXPECT_EQ(n2, 0);  // "x" reads 0
  EXPECT_EQ(getAmbientLineTypes()[1]->filter, "alle");
  EXPECT_EQ(getLineTypePipeSeries(1, false), nullptr);
  // An insulation that is not found stays unresolved, silently.
  EXPECT_EQ(getLineTypeInsulation(2, n1, n2), nullptr);
  // The number is handed out even though no insulation table was found.
  EXPECT_EQ(n1, 7);
  n1 = n2 = -5;
  // Position 3 is past the end and gives null with the numbers untouched, whereas a negative
  // position throws. The riser lookup differs and throws at both ends.
  EXPECT_EQ(getLineTypeInsulation(3, n1, n2), nullptr);
  EXPECT_EQ(n1, -5);
  EXPECT_EQ(getLineTypePipeSeries(3, true), nullptr);
  EXPECT_THROW(getLineTypePipeSeries(-1, true), std::out_of_range);
  EXPECT_THROW(getLineTypeInsulation(-1, n1, n2), std::out_of_range);
}

// Two entries name missing series, yet one message covers both. Their keys are overwritten with
// the default key, and the series is then looked up by that.
TEST_F(UmgebungDaten, MissingSeriesFallBackToTheDefaultReportedOnce) {
  config.defaultRigidPipe = "CU#DIN1988#Kupfer#EN1057";
  put("LEITUNGSTYPEN_DIN1988_0", "A::CU#DIN1988#Alt#GONE");
  put("LEITUNGSTYPEN_DIN1988_1", "B::ST#DIN1988#Alt#GONE2");
  os::RecordingMessageBoxHost boxes;
  ASSERT_TRUE(loadAmbientData());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, kUmgebungReplacedText);
  // The mask keeps only the bits of the style that select the icon.
  EXPECT_EQ(boxes.boxes[0].style & 0xF0u, unsigned(os::MB_ICONINFORMATION));
  EXPECT_EQ(getAmbientLineTypes()[1]->rigidKey, config.defaultRigidPipe);
  EXPECT_EQ(getLineTypePipeSeries(1, false), tables.GetSeriesAt(0));

  // Default missing too: the key is still replaced, the record stays null, nothing is shown.
  config.defaultRigidPipe = "CU#DIN1988#Kupfer#NOTHERE";
  os::RecordingMessageBoxHost quiet;
  ASSERT_TRUE(loadAmbientData());
  EXPECT_TRUE(quiet.boxes.empty());
  EXPECT_EQ(getAmbientLineTypes()[0]->rigidKey, config.defaultRigidPipe);
  EXPECT_EQ(getLineTypePipeSeries(0, false), nullptr);
}

// The codes work as bits, so "W+Z" is 2 + 8 = 10.
TEST_F(UmgebungDaten, FiltersAreTheFiveMediumNames) {
  fillLineTypeFilters();
  ASSERT_EQ(getLineTypeFilters().size(), 5u);
  std::vector<std::pair<std::string, int>> got;
  for (const auto& f : getLineTypeFilters()) got.emplace_back(f->name, f->code);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                     {"alle", -1}, {"K", 1}, {"W", 2}, {"Z", 8}, {"W+Z", 10}}));
  releaseAmbientData();
  EXPECT_TRUE(getLineTypeFilters().empty());
}

// Runs without the fixture, because the module functions have to set up and release these lists
// themselves.
TEST(UmgebungDatenServices, SetUpMakesTheFiltersAndTearDownReleasesTheLists) {
  setAmbientMediumKey("");
  createModuleRecords();
  EXPECT_EQ(getAmbientMediumKey(), "DIN1988");
  EXPECT_EQ(getLineTypeFilters().size(), 5u);
  // A riser name in the configuration is enough for the load to succeed; no drawing variable is
  // set here.
  getC1988Config().strangNames = {"A"};
  EXPECT_TRUE(loadAmbientData());
  EXPECT_EQ(getRiserCount(), 1);
  releaseModuleRecords();
  EXPECT_TRUE(getLineTypeFilters().empty());
  EXPECT_TRUE(getAmbientRisers().empty());
}
