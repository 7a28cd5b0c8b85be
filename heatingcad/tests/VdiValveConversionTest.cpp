// The VDI 3805 record store and the conversion into valve files, read back by both readers.
#include "../../platform/os/tests/TestSupport.h"
#include "HzArmaturen.h"
#include "PvfFile.h"
#include "VdiRecordStore.h"
#include "VdiTestSource.h"
#include "VdiValveConversion.h"
#include "VentilDatenbank.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// A data set of both layouts: a radiator valve of two variants (the second with a repeated order
// number and no version texts), a return fitting, a strand valve with differential-pressure points,
// an article of category 3, no automatic strand valve.
std::string VdiGoldenSource(bool three) {
  // The flag picks the three-digit or the two-digit record layout; apart from one order number,
  // what follows is the same for both, so one list of expected lines serves both.
  VdiTestSource s(three);
  s.dataSet("Golden");
  s.group(2);
  s.article(1, "HK Ventil V");
  // The first number is the article, the second its category: 1 ends up under HK2R, 2 under RLV
  // and 4 under STRV. The texts after it come back as #DIM 15, #KVS 0.86, #TMX 120 and #PMX 10.
  s.valve(1, 1, "15", "0.86", "120", "10");
  // The Xp groups 2, 1, 2 are interleaved on purpose: the conversion has to gather P1 and P3 into
  // one group although P2 stands between them.
  s.presetting("2", "P1", "", "", "0.1");
  s.presetting("1", "P2", "", "", "0.2");
  s.presetting("2", "P3", "", "", "0.3");
  s.text(200, 1, "Durchgang");
  s.variant({{200, 1}}, 1, "HK-15");
  // An order number equal to the previous variant's and an empty one must give the same line,
  // "#BSN ohne Angabe"; the two layouts try one case each.
  s.variant({}, 1, three ? "" : "HK-15");
  s.article(2, "Strangventil S");
  // The dot at the end is part of the test: it must be gone in "#KVS 2.5".
  s.valve(2, 4, "20", "2.5.");
  // The third text is the step up to the next record: from 10 to 40 in steps of 10 adds the points
  // 20 and 30, whose values on the straight line from 1 to 4 are 2.00 and 3.00.
  s.pressure("1", "10", "10");
  s.pressure("4", "40", "");
  s.text(200, 2, "Gewinde");
  s.variant({{200, 2}}, 2, "ST-20");
  s.article(3, "Sonstiges");
  s.valve(3, 3, "15", "1");
  s.variant({}, 3, "X-1");
  s.group(4);
  s.article(4,
            "R\xfc"
            "cklauf R");
  s.valve(4, 2, "15", "1.2");
  s.presetting("", "R1", "", "", "0.5");
  s.presetting("", "R2", "", "", "0.9");
  s.variant({}, 4, "RL-15");
  return s.text();
}

// Builds the text expected from VdiGoldenSource, without line ends. The kinds stand in the fixed
// order HK2R, RLV, STRV, ASTRV, so the return fitting comes before the strand valve although the
// source has it last.
std::vector<std::string> VdiGoldenLines(bool on, const std::string& path) {
  std::vector<std::string> hk = {"#DIM 15", "#BSN HK-15"};
  if (on) hk.insert(hk.end(), {"#PMX 10", "#TMX 120"});
  hk.push_back("#AFÜ Durchgang");
  // The catalogue form writes each Xp group under its own #TXP, names before values; the data base
  // form writes the first group alone, values before names. Both run from the largest value down.
  std::vector<std::string> presets = on ? std::vector<std::string>{"#TXP 2", "#KVE P3;P1;", "#KVW 0.3;0.1;",
                                                                   "#TXP 1", "#KVE P2;",    "#KVW 0.2;"}
                                        : std::vector<std::string>{"#KVW 0.3;0.1;", "#KVE P3;P1;"};
  std::vector<std::string> lines = {"Ventildatensatz " + path, "", "#ABS HK2R", "", "#TYP HK Ventil V"};
  lines.insert(lines.end(), hk.begin(), hk.end());
  lines.insert(lines.end(), presets.begin(), presets.end());
  lines.push_back("#KVS 0.86");
  // The second variant differs only in its order number and version, so the block is changed in
  // place: index 1 is the #BSN line and the last element the #AFÜ line. Inserting a line before
  // #BSN would break this.
  hk[1] = "#BSN ohne Angabe";
  hk.back() = "#AFÜ ohne Angabe";
  lines.insert(lines.end(), hk.begin(), hk.end());
  lines.insert(lines.end(), presets.begin(), presets.end());
  lines.insert(lines.end(), {"#KVS 0.86", "#END", "", "", "#EAB HK2R", "", "#ABS RLV", "", "#TYP Rücklauf R",
                             "#DIM 15", "#BSN RL-15", "#AFÜ ohne Angabe"});
  // Presettings with an empty Xp field still form a group, written as #TXP 0 in the catalogue
  // form.
  if (on)
    lines.insert(lines.end(), {"#TXP 0", "#KVE R2;R1;", "#KVW 0.9;0.5;"});
  else
    lines.insert(lines.end(), {"#KVW 0.9;0.5;", "#KVE R2;R1;"});
  // The strand points start with the last record, then the points between, rising, then the first
  // record. The kind without valves, ASTRV, still gets its opening and closing lines.
  lines.insert(lines.end(), {"#KVS 1.2",
                             "#END",
                             "",
                             "",
                             "#EAB RLV",
                             "",
                             "#ABS STRV",
                             "",
                             "#TYP Strangventil S",
                             "#DIM 20",
                             "#BSN ST-20",
                             "#AFÜ Gewinde",
                             "#DPW 4;2.00;3.00;1",
                             "#DPE 40;20;30;10",
                             "#KVS 2.5",
                             "#END",
                             "",
                             "",
                             "#EAB STRV",
                             "",
                             "#ABS ASTRV",
                             "",
                             "",
                             "#EAB ASTRV",
                             ""});
  return lines;
}

class VdiConversion : public ::testing::Test {
 protected:
  ostest::TempDir dir_{"vdi-conversion"};
};

TEST_F(VdiConversion, GoldenFilesInBothLayoutsAndModesReadBack) {
  // All four rounds write the same target, so each byte comparison also shows that nothing of the
  // previous round's file remains.
  for (const bool three : {false, true})
    for (const bool on : {true, false}) {
      const std::string what =
          std::string(three ? "three-digit" : "two-digit") + (on ? ", catalogue" : ", data base");
      // The extension keeps the layouts apart: both sources lie in the same folder by the third
      // round, and each store's pattern matches one of them.
      const std::string source = dir_ / (three ? "Golden.vdi" : "Golden.tga");
      ostest::Touch(source, VdiGoldenSource(three));
      CVdiRecordStore store(dir_ / (three ? "*.vdi" : "*.tga"));
      // The target is named .txt on purpose; the conversion puts .pvf in its place, and the result
      // is read under that name.
      const std::string target = dir_ / "MMD/Ziel.txt";
      std::filesystem::create_directories(dir_ / "MMD");
      ASSERT_TRUE(convertVdiToValveFile(
          store, three ? CVdiRecordStore::kThreeDigit : CVdiRecordStore::kTwoDigit, source, target, on))
          << what;
      std::string bytes;
      ASSERT_TRUE(os::ReadFile(dir_ / "MMD/Ziel.pvf", bytes)) << what;
      // The file is compared byte for byte: a UTF-8 mark first, then CR LF after each line, the
      // last one included.
      std::string expected = "\xef\xbb\xbf";
      for (const std::string& line : VdiGoldenLines(on, source)) expected += line + "\r\n";
      EXPECT_EQ(bytes, expected) << what;

      if (on) {
        heating::mvkArmaturenContainer catalogue;
        ASSERT_TRUE(catalogue.readPvfFile(dir_ / "MMD/Ziel.pvf")) << what;
        const auto& types = catalogue.hersteller.at(0)->modelle;
        // One type for each of the radiator, return and strand articles; the empty ASTRV section
        // adds none.
        ASSERT_EQ(types.size(), 3u) << what;
        EXPECT_EQ(catalogue.hersteller[0]->name, "Ziel");
        // A cast to a reference throws if the reader built another valve class, so the test fails
        // here instead of reading wrong fields.
        const auto& hk =
            dynamic_cast<const heating::mvkArmaturTHKV&>(*types[0]->ausfuehrungen.at(0)->armaturen.at(0));
        EXPECT_EQ(types[0]->ausfuehrungen[0]->name, "Durchgang");
        EXPECT_EQ(types[0]->ausfuehrungen.at(1)->name, "ohne Angabe");
        EXPECT_EQ(hk.dn, 15);
        // Xp groups count from 1 in the order of the file: group 1 is #TXP 2, and setting 1 of
        // group 2 is P2 with 0.2.
        EXPECT_EQ(hk.getXpText(1), "2.0");
        std::string name;
        double kv = 0, xp = 0;
        ASSERT_TRUE(hk.getSetting(2, 1, name, kv, xp)) << what;
        EXPECT_EQ(name, "P2");
        EXPECT_DOUBLE_EQ(kv, 0.2);
        EXPECT_EQ(hk.pmx, 10);
        EXPECT_EQ(types[1]->name, "Rücklauf R");
        EXPECT_EQ(types[2]->ausfuehrungen.at(0)->armaturen.at(0)->kvs, 2.5);
      } else {
        VentilDatenbank db;
        // The folder above MMD is given, and Ziel.pvf is still found inside MMD.
        ASSERT_EQ(db.LoadFolders({dir_.path() + "/"}), kVentilGefunden) << what;
        const VentilTyp& hk = *db.hersteller(0).at(0)->typen.at(0);
        EXPECT_EQ(hk.name, "HK Ventil V");
        EXPECT_EQ(hk.ausfuehrungen, (std::vector<std::string>{"Durchgang", "ohne Angabe"}));
        const VentilArtikel& first = *hk.dimensionen.at(0)->artikel.at(0);
        ASSERT_NE(first.tabelle, nullptr);
        // The file lists 0.3;0.1, the table holds 0.1 first, and the names must move with their
        // values: P1 stays with 0.1.
        ASSERT_EQ(first.tabelle->count, 2) << "the first Xp group alone";
        EXPECT_EQ(first.tabelle->values[0], 0.1f) << "rising";
        EXPECT_EQ(ventilText(first.tabelle->names[0]), "P1");
        // The makers are asked for by kind: 0 radiator, 1 return, 2 strand valves.
        const VentilArtikel& strv = *db.hersteller(2).at(0)->typen.at(0)->dimensionen.at(0)->artikel.at(0);
        EXPECT_TRUE(strv.differenzdruck);
        ASSERT_EQ(strv.tabelle->count, 4);
        // The file's 4;2.00;3.00;1 is sorted as well, so the largest value, 4, is at index 3
        // together with its pressure 40.
        EXPECT_EQ(strv.tabelle->values[3], 4.0f);
        EXPECT_EQ(ventilText(strv.tabelle->names[3]), "40");
        EXPECT_EQ(db.hersteller(1).at(0)->typen.at(0)->name, "Rücklauf R");
      }
    }
}

TEST_F(VdiConversion, TargetWithoutExtensionWritesNothing) {
  ostest::Touch(dir_ / "a.tga", VdiGoldenSource(false));
  CVdiRecordStore store(dir_ / "*.tga");
  EXPECT_FALSE(
      convertVdiToValveFile(store, CVdiRecordStore::kTwoDigit, dir_ / "a.tga", dir_ / "dir.x/ziel", true));
  // The only dot is in the folder name. Cutting the path at that dot would write dir.pvf next to
  // the folder.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "dir.pvf"));
  // A backslash separates folders too, so the dot in "a.b" is left alone and the file's own
  // extension is replaced.
  EXPECT_EQ(vdiTargetPath("c:\\a.b\\ziel.txt"), "c:\\a.b\\ziel.pvf");
}

TEST_F(VdiConversion, UnreadableSourceGivesTheEmptyKinds) {
  CVdiRecordStore store(dir_ / "*.tga");
  const std::vector<std::string> lines = vdiValveFileLines(store, dir_ / "fehlt.tga", false);
  // The title and a blank line, then five lines for each of the four kinds: opening, two blanks,
  // closing, blank. That makes 2 + 4 * 5 = 22.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "Ventildatensatz ");
  EXPECT_EQ(lines[2], "#ABS HK2R");
  EXPECT_EQ(lines[5], "#EAB HK2R");
}

TEST_F(VdiConversion, PointsBetweenRecordsStayBounded) {
  VdiTestSource s(false);
  s.dataSet("W");
  s.group(2);
  s.article(1, "Wild");
  s.valve(1, 4, "15", "1");
  // From 0 to 1000000 in steps of a millionth would be far too many points, so this pair must
  // contribute its two records alone.
  s.pressure("1", "0", "0.000001");
  s.pressure("9", "1000000", "0.5");
  s.pressure("12", "1000020.0", "");
  s.variant({}, 1, "W");
  ostest::Touch(dir_ / "w.tga", s.text());
  CVdiRecordStore store(dir_ / "*.tga");
  const std::vector<std::string> lines = vdiValveFileLines(store, dir_ / "w.tga", true);
  const auto dpe =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("#DPE", 0) == 0; });
  ASSERT_NE(dpe, lines.end());
  // The last record leads. Between 1000000 and 1000020 a step of 0.5 gives 39 points, from m = 1
  // with 1000000.5 to m = 39 with 1000019.5; the two earlier records follow.
  std::string expected = "#DPE 1000020.0;";
  for (int m = 1; m < 40; ++m) expected += std::to_string(1000000 + m / 2) + (m % 2 ? ".5;" : ".0;");
  EXPECT_EQ(*dpe, expected + "1000000;0")
      << "a step asking for a million points adds none; forty are written";
}

// A radiator valve body with two Xp groups of the same presettings, one group after the other: the
// data base's one table per variant holds the first group, rising, with its points, no value of the
// second.
TEST_F(VdiConversion, WithoutTheCatalogueTheXpGroupsStayApart) {
  VdiTestSource s(false);
  s.dataSet("Xp");
  s.group(2);
  s.article(1, "Zwei Xp");
  s.valve(1, 1, "15", "0.9");
  // The settings are numbered 1, 3 and 5 with a step of 1, so 2 and 4 are filled in halfway: 0.05
  // and 0.10 give 0.075, 0.10 and 0.15 give 0.125.
  for (const auto& [xp, kvs] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"1", {"0.05", "0.10", "0.15"}}, {"2", {"0.20", "0.40", "0.60"}}})
    for (int i = 0; i < 3; ++i)
      s.presetting(xp, "", std::to_string(2 * i + 1), "1", kvs[static_cast<size_t>(i)]);
  s.variant({}, 1, "Z-15");
  ostest::Touch(dir_ / "xp.tga", s.text());
  CVdiRecordStore store(dir_ / "*.tga");
  const std::vector<std::string> lines = vdiValveFileLines(store, dir_ / "xp.tga", false);
  // Returns the first line that begins with the key, or an empty text, so a missing line shows up
  // as a failed comparison.
  auto line = [&](const char* key) {
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(key, 0) == 0; });
    return found == lines.end() ? std::string() : *found;
  };
  EXPECT_EQ(line("#KVW"), "#KVW 0.15;0.125;0.10;0.075;0.05;");
  EXPECT_EQ(line("#KVE"), "#KVE 5;4;3;2;1;");
  // The look-up above sees the first match alone; the count rules out a second table for the other
  // Xp group.
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("#KVW", 0) == 0; }),
      1);
}

TEST(VdiRecordStore, FieldsReferencesAndHeldRecords) {
  // Fields count from 1, a number past the end gives the last field, and a dot at a field's end is
  // dropped.
  EXPECT_EQ(CVdiRecordStore::getField("300;1.", 7), "1");
  EXPECT_EQ(CVdiRecordStore::getField("300;1;Text.;x", 3), "Text");
  EXPECT_EQ(CVdiRecordStore::getField("", 2), "");
  CVdiRecordStore store("/nirgends/*.tga");
  EXPECT_EQ(store.dataSetCount(), 0);
  EXPECT_TRUE(store.addTypeRecord(300, "300;1;Messing"));
  // Field 3 decides what counts as a repeat: number 2 is refused because "Messing" is already held
  // under number 1.
  EXPECT_FALSE(store.addTypeRecord(300, "300;2;Messing"));
  EXPECT_TRUE(store.addTypeRecord(300, "300;3;Rotguss"));
  EXPECT_FALSE(store.addTypeRecord(700, "700;1;1"));
  EXPECT_EQ(store.findTypeRecord(300, 1), "300;1;Messing");
  EXPECT_EQ(store.findTypeRecord(300, 2), "") << "the second of equal field 3 is not held";
  EXPECT_EQ(store.findTypeRecord(300, -1), "");
  EXPECT_EQ(store.getReference("0123456789012345678901234567890123", 700), "0123");
  // A reference text too short to contain the wanted part gives an empty result.
  EXPECT_EQ(store.getReference("0123", 300), "");
  EXPECT_EQ(store.getReference("0123", 810), "??");
  store.layout = CVdiRecordStore::kThreeDigit;
  // The same reference is four characters wide before the layout is changed and five after it,
  // here the last five of fifty.
  EXPECT_EQ(store.getReference(std::string(45, '0') + "00042", 700), "00042");
}

TEST_F(VdiConversion, DataSetsAndTheArticlesOfAPass) {
  ostest::Touch(dir_ / "Golden.tga", VdiGoldenSource(false));
  // A data set record without a name; the file matches the pattern but must not be counted.
  ostest::Touch(dir_ / "Ohne.tga", "100;2;\r\n");
  // The pattern is in capitals and the files are not: the match ignores case.
  CVdiRecordStore store(dir_ / "*.TGA");
  ASSERT_EQ(store.dataSetCount(), 1);
  EXPECT_EQ(store.getDataSetName(0), "Golden");
  EXPECT_EQ(store.getDataSetEntry(0), dir_ / "Golden.tga;Golden");
  std::vector<int> counts;
  // The passes 0 to 3 go through the kinds; the last is the automatic strand valves, of which the
  // source has none.
  for (int pass = 0; pass < 4; ++pass) {
    store.loadDataSet("Golden", pass);
    counts.push_back(store.articleCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 0})) << "category 3 belongs to no pass";
  // Loading by name does not depend on the pass: the article is found although the last pass
  // listed nothing. An unknown name gives 0 and also drops the variants loaded before.
  EXPECT_EQ(store.loadArticle("Sonstiges"), 4);
  EXPECT_EQ(store.variantCount(), 1);
  EXPECT_EQ(store.loadArticle("fehlt"), 0);
  EXPECT_EQ(store.variantCount(), 0);
}

// The shipped heating valve file is this import of the project's VDI 3805 source
// (tools/mkheatingvalves.py), in the catalogue's form; its title names the source without folder.
TEST(VdiShippedValves, AreTheImportOfTheProjectsSource) {
  const std::string folder = MVK_DATA_DIR "/HeatingCad/Ventile/";
  CVdiRecordStore store(folder + "*.tga");
  std::vector<std::string> converted = vdiValveFileLines(store, folder + "Heizungsventile.tga", true);
  // A source that cannot be read still gives 22 lines of empty kinds, so the size is checked
  // before the comparison.
  ASSERT_GT(converted.size(), 200u);
  // The conversion puts the source's full path into the title, which differs between machines; the
  // shipped title has the file name alone.
  converted[0] = "Ventildatensatz Heizungsventile.tga";
  std::vector<std::string> shipped;
  ASSERT_TRUE(readPvfLines(
      MVK_DATA_DIR "/Common Files/Marvek/Kataloge/Heizungsventile/MMD/Heizungsventile.pvf", shipped));
  EXPECT_EQ(shipped, converted);
}

TEST(ValveCatalogueMode, OnUnlessTheProfileTurnsItOff) {
  EXPECT_TRUE(getValveCatalogueMode());
}

}  // namespace
