/*
 * Writes small valve files into temporary directories, has mvkArmaturenContainer read them and
 * checks the resulting tree of manufacturer, model, version and valve. One text is read in four
 * encodings, further tests settle when a file counts as read, and the last two go through the
 * catalogue manager. That manager takes its directory from an environment variable, so the
 * variable has to be set before init, and loadKataloge finds files only between init and close.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "modelcore/CatalogManager.h"
#include "mvkArmaturenContainer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

// A regulating section and a thermostatic one; "#AFÜ" as the given bytes.
std::string armaturDateiText(const std::string& afue) {
  // The text mixes regular lines with odd ones: a six-character #MMD, blanks behind 2.5, a blank
  // line below "#DIM 20", lower-case tags, and a #KVW ahead of the first #TSE.
  return "#HER Alpha\r\n#MMD ABCDEF\r\n"
         "#ABS TWZ\r\n#TYP Zirkon\r\n#DIM 15\r\n#BSN Z15\r\n" +
         afue +
         " Messing\r\n#KVW 0.5;1.2;2.0\r\n#KVE 1;2;3\r\n#TSE 55\r\n#KVT 9\r\n#TZW 1;2\r\n#KVS 2.5  \r\n"
         "#DIM 20\r\n\r\n" +
         afue +
         " Messing\r\n#KVW 0.6\r\n#END\r\n#DIM 25\r\n#KVS 7\r\n#EAB\r\n"
         "#ABS twt\r\n#TYP Therm\r\n#DIM 15\r\n#KVW 9;9\r\n#KVE a;b\r\n#TSE 55\r\n#KVW 1.0;0.5\r\n#KVT "
         "1.5\r\n"
         "#TZW 40;60\r\n#tse 60\r\n#kvw 1.0;0.4\r\n#TZW 45;65\r\n#DIM 20\r\n#EAB\r\n";
}

std::string armaturDateiUtf16(const std::string& ascii) {
  // Byte order mark of little-endian UTF-16. Each character follows as its low byte and a zero
  // byte, which also holds for Ü, as it is DC in code page 1252 and in Unicode.
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    if (c == '\xDC') {
      out += '\xDC';
      out += '\0';
      continue;
    }
    out += c;
    out += '\0';
  }
  return out;
}

// A failed ASSERT leaves only this function and the caller's loop goes on, so the caller sets a
// trace with the file name first.
void expectArmaturDateiContent(const mvkArmaturenHersteller& h) {
  EXPECT_EQ(h.name, "Alpha");
  EXPECT_EQ(h.mmd, "ABCD");
  ASSERT_EQ(h.modelle.size(), 2u);
  const mvkArmaturenModell& z = *h.modelle[0];
  EXPECT_EQ(z.art, 0);
  ASSERT_EQ(z.ausfuehrungen.size(), 1u);  // both valves name the same version
  const mvkArmaturenAusf& messing = *z.ausfuehrungen[0];
  EXPECT_EQ(messing.name, "Messing");
  ASSERT_EQ(messing.armaturen.size(), 2u);  // DN 25 after "#END" has no model
  const auto* z15 = dynamic_cast<const mvkArmaturDross*>(messing.armaturen[0].get());
  ASSERT_NE(z15, nullptr);
  EXPECT_EQ(z15->dn, 15);
  EXPECT_EQ(z15->artikelNummer, "Z15");
  EXPECT_EQ(z15->kvListe, "0.5;1.2;2.0");
  EXPECT_EQ(z15->einstellungListe, "1;2;3");
  EXPECT_EQ(z15->kvs, 2.5);
  EXPECT_EQ(messing.armaturen[1]->dn, 20);

  const mvkArmaturenModell& t = *h.modelle[1];
  EXPECT_EQ(t.art, 1);
  ASSERT_EQ(t.ausfuehrungen.size(), 1u);
  EXPECT_EQ(t.ausfuehrungen[0]->name, "");  // no "#AFÜ"
  ASSERT_EQ(t.ausfuehrungen[0]->armaturen.size(), 2u);
  const auto* t15 = dynamic_cast<const mvkArmaturTSTRV*>(t.ausfuehrungen[0]->armaturen[0].get());
  ASSERT_NE(t15, nullptr);
  // Two #TSE lines give two settings. The "#KVW 9;9" and "#KVE a;b" above the first #TSE appear in
  // neither of them.
  ASSERT_EQ(t15->einstellungen.size(), 2u);
  EXPECT_EQ(t15->einstellungen[0]->sollwert, 55);
  EXPECT_EQ(t15->einstellungen[0]->getKvListe(), "1.0;0.5");
  EXPECT_EQ(t15->einstellungen[0]->kvThermisch, 1.5);
  EXPECT_EQ(t15->einstellungen[1]->getTempListe(), "45;65");
  EXPECT_EQ(t15->einstellungen[1]->getKvListe(), "1.0;0.4");
}

TEST(ArmaturDatei, ReadsTheCirculationSectionsInEveryEncoding) {
  ostest::TempDir dir("armaturdatei");
  // The first entry needs this source to be stored as UTF-8, so that Ü becomes two bytes. The
  // others hold one byte, DC for the capital and FC for the small letter.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"utf8.txt", "\xEF\xBB\xBF" + armaturDateiText("#AFÜ")},
      {"cp1252.txt", armaturDateiText("#AF\xDC")},
      {"lower.txt", armaturDateiText("#af\xFC")},
      {"utf16.txt", armaturDateiUtf16(armaturDateiText("#AF\xDC"))},
  };
  for (const auto& [name, content] : files) {
    ostest::Touch(dir / name, content);
    mvkArmaturenContainer c;
    ASSERT_TRUE(c.readValveFile(dir / name)) << name;
    ASSERT_EQ(c.hersteller.size(), 1u);
    EXPECT_EQ(c.hersteller[0]->quelle, dir / name);
    SCOPED_TRACE(name);
    expectArmaturDateiContent(*c.hersteller[0]);
  }
}

// An array rather than a pointer, so that sizeof counts past the zero byte inside; the user
// subtracts one for the terminator. The numbers exceed a 64-bit integer and a double.
const char kArmaturDateiBinary[] =
    "#ABS TWZ\n#TYP \x01\xff\x00z\n#DIM 99999999999999999999\n#KVS 1e99999\n#KVW\n#HER\n";

TEST(ArmaturDatei, FilesWithoutModelAreNotCounted) {
  ostest::TempDir dir("armaturdatei");
  struct Case {
    const char* name;
    std::string content;
    bool read;
    const char* manufacturer;
  };
  // A file counts as read once a circulation section names a model, even without a valve, so "#TYP
  // A" alone is enough and the HK2R section is not. Without a usable #HER the manufacturer is the
  // file name less its extension.
  const std::vector<Case> cases = {
      {"hk.txt", "#HER X\n#ABS HK2R\n#TYP A\n#DIM 15\n#EAB\n", false, ""},
      {"empty.txt", "", false, ""},
      {"Ventile_A.txt", "#ABS TWZ\n#TYP A\n#EAB\n", true, "Ventile_A"},
      {"nodim.txt", "#ABS TWZ\n#DIM 15\n#BSN x\n#TYP A\n#EAB\n", true, "nodim"},
      {"binary.txt", std::string(kArmaturDateiBinary, sizeof kArmaturDateiBinary - 1), true, "binary"},
  };
  for (const Case& c : cases) {
    ostest::Touch(dir / c.name, c.content);
    mvkArmaturenContainer katalog;
    EXPECT_EQ(katalog.readValveFile(dir / c.name), c.read) << c.name;
    if (!c.read) {
      EXPECT_TRUE(katalog.hersteller.empty());
      continue;
    }
    ASSERT_EQ(katalog.hersteller.size(), 1u);
    EXPECT_EQ(katalog.hersteller[0]->name, c.manufacturer) << c.name;
  }
  mvkArmaturenContainer katalog;
  EXPECT_FALSE(katalog.readValveFile(dir / "missing.txt"));
}

TEST(ArmaturDatei, ValveBeforeTheFirstModelCreatesNothing) {
  ostest::TempDir dir("armaturdatei");
  // "#DIM 15" and "#KVW 1" come before any #TYP and are dropped. "#DIM 20" makes the only valve,
  // the line below it is passed over, and "#KVW 2" still reaches that valve.
  ostest::Touch(dir / "v.txt", "#ABS TWZ\n#DIM 15\n#KVW 1\n#TYP A\n#DIM 20\n#AFÜ B\n#KVW 2\n#EAB\n");
  mvkArmaturenContainer katalog;
  ASSERT_TRUE(katalog.readValveFile(dir / "v.txt"));
  const auto& modelle = katalog.hersteller[0]->modelle;
  ASSERT_EQ(modelle.size(), 1u);
  ASSERT_EQ(modelle[0]->ausfuehrungen.size(), 1u);
  EXPECT_EQ(modelle[0]->ausfuehrungen[0]->name, "");  // "#AFÜ" directly below "#DIM" is not looked at
  ASSERT_EQ(modelle[0]->ausfuehrungen[0]->armaturen.size(), 1u);
  EXPECT_EQ(static_cast<mvkArmaturDross&>(*modelle[0]->ausfuehrungen[0]->armaturen[0]).kvListe, "2");
}

TEST(ArmaturDatei, LoadsEveryValveFileOfTheCatalogues) {
  ostest::TempDir dir("armaturkatalog");
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", dir.path().c_str());
  // Catalogue A lists a valid, an empty and a missing file and yields one. B yields one as well,
  // the ":x" being no part of its file name. C names a file but lacks PVF2 in ARTEN, so it is
  // skipped and the total is 2.
  ostest::Touch(
      dir / "Marvek/desktop.info",
      "[DESKTOP_INFO]\n"
      "[KATALOG]\nID:A\nPFAD:A\nARTEN:PVF2\nPVF2:a.txt\nPVF2:leer.txt\nPVF2:fehlt.txt\n[ENDE_KATALOG]\n"
      "[KATALOG]\nID:B\nPFAD:B\nARTEN:PVF2\nPVF2:b.txt:x\n[ENDE_KATALOG]\n"
      "[KATALOG]\nID:C\nPFAD:C\nARTEN:PMP_TW\nPVF2:c.txt\n[ENDE_KATALOG]\n"
      "[ENDE_DESKTOP_INFO]\n");
  const std::string valid = "#ABS TWZ\n#TYP A\n#DIM 15\n#EAB\n";
  ostest::Touch(dir / "Marvek/A/a.txt", valid);
  ostest::Touch(dir / "Marvek/A/leer.txt", "");
  ostest::Touch(dir / "Marvek/B/b.txt", valid);
  ostest::Touch(dir / "Marvek/C/c.txt", valid);
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  mvkArmaturenContainer katalog;
  // Fills the container beforehand: loadKataloge must replace its content, or the size below would
  // be 3.
  katalog.readValveFile(dir / "Marvek/C/c.txt");
  EXPECT_EQ(katalog.loadKataloge(), 2);
  ASSERT_EQ(katalog.hersteller.size(), 2u);
  EXPECT_EQ(katalog.hersteller[0]->name, "a");
  EXPECT_EQ(katalog.hersteller[1]->name, "b");
  mvkCatalogManager::getInstance()->close();
  EXPECT_EQ(katalog.loadKataloge(), 0);
  EXPECT_TRUE(katalog.hersteller.empty());
}

}  // namespace

namespace {

// The installation's own valve catalogue: one regulating file in code page 1252, one thermostatic
// file in UTF-16.
TEST(ArmaturDatei, ReadsTheInstalledValveCatalogue) {
  // Three steps up lead from the file over tests and potablecad to the directory that holds data.
  // The path comes from __FILE__, so the sources must still be there when the test runs.
  const std::string source =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", (source + "/data/Common Files").c_str());
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  mvkArmaturenContainer katalog;
  EXPECT_EQ(katalog.loadKataloge(), 2);
  // The manager can be closed here because the queries below need only what the container has
  // loaded.
  mvkCatalogManager::getInstance()->close();
  const mvkArmaturenAusf* twz = katalog.findArmatur("Armaturenwerk Talbach", "Regulierventil TRV", "Rotguss");
  ASSERT_NE(twz, nullptr);
  EXPECT_EQ(twz->armaturen.size(), 3u);
  const auto* dn20 = dynamic_cast<const mvkArmaturDross*>(twz->findAusfuehrung(20, true));
  ASSERT_NE(dn20, nullptr);
  double kv = 0;
  EXPECT_TRUE(dn20->findNearestEinstellung(1.0, kv));
  EXPECT_DOUBLE_EQ(kv, 1.10);
  const mvkArmaturenAusf* twt =
      katalog.findArmatur("Thermowerk Rauhenstein", "Thermostatventil TZV", "Messing");
  ASSERT_NE(twt, nullptr);
  const auto* t15 = dynamic_cast<const mvkArmaturTSTRV*>(twt->findAusfuehrung(15, true));
  ASSERT_NE(t15, nullptr);
  EXPECT_EQ(t15->getMinSollwert(), 55);
  EXPECT_EQ(t15->getMaxSollwert(), 60);
  EXPECT_TRUE(t15->hasKvThermisch());
  double soll = 0;
  EXPECT_TRUE(t15->findSollwert(0.3, 56, soll, true));
  EXPECT_GE(soll, 55);
  EXPECT_LE(soll, 60);
}

}  // namespace
