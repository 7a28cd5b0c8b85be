/*
 * Exercises how a drinking-water segment finds, stores and places its label. A label is a block
 * reference in the test drawing, known by its handle text, and a segment keeps that text in the
 * name of one of its pipes. The first fixture inserts such labels and builds segments from
 * components on the x axis. The second one also starts the application, because the drawing unit
 * and the search radius come from its settings. The captured network and the drawing unit are
 * module-wide state, so the teardowns put them back before the next test.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "EntityUtil.h"
#include "LayerGruppe.h"
#include "MarvekVars.h"
#include "NetLabel.h"
#include "NetLabelModel.h"
#include "NetTestSupport.h"
#include "PotableCadApp.h"
#include "cad/Entities.h"

#include <gtest/gtest.h>

namespace {

// Labels reach the drinking-water segments and network through the framework's views only.
class TeilstreckeLabelTest : public CadTestDrawing {
 protected:
  // The network goes before the base class closes the drawing. Without this, a text group made by
  // one test would still be found by the test that expects no captured network.
  void TearDown() override {
    setNetContainer(nullptr);
    CadTestDrawing::TearDown();
  }
  std::string labelAt(cad::Point3d at, double rotation = 0) {
    // The block definition is made on the first call and reused, so a test can insert several
    // labels without defining the same block name twice.
    if (labelBlock_.isNull()) labelBlock_ = block("TW_TSDefaultL", {"DN"});
    cad::ObjectId id = insert(labelBlock_, at);
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForWrite);
    ref->setRotation(rotation);
    return objectIdToHandle(id);
  }
  // A pipe or other component between two points.
  NetTestBauteil* part(uint16_t type, double x0, double x1) {
    NetTestBauteil* made = parts_.make(type, 0);
    // Both ends lie on the x axis, so the centre is (x0 + x1) / 2: ends at 0 and 10 give the 5
    // expected for a computed label point.
    made->addConnection(x0, 0, 0);
    made->addConnection(x1, 0, 0);
    return made;
  }
  NetTestParts parts_;
  cad::ObjectId labelBlock_;
};

// The module started on a drawing, for what labels read of its settings.
class NetLabelModuleTest : public TeilstreckeLabelTest {
 protected:
  void SetUp() override {
    TeilstreckeLabelTest::SetUp();
    app_ = std::make_unique<PotableCadApp>(nullptr);
    // Belongs to the application, so it may be used only until app_ is reset.
    vars_ = app_->vars();
    ASSERT_EQ(app_->initApp(), 0);
  }
  void TearDown() override {
    // Writing the setting is not enough, because the module keeps its factor until a reload. Both
    // steps need the variables, so they come before the application is released.
    setUnit(1.0);
    getDrawingUnit(true);
    app_->unRegisterServices();
    app_.reset();
    TeilstreckeLabelTest::TearDown();
  }
  void setUnit(double unit) {
    // The variable may not exist yet: it is added only when setting it fails.
    if (!vars_->setDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing))
      vars_->addDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing);
  }
  std::unique_ptr<PotableCadApp> app_;
  MARVEKVARS* vars_ = nullptr;
};

}  // namespace

TEST_F(TeilstreckeLabelTest, TheLabelHandleIsTheFirstPipeNameThatResolvesAndStaleNamesAreCleared) {
  const std::string label = labelAt({5, 5, 0});
  NetTestBauteil* stale = part(kTwRohr, 0, 1);
  NetTestBauteil* valve = part(kTwVentil, 1, 2);
  NetTestBauteil* labelled = part(kTwRohr, 2, 3);
  stale->name = "FFFFF";
  valve->name = label;  // not a pipe: its own label, not the segment's
  labelled->name = label;
  // The stale pipe comes first, so the search has to pass and clear it before it reaches the valid
  // name.
  auto segment = makeNetTestSegment({stale, valve, labelled});
  mvkNetTeilstreckeBase& asLabels = *segment;
  EXPECT_EQ(asLabels.getPipeLabelText(), label);
  EXPECT_EQ(stale->name, "");
  EXPECT_EQ(valve->name, label);

  // The valve still names a live label. The empty result shows that it is skipped for its type,
  // not merely because a pipe was found.
  labelled->name.clear();
  EXPECT_EQ(asLabels.getPipeLabelText(), "");
}

TEST_F(TeilstreckeLabelTest, ANewLabelGoesToTheFirstPipeAndAnUnknownHandleChangesNothing) {
  const std::string label = labelAt({5, 5, 0});
  NetTestBauteil* valve = part(kTwVentil, 0, 1);
  NetTestBauteil* first = part(kTwRohr, 1, 2);
  NetTestBauteil* second = part(kTwRohr, 2, 3);
  second->name = "old";
  auto segment = makeNetTestSegment({valve, first, second});
  // The handle has to resolve before any name is touched; otherwise "old" would be lost to a label
  // that does not exist.
  EXPECT_FALSE(segment->setPipeLabelText("FFFFF"));
  EXPECT_EQ(first->name, "");
  EXPECT_EQ(second->name, "old");
  EXPECT_TRUE(segment->setPipeLabelText(label));
  EXPECT_EQ(valve->name, "");
  EXPECT_EQ(first->name, label);
  EXPECT_EQ(second->name, "");

  // The label can be stored only in a pipe, so a segment with just a valve refuses even a valid
  // handle.
  auto noPipes = makeNetTestSegment({valve});
  EXPECT_FALSE(noPipes->setPipeLabelText(label));
}

TEST_F(TeilstreckeLabelTest, AGivenPipeOfTheSegmentKeepsTheLabelElseTheFirstPipe) {
  const std::string label = labelAt({5, 5, 0});
  NetTestBauteil* first = part(kTwRohr, 0, 1);
  NetTestBauteil* second = part(kTwRohr, 1, 2);
  NetTestBauteil* foreign = part(kTwRohr, 5, 6);
  first->name = label;
  auto segment = makeNetTestSegment({first, second});
  // The label moves: the previous holder is cleared, so that one pipe at most carries it.
  segment->setLabelHandle(label, second);
  EXPECT_EQ(first->name, "");
  EXPECT_EQ(second->name, label);
  EXPECT_EQ(segment->getLabelHandle(), label);

  segment->setLabelHandle(label, foreign);  // a pipe of another segment
  EXPECT_EQ(first->name, label);
  EXPECT_EQ(second->name, "");
  EXPECT_EQ(foreign->name, "");

  segment->setLabelHandle("FFFFF", second);  // names no object: nothing changes
  EXPECT_EQ(first->name, label);
  EXPECT_EQ(second->name, "");
}

TEST_F(TeilstreckeLabelTest, TheLabelPointIsThePipeInTheMiddleOrTheExistingLabel) {
  struct Case {
    std::vector<uint16_t> types;
    double x;  // centre of the chosen component (component i spans i*10 .. i*10+10)
  };
  // The middle is counted from one: of four components it is the second, index 1, with its centre
  // at 15. The first case finds a pipe there, the second finds none from there on and stays, and
  // the third goes on to index 3, centre 35.
  for (const Case& c : {Case{{kTwVentil, kTwRohr, kTwVentil, kTwRohr}, 15},    // n/2 = 2: a pipe
                        Case{{kTwRohr, kTwVentil, kTwVentil, kTwVentil}, 15},  // no pipe from 2 on
                        Case{{kTwVentil, kTwVentil, kTwVentil, kTwRohr}, 35},  // the next pipe
                        Case{{kTwVentil}, 5}}) {
    std::vector<mvkNetBauteil*> components;
    for (size_t i = 0; i < c.types.size(); ++i)
      components.push_back(part(c.types[i], i * 10.0, i * 10.0 + 10));
    auto segment = makeNetTestSegment(components);
    mvkBasePoint3d point;
    // Starts away from zero, so the expected 0 proves that the call wrote it.
    double rotation = 1;
    ASSERT_TRUE(segment->getLabelPoint(point, rotation, false));
    EXPECT_DOUBLE_EQ(point.x, c.x) << c.types.size();
    EXPECT_DOUBLE_EQ(rotation, 0);
  }
  mvkBasePoint3d point;
  double rotation = 0;
  EXPECT_FALSE(makeNetTestSegment({})->getLabelPoint(point, rotation, true));

  NetTestBauteil* pipe = part(kTwRohr, 0, 10);
  pipe->name = labelAt({40, 30, 0}, 0.5);
  auto labelled = makeNetTestSegment({pipe});
  ASSERT_TRUE(labelled->getLabelPoint(point, rotation, false));
  EXPECT_DOUBLE_EQ(point.x, 40);
  EXPECT_DOUBLE_EQ(point.y, 30);
  EXPECT_DOUBLE_EQ(rotation, 0.5);
  // With true the existing label at x = 40 is ignored and the point comes from the pipe, (0 + 10)
  // / 2 = 5.
  ASSERT_TRUE(labelled->getLabelPoint(point, rotation, true));
  EXPECT_DOUBLE_EQ(point.x, 5);

  std::vector<mvkNetComponent*> seen;
  labelled->getBauteile(seen);
  int position = -1;
  EXPECT_EQ(seen, std::vector<mvkNetComponent*>{pipe});
  EXPECT_TRUE(labelled->findBauteilIndex(pipe, position));
  EXPECT_EQ(position, 0);
}

TEST_F(TeilstreckeLabelTest, LabelsFindTheLayerGroupsOfTheCapturedNetwork) {
  // No network is captured yet, and the lookups answer with null and an empty list instead of
  // failing.
  EXPECT_EQ(findNetLayerGruppe("Texte"), nullptr);
  EXPECT_TRUE(getNetLayerNames().empty());
  mvkNetLayerGruppe* group = makeNetTestTextGroup({});
  EXPECT_EQ(findNetLayerGruppe("Texte"), group);
  EXPECT_EQ(findNetLayerGruppe("Rohre"), nullptr);
}

TEST_F(NetLabelModuleTest, LabelsMeasureInTheModulesDrawingUnit) {
  setUnit(1000);
  EXPECT_DOUBLE_EQ(getDrawingUnit(true), 1000);
  setUnit(10);
  EXPECT_DOUBLE_EQ(getDrawingUnit(), 1000);  // the module's factor follows the drawing on reload only
  EXPECT_DOUBLE_EQ(getDrawingUnit(false, kVarsDrawing), 1000);
  EXPECT_DOUBLE_EQ(getDrawingUnit(true), 10);
}

TEST_F(NetLabelModuleTest, RemovingALabelErasesTheLeaderLinesOnTheNetworksTextLayers) {
  layer("SAN_TXT");
  makeNetTestTextGroup({"SAN_TXT"});
  const double radius = 2;
  if (!vars_->setDouble("TW_SUCHRADIUS", &radius, kVarsDrawing))
    vars_->addDouble("TW_SUCHRADIUS", &radius, kVarsDrawing);

  const std::string label = labelAt({100, 100, 0});
  // The leader ends 1.5 from the label, inside the radius of 2, although its other end is far
  // away. The next line ends 3 away and stays. The last one ends exactly on the label but lies on
  // layer 0, which is not in the text group, so it stays too.
  const cad::ObjectId leader = line("SAN_TXT", {50, 50, 0}, {101.5, 100, 0});
  const cad::ObjectId far = line("SAN_TXT", {50, 50, 0}, {103, 100, 0});
  const cad::ObjectId other = line("0", {50, 50, 0}, {100, 100, 0});
  mvkNetLabel labels;
  labels.removeLabel(label);
  EXPECT_FALSE(isValidHandle(label));
  EXPECT_FALSE(cad::ObjectPointer<cad::Line>(leader, cad::OpenMode::kForRead));
  EXPECT_TRUE(cad::ObjectPointer<cad::Line>(far, cad::OpenMode::kForRead));
  EXPECT_TRUE(cad::ObjectPointer<cad::Line>(other, cad::OpenMode::kForRead));
}
