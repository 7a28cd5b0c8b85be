// The heating valve catalogue: reading the valve files, the valves' presettings and the preselections
// kept in the drawing.
#include "HeatingTestSupport.h"
#include "HzArmaturen.h"
#include "VentilDatenbank.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each read returns a container of its own, so these tests share no catalogue and need no clean-up
// beyond the temporary directory.
class HzArmaturenFile : public ::testing::Test {
 protected:
  // Uses EXPECT because gtest's ASSERT macros work just in functions that return void. After a
  // failed read the caller still gets the container, and its own size checks or casts have to
  // notice.
  heating::mvkArmaturenContainer read(const std::string& name, const std::string& content) {
    const std::string path = dir_ / name;
    ostest::Touch(path, "\xef\xbb\xbf" + content);  // UTF-8 marked
    heating::mvkArmaturenContainer catalogue;
    EXPECT_TRUE(catalogue.readPvfFile(path)) << name;
    return catalogue;
  }
  ostest::TempDir dir_{"hz-armaturen"};
};

// Traced through the file: size 10 comes before #TYP and is dropped; 15 opens version Eck; 20 has
// no version name and makes an unnamed one; 25 names Eck again and joins the first. The key #AFU
// without the umlaut changes nothing.
TEST_F(HzArmaturenFile, ManufacturerVersionsAndValves) {
  heating::mvkArmaturenContainer catalogue =
      read("abc.x.pvf",
           "#MMD ABCDEF\n#ABS HK2R\n#DIM 10\n#TYP T\n#DIM 15\n#AFU x\n#AFÜ Eck\n"
           "#DIM 20\n#BSN 2\n#DIM 25\n#AFÜ Eck\n#END\n#EAB\n");
  ASSERT_EQ(catalogue.hersteller.size(), 1u);
  const heating::mvkArmaturenHersteller& maker = *catalogue.hersteller[0];
  EXPECT_EQ(maker.name, "abc.x") << "without #HER the file name less its extension";
  // Of the six characters given, four are kept.
  EXPECT_EQ(maker.mmd, "ABCD");
  const heating::mvkArmaturenModell& type = *maker.modelle[0];
  ASSERT_EQ(type.ausfuehrungen.size(), 2u) << "a #DIM before the first #TYP makes nothing";
  EXPECT_EQ(type.ausfuehrungen[0]->name, "Eck");
  ASSERT_EQ(type.ausfuehrungen[0]->armaturen.size(), 2u) << "two articles of one version";
  EXPECT_EQ(type.ausfuehrungen[0]->armaturen[1]->dn, 25);
  EXPECT_EQ(type.ausfuehrungen[1]->name, "") << "an article without #AFÜ";
  // The version finds its manufacturer and type through its owners, so these links must still hold
  // after the container was returned from read.
  EXPECT_EQ(type.ausfuehrungen[0]->getHerstellerName(), "abc.x");
  EXPECT_EQ(type.ausfuehrungen[0]->getModellName(), "T");
}

// A valve keeps two Xp groups. The file gives three: 2, then 1, then 10;12, and the third
// overwrites the first. It brings no #KVE line, so the names a;b; of the group it replaced remain.
TEST_F(HzArmaturenFile, RadiatorValveGroupsFollowTheirXp) {
  heating::mvkArmaturenContainer catalogue =
      read("thkv.pvf",
           "#HER H\n#ABS HK2R\n#TYP T\n#DIM 15\n"
           "#TXP 2\n#KVE a;b;\n#KVW 0.1;0.2;\n#TXP 1\n#KVE c;\n#KVW 0.3;\n"
           "#TXP 10;12\n#KVW 0.4;0.5;\n#END\n#EAB\n");
  const auto& valve = dynamic_cast<const heating::mvkArmaturTHKV&>(
      *catalogue.hersteller[0]->modelle[0]->ausfuehrungen[0]->armaturen[0]);
  EXPECT_EQ(valve.xpListe[0], "10;12") << "the third replaces group 1";
  EXPECT_EQ(valve.xpListe[1], "1");
  EXPECT_EQ(valve.kvListe[1], "0.3;");
  EXPECT_EQ(valve.kvListe[0], "0.4;0.5;");
  EXPECT_EQ(valve.nameListe[0], "a;b;");
  // Groups count from 1 here but from 0 in the lists, so group 1 is xpListe[0]. Two Xp values read
  // as a range, and a group beyond the second gives an empty text.
  EXPECT_EQ(valve.getXpText(1), "10.0...12.0");
  EXPECT_EQ(valve.getXpText(2), "1.0");
  EXPECT_EQ(valve.getXpText(3), "");
  std::string name;
  double kv = 0, xp = 0;
  // Group 2, setting 1 is the entry c with kv 0.3. Settings count from 1 as well.
  ASSERT_TRUE(valve.getSetting(2, 1, name, kv, xp));
  EXPECT_EQ(name, "c");
  EXPECT_EQ(xp, 1.0) << "one Xp value serves every setting";
  // With two Xp values the setting picks its own: setting 2 takes 12 from 10;12. Setting 3 does
  // not exist, so the call below returns false.
  ASSERT_TRUE(valve.getSetting(1, 2, name, kv, xp));
  EXPECT_EQ(xp, 12.0);
  EXPECT_FALSE(valve.getSetting(1, 3, name, kv, xp));

  heating::mvkArmaturenAusf copy;
  copy.assign(*catalogue.hersteller[0]->modelle[0]->ausfuehrungen[0]);
  const auto* copied = dynamic_cast<const heating::mvkArmaturTHKV*>(copy.armaturen.at(0).get());
  ASSERT_NE(copied, nullptr) << "a copy keeps the class";
  EXPECT_EQ(copied->xpListe[1], "1");
  // The owner must be the copy. If it still named the source version, it would dangle once the
  // catalogue went.
  EXPECT_EQ(copied->owner, &copy);
}

// What a valve file gives stores in the drawing and reads back the same: presetting names beyond code
// page 1252, and a zero byte inside a value line (the value ends there, as the tree text keeps it).
TEST_F(HzArmaturenFile, PresettingsStoreAndReadBackAsRead) {
  // The zero byte is added as a single character because a string literal passed as a C string
  // would end there. The second valve then reads a as its name list, and b;c is lost with the rest
  // of the line.
  heating::mvkArmaturenContainer catalogue =
      read("rund.pvf", std::string("#HER H\n#ABS STRV\n#TYP S\n#DIM 15\n#KVE ≈1;2\n#KVW 0.1;0.2\n#DIM 20\n"
                                   "#KVE a") +
                           '\0' + "b;c\n#KVW 0.3;\n#EAB\n");
  const auto& ausf = *catalogue.hersteller[0]->modelle[0]->ausfuehrungen[0];
  const auto& first = dynamic_cast<const heating::mvkArmaturDross&>(*ausf.armaturen[0]);
  const auto& second = dynamic_cast<const heating::mvkArmaturDross&>(*ausf.armaturen[1]);
  EXPECT_EQ(first.nameListe, "≈1;2");
  EXPECT_EQ(second.nameListe, "a");
  heating::mvkArmaturenContainer again;
  // Text, container and text again must agree: a value that toText writes but fromText reads
  // differently would show in the next comparison.
  ASSERT_TRUE(again.fromText(catalogue.toText()));
  EXPECT_EQ(again.toText(), catalogue.toText());
  const auto& back = dynamic_cast<const heating::mvkArmaturDross&>(
      *again.hersteller[0]->modelle[0]->ausfuehrungen[0]->armaturen[0]);
  EXPECT_EQ(back.nameListe, "≈1;2");
}

// The file holds a strand valve type, kind 2, and an automatic one, kind 3. Keeping kind 3 removes
// the first type; keeping kind 0 removes the last one, and the manufacturer goes with it.
TEST_F(HzArmaturenFile, KindFilters) {
  heating::mvkArmaturenContainer catalogue = read(
      "kinds.pvf", "#HER H\n#ABS STRV\n#TYP S\n#DIM 15\n#EAB\n#ABS ASTRV\n#TYP A\n#DIM 15\n#DPW 1;2\n#EAB\n");
  EXPECT_FALSE(catalogue.hasOnlyKind(2));
  catalogue.keepOnlyKind(3);
  EXPECT_TRUE(catalogue.hasOnlyKind(3));
  ASSERT_EQ(catalogue.hersteller[0]->modelle.size(), 1u);
  catalogue.keepOnlyKind(0);
  EXPECT_TRUE(catalogue.hersteller.empty());
  // An empty container holds nothing of another kind, so the answer is true even for a kind it
  // never had.
  EXPECT_TRUE(catalogue.hasOnlyKind(1));
}

// The preselections are shared by the whole module, so they are released before the base class
// takes the drawing down.
class HzArmaturenVorwahl : public HeatingModuleTest {
 protected:
  void TearDown() override {
    heating::releaseArmaturenKataloge();
    HeatingModuleTest::TearDown();
  }
};

// The names contain colons, brackets and semicolons, which must come back whole and not be split
// or cut when the stored text is read.
TEST_F(HzArmaturenVorwahl, PreselectionsSurviveSaveReloadAndRestart) {
  heating::mvkArmaturenContainer source;
  ostest::Touch(dir_ / "v.pvf",
                "\xef\xbb\xbf#HER Mäker: [1]\n#ABS HK2R\n#TYP T;1\n#DIM 15\n#BSN 4:2\n"
                "#AFÜ Eck]\n#TXP 2\n#KVE a;b;\n#KVW 0.1;0.2;\n#TXP 1\n#KVE c;\n#KVW 0.3;\n#KVS 1.5\n"
                "#END\n#EAB\n#ABS ASTRV\n#TYP A\n#DIM 20\n#DPW 4;2.00\n#DPE 40;20\n#EAB\n");
  ASSERT_TRUE(source.readPvfFile(dir_ / "v.pvf"));
  heating::getVorwahlTHKV().addAusfuehrung(source.getArmaturAt(0));
  // Versions are numbered across all types in file order: 0 is the radiator valve, 1 the automatic
  // strand valve.
  heating::getVorwahlASTRV().addAusfuehrung(source.getArmaturAt(1));
  // Must come before the drawing is saved, since the DXF file carries just what is already in the
  // drawing's variables.
  heating::saveArmaturenVorwahlen();
  const std::string drawing = dir_ / "zeichnung.dxf";
  ASSERT_EQ(db.saveAsDxf(drawing), cad::eOk);

  cad::Database reloaded;
  ASSERT_EQ(reloaded.readDxfFile(drawing), cad::eOk);
  // Loading reads from the working drawing, so the reloaded one has to be made current first.
  // Releasing the containers next makes sure that what is found below came from the file.
  cad::setWorkingDatabase(&reloaded);
  heating::releaseArmaturenKataloge();  // the module ends and starts again
  heating::loadArmaturenVorwahlen();
  heating::mvkArmaturenAusf* thkv = heating::getVorwahlTHKV().findArmatur("Mäker: [1]", "T;1", "Eck]");
  ASSERT_NE(thkv, nullptr);
  const auto* valve = dynamic_cast<const heating::mvkArmaturTHKV*>(thkv->armaturen.at(0).get());
  ASSERT_NE(valve, nullptr);
  EXPECT_EQ(valve->bestellNummer, "4:2");
  EXPECT_EQ(valve->xpListe[1], "1");
  EXPECT_EQ(valve->nameListe[0], "a;b;");
  EXPECT_EQ(valve->kvs, 1.5);
  // The kind has to survive as well: 0 is the radiator valve's.
  EXPECT_EQ(dynamic_cast<heating::mvkArmaturenModell*>(thkv->owner)->art, 0);
  ASSERT_EQ(heating::getVorwahlASTRV().hersteller.size(), 1u);
  const auto* astrv = dynamic_cast<const heating::mvkArmaturASTRV*>(
      heating::getVorwahlASTRV().getArmaturAt(0)->armaturen.at(0).get());
  ASSERT_NE(astrv, nullptr);
  EXPECT_EQ(astrv->dpNameListe, "40;20");
  EXPECT_TRUE(heating::getVorwahlSTRV().hersteller.empty()) << "an empty stored text is an empty container";
  // The reloaded drawing is local to this test, so the fixture's own becomes the working one again
  // before it goes.
  cad::setWorkingDatabase(&db);
}

}  // namespace

namespace {

// The installation's catalogues as shipped: the heating valve catalogue among them.
TEST(HzArmaturenKatalog, TheShippedCatalogueLoadsThroughTheCatalogueManager) {
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", MVK_DATA_DIR "/Common Files");
  mvkCatalogManager& manager = *mvkCatalogManager::getInstance();
  ASSERT_TRUE(manager.init("desktop.info", "", {}));
  heating::mvkArmaturenContainer catalogue;
  EXPECT_EQ(catalogue.loadKataloge(), 1);
  manager.close();
  ASSERT_EQ(catalogue.hersteller.size(), 1u);
  const auto& maker = *catalogue.hersteller[0];
  EXPECT_EQ(maker.name, "Heizungsventile");
  std::vector<int> kinds;
  std::vector<int> sizes;
  // Collects kinds and sizes in catalogue order, so the comparison below fixes the order of the
  // types too: two of kind 0, then one each of 1, 2 and 3.
  for (const auto& type : maker.modelle) {
    kinds.push_back(type->art);
    for (const auto& version : type->ausfuehrungen)
      for (const auto& valve : version->armaturen) sizes.push_back(valve->dn);
  }
  EXPECT_EQ(kinds, (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()), 10);
  EXPECT_EQ(*std::max_element(sizes.begin(), sizes.end()), 50);
}

}  // namespace

namespace {

// The manufacturer data as the module loads them: the data base made (empty while the catalogue serves),
// the preselections of the drawing loaded with its settings; all of it released with the services.
class HzValveServicesTest : public HeatingDataTest {
 protected:
  void TearDown() override {
    heating::releaseArmaturenKataloge();
    HeatingDataTest::TearDown();
  }
};

// Builds a strand valve by hand, stores it in the drawing and releases the containers, so that
// finding it again proves that ensureManufacturerData loaded it from the drawing.
TEST_F(HzValveServicesTest, ManufacturerDataMakeTheDataBaseAndLoadThePreselections) {
  app_->readDrawingSettings(&vars());
  installCatalogue();
  heating::getVorwahlSTRV().hersteller.push_back(std::make_unique<heating::mvkArmaturenHersteller>());
  heating::getVorwahlSTRV().hersteller[0]->name = "Alpha";
  // The chain goes from manufacturer to type, version and valve, each call returning what it
  // added. The 2 is the kind of strand valves.
  heating::getVorwahlSTRV().hersteller[0]->addModell("S", 2)->addAusf("Gerade")->addArmatur(2)->dn = 15;
  heating::saveArmaturenVorwahlen();
  heating::releaseArmaturenKataloge();

  ASSERT_TRUE(ensureManufacturerData());
  ASSERT_NE(getHzVentilDatenbank(), nullptr);
  EXPECT_FALSE(getHzVentilDatenbank()->HasData()) << "the catalogue serves by default";
  ASSERT_NE(heating::getVorwahlSTRV().findArmatur("Alpha", "S", "Gerade"), nullptr);
  // Releasing must remove both, the data base and the preselections; a preselection left behind
  // would leak into the next drawing.
  releaseModuleServices();
  EXPECT_EQ(getHzVentilDatenbank(), nullptr);
  EXPECT_TRUE(heating::getVorwahlSTRV().hersteller.empty());
}

}  // namespace
