/*
 * Checks the reading of component master data from text files and the store that searches them. A
 * file is decoded, split into records from "#NUM" to "#END" and filtered, with catalogue files
 * (.tec) held to stricter rules than fixture files (.vol). The store gathers such files from
 * catalogues, the support folder and the user's standards folder, loads them on the first record
 * search and answers by name and number or by block name. Path settings, module shell, catalogue
 * manager, network and calculation method are global, so tests that change them also reset them.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "BauteilStammdaten.h"
#include "Config1988.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "NetContainer.h"
#include "NetModel.h"
#include "NetModelHooks.h"
#include "PotableCadApp.h"
#include "ReportUtil.h"
#include "Verbraucher.h"
#include "modelcore/CatalogManager.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class StammdatenTestEncoding { kUtf8Mark, kUtf16Le, kUtf16Be, kCp1252 };

// The UTF-8 text as the bytes of a file in that encoding.
std::string StammdatenTestBytes(const std::string& text, StammdatenTestEncoding encoding) {
  if (encoding == StammdatenTestEncoding::kUtf8Mark) return "\xEF\xBB\xBF" + text;
  // This encoding carries no mark at the start, so the reader has to recognise it without one.
  if (encoding == StammdatenTestEncoding::kCp1252) return os::FromUtf8(text, 1252);
  const bool le = encoding == StammdatenTestEncoding::kUtf16Le;
  std::string bytes = le ? "\xFF\xFE" : "\xFE\xFF";
  // Each 16-bit unit is split into two bytes, ordered to match the mark: "N" (0x004E) becomes 4E
  // 00 in little endian and 00 4E in big endian.
  for (char16_t c : os::Utf8ToUtf16(text)) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    bytes += le ? lo : hi;
    bytes += le ? hi : lo;
  }
  return bytes;
}

// A file read on its own.
struct StammdatenTestFile {
  // Writes the bytes to a temporary folder and reads them at once, so a test finds records and
  // result code ready after construction.
  StammdatenTestFile(const std::string& name, const std::string& bytes) : dir("stammdaten") {
    ostest::Touch(dir / name, bytes);
    // The part before the first dot becomes the display name, "Kat.tec" giving "Kat"; the full
    // name is passed as well, and its extension decides which rules apply.
    file = std::make_unique<BauteilStammdatenUser>(name.substr(0, name.find('.')), dir / name, name);
    result = file->read();
  }
  // Declared before the file object, so the folder is removed after it.
  ostest::TempDir dir;
  std::unique_ptr<BauteilStammdatenUser> file;
  int result = 0;
};

// Keeps order and spelling, so comparisons also notice moved, added or recased attributes.
std::vector<std::string> StammdatenTestAttributes(const BauteilStammdatensatz& record) {
  std::vector<std::string> out;
  for (const auto& a : record.getAttributes()) out.push_back(a->getKey() + "=" + a->getValue());
  return out;
}

std::vector<std::string> StammdatenTestNumbers(const BauteilStammdaten& file) {
  std::vector<std::string> out;
  for (const auto& r : file.getRecords()) out.push_back(r->number);
  return out;
}

// Mixes the spellings the reader accepts: text ahead of the first record, keys in lower case, a
// key longer than four characters, umlauts, and a tab in place of the blank after a key. "#HER"
// and "#MMD" ahead of the first record belong to the whole file.
const char kStammdatenTestCatalogue[] =
    "Comment line\r\n"
    "#HER Hersteller A\r\n"
    "#MMD ABCD\r\n"
    "#NUM 1\r\n"
    "#BLK TW_VENTIL*\r\n"
    "#BEZ Ventil, 15\r\n"
    "#TYP Ventil\r\n"
    "#ANS A1\r\n"
    "#END\r\n"
    "\r\n"
    "#NUM 2\r\n"
    "#blk TW_ZAEHLER\r\n"
    "#DEF TW_Z*\r\n"
    "#Bezeichnung Zähler Größe 3\r\n"
    "#MMT ZAEHL\r\n"
    "#TYP Zähler\r\n"
    "#KEN ABCDEF\r\n"
    "#ZTA\t1,5\r\n"
    "#end\r\n";

}  // namespace

TEST(BauteilStammdaten, EveryEncodingGivesTheSameRecords) {
  for (auto encoding : {StammdatenTestEncoding::kUtf8Mark, StammdatenTestEncoding::kUtf16Le,
                        StammdatenTestEncoding::kUtf16Be, StammdatenTestEncoding::kCp1252}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    StammdatenTestFile f("Kat.tec", StammdatenTestBytes(kStammdatenTestCatalogue, encoding));
    ASSERT_EQ(f.result, 5100);
    // Both values come from the lines ahead of the first record; the material id is also passed on
    // to the records, as checked below.
    EXPECT_EQ(f.file->getManufacturer(), "Hersteller A");
    EXPECT_EQ(f.file->getMaterialDbId(), "ABCD");
    ASSERT_EQ(StammdatenTestNumbers(*f.file), (std::vector<std::string>{"1", "2"}));
    const BauteilStammdatensatz& valve = *f.file->getRecords()[0];
    EXPECT_EQ(valve.typeCode, 43);
    EXPECT_EQ(valve.fileName, "Kat");
    EXPECT_EQ(valve.materialDbId, "ABCD");
    EXPECT_EQ(*valve.blockPattern, "TW_VENTIL*");
    EXPECT_EQ(*valve.designation, "Ventil, 15");
    EXPECT_EQ(*valve.materialKey, "Ventil");  // the designation up to its comma
    // The last entry is not in the text: a record without "#MMT" gets one with the full
    // designation, while materialKey stops at the comma.
    EXPECT_EQ(StammdatenTestAttributes(valve),
              (std::vector<std::string>{"#BLK=TW_VENTIL*", "#BEZ=Ventil, 15", "#TYP=Ventil", "#ANS=A1",
                                        "#MMT=Ventil, 15"}));
    const BauteilStammdatensatz& meter = *f.file->getRecords()[1];
    EXPECT_EQ(meter.typeCode, 54);
    EXPECT_EQ(*meter.designation, "Zähler Größe 3");
    EXPECT_EQ(*meter.secondBlockPattern, "TW_Z*");
    EXPECT_EQ(*meter.materialKey, "ZAEHL");
    // The code is cut to four characters, although the attribute keeps "ABCDEF".
    EXPECT_EQ(meter.code, "ABCD");
    EXPECT_FALSE(meter.alternativeDesignation);
    // Keys are cut to four characters but keep their case, so "#Bezeichnung" becomes "#Bez". The
    // value after the tab comes out empty. The record's own "#MMT" stays in place and no second
    // one is added.
    EXPECT_EQ(StammdatenTestAttributes(meter),
              (std::vector<std::string>{"#blk=TW_ZAEHLER", "#DEF=TW_Z*", "#Bez=Zähler Größe 3", "#MMT=ZAEHL",
                                        "#TYP=Zähler", "#KEN=ABCDEF", "#ZTA="}));
  }
}

// Type words are compared without regard to case, umlauts included, and may be shortened or
// followed by more text. "VENTU" is still enough for 66, but "Ven" matches nothing; in the same
// way "mvkAusdehnungsge" is recognised and "mvkAusdehnung" is not.
TEST(BauteilStammdaten, TypeWords) {
  struct Case {
    const char* value;
    int code;  // 0: the record is dropped
  } cases[] = {{"Venturi-Düse", 66},
               {"Ventil", 43},
               {"ventil DN 15", 43},
               {"VENTU", 66},
               {"Ven", 0},
               {"Unbekannt", 0},
               {"Hausanschluss", 41},
               {"ZÄHLER", 54},
               {"zähl", 54},
               {"Dose", 55},
               {"Dosierung", 58},
               {"T-Stück", 47},
               {"mvkFilter", 56},
               {"mvkSysTrenner", 62},
               {"mvkRueckflussV", 63},
               {"mvkAbsperrVentil", 64},
               {"mvkAusdehnungsgefaess", 65},
               {"mvkAusdehnungsge", 65},
               {"mvkAusdehnung", 0},
               {"Hydrant", 60},
               {"Enthärtung", 57},
               {"", 0}};
  for (const Case& c : cases) {
    // Uses a fixture file, since a catalogue file would drop these records for lack of block and
    // designation. The type word is then the only reason left for a missing record.
    StammdatenTestFile f("Typ.vol", StammdatenTestBytes(std::string("#NUM 7\n#TYP ") + c.value + "\n#END\n",
                                                        StammdatenTestEncoding::kUtf8Mark));
    ASSERT_EQ(f.result, 5100);
    // An unknown or empty type word drops the record, yet the file counts as read. Records with no
    // "#TYP" line at all are kept, as other tests here show.
    if (c.code == 0) {
      EXPECT_TRUE(f.file->getRecords().empty()) << c.value;
    } else {
      ASSERT_EQ(f.file->getRecords().size(), 1u) << c.value;
      EXPECT_EQ(f.file->getRecords()[0]->typeCode, c.code) << c.value;
    }
  }
}

TEST(BauteilStammdaten, CatalogueRecordsNeedBlockAndDesignationFixtureRecordsDoNot) {
  const std::string text =
      "#NUM a\n#BEZ Nur Bezeichnung\n#END\n"
      "#NUM b\n#BLK NUR_BLOCK\n#END\n"
      "#NUM c\n#BLK X\n#BEZ Wort, 20\n#END\n"
      "#NUM d\n#BLK Y\n#BEZ Ohne Komma\n#MMD later\n#END\n";
  StammdatenTestFile tec("Kat.TEC", text);
  // Record a has no block and b no designation, so both go. The upper-case extension is recognised
  // as well.
  ASSERT_EQ(StammdatenTestNumbers(*tec.file), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(*tec.file->getRecords()[0]->materialKey, "Wort");
  EXPECT_EQ(*tec.file->getRecords()[1]->materialKey, "Ohne Komma");
  EXPECT_EQ(tec.file->getMaterialDbId(), "");  // "#MMD" inside a record is an attribute only
  // The same text under the other extension keeps the four records, so the difference comes from
  // the file kind alone.
  StammdatenTestFile vol("Norm.Vol", text);
  EXPECT_EQ(StammdatenTestNumbers(*vol.file), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(vol.file->getRecords()[2]->materialKey);  // fixture records are taken as they are
}

TEST(BauteilStammdaten, FaultyRecordsAreDiscarded) {
  struct Case {
    const char* text;
    std::vector<std::string> numbers;
  } cases[] = {
      {"#NUM 1\n#BLK A\n#NUM 2\n#BLK B\n#BEZ b\n#END\n", {"2"}},  // open block: the second stays
      {"#NUM 1\n#BLK   \n#BEZ x\n#END\n#NUM 2\n#BLK B\n#BEZ b\n#END\n", {"2"}},  // no block name
      {"#NUM 1\n#BLK A\n#BEZ a\n#END\n#NUM 2\n#BLK B\n#BEZ b\n", {"1"}},         // unfinished at the end
      {"#END\n#BLK A\n#NUM\n#BLK A\n#BEZ a\n#END", {""}},                        // lines outside a record
  };
  // A fault costs its own record and not the file: the result stays 5100 and intact neighbours
  // survive. In the last case the lines ahead of "#NUM" are ignored, an empty number is accepted,
  // and the final "#END" needs no line break.
  for (const Case& c : cases) {
    StammdatenTestFile f("Kat.tec", c.text);
    EXPECT_EQ(f.result, 5100);
    EXPECT_EQ(StammdatenTestNumbers(*f.file), c.numbers) << c.text;
  }
}

TEST(BauteilStammdaten, ProblemsGoToTheNetworksMessagesWithTheirLines) {
  const std::string text =
      "#NUM 1\r\n#BLK A\r\n#NUM 2\r\n"             // line 3: the open block 1
      "#BLK \r\n#BEZ x\r\n#END\r\n"                // line 4: no block name
      "#NUM 3\r\n#BEZ ohne Block\r\n\r\n#END\r\n"  // line 10: no block at the end
      "#NUM 4\r\n#BLK D\r\n";                      // 12 lines: unfinished
  StammdatenTestFile dropped("Kat.tec", text);     // without a network nothing is reported, nothing fails
  EXPECT_EQ(dropped.result, 5100);

  // Has to be installed before the second reading, because messages go to the list of the current
  // network.
  setNetContainer(std::make_unique<mvkNetContainer>());
  StammdatenTestFile f("Kat.tec", text);
  // Refers into the network, so the texts are copied out before the network is dropped below.
  const mvkReportUtil& messages = *getNetReportList();
  std::vector<std::string> texts;
  for (size_t i = 0; i < messages.getCount(); ++i) {
    EXPECT_EQ(messages.getAt(i).level, 1);
    texts.push_back(messages.getAt(i).text);
  }
  setNetContainer(nullptr);
  EXPECT_TRUE(f.file->getRecords().empty());
  EXPECT_EQ(
      texts,
      (std::vector<std::string>{
          "Fehler Datensatz:\nStammdatensatz: Kat Fehler in Zeile 3: Offener Datenblock",
          "Fehler Datensatz:\nStammdatensatz: Kat Fehler in Zeile 4: Kein Blockname angegeben!",
          "Fehler Datensatz:\nStammdatensatz: Kat Fehler in Zeile 10: Offener Datenblock",
          "Fehler Datensatz:\nStammdatensatz: Kat Fehler in Zeile 12: Bauteildaten nicht abgeschlossen!"}));
}

TEST(BauteilStammdaten, AccessoryGroups) {
  // A group runs from "#ZBM" through unit and number to its text lines, which are joined by line
  // breaks. The foreign "#XYZ" line ends the texts of the first group, so "nicht" is left out.
  StammdatenTestFile f(
      "Zub.vol",
      "#NUM 1\n#ZBM 1\n#ZBE Stk\n#ZBN A-1\n#ZBT eins\n#ZBT zwei\n#ZBT drei\n#XYZ x\n#ZBT nicht\n"
      "#ZBM 2\n#ZBE m\n#ZBN A-2\n#ZBT Rohr\n"
      "#ZBM 3\n#ZBE Pck\n#ZBN A-3\n#ZBT Satz\n"
      "#ZBM 4\n#ZBE Stk\n#END\n"
      "#NUM 2\n#ZBE Stk\n#ZBN A-9\n#ZBT t\n#END\n");
  ASSERT_EQ(f.file->getRecords().size(), 2u);
  BauteilStammdatensatz& record = *f.file->getRecords()[0];
  EXPECT_EQ(record.accessoryFlag, 1);
  // Groups are read from the record's cursor onward, so it has to go back to the start first.
  record.resetCursor();
  std::vector<std::string> groups;
  std::string quantity, unit, number, text;
  // Each call returns 1 for a complete group and moves on; the loop ends at the fourth, which
  // lacks number and text.
  while (record.getZubehoer(quantity, unit, number, text) == 1)
    groups.push_back(quantity + "|" + unit + "|" + number + "|" + text);
  EXPECT_EQ(groups,
            (std::vector<std::string>{"1|Stk|A-1|eins\nzwei\ndrei", "2|m|A-2|Rohr", "3|Pck|A-3|Satz"}));
  EXPECT_EQ(quantity, "4");  // the incomplete fourth group wrote what it found
  EXPECT_EQ(unit, "Stk");
  // Without a "#ZBM" line the record does not count as having accessories, although the other
  // lines are there.
  BauteilStammdatensatz& without = *f.file->getRecords()[1];
  EXPECT_EQ(without.accessoryFlag, 0);
  EXPECT_EQ(without.getZubehoer(quantity, unit, number, text), 0);
}

// Keys are cut to four characters when added and when searched, and case is ignored, so "#ansXYZ"
// is stored as "#ans" and "#Ansi" finds it.
TEST(BauteilStammdaten, AttributeSearch) {
  BauteilStammdatensatz record;
  record.addAttribute("#ansXYZ", "a");
  record.addAttribute("#STD", "s");
  record.addAttribute("#ANS", "b");
  EXPECT_EQ(record.getAttributes()[0]->getKey(), "#ans");
  ASSERT_TRUE(record.findAttribute("#ANS"));
  EXPECT_EQ(record.findAttribute("#Ansi")->getValue(), "a");
  // Continues behind the last hit: it passes "#STD" and reaches the second "#ANS" entry.
  EXPECT_EQ(record.findNextAttribute("#ANS")->getValue(), "b");
  EXPECT_FALSE(record.findNextAttribute("#ANS"));
  EXPECT_FALSE(record.findNextAttribute("#ANS"));  // the cursor stays null
  EXPECT_FALSE(record.findAttribute("#XYZ"));
  // findAttribute starts at the front again, so the failed search just before does not matter.
  EXPECT_EQ(record.findAttribute("#std")->getValue(), "s");
}

TEST(BauteilStammdaten, NextRecordStopsAfterTheLast) {
  StammdatenTestFile f("Kat.vol", "#NUM 1\n#END\n#NUM 2\n#END\n");
  EXPECT_EQ(f.file->FirstRecord()->number, "1");
  EXPECT_EQ(f.file->NextRecord()->number, "2");
  // Past the end the answer stays null and does not wrap round to the first record; an empty file
  // behaves the same from the start.
  EXPECT_EQ(f.file->NextRecord(), nullptr);
  EXPECT_EQ(f.file->NextRecord(), nullptr);
  StammdatenTestFile empty("Leer.vol", "");
  EXPECT_EQ(empty.file->FirstRecord(), nullptr);
  EXPECT_EQ(empty.file->NextRecord(), nullptr);
}

TEST(BauteilStammdaten, BadInputReadsWithoutHarm) {
  std::string longLine = "#NUM " + std::string(200000, 'x');
  // Texts with zero bytes are given an explicit length, because a plain literal would end at the
  // first of them.
  const std::string cases[] = {
      std::string("\xFF\xFE#\0N\0U\0M\0 \0"
                  "1\0\n\0#",
                  17),                                       // UTF-16 with an odd byte count
      std::string("\xFE\xFF\xD8\x00\x00#", 6),               // a lone surrogate
      "\xEF\xBB\xBF#NUM \xC3\x28\xFF\n#TYP Ventil\n#END\n",  // broken UTF-8
      longLine + "\n#TYP Ventil\n#END\n",
      "#NUM 1\n#NUM 2\n#NUM 3",  // "#NUM" without "#END"
      std::string("#NUM 1\0\n#END\n", 13),
  };
  // Only the result code is checked here: damaged content still counts as a file that was read,
  // whatever records it yields.
  for (const std::string& bytes : cases) {
    StammdatenTestFile f("Bad.vol", bytes);
    EXPECT_EQ(f.result, 5100);
  }
  StammdatenTestFile f("Long.vol", longLine + "\n#TYP Ventil\n#END\n");
  ASSERT_EQ(f.file->getRecords().size(), 1u);
  // The long number is kept in full, with no length limit cutting it.
  EXPECT_EQ(f.file->getRecords()[0]->number.size(), 200000u);
  BauteilStammdatenUser missing("X", "/nonexistent/x.tec", "x.tec");
  // A file that cannot be opened gives the failure code, unlike one with bad content.
  EXPECT_EQ(missing.read(), -5001);
}

// A module folder with catalogues of kind "TEC_TW", folder files and fixture files.
class StammdatenStore : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPaths_ = getModulePaths();
    // The catalogue manager is one object for the whole process, so catalogues from an earlier
    // test are closed before this one starts.
    mvkCatalogManager::getInstance()->close();
    // The folders are derived from the module's path; the module file itself is not created here.
    getModulePaths().initFromPath(dir_ / "Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so");
  }
  void TearDown() override {
    getModulePaths() = savedPaths_;
    // Removes the catalogue hook that a test may have set, so the next one starts without a
    // current catalogue.
    setModuleShell({});
    mvkCatalogManager::getInstance()->close();
  }
  // Sets up two potable-water catalogues and one of another kind, which the store must leave out
  // although its file exists and is listed in the same way. Call it before the first load of the
  // store.
  void Catalogues() {
    ostest::Touch(
        dir_ / "Marvek/desktop.info",
        "[DESKTOP_INFO]\n"
        "[KATALOG]\nID:TW_A\nNAME:Alpha\nPFAD:A\nARTEN:TEC_TW\nTecFile_TW:a1.tec\nTecFile_TW:a2.tec\n"
        "[ENDE_KATALOG]\n"
        "[KATALOG]\nID:TW_B\nNAME:Beta\nPFAD:B\nARTEN:TEC_TW\nTecFile_TW:b.tec\n[ENDE_KATALOG]\n"
        "[KATALOG]\nID:GAS\nNAME:Gas\nPFAD:G\nARTEN:TEC_GAS\nTecFile_TW:g.tec\n[ENDE_KATALOG]\n"
        "[ENDE_DESKTOP_INFO]\n");
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
    ostest::Touch(dir_ / "Marvek/A/a1.tec", "#NUM 1\n#BLK TW_A*\n#BEZ a1\n#TYP Ventil\n#END\n");
    // Record 3 names TW_AB as its second block pattern, while record 1 covers it by wildcard and
    // record 2 by its exact first pattern.
    ostest::Touch(dir_ / "Marvek/A/a2.tec",
                  "#NUM 2\n#BLK TW_AB\n#BEZ a2\n#TYP Ventil\n#END\n"
                  "#NUM 3\n#BLK TW_X\n#DEF TW_AB\n#BEZ def\n#TYP Ventil\n#END\n");
    ostest::Touch(dir_ / "Marvek/B/b.tec", "#NUM 1\n#BLK TW_B\n#BEZ b\n#TYP Pumpe\n#END\n");
    ostest::Touch(dir_ / "Marvek/G/g.tec", "#NUM 1\n#BLK TW_G\n#BEZ g\n#TYP Pumpe\n#END\n");
  }
  // Joined without a separator, so the folder text has to end with one.
  std::string Support(const std::string& name) { return getModulePaths().supportFolder + name; }

  ostest::TempDir dir_{"stammdatenstore"};
  // Declared after dir_, whose path it needs, and set during construction, hence before SetUp
  // works out the folders.
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", dir_.path().c_str()};
  mvkModulePaths savedPaths_;
  BauteilStammdatenManager store_;
};

TEST_F(StammdatenStore, FindsRecordsByFileNameAndNumber) {
  Catalogues();
  // The display name ends at the first dot, so this file is found as "Eigene".
  ostest::Touch(Support("Eigene.Daten.tec"), "#NUM 5\n#BLK TW_E\n#BEZ e\n#TYP Filter\n#END\n");
  ostest::Touch(getModulePaths().userStandardsFolder + "user.tec",
                "#NUM 6\n#BLK *\n#BEZ u\n#TYP Filter\n#END\n");
  mvkModuleShell shell;
  // Makes Beta the current catalogue, which moves its file to the front of the list.
  shell.currentCatalogId = [] { return std::string("TW_B"); };
  setModuleShell(shell);

  EXPECT_EQ(store_.findFixture("DIN_1988_300.vol", "1"), nullptr);  // never loads
  EXPECT_FALSE(store_.isLoaded());
  // The first record search loads the store; names are compared without regard to case.
  BauteilStammdatensatz* b = store_.findRecord("beta", "1");
  ASSERT_TRUE(b);
  EXPECT_TRUE(store_.isLoaded());
  EXPECT_EQ(b->typeCode, 45);
  std::vector<std::string> files;
  for (const auto& f : store_.getCatalogFiles())
    files.push_back(f->getDisplayName() + ":" + f->getFileName());
  // Order: current catalogue, support folder, user's standards folder, then the remaining
  // catalogues. It matters because the first file with a matching name decides.
  EXPECT_EQ(files, (std::vector<std::string>{"Beta:b.tec", "Eigene:Eigene.Daten.tec", "user:user.tec",
                                             "Alpha:a1.tec", "Alpha:a2.tec"}));
  EXPECT_EQ(store_.findRecord("ALPHA", "1")->fileName, "Alpha");
  EXPECT_EQ(store_.findRecord("Alpha", "2"), nullptr);  // only the first file of a name is searched
  EXPECT_EQ(store_.findRecord("Eigene", "5")->typeCode, 56);
  // Catalogue files of the other kind are not loaded, so the name is unknown.
  EXPECT_EQ(store_.findRecord("Gas", "1"), nullptr);
  EXPECT_EQ(store_.findRecord("", "1"), nullptr);
  EXPECT_EQ(store_.findRecord("Beta", ""), nullptr);
}

// Second patterns are tried over the records before first patterns count, and case is ignored.
// TW_AC has no second pattern to match and falls to the wildcard TW_A* of record 1.
TEST_F(StammdatenStore, BlockNamesPreferTheSecondPattern) {
  Catalogues();
  BauteilStammdatensatz* ab = store_.findByBlockName("tw_ab");
  ASSERT_TRUE(ab);
  EXPECT_EQ(ab->number, "3");  // "#DEF TW_AB" wins over the earlier "#BLK TW_A*"
  EXPECT_EQ(store_.findByBlockName("TW_AC")->number, "1");
  EXPECT_EQ(store_.findByBlockName("TW_B")->fileName, "Beta");
  EXPECT_EQ(store_.findByBlockName("TW_G"), nullptr);
  EXPECT_EQ(store_.findByBlockName("TW_AB"), ab);  // the kept answer
  // Returns the store to its unloaded state, so a later record search would load again.
  store_.clear();
  EXPECT_FALSE(store_.isLoaded());
  EXPECT_TRUE(store_.getCatalogFiles().empty());
}

TEST_F(StammdatenStore, FixtureFilesOfTheSupportFolder) {
  Catalogues();
  ostest::Touch(Support("DIN_1988_300.vol"), "#NUM 12\n#PMN 1,0\n#QKW 0.15\n#END\n");
  ostest::Touch(Support("SVGW_W3.vol"), "#NUM 12\n#QKW 0.2\n#END\n");
  // Loaded explicitly, because findFixture does not load by itself.
  ASSERT_EQ(store_.load(), 5100);
  ASSERT_EQ(store_.getFixtureFiles().size(), 2u);
  BauteilStammdatensatz* r = store_.findFixture("DIN_1988_300.vol", "12");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->findAttribute("#QKW")->getValue(), "0.15");
  EXPECT_EQ(r->fileName, "DIN_1988_300");
  EXPECT_EQ(store_.findFixture("din_1988_300.vol", "12"), nullptr);  // exact file name
  EXPECT_EQ(store_.findFixture("SVGW_W3.vol", "13"), nullptr);
  // Number 12 stands in both files; the file name decides whether 0.15 or 0.2 is returned.
  EXPECT_EQ(store_.findFixture("SVGW_W3.vol", "12")->findAttribute("#QKW")->getValue(), "0.2");
}

TEST_F(StammdatenStore, TheMethodsFixtureEntryOverridesTheValuesItCarries) {
  Catalogues();
  // Units change on the way in: 1000 becomes 100000 Pa (factor 100), and 0.15 l/s becomes 0.00015
  // m³/s. In record 13 "0.1x" counts as 0.1, and text without a leading number as 0.
  ostest::Touch(Support("DIN_1988_300.vol"),
                "#NUM 12\n#PMN 1000\n#QKW 0.15\n#BDN 20\n#END\n"
                "#NUM 13\n#QKW abc\n#QWW 0.1x\n#BDN x\n#END\n");
  ostest::Touch(Support("DIN_1988_3.vol"), "#NUM 12\n#QKW 0.3\n#END\n");
  ASSERT_EQ(store_.load(), 5100);
  BauteilStammdatenManager* savedStore = getBauteilStammdatenManager();
  const C1988Config savedConfig = getC1988Config();
  // FixtureData finds its entries through the module's current store, so the test's store has to
  // take that place.
  setBauteilStammdatenManager(&store_);
  struct Case {
    const char* what;
    int method;
    const char* key;
    float qkw, qww, pressure;
    int16_t dn;
  } cases[] = {
      {"entry of the method's file", C1988Config::kDin1988_300, "12", 0.00015f, -1, 100000, 20},
      {"another method's file", C1988Config::kDin1988_3, "12", 0.0003f, -1, -1, -1},
      {"values that do not parse read as far as they are numbers", C1988Config::kDin1988_300, "13", 0,
       0.0001f, -1, 0},
      {"no entry", C1988Config::kDin1988_300, "99", -1, -1, -1, -1},
      {"a method without fixture file", C1988Config::kNone, "12", -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    getC1988Config().method = c.method;
    // A new object for each case; -1 marks a value the entry did not supply, so a missing entry
    // leaves the fields at -1.
    FixtureData fixture;
    fixture.load(c.key);
    EXPECT_FLOAT_EQ(fixture.qkw, c.qkw) << c.what;
    EXPECT_FLOAT_EQ(fixture.qww, c.qww) << c.what;
    EXPECT_FLOAT_EQ(fixture.minFlowPressure, c.pressure) << c.what;
    EXPECT_EQ(fixture.dn, c.dn) << c.what;
    // None of the entries carries this flow, so it must stay unset even when others are filled.
    EXPECT_FLOAT_EQ(fixture.qkd, -1) << c.what;
  }
  getC1988Config() = savedConfig;
  // The module holds a plain pointer to store_, which ends with this test, so the former store is
  // put back.
  setBauteilStammdatenManager(savedStore);
}

TEST_F(StammdatenStore, WithoutCatalogueFilesTheUserIsToldOnce) {
  // Collects message boxes instead of showing them, so it has to exist before the first load.
  os::RecordingMessageBoxHost boxes;
  ostest::Touch(Support("DIN_1988_300.vol"), "#NUM 12\n#END\n");
  // Without a catalogue file the load fails as a whole: the fixture file present is not kept
  // either, as the empty list below shows.
  EXPECT_EQ(store_.load(), -5001);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(Support("*.tec")), std::string::npos) << boxes.boxes[0].text;
  EXPECT_EQ(boxes.boxes[0].Icon(), unsigned(os::MB_ICONINFORMATION));
  EXPECT_FALSE(store_.isLoaded());
  EXPECT_TRUE(store_.getFixtureFiles().empty());

  boxes.boxes.clear();
  // The explicit load left the store unloaded, so this search tries once more and brings one box.
  // After that the store counts as loaded, and the later searches stay silent.
  EXPECT_EQ(store_.findRecord("Alpha", "1"), nullptr);
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(store_.isLoaded());  // a failed load is not retried
  EXPECT_EQ(store_.findByBlockName("TW_A"), nullptr);
  EXPECT_EQ(store_.findRecord("Alpha", "1"), nullptr);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST(BauteilStammdaten, TheModuleKeepsOneStoreWhileItsServicesAreSetUp) {
  StammdatenTestFile f("Kat.vol", "#NUM 1\n#ANS A\n#STD S\n#ans B\n#END\n");
  const BauteilStammdatensatz* record = f.file->getRecords()[0].get();
  // Collects the values of every entry with this key, ignoring case and passing over the "#STD"
  // between them.
  EXPECT_EQ(record->getValues("#ANS"), (std::vector<std::string>{"A", "B"}));
  // The test needs a start without a store. Without one the lookup gives nothing, even for a valid
  // record that it could read directly.
  ASSERT_FALSE(getBauteilStammdatenManager());
  EXPECT_TRUE(lookupStammdatenValues(record, "#ANS").empty());
  createModuleRecords();
  EXPECT_TRUE(getBauteilStammdatenManager());
  // The lookup cuts the key to four characters as well, so "#ansi" gives both "#ANS" values.
  EXPECT_EQ(lookupStammdatenValues(record, "#ansi"), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(lookupStammdatenValues(nullptr, "#ANS").empty());
  // Must follow createModuleRecords within the test; otherwise the store would remain for later
  // tests, which expect none.
  releaseModuleRecords();
  EXPECT_FALSE(getBauteilStammdatenManager());
  EXPECT_TRUE(lookupStammdatenValues(record, "#ANS").empty());
}
