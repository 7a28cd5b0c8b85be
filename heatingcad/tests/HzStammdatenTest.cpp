/*
 * Writes small catalogue files into temporary directories, reads them and checks the records, the
 * messages and the look-ups. A file is a list of lines with "#" tags, in which "#NUM" opens a
 * record and "#END" closes it; tags before the first record apply to the whole file.
 * HzStammdatenDatei reads one such file, and HzStammdaten collects files by group and searches
 * across them. Reading gives 5100 even when records were dropped, so faults show in the messages
 * and in the record count.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "HzStammdaten.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string hzTecIn(const ostest::TempDir& dir, const char* name) {
  return dir.path() + "/" + name;
}

// Reads the text as the file of group "G"; the messages it gave.
struct HzTecRead {
  // The file object receives its path before the file exists; the text has to be on disk by the
  // time read is called.
  explicit HzTecRead(const std::string& text) : file("G", hzTecIn(dir, "g.tec")) {
    ostest::Touch(hzTecIn(dir, "g.tec"), text);
    status = file.read(&messages);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < messages.getCount(); ++i) out.push_back(messages.getAt(i).text);
    return out;
  }
  // Must stay declared before file: members are initialised in this order, and the path handed to
  // file is built from dir.
  ostest::TempDir dir{"hztec"};
  HzStammdatenDatei file;
  mvkReportUtil messages;
  int status = 0;
};

// Lines are counted from 1, and the problem text brings its own leading blanks.
std::string hzTecError(int line, const char* problem) {
  return "Fehler Stammdatensatz:\nStammdatensatz: G Fehler in Zeile: " + std::to_string(line) + problem;
}

}  // namespace

TEST(HzStammdatenDatei, ReadsRecordsAndTheirTags) {
  HzTecRead read(
      "#HER Maker\n#MMD ABCD\nplain text line\n"
      "#NUM 17\n#BLK Heizung_Mischer*\n#BEZ A, B\n#TYP Mischer abzweig\n#KEN MIXERX\n#ZTA1 3.5\n"
      "#DPP\n#DEF HZ_M*\n#ZBM\n#END\n"
      "#NUM 18\n#BLK X\n#BEZ Ventil\n#MMT Own\n#TYP Diff-Druckregler mit Geber\n#END\n"
      "#NUM 19\n#BLK Y\n#BEZ Gone\n#TYP Unbekannt\n#END\n");
  ASSERT_EQ(read.status, 5100);
  EXPECT_TRUE(read.texts().empty());
  EXPECT_EQ(read.file.manufacturer, "Maker");
  // Three records are closed, but the one with the unknown type is left out without a message.
  ASSERT_EQ(read.file.records.size(), 2u);
  const HzStammdatensatz& mixer = *read.file.records[0];
  EXPECT_EQ(mixer.groupName, "G");
  EXPECT_EQ(mixer.number, "17");
  EXPECT_EQ(mixer.materialDb, "ABCD");
  EXPECT_EQ(mixer.typeCode, 52);
  EXPECT_EQ(mixer.variantFlag, 1);
  // The kind code keeps four characters, so "MIXERX" becomes "MIXE".
  EXPECT_EQ(mixer.kindCode, "MIXE");
  EXPECT_EQ(mixer.accessoryFlag, 1);
  EXPECT_EQ(mixer.defaultPattern, "HZ_M*");
  // The material text falls back to the description up to the comma, whereas the "#MMT" attribute
  // added for it keeps the full "A, B". A record with its own "#MMT" uses that, as the second one
  // shows.
  EXPECT_EQ(mixer.materialText, "A");
  ASSERT_NE(mixer.findAttribute("#mmt"), nullptr);
  EXPECT_EQ(mixer.findAttribute("#MMT")->value, "A, B");
  // Tags count by "#" and three characters, so "#ZTA1 3.5" is found as "#ZTA" with the value 3.5.
  ASSERT_NE(mixer.findAttribute("#ZTA"), nullptr);
  EXPECT_EQ(mixer.findAttribute("#ZTA")->value, "3.5");
  ASSERT_NE(mixer.findAttribute("#DPP"), nullptr);
  EXPECT_EQ(mixer.findAttribute("#DPP")->value, "");  // never the line before's
  EXPECT_EQ(mixer.findAttribute("#XYZ"), nullptr);
  const HzStammdatensatz& controller = *read.file.records[1];
  EXPECT_EQ(controller.typeCode, 53);
  EXPECT_EQ(controller.variantFlag, 1);
  EXPECT_EQ(controller.materialText, "Own");
}

TEST(HzStammdatenDatei, TypeCodesByTheirStart) {
  // The start of the word decides: "Strangventil" gives 49 although it contains "ventil", which
  // alone gives 43. Both spellings of the tee give 45. No entry has a further word such as
  // "abzweig", so the variant flag stays 0.
  const std::pair<const char*, uint16_t> cases[] = {
      {"Kessel", 41},       {"Verbraucher", 42},       {"heizkoerper", 42},
      {"Ventil", 43},       {"Absperr", 43},           {"Pumpe", 44},
      {"T-Stueck", 45},     {"TStueck", 45},           {"KreuzTSt", 57},
      {"Formteil", 46},     {"Eingang", 47},           {"Ausgang", 48},
      {"Strangventil", 49}, {"Verteiler", 51},         {"Mischer", 52},
      {"Differenz", 53},    {"Enthalpietauscher", 50}, {"Abschlussbauteil", 56}};
  std::string text;
  for (const auto& [type, code] : cases)
    text += std::string("#NUM n\n#BLK b\n#BEZ d\n#TYP ") + type + "\n#END\n";
  HzTecRead read(text);
  // All records share the number "n" and none is lost, so a repeated number within a file is
  // allowed. The assertion also guards the indexing below.
  ASSERT_EQ(read.file.records.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(read.file.records[i]->typeCode, cases[i].second) << cases[i].first;
    EXPECT_EQ(read.file.records[i]->variantFlag, 0) << cases[i].first;
  }
}

TEST(HzStammdatenDatei, FaultyRecordsAreReportedWithTheirLineAndDropped) {
  HzTecRead read(
      "#NUM 1\n#BEZ no block\n#END\n"             // 1-3: incomplete at 3
      "#NUM 2\n#BLK\n#BEZ x\n#END\n"              // 4-7: empty block name at 5, the #END outside
      "#NUM 3\n#BLK b\n"                          // 8-9: still open at 10
      "#NUM 4\n#BLK b\n#BEZ good\n#END\n"         // 10-13
      "#NUM 5\n#BLK b\n#BEZ open at the end\n");  // 14-16
  EXPECT_EQ(read.texts(), (std::vector<std::string>{
                              hzTecError(3, "    (Datensatz ist unvollständig)"),
                              hzTecError(5, "    (Kein Blockname angegeben)"),
                              hzTecError(10, "    ( Bauteildaten nicht beendet)"),
                              hzTecError(16, "    ( Bauteildaten nicht beendet)"),
                          }));
  ASSERT_EQ(read.file.records.size(), 1u);
  EXPECT_EQ(read.file.records[0]->number, "4");
}

TEST(HzStammdatenDatei, BadFilesGiveResultsNotCrashes) {
  std::string junk("#NUM 1\n#BLK b\n#BEZ d\n");
  // The explicit length is needed because the text begins with a null byte, where a plain C string
  // would end.
  junk += std::string("\0\xff\xfe#\x01\x02\n", 7);
  // A line of 100000 characters, a very long value, an "#END" with no open record and a lone "#"
  // without line end. The second "#BEZ" replaces the first; one of its 70000 blanks separates tag
  // and value, so 69999 remain.
  junk += "#" + std::string(100000, 'A') + "\n#BEZ" + std::string(70000, ' ') + "x\n#END\n#END\n#";
  HzTecRead read(junk);
  EXPECT_EQ(read.status, 5100);
  ASSERT_EQ(read.file.records.size(), 1u);
  EXPECT_EQ(read.file.records[0]->description, std::string(69999, ' ') + "x");

  HzStammdatenDatei missing("M", hzTecIn(read.dir, "missing.tec"));
  mvkReportUtil messages;
  // A file that cannot be opened gives a negative result and leaves the record list empty.
  EXPECT_EQ(missing.read(&messages), -5001);
  EXPECT_TRUE(missing.records.empty());
}

TEST(HzStammdaten, FilesByGroupAndRecordsByPatternAndKey) {
  ostest::TempDir dir("hztecs");
  ostest::Touch(hzTecIn(dir, "a.tec"), "#NUM 1\n#BLK HZ_VENTIL*\n#BEZ Early\n#TYP Ventil\n#END\n");
  ostest::Touch(hzTecIn(dir, "b.tec"),
                "#NUM 1\n#BLK OTHER\n#DEF hz_ventil_2*\n#BEZ Late\n#TYP Ventil\n#END\n");
  ostest::Touch(hzTecIn(dir, "c.tec"), "#NUM 9\n#BLK HZ_VENTIL*\n#BEZ Twin\n#TYP Ventil\n#END\n");
  HzStammdaten store;
  HzStammdatenDatei* a = store.addFile("Alpha", hzTecIn(dir, "a.tec"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(store.addFile("Beta", hzTecIn(dir, "b.tec")), nullptr);
  // A second catalogue of a loaded name is not read.
  EXPECT_EQ(store.addFile("ALPHA", hzTecIn(dir, "c.tec")), a);
  EXPECT_EQ(store.files().size(), 2u);
  // A file that cannot be read is not added, and an empty group name is refused even though c.tec
  // exists.
  EXPECT_EQ(store.addFile("Gamma", hzTecIn(dir, "none.tec")), nullptr);
  EXPECT_EQ(store.addFile("", hzTecIn(dir, "c.tec")), nullptr);

  // Both files match this name, Alpha through "#BLK" and Beta through "#DEF".
  const HzStammdatensatz* found = store.findByBlockName("HZ_VENTIL_20");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->description, "Late");  // the later file's "#DEF" before the earlier "#BLK"
  EXPECT_EQ(found->groupName, "Beta");

  // The group is compared without regard to case, the number as text, so "01" does not find "1".
  // An empty group or number finds nothing.
  ASSERT_NE(store.findRecord("alpha", "1"), nullptr);
  EXPECT_EQ(store.findRecord("alpha", "1")->description, "Early");
  EXPECT_EQ(store.findRecord("Beta", "01"), nullptr);
  EXPECT_EQ(store.findRecord("", "1"), nullptr);
  EXPECT_EQ(store.findRecord("Beta", ""), nullptr);
}

TEST(HzStammdaten, BlockPatternsMatchByWildcardWithAsciiCaseIgnored) {
  ostest::TempDir dir("hzpatterns");
  // Only ASCII letters are folded, so "ä" does not match "Ä", but "?" stands for the whole letter
  // although it takes two bytes in UTF-8. Without a "*" the pattern has to cover the full name.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"hz_absperr*", "HZ_ABSPERR_12", true},
      {"HZ_ABSPERR", "HZ_ABSPERR_12", false},
      {"*ventil", "HZ_VENTIL", true},
      {"H?_V*", "HZ_VENTIL", true},
      {"HZ_V*", "H", false},
      {"HZ*", "", false},
      {"Wärme*", "wärme_1", true},
      {"Wärme*", "WÄRME_1", false},
      {"W?rme*", "WÄRME_1", true},
      {"w?rme*", "WÄRME_1", true},
  };
  for (const auto& c : cases) {
    // The byte order mark stands directly before "#NUM" and has to be skipped for the record to
    // open. "X" matches none of the names, so "#DEF" alone decides.
    ostest::Touch(hzTecIn(dir, "p.tec"), std::string("\xEF\xBB\xBF#NUM 1\n#BLK X\n#BEZ P\n#DEF ") +
                                             c.pattern + "\n#TYP Ventil\n#END\n");
    // A new store for each case, since a store that already holds group "P" would return its old
    // file unread.
    HzStammdaten store;
    ASSERT_NE(store.addFile("P", hzTecIn(dir, "p.tec")), nullptr);
    EXPECT_EQ(store.findByBlockName(c.name) != nullptr, c.matches) << c.pattern << " " << c.name;
  }
}
