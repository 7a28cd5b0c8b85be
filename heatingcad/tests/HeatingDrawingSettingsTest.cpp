/*
 * Tests what loading the drawing settings does to the variables, the configuration and the pipe
 * tables. The fixture installs a small pipe catalogue; each test then writes variables, calls
 * LoadDrawingSettings or a reading function, and compares what comes out. Variables keep their
 * values between loads, so cases that run in a loop set their inputs anew each time.
 */
#include "HeatingDrawingSettings.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "NameRegistry.h"
#include "cad/ResBuf.h"
#include "pipetables/PipeTables.h"

namespace {

// One rigid steel series with two sizes and one flexible series: enough for a default pipe of each
// sort and for switching off one size while another stays.
const char* const kHeatingPipeTable =
    "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:ST\nREIHE:R1\nNAME:Stahlrohr\nDIM:DN 15:15:21.3:2.65\n"
    "DIM:DN 20:20:26.9:2.65\n[ENDE_REIHE]\n[REIHE]\nWERKSTOFF:MV\nREIHE:F1\nNAME:Verbundrohr\n"
    "ART:FLEXIBEL\nDIM:16x2:12:16:2\n[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n";

class HeatingDrawingSettingsTest : public HeatingDataTest {
 protected:
  void SetUp() override {
    HeatingDataTest::SetUp();
    app_->readDrawingSettings(&vars());
    installCatalogue("RS_HZ", kHeatingPipeTable);
    // Runs after the catalogue is installed, as the default pipes the tests expect come from it. A
    // failure here is fatal, and the test body is then not run.
    ASSERT_TRUE(ensureManufacturerData());
  }
  CHeizungConfig& config() { return *getHeizungConfig(); }
  std::vector<std::string> appNames() {
    std::vector<std::string> names;
    for (const cad::ResBuf* rb = getHzAppNames(); rb; rb = rb->next()) names.push_back(rb->asText());
    return names;
  }
};

TEST_F(HeatingDrawingSettingsTest, VersionRulesOfOlderDrawings) {
  // The rows enclose two limits. An empty symbol layer takes the old LAYER_HEIZUNG at 8.01 but no
  // longer at 8.5; the old simultaneity factors are switched on up to 8.5 but not at 8.6.
  const struct {
    double version;
    const char* symbolLayer;
    int oldSimultaneity;
    const char* symbolLayerAfter;
  } cases[] = {
      {0.0, "", 1, "H_SYM_ALT"},  {0.0, "H_SYM_NEU", 1, "H_SYM_NEU"},  // a layer set meanwhile is not lost
      {8.01, "", 1, "H_SYM_ALT"}, {8.5, "", 1, ""},
      {8.6, "", 0, ""},
  };
  const std::string former = "H_SYM_ALT";
  vars().addString("LAYER_HEIZUNG", &former, kVarsDrawing);
  for (const auto& c : cases) {
    vars().setDouble("VERSION_HEIZUNG", &c.version, kVarsDrawing);
    const std::string layer = c.symbolLayer;
    vars().setString("LAYER_HE_SYM", &layer, kVarsDrawing, 0);
    // Set back to 0 for each case, since the load before may have left 1 and would hide a missing
    // write.
    vars().putInt("USE_OLD_GLEICHZEITIGKEITEN", 0, kVarsDrawing);
    ASSERT_TRUE(config().LoadDrawingSettings());
    EXPECT_EQ(vars().getIntValue("USE_OLD_GLEICHZEITIGKEITEN", kVarsDrawing), c.oldSimultaneity) << c.version;
    EXPECT_EQ(vars().getStringValue("LAYER_HE_SYM", kVarsDrawing), c.symbolLayerAfter) << c.version;
  }
}

TEST_F(HeatingDrawingSettingsTest, PipeTablesDefaultsAndApplications) {
  // The expected texts join material, "Heizung", series name and series key with '#'. ST is the
  // rigid default and MV the flexible one, because of its ART:FLEXIBEL line.
  EXPECT_EQ(config().defaultRigidPipe, "ST#Heizung#Stahlrohr#R1");
  EXPECT_EQ(config().defaultFlexPipe, "MV#Heizung#Verbundrohr#F1");
  EXPECT_EQ(appNames(), (std::vector<std::string>{"Marvek", "LSE", "MHEIZSTL"}));
  EXPECT_EQ(getHzPipeSystemRegistry().getCount(), 2);
  EXPECT_EQ(getHzPipeSystemRegistry().getAt(0), "ST#Heizung#Stahlrohr#R1");

  // The drawing's stock-list key gives way to the profile's; deactivated sizes lose their mark.
  const std::string stock = "ANDERS";
  vars().setString("HERSTELLER_STLHEIZUNG", &stock, kVarsDrawing, 0);
  const std::string deactivated = "ST#R1::0";
  vars().setString("DEAKTIVIERTE_ROHRE_HEIZUNG", &deactivated, kVarsDrawing, 0);
  ASSERT_TRUE(config().LoadDrawingSettings());
  EXPECT_EQ(config().stockList, "MHEIZSTL");
  pt::CPipeSeries* steel = getHzSeriesTables()->FindSeries("ST", "R1");
  ASSERT_NE(steel, nullptr);
  pt::POSITION pos = steel->GetFirstDimensionPos();
  // GetNextDimension moves `pos` on, so the two calls look at different sizes and their order
  // matters: the first stays enabled, the second is switched off.
  EXPECT_TRUE(steel->GetNextDimension(pos)->flags & pt::kDimensionEnabled);
  EXPECT_FALSE(steel->GetNextDimension(pos)->flags & pt::kDimensionEnabled);
  // The text layer is the composed one, and stays as the user sets it.
  const std::string textLayer = "MEINE_TEXTE";
  vars().setString("LAYER_HEIZUNG_TEXT", &textLayer, kVarsDrawing, 0);
  ASSERT_TRUE(config().LoadDrawingSettings());
  EXPECT_EQ(vars().getStringValue("LAYER_HEIZUNG_TEXT", kVarsDrawing), "MEINE_TEXTE");
}

TEST_F(HeatingDrawingSettingsTest, NetworkLayersAndLayerPartNames) {
  layer("HZ");
  layer("HZ_RL");
  const struct {
    const char *symbols, *supply, *ret;
    std::vector<std::string> listed;
  } cases[] = {
      {"HZ", "HZ", "HZ", {"HZ", "HZ", "HZ"}},
      {"HZ;FEHLT", "", "HZ_RL", {"HZ", "HZ_RL"}},
      {"HZ;;HZ_RL", "HZ", "", {"HZ"}},
  };
  for (const auto& c : cases) {
    for (const auto& [key, value] :
         {std::pair{"LAYER_HE_SYM", c.symbols}, {"LAYER_HE_VL", c.supply}, {"LAYER_HE_RL", c.ret}}) {
      const std::string text = value;
      vars().setString(key, &text, kVarsDrawing, 0);
    }
    // The old content must be gone afterwards, which shows that the function replaces the list and
    // does not append to it.
    std::vector<std::string> layers{"stale"};
    collectHzNetzLayer(layers);
    EXPECT_EQ(layers, c.listed) << c.symbols;
  }
  EXPECT_EQ(getLayerPartName("GEWERK_HEIZUNG_LKRZ"), "H");
  EXPECT_EQ(getLayerPartName("KOMPONENTE_TEXTE"), "Texte");
  EXPECT_EQ(getLayerPartName("MEDIUM_RUECKLAUF"), "Rücklauf");
  // A name without an entry comes back unchanged.
  EXPECT_EQ(getLayerPartName("UNBEKANNT"), "UNBEKANNT");
}

// A missing medium file makes the whole load return false, and the user is told that the program
// signs off.
TEST_F(HeatingDrawingSettingsTest, WithoutMediumFileTheLoadFails) {
  const std::string missing = "Fehlt.mdd";
  vars().setString("MEDIUM_HEIZUNG", &missing, kVarsDrawing, 0);
  EXPECT_FALSE(config().LoadDrawingSettings());
  EXPECT_EQ(ui.messages.back().first,
            "Ohne Mediendatei funktioniert die Berechnung nicht.\nDas Programm wird abgemeldet !");
}

}  // namespace
