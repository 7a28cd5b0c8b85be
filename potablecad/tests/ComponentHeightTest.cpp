#include "../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "EntityUtil.h"
#include "ModuleHelpers.h"
#include "NetTestSupport.h"
#include "Verbraucher.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

// A network of one flow path: the house connection S, a pipe and a fitting F1 in the first segment,
// a fitting F2 and a valve V in the second. S connects to the pipe at y = 100.
class ComponentHeight : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    saved_ = getC1988Config();
    getC1988Config().heightFactor = 1.0;
    symbol_ = block("TW_SYMBOL", {});
    start_ = Placed(kTwHausanschluss, {0, 100, 0});
    pipe_ = parts_.make(kTwRohr, 2);
    f1_ = Placed(kTwFormstueck, {0, 1100, 0});
    f2_ = Placed(kTwFormstueck, {500, 1600, 0});
    valve_ = Placed(kTwVentil, {500, 2100, 300});
    NetTestParts::link(start_, 0, pipe_, 0);
    for (mvkNetBauteil* part : {static_cast<mvkNetBauteil*>(start_), static_cast<mvkNetBauteil*>(pipe_),
                                static_cast<mvkNetBauteil*>(f1_)})
      first_.addBauteil(part);
    second_.addBauteil(f2_);
    second_.addBauteil(valve_);
  }
  void TearDown() override {
    setNetContainer(nullptr);
    getC1988Config() = saved_;
    CadTestDrawing::TearDown();
  }
  // A component of one connection at the point, drawn as a block reference there.
  NetTestBauteil* Placed(uint16_t type, cad::Point3d at) {
    const std::string handle = objectIdToHandle(insert(symbol_, at));
    NetTestBauteil* part = parts_.make(type, 0, 0, handle);
    part->addConnection(at.x, at.y, at.z);
    return part;
  }
  mvkNetFliessweg* Network() {
    auto network = std::make_unique<mvkNetContainer>();
    network->createSupplyList(std::make_unique<mvkNetFliessweg>());
    auto path = std::make_unique<mvkNetFliessweg>();
    path->startBauteil = start_;
    path->endBauteil = valve_;
    path->teilstrecken = {&first_, &second_};
    mvkNetFliessweg* kept = path.get();
    EXPECT_TRUE(network->addFliessweg(path.release()));
    setNetContainer(std::move(network));
    return kept;
  }

  C1988Config saved_;
  cad::ObjectId symbol_;
  NetTestParts parts_;
  NetTestBauteil *start_ = nullptr, *pipe_ = nullptr, *f1_ = nullptr, *f2_ = nullptr, *valve_ = nullptr;
  mvkNetTeilstrecke first_, second_;
};

TEST_F(ComponentHeight, WithoutNetworkTheDrawingHeightIsNotKept) {
  getC1988Config().heightFactor = 2.0;
  struct Case {
    int drawingType;
    bool alongZ;
    float height;
  } cases[] = {{1, false, 4.2f}, {1, true, 0.6f},  {0, false, 0.6f},
               {2, false, 0.6f}, {3, false, 4.2f}, {4, true, 0.6f}};
  for (const Case& c : cases) {
    getC1988Config().drawingType = c.drawingType;
    valve_->heightAlongZ = c.alongZ;
    EXPECT_FLOAT_EQ(getComponentHeight(valve_), c.height) << c.drawingType << c.alongZ;
    EXPECT_FALSE(hasHeight(valve_));
  }
}

TEST_F(ComponentHeight, AboveTheStartOfTheFlowPath) {
  mvkNetFliessweg* path = Network();
  getC1988Config().drawingType = 1;
  EXPECT_FLOAT_EQ(getComponentHeight(valve_), 2.0f);  // (2100 - 100) mm
  EXPECT_TRUE(hasHeight(valve_));
  EXPECT_EQ(path->referenceHeight, 100);
  valve_->getConnections()[0]->point.y = 5000;
  EXPECT_FLOAT_EQ(getComponentHeight(valve_), 2.0f);  // kept

  getC1988Config().drawingType = 0;
  EXPECT_FLOAT_EQ(getComponentHeight(f2_), 0.0f);  // z of F2 less z of the start's connection
  f1_->heightAlongZ = true;
  getC1988Config().drawingType = 1;
  EXPECT_FLOAT_EQ(getComponentHeight(f1_), 0.0f);
  EXPECT_EQ(path->referenceHeight, 0);  // measured along z as well
}

TEST_F(ComponentHeight, IsometricDrawingsCountOnlyVerticalSteps) {
  Network();
  getC1988Config().drawingType = 3;
  // Steps: S to F1 vertical (+1000), F1 to F2 slanted (not counted), F2 to V vertical in y but also
  // in z (not counted).
  EXPECT_FLOAT_EQ(getComponentHeight(f2_), 1.0f);
  EXPECT_FLOAT_EQ(getComponentHeight(valve_), 1.0f);
  valve_->workValue = FLT_MAX;
  valve_->getConnections()[0]->point.z = 0;
  cad::ObjectPointer<cad::BlockReference> reference(handleToObjectId(valve_->getHandle()),
                                                    cad::OpenMode::kForWrite);
  ASSERT_TRUE(reference);
  reference->setPosition({500, 2100, 0});
  reference.close();
  EXPECT_FLOAT_EQ(getComponentHeight(valve_), 1.5f);
}

TEST_F(ComponentHeight, WithoutStartTheReferenceIsZero) {
  mvkNetFliessweg* path = Network();
  path->startBauteil = nullptr;
  getC1988Config().drawingType = 1;
  EXPECT_FLOAT_EQ(getComponentHeight(valve_), 2.1f);
  EXPECT_EQ(path->referenceHeight, 0);
  EXPECT_FLOAT_EQ(getComponentHeight(nullptr), 0.0f);
}

// A draw-off point's calculation height is its geodetic height above the network start, not the
// drawing's coordinate; a given height stands as it is.
TEST_F(ComponentHeight, DrawOffHeightsAreTakenAboveTheNetworkStart) {
  Network();
  getC1988Config().drawingType = 1;
  struct Case {
    int16_t mode;
    bool heightsOn;
    double height;
  } cases[] = {{2, false, 2.0}, {0, true, 2.0}, {0, false, 0.0}, {1, false, 3.5}};
  for (const Case& c : cases) {
    getC1988Config().useHeights = c.heightsOn ? 1 : 0;
    EXPECT_DOUBLE_EQ(heightOfMode(*valve_, c.mode, 3.5f), c.height) << c.mode << c.heightsOn;
  }
}

}  // namespace
