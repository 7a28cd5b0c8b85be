/*
 * Checks how the label object of the heating module places labels on a network. The tests write a
 * label definition and the layer parts, build segments in a container and start the run through
 * editSettings or labelNetwork. The label object is shared by the whole module, so the fixture
 * resets it before and after each test. Small subclasses note what the run calls, while block
 * attributes in the drawing show what it wrote.
 */
#include "ArticleDb.h"
#include "EntityUtil.h"
#include "HeatingTestSupport.h"
#include "HzLabel.h"
#include "HzNetworkTestSupport.h"
#include "NetObject.h"
#include "RegUtil.h"
#include "modelcore/LayerParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// A segment that notes the article database's data language whenever its label is refreshed.
class HzLabelSegment : public mvkNetTeilstrecke {
 public:
  void updateLabelAttributes() override {
    // Noted before the base class does its work, so the entry is the language in force when the
    // refresh begins.
    languages.push_back(MatGetDataLanguage());
    mvkNetTeilstrecke::updateLabelAttributes();
  }
  std::vector<std::string> languages;
};

// An end component counting the refreshes of its label.
class HzLabelEnd : public HzTestBauteil {
 public:
  HzLabelEnd() : HzTestBauteil(kHzWaermeverbraucher) {}
  // Only counts and reports success; no label is touched in the drawing.
  bool updateLabelAttributes() override {
    ++refreshed;
    return true;
  }
  int refreshed = 0;
};

// The module on a drawing with its medium key "HZ", a print language of its own and the label object
// reset.
class HzLabelTest : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    // The key is global to the networks, so the former one is kept and put back in TearDown.
    savedKey_ = getNetMediumKey();
    setNetMediumKey("HZ");
    resetLabel();
  }
  void TearDown() override {
    // The container is dropped here, before the fixture's members are destroyed: its segments
    // point at the pipes held in pipes_.
    resetLabel();
    setHzNetContainer(nullptr);
    setNetMediumKey(savedKey_);
    HeatingModuleTest::TearDown();
  }
  // Definitions are reset along with the settings; otherwise a label file read by one test would
  // still count in the next, which expects none.
  static void resetLabel() {
    mvkHzLabel::getInstance()->definitions.reset();
    mvkHzLabel::getInstance()->settings.reset();
  }
  void writeLabelFile() {
    const std::filesystem::path path = getModulePaths().userStandardsFolder + "Labels/hz.label";
    std::filesystem::create_directories(path.parent_path());
    // One definition is enough: it ties the diameter DN to the block attribute DIM, which the
    // labelling test reads back at its end.
    std::ofstream(path, std::ios::binary)
        << "[X]\nDATAVERSION:1\n[Beschrifterdaten]\nDN:1:int:DN:DIM\n[ENDE_Beschrifterdaten]\n[ENDE_X]\n";
  }
  // The layer parts of the text layer: trade "H" (HZ), component "TEXTE" (TXT).
  void textLayerParts() {
    // The two abbreviations are what the layer name is composed of: "HZ" and "TXT" give "HZ_TXT".
    mvkGewerkRecord trade;
    trade.abbreviation = "HZ";
    ASSERT_TRUE(mvkGewerkeManager::instance()->add("H", trade, &db));
    mvkKomponenteRecord component;
    component.abbreviation = "TXT";
    ASSERT_TRUE(mvkKomponentenManager::add("TEXTE", component, &db));
  }
  // A supply pipe of its own line in a segment of the side.
  HzLabelSegment* segment(int32_t side, double y) {
    // The segment is returned as a bare pointer and passes to the path it is added to. The pipe
    // stays with the fixture and carries the handle of a real line, so that the label has a place
    // in the drawing.
    auto* made = new HzLabelSegment();
    const std::string handle = objectIdToHandle(line("0", {0, y, 0}, {1000, y, 0}));
    pipes_.push_back(std::make_unique<HzTestRohr>(std::vector<uint8_t>{}, "LINE", handle));
    pipes_.back()->at({0, y, 0}, {1000, y, 0});
    made->addComponent(pipes_.back().get());
    made->calcValues.side = side;
    made->calcValues.dn = 20;
    return made;
  }

  // The folder must be declared before the variable that takes its path, since members are built
  // in this order and destroyed in reverse.
  ostest::TempDir registryDir_{"hzlabel-registry"};
  ostest::EnvVar registry_{"MVK_REGISTRY_DIR", registryDir_.path().c_str()};
  std::vector<std::unique_ptr<HzTestRohr>> pipes_;
  std::string savedKey_;
};

}  // namespace

TEST_F(HzLabelTest, WithoutDefinitionsOrTextLayerNothingIsPlaced) {
  mvkHzLabel& label = *mvkHzLabel::getInstance();
  EXPECT_EQ(label.editSettings(nullptr), 2);  // no ".label" file
  writeLabelFile();
  // Clears what the first call may have reported, so that the count below is for the missing layer
  // alone.
  ui.messages.clear();
  EXPECT_EQ(label.labelNetwork(nullptr), 2);  // the drawing composes no text layer
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].first, "Es ist kein Layer für Beschriftungen angegeben!");
  // A run that stops early leaves the settings at their defaults.
  EXPECT_EQ(label.settings.mode, mvkLabelSettings().mode);
  EXPECT_EQ(label.settings.lastSelectedLayer, "");
}

TEST_F(HzLabelTest, OnlySupplySegmentsAreLabelledOnTheComposedTextLayer) {
  writeLabelFile();
  textLayerParts();
  layer("HZ_TXT");
  layer("EIGENE");
  // The left and right label blocks both need the attribute DIM, or the diameter would have
  // nowhere to go.
  for (const char* name : {"HZ_TSDefaultL", "HZ_TSDefaultR"}) block(name, {"DIM"});
  setHzNetContainer(std::make_unique<mvkNetContainer>());
  mvkNetContainer& network = *getHzNetContainer();
  auto* all = new mvkNetFliessweg();
  network.fliesswege.push_back(all);
  // The three sides are 1, 0 and -1; only the segment with 1 may get a label. They lie 5000 apart.
  HzLabelSegment* supply = segment(1, 0);
  HzLabelSegment* returnSide = segment(0, 5000);
  HzLabelSegment* bothSides = segment(-1, 10000);
  for (mvkNetTeilstrecke* s :
       {static_cast<mvkNetTeilstrecke*>(supply), static_cast<mvkNetTeilstrecke*>(returnSide),
        static_cast<mvkNetTeilstrecke*>(bothSides)})
    all->addTeilstrecke(s);
  HzLabelEnd end;
  // The first path stays the one with all segments. Of the two added here one ends in a component,
  // whose label is refreshed once, and one has no end, which the run must bear.
  for (mvkNetBauteil* ending : {static_cast<mvkNetBauteil*>(&end), static_cast<mvkNetBauteil*>(nullptr)}) {
    network.fliesswege.push_back(new mvkNetFliessweg());
    network.fliesswege.back()->endBauteil = ending;
  }
  // The print language differs from the data language set next, so the switch during the run can
  // be seen.
  CRegUtil::setPrintLanguage("en");
  // The data language before the run: an empty one is not kept by the article database's stack.
  MatPushDataLanguage("de");

  mvkHzLabel& label = *mvkHzLabel::getInstance();
  label.settings.lastSelectedLayer = "EIGENE";
  label.settings.mode = 2;
  label.settings.referenceLine = 0;
  EXPECT_EQ(label.editSettings(nullptr), 1);
  EXPECT_EQ(label.settings.lastSelectedLayer, "HZ_TXT");
  EXPECT_EQ(label.settings.mode, 0);
  EXPECT_EQ(label.settings.viewLabels, 0);
  EXPECT_EQ(label.settings.referenceLine, 1);
  EXPECT_EQ(label.settings.userBlock, 1);
  EXPECT_EQ(label.settings.filter, 0);
  EXPECT_EQ(end.refreshed, 1);
  EXPECT_FALSE(supply->getLabelHandle().empty());
  EXPECT_EQ(returnSide->getLabelHandle(), "");
  EXPECT_EQ(bothSides->getLabelHandle(), "");
  ASSERT_FALSE(supply->languages.empty());
  // Labels are written in the print language "EN"; after the run the data language is back at
  // "DE".
  EXPECT_EQ(supply->languages.front(), "EN");
  // No entry means that the return segment was not even refreshed.
  EXPECT_TRUE(returnSide->languages.empty());
  EXPECT_EQ(MatGetDataLanguage(), "DE");
  MatPushDataLanguage(nullptr);
  std::string dim;
  ASSERT_TRUE(getBlockAttribute(supply->getLabelHandle(), "DIM", dim));
  EXPECT_EQ(dim, "20");  // the definition's format
}

TEST_F(HzLabelTest, TheModulesLabelObjectIsKeptAndANewOneIsTheCallers) {
  EXPECT_EQ(mvkHzLabel::getInstance(), mvkHzLabel::getInstance());
  // The class creates a separate object owned by the caller, so changing it leaves the module's
  // shared one alone.
  std::unique_ptr<mvkNetObject> made = mvkHzLabel::classMvkHzLabel.createObject();
  ASSERT_NE(dynamic_cast<mvkHzLabel*>(made.get()), nullptr);
  EXPECT_NE(made.get(), mvkHzLabel::getInstance());
  EXPECT_STREQ(made->GetRuntimeClass().className, "mvkHzLabel");
  EXPECT_EQ(mvkHzLabel::getInstance()->getBlockLeft(), "HZ_TSDefaultL");
  EXPECT_EQ(mvkHzLabel::getInstance()->getBlockRight(), "HZ_TSDefaultR");
}
