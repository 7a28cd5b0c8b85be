/*
 * Tests the store of surface modules: parsing its text, finding a module by name and size, and
 * handling a missing or damaged file, plus the ordering of flow paths by length. The parser tests
 * hand plain text to readText, while the search tests install a scrambled file that findModule
 * loads by itself. The store is one shared instance, so the fixture resets it after each test.
 */
#include "FileUtil.h"
#include "FlaechenModulDaten.h"
#include "HeatingMedium.h"
#include "HeatingTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

// Holds the cases the parser must tell apart: lines starting with ';' or '/', a line outside any
// module, two modules of one name, and a last module with bad numbers and no ENDE_MODELL.
const char* const kModulText =
    "BKT-Module Test\r\n"
    "; MODELL:<Name>:<Wert>:<Rauigkeit>:<Innendurchmesser>\r\n"
    "MODELL:BKT-15:1:0.007:16.0\r\n"
    "/ Varianten\r\n"
    "BKT-15 klein:1.2:5.0:5.5:40.0:1\r\n"
    "BKT-15 gross:2.4:5.0:11.0:80.0:2\r\n"
    "ENDE_MODELL:\r\n"
    "irgendwas ausserhalb\r\n"
    "MODELL:BKT-15:2:0.01:20.0\r\n"
    "BKT-15 breit:3.0:5.0:14:100:3\r\n"
    "ENDE_MODELL:\r\n"
    "MODELL:BKT-X:abc:0.0x:\r\n"
    "X:zwei:1.5:::7\r\n"
    "kurz\r\n";

class FlaechenModulDatenTest : public HeatingModuleTest {
 protected:
  void TearDown() override {
    store().reset();
    HeatingModuleTest::TearDown();
  }
  static mvkFlaechenModulDaten& store() { return *mvkFlaechenModulDaten::getInstance(); }
  // The plain text scrambled into the module's "Support" folder as the manufacturer's file.
  void install(const std::string& text, const std::string& name = "MARVEKBkModule.defx") {
    // The plain text lies beside the temporary folder, not in it, so leftCopies does not count it.
    ostest::Touch(dir_ / "plain.txt", text);
    ASSERT_EQ(Codieren((dir_ / "plain.txt").c_str(), (module_ + "Support/" + name).c_str()), 1);
  }
  // The files left in the temporary folder (the test's own).
  int leftCopies() { return static_cast<int>(std::distance(std::filesystem::directory_iterator(temp_), {})); }
  // The folder is created by the left side of the comma before its path is stored. tempVar_ uses
  // this string and must stay declared after it, as members are initialised in the order of
  // declaration.
  const std::string temp_ = (std::filesystem::create_directories(dir_ / "tmp"), dir_ / "tmp");
  ostest::EnvVar tempVar_{"TMPDIR", temp_.c_str()};
};

TEST_F(FlaechenModulDatenTest, ModulesAndVariantsAreReadInFileOrder) {
  store().readText(kModulText);
  const auto& models = store().models();
  // Two modules are closed by ENDE_MODELL, the third by the end of the text; equal names are not
  // merged.
  ASSERT_EQ(models.size(), 3u);
  EXPECT_EQ(models[0]->name, "BKT-15");
  EXPECT_EQ(models[0]->pipeRoughness, 0.007);
  EXPECT_EQ(models[0]->pipeInnerDiameter, 16.0);
  ASSERT_EQ(models[0]->entries.size(), 2u);
  const mvkFlaechenModulEintrag& big = *models[0]->entries[1];
  EXPECT_EQ(big.text, "BKT-15 gross");
  EXPECT_EQ(big.width, 2.4);
  EXPECT_EQ(big.length, 5.0);
  EXPECT_EQ(big.moduleFactor, 11.0);
  EXPECT_EQ(big.pipeLength, 80.0);
  EXPECT_EQ(big.number, 2);
  // A module open at the end of the file is kept; fields that are no numbers or missing read 0.
  EXPECT_EQ(models[2]->name, "BKT-X");
  EXPECT_EQ(models[2]->value1, 0);
  // "0.0x" and "abc" stand in the module line, "zwei" in the variant "X:zwei:1.5:::7". The bad or
  // empty fields do not shift the later ones: length is still 1.5 and number 7.
  EXPECT_EQ(models[2]->pipeRoughness, 0.0);
  ASSERT_EQ(models[2]->entries.size(), 2u);
  EXPECT_EQ(models[2]->entries[0]->width, 0);
  EXPECT_EQ(models[2]->entries[0]->length, 1.5);
  EXPECT_EQ(models[2]->entries[0]->number, 7);
  EXPECT_EQ(models[2]->entries[1]->text, "kurz");
  EXPECT_EQ(models[2]->entries[1]->pipeLength, 0);
}

TEST_F(FlaechenModulDatenTest, WithoutHeaderNothingIsReadAndLongLinesAreSeveral) {
  store().readText("Module\r\nMODELL:A:1:2:3\r\nv:1:1:1:1:1\r\n");
  EXPECT_TRUE(store().models().empty());
  // The long line has 1026 characters. The first 1023 form one entry, and the remaining "1:2" is
  // read as a line of its own with text "1" and width 2.
  store().readText("BKT-Module\r\nMODELL:A:1:2:3\r\n" + std::string(1023, 'x') + "1:2\r\nENDE_MODELL:\r\n");
  ASSERT_EQ(store().models().size(), 1u);
  ASSERT_EQ(store().models()[0]->entries.size(), 2u);
  EXPECT_EQ(store().models()[0]->entries[0]->text.size(), 1023u);
  EXPECT_EQ(store().models()[0]->entries[1]->text, "1");
  EXPECT_EQ(store().models()[0]->entries[1]->width, 2);
}

TEST_F(FlaechenModulDatenTest, ModulesAreFoundByNameAndSizeAcrossModulesOfOneName) {
  install(kModulText);
  mvkFlaechenModulModell model;
  mvkFlaechenModulEintrag variant;
  // 3.0 by 5.0 occurs only in the second BKT-15, so a search that stopped at the first module of
  // the name would fail.
  ASSERT_TRUE(store().findModule("BKT-15", 3.0, 5.0, model, variant));
  EXPECT_TRUE(store().isLoaded());
  EXPECT_EQ(variant.text, "BKT-15 breit") << "the second module of the name is searched too";
  EXPECT_EQ(model.pipeInnerDiameter, 20.0);
  EXPECT_EQ(leftCopies(), 0) << "the plain copy is gone";
  const struct {
    const char* name;
    // Sizes match within a tolerance: 0.5e-10 off is still found, 1e-10 off is not. Names are
    // compared with case.
    double width, length;
    bool found;
  } cases[] = {{"BKT-15", 1.2, 5.0, true},          {"BKT-15", 1.2 + 0.5e-10, 5.0, true},
               {"BKT-15", 1.2 + 1e-10, 5.0, false}, {"BKT-15", 1.2, 5.0 - 2e-10, false},
               {"bkt-15", 1.2, 5.0, false},         {"BKT-99", 1.2, 5.0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(store().findModule(c.name, c.width, c.length, model, variant), c.found);
  // Not found: the model holds the last module of the name.
  EXPECT_FALSE(store().findModule("BKT-15", 9, 9, model, variant));
  EXPECT_EQ(model.value1, 2);
}

TEST_F(FlaechenModulDatenTest, AMissingOrDamagedFileLoadsNothing) {
  mvkFlaechenModulModell model;
  mvkFlaechenModulEintrag variant;
  // No file is installed yet. The failed load leaves the store unloaded, which lets the later call
  // in this test try again with the garbage file.
  EXPECT_FALSE(store().findModule("BKT-15", 1.2, 5.0, model, variant));
  EXPECT_FALSE(store().isLoaded());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].first,
            "Fehler beim Öffnen der Datei " + module_ + "Support/MARVEKBkModule.defx !");
  // Garbage: read as far as it goes, nothing found, no copy left.
  std::string garbage(5000, '\0');
  // 251 is prime and does not divide 7919, so each run of 251 bytes takes every value from 0 to
  // 250, zero bytes and line ends included, and the same on each run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) % 251);
  install(garbage);
  EXPECT_FALSE(store().findModule("BKT-15", 1.2, 5.0, model, variant));
  EXPECT_TRUE(store().isLoaded());
  EXPECT_EQ(leftCopies(), 0);
}

TEST(FlowPathOrder, LongestFirst) {
  struct Path {
    struct {
      float length;
    } calcValues;
  };
  Path a{{10}}, b{{30}}, c{{20}};
  std::vector<Path*> paths = {&a, &b, &c};
  std::sort(paths.begin(), paths.end(),
            [](Path* x, Path* y) { return compareFliesswegLength<Path>(&x, &y) < 0; });
  EXPECT_EQ(paths, (std::vector<Path*>{&b, &c, &a}));
  EXPECT_EQ(compareFlowPathLengths(10, 30), 1);
  EXPECT_EQ(compareFlowPathLengths(30, 10), -1);
  // Floats near 1 are about 1e-7 apart, so a difference of 1e-12 vanishes and the lengths count as
  // equal.
  EXPECT_EQ(compareFlowPathLengths(1.0, 1.0 + 1e-12), 0) << "single precision";
}

}  // namespace
