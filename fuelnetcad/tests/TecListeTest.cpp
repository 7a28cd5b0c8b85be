/*
 * Writes small TEC files and checks how they are parsed, loaded into a catalogue list and searched
 * by block name. parseTecElement handles one element and readTecFile a whole file; loadFile and
 * loadAll put the results into the list and report problems by message box, and findTecData then
 * looks a block up. A file that fails to load leaves the list as it was, and the recording host
 * keeps the boxes for checking.
 */
#include "GasTestDrawing.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class GasTecFiles : public GasTestDrawing {
 protected:
  // Writing the same name again replaces the file, which the reload test relies on.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = folder_ / name;
    ostest::Touch(path, text);
    return path;
  }
  mvkTecDataList list_;
  os::RecordingMessageBoxHost boxes_;
};

// Element 2 has no #TYP line. The file still counts as read, and the error text names the skipped
// element.
TEST_F(GasTecFiles, AnElementWithoutTypeIsSkippedAndTheOthersLoad) {
  const std::string path = file("a.tec", gasTecElement("1", "G_A*", "mvkNetAbzweig", "T-Stück") +
                                             "#NUM 2\n#BLK G_B*\n#BEZ Bogen\n#END\n" +
                                             gasTecElement("3", "G_C*", "mvkNetRohr", "Rohr"));
  mvkTecDataCatalog entry;
  std::string errors;
  ASSERT_TRUE(fuelnet::readTecFile(path, entry, errors));
  ASSERT_EQ(entry.records.size(), 2u);
  EXPECT_EQ(entry.records[0].texts[0], "1");
  EXPECT_EQ(entry.records[1].texts[0], "3");
  EXPECT_EQ(errors, "TEC-Datei " + path + ":\n - Fehler bei Element 2");
}

TEST_F(GasTecFiles, ASecondNumberBeforeTheEndStopsTheFileAtItsLine) {
  const std::string path = file("b.tec", "; Kopf\n#NUM 1\n#BLK G_A\n#NUM 2\n#END\n");
  mvkTecDataCatalog entry;
  std::string errors;
  EXPECT_FALSE(fuelnet::readTecFile(path, entry, errors));
  EXPECT_EQ(errors, "TEC-Datei " + path + ":\nFehler in Zeile 4");
  EXPECT_FALSE(fuelnet::loadFile(list_, path));
  EXPECT_TRUE(list_.catalogs.empty());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].Icon(), unsigned(os::MB_ICONINFORMATION));
}

// values[3] takes the #MMT text, or the #BEZ text when #MMT is absent. #DMW 2 gives flag 1 and
// #DMW 0 gives 0. #DEF sets blockName in place of the #BLK pattern, an unknown keyword goes to
// extras with trailing blanks cut, and a line without # is passed over.
TEST_F(GasTecFiles, KeywordsFillTheirFields) {
  struct Case {
    std::vector<std::string> extra;
    int flag;
    std::string mmt;
  } cases[] = {
      {{}, 0, "Hahn"},
      {{"#DMW 2", "#MMT Kugelhahn"}, 1, "Kugelhahn"},
      {{"#DMW 0"}, 0, "Hahn"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"#NUM 7",           "#BLK G_HAHN*", "#TYP mvkGasHahn", "#BEZ Hahn",
                                      "#DEF G_HAHN_DN15", "#XYZ frei  ",  "Kommentar"};
    lines.insert(lines.end(), c.extra.begin(), c.extra.end());
    lines.push_back("#END");
    mvkTecData record;
    ASSERT_TRUE(fuelnet::parseTecElement(lines, record)) << c.mmt;
    EXPECT_EQ(record.flag, c.flag) << c.mmt;
    EXPECT_EQ(record.values[3], c.mmt);
    EXPECT_EQ(record.blockName, "G_HAHN_DN15");
    ASSERT_EQ(record.extras.size(), 1u);
    EXPECT_EQ(record.extras[0].name, "#XYZ");
    EXPECT_EQ(record.extras[0].value, "frei");
  }
}

// #TYP stands right after #BEZ Rohr, so a value carried over from that line would show up as the
// type and let the element pass.
TEST_F(GasTecFiles, AKeywordWithoutValueTakesNoValueFromTheLineBefore) {
  mvkTecData record;
  EXPECT_FALSE(fuelnet::parseTecElement({"#NUM 1", "#BLK G_A", "#BEZ Rohr", "#TYP", "#END"}, record));
  EXPECT_EQ(record.texts[2], "");
}

TEST_F(GasTecFiles, WithoutFilesTheUserIsToldAndNothingChanges) {
  list_.catalogs.push_back(std::make_unique<mvkTecDataCatalog>());
  fuelnet::loadAll(list_);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Es konnten keine TEC-Dateien gefunden werden!");
  EXPECT_EQ(list_.catalogs.size(), 1u);
}

TEST_F(GasTecFiles, AReloadedFileKeepsItsPlaceAndAFailedReloadKeepsItsRecords) {
  const std::string first = file("1.tec", gasTecElement("1", "G_A", "mvkNetRohr", "Alt"));
  const std::string second = file("2.tec", gasTecElement("2", "G_B", "mvkNetRohr", "Zwei"));
  list_.paths = {first, second};
  fuelnet::loadAll(list_);
  EXPECT_EQ(fuelnet::getLoadedFileCount(), 2);
  file("1.tec", gasTecElement("1", "G_A", "mvkNetRohr", "Neu"));
  ASSERT_TRUE(fuelnet::loadFile(list_, first));
  ASSERT_EQ(list_.catalogs.size(), 2u);
  EXPECT_EQ(list_.catalogs[0]->records.at(0).texts[4], "Neu");
  EXPECT_EQ(list_.catalogs[1]->records.at(0).texts[4], "Zwei");

  // A second #NUM before an #END makes the reload fail, and the records read earlier must survive
  // it.
  file("1.tec", "#NUM 1\n#NUM 2\n");
  EXPECT_FALSE(fuelnet::loadFile(list_, first));
  EXPECT_EQ(list_.catalogs[0]->records.at(0).texts[4], "Neu");
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

// G_HAHN matches G_* and the exact #DEF in the first file, and the exact one wins although it
// comes later. G_VENTIL matches G_* in the first file and is defined exactly in the second, but
// file order decides first, so Muster is found.
TEST_F(GasTecFiles, AnExactDefinitionWinsWithinAFileAndAnEarlierFileWinsOverALaterOne) {
  const std::string first =
      file("1.tec", gasTecElement("1", "G_*", "mvkNetRohr", "Muster") +
                        "#NUM 2\n#BLK X\n#TYP mvkNetRohr\n#BEZ Genau\n#DEF G_HAHN\n#END\n");
  const std::string second =
      file("2.tec", "#NUM 3\n#BLK Y\n#TYP mvkNetRohr\n#BEZ Spaeter\n#DEF G_VENTIL\n#END\n");
  list_.paths = {first, second};
  fuelnet::loadAll(list_);
  mvkTecData found;
  ASSERT_TRUE(fuelnet::findTecData(list_, "G_HAHN", found));
  EXPECT_EQ(found.texts[4], "Genau");
  ASSERT_TRUE(fuelnet::findTecData(list_, "G_VENTIL", found));
  EXPECT_EQ(found.texts[4], "Muster");
  EXPECT_FALSE(fuelnet::findTecData(list_, "H_VENTIL", found));
}

TEST_F(GasTecFiles, AnUnregisteredClassNameCreatesNothing) {
  EXPECT_EQ(fuelnet::createObjectByName("mvkGasUnbekannt"), nullptr);
  EXPECT_NE(fuelnet::createObjectByName("mvkNetRohr"), nullptr);
}

TEST_F(GasTecFiles, BadFilesLeaveNoEntryAndDoNotCrash) {
  std::string binary(4096, '\0');
  // 37 is odd, so i * 37 runs through all 256 byte values, 16 times in 4096 bytes, zero bytes and
  // line breaks included.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37);
  const std::string longLine =
      "#NUM 1\n#BLK " + std::string(100000, 'A') + "\n#TYP mvkNetRohr\n#BEZ R\n#END\n";
  const std::string paths[] = {folder_ / "fehlt.tec", file("leer.tec", ""), file("bin.tec", binary),
                               file("text.tec", "kein Element\n")};
  for (const std::string& path : paths) {
    EXPECT_FALSE(fuelnet::loadFile(list_, path)) << path;
    EXPECT_TRUE(list_.catalogs.empty()) << path;
  }
  EXPECT_TRUE(fuelnet::loadFile(list_, file("lang.tec", longLine)));
  ASSERT_EQ(list_.catalogs.size(), 1u);
  EXPECT_EQ(list_.catalogs[0]->records.at(0).texts[1].size(), 100000u);
}

}  // namespace
