#include "LayerGruppe.h"

#include "CadTestDrawing.h"
#include "MarvekVars.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>

namespace {

class LayerGruppeTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setMarvekVars(&vars);
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }
  MARVEKVARS vars;
  std::string Setting(const std::string& key) {
    std::string value = "<fehlt>";
    getMarvekVars()->getString(key, &value, kVarsDrawing);
    return value;
  }
  void Store(const std::string& key, const std::string& value) {
    if (getMarvekVars()->addString(key, &value, kVarsDrawing) == 1)
      getMarvekVars()->setString(key, &value, kVarsDrawing, 0);
  }
  void EraseLayer(const std::string& name) {
    cad::ObjectPointer<cad::LayerTableRecord> rec(mvkLayerUtil::getLayerId(name, 7),
                                                  cad::OpenMode::kForWrite);
    ASSERT_TRUE(rec);
    rec->erase();
  }
};

TEST(LayerNames, ComposedFromTheirParts) {
  struct Case {
    const char *trade, *component, *medium;
    bool pattern;
    std::string expected;
  } cases[] = {{"S", "TEXTE", "$OHNE$", false, "S_TEXTE"},
               {"S", "ROHR", "KW", false, "S_ROHR_KW"},
               {"S*", "ROHR", "KW", true, "S*_ROHR_KW"},
               {"S*", "ROHR", "KW", false, "ROHR_KW"},
               {"", "", "", true, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(mvkFrameworkManager::composeLayername("", "", c.trade, "", c.component, c.medium, c.pattern),
              c.expected);
}

TEST_F(LayerGruppeTest, MatchingLayersForEveryCombination) {
  for (const char* name : {"S_TEXTE", "SAN_TEXTE", "S_ROHR_KW", "s_texte_alt"}) layer(name);
  struct Case {
    const char *trade, *component, *medium;
    std::string expected;
  } cases[] = {
      {"S;*", "TEXTE", "$OHNE$", "S_TEXTE;S_TEXTE;SAN_TEXTE"},
      {"S", "", "$OHNE$", ""},
      {"S", "TEXTE", "", ""},
      {"S", "ROHR;TEXTE", "KW;$OHNE$", "S_ROHR_KW;S_TEXTE"},
      {"S", "TEXTE*", "$OHNE$", "S_TEXTE;s_texte_alt"},
      {";S", "TEXTE", "$OHNE$", ""},
  };
  for (const Case& c : cases) {
    std::string result = "alt";
    findMatchingLayers(c.trade, c.component, c.medium, result);
    EXPECT_EQ(result, c.expected) << c.trade << "/" << c.component << "/" << c.medium;
  }
}

TEST_F(LayerGruppeTest, StoredChoiceOrAutomaticLayers) {
  for (const char* name : {"S_TEXTE", "A", "B"}) layer(name);
  struct Case {
    const char* stored;  // null: no setting
    bool automatic;
    std::list<std::string> layers;
  } cases[] = {{nullptr, true, {"S_TEXTE"}},
               {"", true, {"S_TEXTE"}},
               {"A;B;", false, {"A", "B"}},
               {";A", false, {}},
               {"A", false, {"A"}}};
  int n = 0;
  for (const Case& c : cases) {
    std::string key = "LAYER_TEST_" + std::to_string(n++);
    if (c.stored) Store(key, c.stored);
    mvkNetLayerGruppe group;
    group.setNameAndParts("Texte", key, "S", "TEXTE", "$OHNE$");
    EXPECT_EQ(group.automatic, c.automatic) << key;
    EXPECT_EQ(group.layers, c.layers) << key;
    EXPECT_EQ(Setting(key), c.stored ? c.stored : "") << key;  // a missing setting is defined empty
  }
}

TEST_F(LayerGruppeTest, ManualChoiceWhoseLayersWentTurnsAutomatic) {
  for (const char* name : {"S_TEXTE", "A", "B"}) layer(name);
  Store("LAYER_TW_TEXT", "A;B;");
  mvkNetLayerGruppe group;
  group.setNameAndParts("Texte", "LAYER_TW_TEXT", "S", "TEXTE", "$OHNE$");
  std::list<std::string> names{"vorher"};
  EXPECT_TRUE(group.getLayerNames(names, false));
  EXPECT_EQ(names, (std::list<std::string>{"vorher", "A", "B"}));
  EraseLayer("A");
  EXPECT_TRUE(group.getLayerNames(names, true));
  EXPECT_EQ(names, (std::list<std::string>{"B"}));
  EXPECT_FALSE(group.automatic);
  EraseLayer("B");
  EXPECT_TRUE(group.getLayerNames(names, true));
  EXPECT_TRUE(group.automatic);
  EXPECT_EQ(Setting("LAYER_TW_TEXT"), "");
  EXPECT_EQ(names, (std::list<std::string>{"S_TEXTE"}));

  group.automatic = false;
  group.layers = {"S_TEXTE"};
  EXPECT_TRUE(group.store());
  EXPECT_EQ(Setting("LAYER_TW_TEXT"), "S_TEXTE;");
  std::list<std::string> forParts;
  group.getLayerNamesForParts(forParts, true);
  EXPECT_EQ(forParts, (std::list<std::string>{"S_TEXTE"}));
}

TEST_F(LayerGruppeTest, MediumLayerNamesFromTheMediumGroup) {
  // The drinking-water module's group, as it registers it when it starts.
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  groups.AddGroup("MG_TW", "Rohrnetz Trinkwasser", "S");
  groups.AddAttribute("MG_TW", "KW", "Kaltwasser", "TWK;TWKE;TWKR;FEL");
  groups.AddAttribute("MG_TW", "WW", "Warmwasser", "TWW");
  mvkMedienRecord warm;
  warm.layerAbbreviation = "WARM";  // a medium record gives its own layer abbreviation
  ASSERT_TRUE(mvkMedienManager::add("TWW", warm, &db));
  struct Case {
    const char *group, *attribute, *before;
    bool clearFirst;
    std::string expected;
  } cases[] = {{"MG_TW", "WW", "", true, "WARM"},
               {"MG_TW", "KW", "alt", true, "TWK;TWKE;TWKR;FEL"},
               {"MG_TW", "KW", "S", false, "S;TWK;TWKE;TWKR;FEL"},
               {"MG_TW", "KW", "S;", false, "S;TWK;TWKE;TWKR;FEL"},
               {"MG_XX", "KW", "alt", true, ""},
               {"MG_TW", "XX", "alt", false, "alt"}};
  for (const Case& c : cases) {
    std::string result = c.before;
    getMediumLayerNames(c.group, c.attribute, result, c.clearFirst);
    EXPECT_EQ(result, c.expected) << c.group << "/" << c.attribute;
  }
}

TEST_F(LayerGruppeTest, ComponentPartIsDefinedOnlyWhenMissing) {
  mvkKomponenteRecord existing;
  existing.abbreviation = "ALT";
  existing.colorIndex = 3;
  existing.lineWeight = 25;
  ASSERT_TRUE(mvkKomponentenManager::add("ROHR_TW", existing, &db));
  createKomponenteRecord("ROHR_TW", "@LayerKomponentenKzl@ROHR_TW", "@LayerKomponentenBez@Rohr TW");
  createKomponenteRecord("TEXTE_TW", "@LayerKomponentenKzl@TEXTE_TW", "@LayerKomponentenBez@Texte TW");
  auto kept = mvkKomponentenManager::getAtDictkuerzel("ROHR_TW", &db);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->abbreviation, "ALT");
  EXPECT_EQ(kept->colorIndex, 3);
  EXPECT_EQ(kept->lineWeight, 25);
  auto made = mvkKomponentenManager::getAtDictkuerzel("TEXTE_TW", &db);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->abbreviation, "@LayerKomponentenKzl@TEXTE_TW");
  EXPECT_EQ(made->designation, "@LayerKomponentenBez@Texte TW");
  EXPECT_EQ(made->colorIndex, 7);
  EXPECT_EQ(made->lineWeight, -3);
  EXPECT_FALSE(mvkKomponentenManager::getAtDictkuerzel("FEHLT", &db));
  cad::setWorkingDatabase(nullptr);
  createKomponenteRecord("OHNE_ZEICHNUNG", "X", "Y");  // no drawing: nothing happens
}

TEST_F(LayerGruppeTest, DrawingLayersByState) {
  cad::ObjectId off = layer("Aus");
  layer("An");
  {
    cad::ObjectPointer<cad::LayerTableRecord> rec(off, cad::OpenMode::kForWrite);
    rec->setIsOff(true);
  }
  std::list<std::string> all, visible;
  int count = listDrawingLayers(all, true);
  EXPECT_EQ(count, static_cast<int>(all.size()));
  listDrawingLayers(visible, false);
  EXPECT_EQ(all.size(), visible.size() + 1);
  EXPECT_NE(std::find(all.begin(), all.end(), "Aus"), all.end());
  EXPECT_EQ(std::find(visible.begin(), visible.end(), "Aus"), visible.end());
  cad::setWorkingDatabase(nullptr);
  EXPECT_EQ(listDrawingLayers(all, true), 0);
}

}  // namespace
