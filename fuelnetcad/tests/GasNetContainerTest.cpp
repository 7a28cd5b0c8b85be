/*
 * Tests the gas container together with the settings record and the component extension that
 * depend on it. Method presets fill the settings; pipe tables read from a temporary folder supply
 * the series, which the container picks through its default texts and the extension through an
 * index or those defaults. The extension is handed no container and reaches it through the open
 * drawing, so activeContainer() must run before it is used. Further tests cover the layer groups
 * with their check for double use, the layer filters and the storing of the extension's items by
 * record kind.
 */
#include "GasModuleServices.h"
#include "GasTestDrawing.h"
#include "mvkGasNetContainer.h"
#include "mvkNetBauteilGasExt.h"

#include "ReportUtil.h"
#include "XDataFiler.h"
#include "modelcore/LayerParts.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// The region given to the constructor selects the method, and that brings its whole set of values:
// DEU leads to method 0 with 300 as permitted pressure loss, OES to method 3 with 200. The
// velocity limit of 6.0 is the same for both.
TEST(GasSettings, NewRecordsTakeThePresetsOfTheirRegionsMethod) {
  struct Case {
    const char* region;
    int method;
    double zulDp, dichte, heizwert, viskositaet;
    const char* fluid;
    int lambda, leistung, gsAbgleich;
  } cases[] = {
      {"DEU", 0, 300, 0.829, 8.819, 1.57e-5, "Erdgas", 0, 0, 1},
      {"OES", 3, 200, 0.783, 11.2, 1.57e-5, "Erdgas", 2, 1, 0},
  };
  for (const Case& c : cases) {
    GasEinstellungen s(c.region);
    EXPECT_EQ(s.verfahren, c.method) << c.region;
    EXPECT_EQ(s.zulDruckverlust, c.zulDp);
    EXPECT_EQ(s.normDichte, c.dichte);
    EXPECT_EQ(s.normHeizwert, c.heizwert);
    EXPECT_EQ(s.viskositaet, c.viskositaet);
    EXPECT_EQ(s.fluidBezeichnung, c.fluid);
    EXPECT_EQ(s.lambdaModell, c.lambda);
    EXPECT_EQ(s.leistungAnzeige, c.leistung);
    EXPECT_EQ(s.gsAbgleich, c.gsAbgleich);
    EXPECT_EQ(s.wmax, 6.0);
    EXPECT_EQ(s.recalcMat, 1);
    EXPECT_TRUE(s.getRohrDefaultStarr().empty());
  }
}

TEST(GasSettings, ChangingTheMethodAppliesItsPresetsButKeepsTheVelocityLimit) {
  GasEinstellungen s("DEU");
  // Differs from the initial 6.0, so that presets which reset the limit would be noticed.
  s.wmax = 4.5;
  s.applyMethodPresets(kGasTrf);
  EXPECT_EQ(s.verfahren, 1);
  EXPECT_EQ(s.zulDruckverlust, 250.0);
  EXPECT_EQ(s.normDichte, 2.011);
  EXPECT_EQ(s.normHeizwert, 25.866);
  EXPECT_EQ(s.viskositaet, 4.4e-6);
  EXPECT_EQ(s.fluidBezeichnung, "Propan");
  EXPECT_EQ(s.leistungAnzeige, 2);
  EXPECT_EQ(s.wmax, 4.5);
  // An unknown method number is ignored, and the record stays on method 1.
  s.applyMethodPresets(7);
  EXPECT_EQ(s.verfahren, 1);
}

// Pipe tables of two rigid and one flexible series below the test's common folder.
class GasContainerTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    writeGasPipeTables(common_.path());
  }
  // Sizes are offered for sizing only once the module marks them available.
  static void makeAvailable(pt::CPipeSeries* series, const std::string& name) {
    // The position is moved on by GetNextDimension, which returns null after the last size and so
    // ends the loop. The flag is added with |=, leaving the other flags of the size as they are.
    pt::POSITION pos = series->GetFirstDimensionPos();
    while (pt::CPipeDimension* d = series->GetNextDimension(pos))
      if (d->name == name) d->flags |= pt::kDimensionAvailable;
  }
  // Objects that look for the active container need an open drawing, and the class name has to be
  // set before opening because the container is created by that name.
  mvkGasNetContainer* activeContainer() {
    setTecListText(kTecContainerClass, "mvkGasNetContainer");
    mvkNetApplication::getInstance()->openDrawing(&db);
    return getActiveGasContainer();
  }

  ostest::TempDir common_{"fuelnetcad-common"};
  ostest::EnvVar commonVar_{"MVK_PROGRAM_FILES_COMMON", common_.path().c_str()};
};

TEST_F(GasContainerTest, PipeTablesFillEmptyDefaultTextsFromTheFirstSeriesOfEachKind) {
  mvkGasNetContainer container;
  // Without pipe tables there is no series to choose from, so the update reports failure until
  // initPipeTables has run.
  EXPECT_FALSE(container.updateDefaultSeries());
  container.setRohrDefaultFlexibel("keep#me#x#WELL");
  ASSERT_TRUE(container.initPipeTables());
  EXPECT_EQ(container.getRohrDefaultStarr(), "ST#DIN1988#Stahl#ST10255");
  // A text that is already set is kept: only the empty rigid one was filled, with the first rigid
  // series. The update further down then finds WELL through the last field of the kept text.
  EXPECT_EQ(container.getRohrDefaultFlexibel(), "keep#me#x#WELL");
  EXPECT_TRUE(container.updateDefaultSeries());
  EXPECT_EQ(container.getDefaultSeries(false)->seriesKey, "ST10255");
  EXPECT_EQ(container.getDefaultSeries(true)->seriesKey, "WELL");
}

TEST_F(GasContainerTest, DefaultSeriesTextsSelectByTheirFourthField) {
  struct Case {
    const char* rigid;
    // Three outcomes: a known key in the fourth field selects that series, a text with just three
    // fields falls back to the first rigid series, and an unknown key gives none instead of
    // falling back.
    const char* expected;  // null: none
  } cases[] = {{"CU#t#Kupfer#EN1057", "EN1057"}, {"CU#t#Kupfer", "ST10255"}, {"X#t#y#UNBEKANNT", nullptr}};
  for (const Case& c : cases) {
    mvkGasNetContainer container;
    container.setRohrDefaultStarr(c.rigid);
    container.initPipeTables();
    container.updateDefaultSeries();
    pt::CPipeSeries* series = container.getDefaultSeries(false);
    EXPECT_EQ(series ? series->seriesKey : "-", c.expected ? c.expected : "-") << c.rigid;
  }
}

TEST_F(GasContainerTest, LayerGroupsAndTheSegmentGroupAreSetUp) {
  mvkGasNetContainer container;
  container.setupLayerGroups();
  container.setupTextLayerGroup();
  std::vector<std::string> names;
  for (const auto& group : container.layerGroups) names.push_back(group->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Leitungen", "SymboleEindeutig", "SymboleKomponenten", "Texte"}));
  ASSERT_EQ(container.segmentGroups.size(), 1u);
  EXPECT_EQ(container.segmentGroups[0]->name, "LEITUNGEN");
  ASSERT_EQ(container.segmentGroups[0]->layerGroups.size(), 1u);
  EXPECT_EQ(container.findLayerGruppe("Texte")->componentParts, "TEXTE");
  EXPECT_EQ(container.findLayerGruppe("Texte")->mediumParts, "$OHNE$");
  EXPECT_EQ(container.findLayerGruppe("Texte")->settingsKey, "GAS_LAYER_TEXT");
}

TEST_F(GasContainerTest, ALayerInTwoGroupsStopsTheCapture) {
  for (const char* name : {"GAS-L", "GAS-S"}) layer(name);
  for (auto [key, value] :
       {std::pair{"GAS_LAYER_G", "GAS-L;"}, {"GAS_LAYER_TEXT", "GAS-L;"}, {"GAS_LAYER_SYM", "GAS-S;"}}) {
    const std::string text = value;
    vars_.addString(key, &text, kVarsDrawing);
  }
  mvkGasNetContainer container;
  container.setupLayerGroups();
  container.setupTextLayerGroup();
  // Both symbol groups read one setting: with unique symbols off the second is left out.
  container.findLayerGruppe("SymboleEindeutig")->enabled = false;
  // Emptying the text setting takes GAS-L out of the text group, so that the first check runs
  // without a conflict.
  const std::string none;
  ASSERT_TRUE(vars_.setString("GAS_LAYER_TEXT", &none, kVarsDrawing, 0));
  container.refreshLayerGroups();
  container.findLayerGruppe("Texte")->collectLayers();
  EXPECT_TRUE(container.checkLayersUnique());
  std::list<std::string> captured;
  container.collectLayerNames(captured);
  EXPECT_EQ(captured, (std::list<std::string>{"GAS-L", "GAS-S"}));

  const std::string text = "GAS-L;";
  ASSERT_TRUE(vars_.setString("GAS_LAYER_TEXT", &text, kVarsDrawing, 0));
  // Makes the group read its changed setting again. GAS-L is now named by two groups, so the check
  // fails and leaves a message with the layer's name in the report list.
  container.findLayerGruppe("Texte")->collectLayers();
  EXPECT_FALSE(container.checkLayersUnique());
  mvkReportUtil& list = getModuleReportList();
  ASSERT_EQ(list.getCount(), 1u);
  EXPECT_NE(list.getAt(0).text.find("Layer \"GAS-L\" mehrfach verwendet!"), std::string::npos);

  // Removes the first conflict before the second is caused, so that the last failure can come only
  // from GAS-S, which both symbol groups claim once they are enabled.
  ASSERT_TRUE(vars_.setString("GAS_LAYER_TEXT", &none, kVarsDrawing, 0));
  container.findLayerGruppe("Texte")->collectLayers();
  container.findLayerGruppe("SymboleEindeutig")->enabled = true;
  EXPECT_FALSE(container.checkLayersUnique());
}

TEST_F(GasContainerTest, LayerFiltersJoinTheDrawingsAbbreviations) {
  // The abbreviations differ from the keys, so the filter texts prove that the drawing's records
  // were looked up and the keys not simply passed through.
  for (auto [key, abbreviation] : {std::pair{"G", "GA"}, {"H", "HZ"}, {"S", "SA"}}) {
    mvkGewerkRecord record;
    record.abbreviation = abbreviation;
    ASSERT_TRUE(mvkGewerkeManager::instance()->add(key, record, &db));
  }
  for (const char* key :
       {"ZEICHNEN", "SYHSG", "SYHTG", "SYHAG", "SYHS", "SYHL", "SYHG", "SYSG", "SYTG", "SYAG"}) {
    mvkKomponenteRecord record;
    record.abbreviation = std::string("k") + key;
    ASSERT_TRUE(mvkKomponentenManager::add(key, record, &db));
  }
  std::string trades, parts;
  // The third argument selects the set of layers: 3 joins three trades and nine components, 0
  // gives just GA and the drawing component, whose text ends in a semicolon. The number 5 matches
  // no set and empties both texts, although they still hold the result of the call before.
  GasLayerFilter(trades, parts, 3);
  EXPECT_EQ(trades, "HZ;SA;GA");
  EXPECT_EQ(parts, "kSYHSG;kSYHTG;kSYHAG;kSYHS;kSYHL;kSYSG;kSYTG;kSYAG;kSYHG");
  GasLayerFilter(trades, parts, 0);
  EXPECT_EQ(trades, "GA");
  EXPECT_EQ(parts, "kZEICHNEN;");
  GasLayerFilter(trades, parts, 5);
  EXPECT_EQ(trades, "");
  EXPECT_EQ(parts, "");
}

TEST_F(GasContainerTest, TheExtensionFindsItsSeriesAndSelectsOnlyAvailableSizes) {
  mvkGasNetContainer* container = activeContainer();
  ASSERT_NE(container, nullptr);
  container->additionalPipeSystems = {"CU#t#Kupfer#EN1057", "CU#t#Kupfer"};
  struct Case {
    int index;
    uint8_t flexible;
    const char* key;
  } cases[] = {{0, 0, "EN1057"}, {1, 0, "ST10255"}, {-1, 0, "ST10255"}, {-1, 1, "WELL"}, {5, 1, "WELL"}};
  for (const Case& c : cases) {
    mvkNetBauteilGasExt ext;
    ext.pipeSeriesIndex = c.index;
    ext.flexible = c.flexible;
    ASSERT_TRUE(ext.updateRohrreihe()) << c.index;
    EXPECT_EQ(ext.pipeSeries->seriesKey, c.key) << c.index;
  }

  mvkNetBauteilGasExt ext;
  ASSERT_TRUE(ext.updateRohrreihe());
  EXPECT_NEAR(ext.roughness, 0.0001, 1e-9);
  // Finding the series is not enough: no size has been marked available yet, so the selection
  // fails.
  EXPECT_FALSE(ext.selectDimension(20));
  makeAvailable(ext.pipeSeries, "DN20b");
  EXPECT_FALSE(ext.hasDimension(15));
  EXPECT_TRUE(ext.hasDimension(20));
  ASSERT_TRUE(ext.selectDimension(20));
  EXPECT_EQ(ext.getSizeRecord()->name, "DN20b");
  EXPECT_EQ(ext.nominalSize, 20);
  EXPECT_DOUBLE_EQ(ext.outerDiameter, 0.027);
  EXPECT_DOUBLE_EQ(ext.innerDiameter, 0.023);
  // A failed selection leaves the earlier size in place, here 20.
  EXPECT_FALSE(ext.selectDimension(15));
  EXPECT_EQ(ext.nominalSize, 20);
  EXPECT_EQ(ext.getRohrreiheName(), "Stahl");

  container->setRohrDefaultStarr("X#t#y#UNBEKANNT");
  // When the default names an unknown series, the update also clears what the extension had taken
  // from the old one, so neither its roughness nor its name can be used by mistake.
  EXPECT_FALSE(ext.updateRohrreihe());
  EXPECT_EQ(ext.pipeSeries, nullptr);
  EXPECT_EQ(ext.roughness, 0.0);
  EXPECT_FALSE(ext.selectDimension(20));
  EXPECT_EQ(ext.getRohrreiheName(), "");
  EXPECT_EQ(ext.getRefZetaName(), "");
}

TEST(GasExtension, ItemsRoundTripByRecordKind) {
  mvkNetBauteilGasExt out;
  out.thirdText = "drei";
  out.passiveProtection = 1;
  out.secondText = "zwei";
  out.firstText = "eins";
  out.fixedNominalSize = 25;
  out.bends90 = 3;
  out.bends45 = 2;
  out.pipeSeriesIndex = 4;
  // A record kind carries its own part of the fields: 2 the third text, 9 the protection flag and
  // the two other texts, 3 the four numbers. Kind 8 stores nothing, and the list keeps just its
  // leading name item.
  for (int kind : {2, 9, 3, 8}) {
    RESBUFCLASS list;
    list.Add(1001, std::string("MVK_GAS"));
    mvkDbXDataFiler writer(nullptr, kind, nullptr);
    writer.setResbuf(&list);
    const int written = out.writeData(writer);
    mvkNetBauteilGasExt in;
    mvkDbXDataFiler reader(nullptr, kind, nullptr);
    reader.setResbuf(&list);
    // The reader must consume as many items as were written; a differing count would mean that the
    // two sides disagree about the layout.
    EXPECT_EQ(in.readData(reader), written) << kind;
    if (kind == 8) {
      EXPECT_EQ(written, 0);
      EXPECT_EQ(cad::itemsFromChain(list.Get()).size(), 1u);
    }
    if (kind == 2) {
      EXPECT_EQ(in.thirdText, "drei");
    }
    if (kind == 9) {
      EXPECT_EQ(std::tie(in.passiveProtection, in.secondText, in.firstText),
                std::tie(out.passiveProtection, out.secondText, out.firstText));
    }
    if (kind == 3) {
      EXPECT_EQ(std::tie(in.fixedNominalSize, in.bends90, in.bends45, in.pipeSeriesIndex),
                std::tie(out.fixedNominalSize, out.bends90, out.bends45, out.pipeSeriesIndex));
    }
  }
}

}  // namespace
}  // namespace fuelnet
