/*
 * Checks what a network container does across all its systems and flow paths: telling tees their
 * neighbouring segments, colouring pipes, gathering bills of materials and answering the service
 * hooks. Test components and a recording set of system operations note each call, and the tests
 * compare those notes with the drawing's state. hzOpsPath builds the network in a fixed order:
 * segments are made in the system, numbered, put into a path, then adopted by the container. The
 * container, the hooks, the system operations and the colour switch are module-wide, so tests that
 * change them put them back before they end.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "HzTestBauteil.h"
#include "LayerGruppe.h"
#include "StLList.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// A component on an entity of the drawing; tees record the segments they are told.
class HzOpsBauteil : public HzTestBauteil {
 public:
  using HzTestBauteil::HzTestBauteil;
  // A negative systemColour stands for "no colour known": the answer is false and the caller's
  // variable stays as it was.
  bool getPipeSystemColour(int16_t& colour) const override {
    if (systemColour < 0) return false;
    colour = systemColour;
    return true;
  }
  void setFlowSegments(mvkNetTeilstrecke* entering, mvkNetTeilstrecke* leaving) override {
    // Reads the number of both segments, so neither pointer may be null. A tee with nothing
    // leaving it must not be told at all.
    told.push_back({entering->number, leaving->number});
  }
  int16_t systemColour = -1;
  std::vector<std::pair<int, int>> told;
};

class HzOpsSystems : public HzSystemOperations {
 public:
  // Keeps a reference to the caller's vector, which has to outlive this object.
  explicit HzOpsSystems(std::vector<std::string>& calls) : calls_(calls) {}
  bool buildFliesswege(mvkNetAnlage&) override { return true; }
  void scanComponentKinds(mvkNetAnlage&) override {}
  void analyseControlLevels(mvkNetAnlage&) override {}
  void orderFliesswege(mvkNetAnlage&, int&) override {}
  void addBillOfMaterials(mvkNetAnlage& system, StLList&, double factor) override {
    // std::to_string writes six decimals, so system "A" with factor 2 is noted as "A 2.000000".
    calls_.push_back(system.sourceName + " " + std::to_string(factor));
  }

 private:
  std::vector<std::string>& calls_;
};

// A flow path of the container over new segments of the system, numbered as given.
mvkNetFliessweg* hzOpsPath(mvkNetContainer& network, mvkNetAnlage& system,
                           const std::vector<std::vector<mvkNetBauteil*>>& runs) {
  // No run may repeat a component: createTeilstrecke answers null for such a list, and the loop
  // uses its result unchecked.
  auto* path = new mvkNetFliessweg();
  for (const auto& run : runs) {
    mvkNetTeilstrecke* segment = system.createTeilstrecke(run);
    // The count is taken after the segment was added, so numbering starts at 1 and runs on through
    // the whole system.
    segment->number = static_cast<int32_t>(system.teilstrecken.size());
    path->addTeilstrecke(segment);
  }
  network.adoptSegments(system);
  network.fliesswege.push_back(path);
  return path;
}

class HzNetContainerOps : public CadTestDrawing {};

}  // namespace

TEST_F(HzNetContainerOps, TheContainerHasItsTextLayerGroup) {
  mvkNetContainer network;
  mvkNetLayerGruppe* texts = network.findLayerGroup("Texte");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->settingsKey, "LAYER_HEIZUNG_TEXT");
  EXPECT_EQ(texts->componentParts, "TEXTE");
  EXPECT_EQ(texts->mediumParts, "$OHNE$");
  // The lookup respects case: "texte" does not find "Texte".
  EXPECT_EQ(network.findLayerGroup("texte"), nullptr);
  network.clear();  // layer groups stay
  EXPECT_EQ(network.findLayerGroup("Texte"), texts);
}

TEST_F(HzNetContainerOps, TeesLearnTheirSegmentsAlongEachPath) {
  mvkNetContainer network;
  auto* system = new mvkNetAnlage();
  network.anlagen.push_back(system);
  HzOpsBauteil pipeA(kHzRohr), pipeB(kHzRohr), pipeC(kHzRohr), tee(kHzTStueck), cross(kHzTStueckKreuz);
  // Segment 1 ends at the tee, segment 2 starts at it; segment 3 ends at the cross, which is the last.
  hzOpsPath(network, *system, {{&pipeA, &tee}, {&tee, &pipeB}, {&pipeC, &cross}});
  network.fliesswege.front()->number = 0;
  network.assignTeeSegments();
  // The same pair arrives twice, so a tee has to cope with being told its segments repeatedly.
  EXPECT_EQ(tee.told, (std::vector<std::pair<int, int>>{{1, 2}, {1, 2}}));
  EXPECT_TRUE(cross.told.empty());  // no segment after it
}

TEST_F(HzNetContainerOps, PipeColoursBySystemOrByLayer) {
  mvkNetContainer network;
  auto* system = new mvkNetAnlage();
  network.anlagen.push_back(system);
  const cad::ObjectId a = line("0"), b = line("0"), v = line("0");
  HzOpsBauteil coloured(kHzRohr, objectIdToHandle(a)), plain(kHzRohr, objectIdToHandle(b)),
      valve(kHzAbsperrventil, objectIdToHandle(v));
  coloured.systemColour = 3;
  hzOpsPath(network, *system, {{&coloured, &plain, &valve}});
  auto colourOf = [](cad::ObjectId id) {
    // Starts at 0, which none of the checks expects, so a colour that could not be read fails the
    // comparison.
    int16_t colour = 0;
    getEntityColor(objectIdToHandle(id), colour);
    return colour;
  };
  network.setPipeColours(true);
  EXPECT_TRUE(getHzPipeColoursOn());
  EXPECT_EQ(colourOf(a), 3);
  // This pipe knows no system colour, so it falls back to 256, the colour index for "by layer".
  EXPECT_EQ(colourOf(b), 256);
  int16_t colour = 0;
  ASSERT_TRUE(coloured.getColor(colour));
  EXPECT_EQ(colour, 3);
  network.setPipeColours(false);
  EXPECT_FALSE(getHzPipeColoursOn());
  EXPECT_EQ(colourOf(a), 256);
  // Off while off: nothing is touched.
  cad::ObjectPointer<cad::Entity>(a, cad::OpenMode::kForWrite)->setColorIndex(5);
  // A pass that ran although the switch was already off would turn the hand-set 5 back into 256.
  network.setPipeColours(false);
  EXPECT_EQ(colourOf(a), 5);
}

TEST_F(HzNetContainerOps, SystemsBillOfMaterialsGoesThroughTheCalculation) {
  mvkNetContainer network;
  for (const char* name : {"A", "B"}) {
    network.anlagen.push_back(new mvkNetAnlage());
    network.anlagen.back()->sourceName = name;
  }
  StLList list;
  network.addAnlagenBillOfMaterials(list, 2);  // nothing registered: nothing
  std::vector<std::string> calls;
  auto saved = setHzSystemOperations(std::make_unique<HzOpsSystems>(calls));
  network.addAnlagenBillOfMaterials(list, 2);
  // The recorder refers to the local calls vector, so the earlier operations go back in before
  // that vector disappears.
  setHzSystemOperations(std::move(saved));
  EXPECT_EQ(calls, (std::vector<std::string>{"A 2.000000", "B 2.000000"}));
}

TEST_F(HzNetContainerOps, TheServicesReachTheNetworkThroughTheHooks) {
  installHzNetworkHooks();
  auto saved = setHzNetContainer(nullptr);
  EXPECT_FALSE(isHzNetworkCaptured());
  setHzNetContainer(std::make_unique<mvkNetContainer>());
  EXPECT_TRUE(isHzNetworkCaptured());
  getHzNetworkHooks().setPipeColours(true);
  EXPECT_TRUE(getHzPipeColoursOn());
  // Switched off before the network is deleted, so the module-wide colour switch does not stay on
  // for later tests.
  getHzNetworkHooks().setPipeColours(false);
  getHzNetworkHooks().deleteNetwork();
  EXPECT_FALSE(isHzNetworkCaptured());
  setHzNetworkHooks({});
  setHzNetContainer(std::move(saved));
}

TEST_F(HzNetContainerOps, LabelAttributesTakeTheValuesTheComponentKnows) {
  const cad::ObjectId label = insert(block("HZ_LABEL", {"NAME", "NUM", "OTHER"}));
  const std::string labelHandle = objectIdToHandle(label);
  setBlockAttribute(labelHandle, "OTHER", "kept");
  auto data = std::make_unique<RESBUFCLASS>();
  // Group 1001 names the application and 1005 carries a handle; getLabelHandle has to find the
  // label through this chain.
  data->Append(cad::chainFromItems({{-3, {}}, {1001, std::string("Marvek")}, {1005, labelHandle}}));
  HzOpsBauteil valve(kHzAbsperrventil, "", std::move(data));
  valve.componentNumber = 0;
  ASSERT_EQ(valve.getLabelHandle(), labelHandle);
  EXPECT_TRUE(valve.updateLabelAttributes());
  std::string text;
  ASSERT_TRUE(getBlockAttribute(labelHandle, "NUM", text));
  // componentNumber counts from 0 and the label from 1, so 0 is shown as "1".
  EXPECT_EQ(text, "1");
  ASSERT_TRUE(getBlockAttribute(labelHandle, "NAME", text));
  EXPECT_EQ(text, "Ventil");
  ASSERT_TRUE(getBlockAttribute(labelHandle, "OTHER", text));
  // The component has no value for the tag OTHER, so the text stored earlier stays.
  EXPECT_EQ(text, "kept");
}
