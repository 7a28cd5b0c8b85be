// The two readers of the manufacturers' valve files: the preselection data base and the catalogue.
#include "../../platform/os/tests/TestSupport.h"
#include "HzArmaturen.h"
#include "VentilDatenbank.h"

#include <gtest/gtest.h>

namespace {

// Each test writes a small valve file into a temporary folder and loads it with the data base, the
// catalogue or both, to show where the two readers agree and which limits apply.
class PvfReaders : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = dir_ / name;
    ostest::Touch(path, content);
    return path;
  }
  // The data base's first manufacturer of the kind, its first type.
  static const VentilTyp* firstType(const VentilDatenbank& db, int kind) {
    // Gives null when the kind has no manufacturer or the first one has no type, so a test can
    // assert before it dereferences. The pointer belongs to the data base and is valid only while
    // that lives.
    const auto& list = db.hersteller(kind);
    return list.empty() || list[0]->typen.empty() ? nullptr : list[0]->typen[0].get();
  }
  ostest::TempDir dir_{"pvf-readers"};
};

// One content goes through both readers, which must arrive at the same type name and the same kind
// number.
TEST_F(PvfReaders, KindsKeysAndValuesReadAlikeByBothReaders) {
  struct Case {
    const char* what;
    std::string content;
    // The kind number follows from the #ABS word: 1 for RLV, 2 for STRV and 3 for ASTRV in these
    // cases, and 0 for HK2R in the test of the bounds.
    int kind;
    std::string typeName;  // as both read it
  };
  const Case cases[] = {
      {"kind word in any case", "#abs strv\n#TYP S\n#DIM 15\n#BSN 1\n#EAB STRV\n", 2, "S"},
      {"trailing blanks and tabs go, inner blanks stay", "#ABS RLV\n#TYP Typ mit  Blank \t \n#DIM 15\n#EAB\n",
       1, "Typ mit  Blank"},
      {"title and comment lines change nothing",
       "Ventildatensatz x\n#ABS ASTRV\nKommentar\n#TYP A\n#DIM 15\n", 3, "A"},
  };
  for (const Case& c : cases) {
    const std::string path = write("kinds.pvf", c.content);
    VentilDatenbank db;
    EXPECT_EQ(db.LoadFile(path), 1) << c.what;
    const VentilTyp* type = firstType(db, c.kind);
    // Asserted, since the next line dereferences the type.
    ASSERT_NE(type, nullptr) << c.what;
    EXPECT_EQ(type->name, c.typeName) << c.what;
    heating::mvkArmaturenContainer catalogue;
    ASSERT_TRUE(catalogue.readPvfFile(path)) << c.what;
    EXPECT_EQ(catalogue.hersteller[0]->modelle[0]->name, c.typeName) << c.what;
    EXPECT_EQ(catalogue.hersteller[0]->modelle[0]->art, c.kind) << c.what;
  }
}

// An empty field ends a list even when more fields follow. From "1;2;;4" the values 1 and 2 remain
// and the 4 is dropped, so the count is 2.
TEST_F(PvfReaders, ListsEndAtTheirFirstEmptyField) {
  const std::string path =
      write("list.pvf", "#ABS STRV\n#TYP S\n#DIM 15\n#BSN 1\n#KVW 1;2;;4\n#KVE a;b;;d\n#EAB\n");
  VentilDatenbank db;
  db.LoadFile(path);
  const VentilArtikel& article = *firstType(db, 2)->dimensionen[0]->artikel[0];
  ASSERT_NE(article.tabelle, nullptr);
  EXPECT_EQ(article.tabelle->count, 2);
  heating::mvkArmaturenContainer catalogue;
  catalogue.readPvfFile(path);
  // A cast to a reference throws if the valve is of another class, which fails the test at this
  // point.
  const auto& valve = dynamic_cast<const heating::mvkArmaturDross&>(
      *catalogue.hersteller[0]->modelle[0]->ausfuehrungen[0]->armaturen[0]);
  std::string name;
  double kv = 0;
  // Settings are counted from 1: number 2 is the second value of #KVW, and number 3 does not
  // exist.
  EXPECT_TRUE(valve.getSetting(2, name, kv));
  EXPECT_EQ(kv, 2);
  EXPECT_FALSE(valve.getSetting(3, name, kv)) << "the number after the empty field is not read";
}

TEST_F(PvfReaders, VersionKeyInAnyCaseAndEitherEncoding) {
  // The key ends in a u umlaut: one byte in Latin-1, two bytes in UTF-8, and the capital letter in
  // UTF-8. The last one needs case folding beyond ASCII.
  for (const std::string& afue :
       {std::string("#af\xfc"), std::string("#af\xc3\xbc"), std::string("#AF\xc3\x9c")}) {
    // The Latin-1 form is the one case written without a byte order mark; the two UTF-8 files
    // start with it.
    const bool utf8 = afue != "#af\xfc";
    const std::string path =
        write("enc.pvf", (utf8 ? "\xef\xbb\xbf" : "") + std::string("#ABS RLV\n#TYP R\n#DIM 15\n") +
                             "#BSN 7\n" + afue + " Eck\n#EAB\n");
    VentilDatenbank db;
    db.LoadFile(path);
    EXPECT_EQ(firstType(db, 1)->dimensionen[0]->artikel[0]->ausfuehrung, "Eck") << afue;
    heating::mvkArmaturenContainer catalogue;
    catalogue.readPvfFile(path);
    EXPECT_EQ(catalogue.hersteller[0]->modelle[0]->ausfuehrungen[0]->name, "Eck") << afue;
  }
}

// The sections TSTRV and DROSS are skipped by both readers. Although #HER names a manufacturer,
// none is left in the catalogue, and the file counts as one without data.
TEST_F(PvfReaders, DrinkingWaterSectionsAddNothing) {
  const std::string path =
      write("tw.pvf", "#HER Tw\n#ABS TSTRV\n#TYP T\n#DIM 15\n#EAB TSTRV\n#ABS DROSS\n#TYP D\n#EAB\n");
  VentilDatenbank db;
  EXPECT_EQ(db.LoadFile(path), 0);
  EXPECT_FALSE(db.HasData());
  heating::mvkArmaturenContainer catalogue;
  EXPECT_FALSE(catalogue.readPvfFile(path));
  EXPECT_TRUE(catalogue.hersteller.empty());
}

// Oversized input is cut to the limits of the record. The size 70000 keeps its lower 16 bits,
// 70000 - 65536 = 4464, and the order number its first 20 characters.
TEST_F(PvfReaders, DataBaseTablesAndSizesStayInTheirBounds) {
  std::string values, names;
  // 130 values exceed the table's 120 places, so values[119] holds the last one kept, 120. The 50
  // names go with the second article only, whose table shrinks to 50.
  for (int i = 1; i <= 130; ++i) values += std::to_string(i) + ";";
  for (int i = 1; i <= 50; ++i) names += "N" + std::to_string(i) + ";";
  const std::string path =
      write("bounds.pvf", "#ABS HK2R\n#TYP T\n#DIM 70000\n#BSN 12345678901234567890XYZ\n#KVW " + values +
                              "\n#DIM 15\n#BSN 2\n#KVW " + values + "\n#KVE " + names + "\n#EAB\n");
  VentilDatenbank db;
  db.LoadFile(path);
  const VentilTyp& type = *firstType(db, 0);
  EXPECT_EQ(type.dimensionen[0]->dn, 4464) << "16 bits";
  EXPECT_EQ(type.dimensionen[0]->artikel[0]->bestellNummer, "12345678901234567890");
  ASSERT_EQ(type.tabellen.size(), 2u);
  EXPECT_EQ(type.tabellen[0]->count, 120);
  EXPECT_EQ(type.tabellen[0]->values[119], 120.0f);
  EXPECT_EQ(type.tabellen[1]->count, 50) << "fewer names lower the count";
}

// Two places are searched below the given folder: the MMD folder of each manufacturer and an MMD
// folder directly in it. The extension is matched in any case, as alpha.PVF shows.
TEST_F(PvfReaders, DataBaseLoadsTheMmdFoldersOfTheManufacturerFolders) {
  const std::string maker = dir_ / "Hersteller/";
  ostest::Touch(maker + "Alpha/MMD/alpha.PVF", "#ABS STRV\n#TYP S\n#EAB\n");
  ostest::Touch(maker + "MMD/eigen.pvf", "#ABS RLV\n#TYP R\n#EAB\n");
  // Holds valid valve data under another extension. If it were read, kind 1 would have two
  // manufacturers instead of one.
  ostest::Touch(maker + "Alpha/MMD/notes.txt", "#ABS RLV\n#TYP X\n#EAB\n");
  VentilDatenbank db;
  EXPECT_EQ(db.LoadFolders({maker}), kVentilGefunden);
  ASSERT_EQ(db.hersteller(2).size(), 1u);
  EXPECT_EQ(db.hersteller(2)[0]->name, "alpha") << "named after the file without #HER";
  EXPECT_EQ(db.hersteller(1).size(), 1u) << "the folder's own MMD folder";
  VentilDatenbank none;
  // A folder that does not exist and an empty list of folders give the same result, not an error
  // of their own.
  EXPECT_EQ(none.LoadFolders({dir_ / "leer/"}), kVentilNichtGefunden);
  EXPECT_EQ(none.LoadFolders({}), kVentilNichtGefunden);
}

}  // namespace
