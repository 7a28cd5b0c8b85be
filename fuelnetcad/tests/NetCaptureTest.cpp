/*
 * Captures gas networks from a drawing built in memory and checks which blocks and lines become
 * linked components. The fixture loads three catalogue elements, defines blocks for two of them
 * and opens the drawing, which gives it the net container. A test then draws on the container's
 * layers, runs capture() or single steps of it, and reads component count, neighbours, calcState
 * and the report list. Entities must be drawn before collectEntities, as the later steps work on
 * what it gathers.
 */
#include "GasTestDrawing.h"

#include <gtest/gtest.h>

namespace {

class GasCapture : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    // Set before openDrawing, because the container made for the drawing must be a
    // GasLayeredContainer for the cast below to succeed.
    fuelnet::setTecListText(fuelnet::kTecContainerClass, "GasLayeredContainer");
    // G_HAHN names a class that createObjectByName does not know, so its blocks have master data
    // but yield no component.
    loadTec(gasTecElement("1", "G_TEE", "mvkNetAbzweig", "T-Stück") +
            gasTecElement("2", "G_END", "mvkNetEndbauteil", "Endstück") +
            gasTecElement("3", "G_HAHN", "mvkGasUnbekannt", "Hahn"));
    // Point order gives the connection index: (0, 10, 0) is connection 2, the one later read with
    // getNachbar(2).
    tee_ = connectorBlock("G_TEE", {{-10, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    end_ = connectorBlock("G_END", {{0, 0, 0}});
    fuelnet::mvkNetApplication* application = fuelnet::mvkNetApplication::getInstance();
    ASSERT_NE(application, nullptr);
    application->openDrawing(&db);
    container_ = dynamic_cast<GasLayeredContainer*>(getNetContainer());
    ASSERT_NE(container_, nullptr);
    container_->layers = {"GAS", "GAS2"};
    container_->searchRadius = 5.0;
  }

  void capture() {
    // Clearing first lets one test capture several times without adding to the previous
    // components.
    container_->deleteObjects();
    ASSERT_TRUE(container_->collectEntities());
    container_->createComponents();
    container_->linkComponents();
  }

  // The texts of the module's messages at that level.
  std::vector<std::string> messages(int level) const {
    std::vector<std::string> texts;
    const mvkReportUtil& list = fuelnet::getModuleReportList();
    for (size_t i = 0; i < list.getCount(); ++i)
      if (list.getAt(i).level == level) texts.push_back(list.getAt(i).text);
    return texts;
  }

  cad::ObjectId tee_, end_;
  GasLayeredContainer* container_ = nullptr;
};

TEST_F(GasCapture, WithoutLayersTheRunStopsAtTheFirstStep) {
  container_->layers.clear();
  EXPECT_FALSE(container_->collectEntities());
  ASSERT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(messages(1)[0], "Erfassung:\nKeine Layer angegeben");
}

// The middle one of three lines has the tested length. The limit is inclusive: 5.0 equals the
// radius and is dropped, leaving 2 pipes and one hint, while 5.001 is kept, giving 3 pipes. The
// second case also needs the hint of the first run to be gone.
TEST_F(GasCapture, APipeNoLongerThanTheSearchRadiusIsDropped) {
  struct Case {
    double length;
    size_t pipes;
  } cases[] = {{5.0, 2}, {5.001, 3}};
  for (const Case& c : cases) {
    const cad::ObjectId lines[] = {line("GAS", {0, 0, 0}, {100, 0, 0}),
                                   line("GAS", {100, 0, 0}, {100 + c.length, 0, 0}),
                                   line("GAS", {100 + c.length, 0, 0}, {200, 0, 0})};
    capture();
    for (const cad::ObjectId& id : lines) eraseEntity(objectIdToHandle(id));
    EXPECT_EQ(container_->getBauteilCount(), c.pipes) << c.length;
    const std::vector<std::string> hints = messages(1010);
    if (c.pipes == 2) {
      ASSERT_EQ(hints.size(), 1u);
      EXPECT_EQ(hints[0],
                "Hinweis Erfassung:\nRohrbauteil an Position 100.000000,0.000000,0.000000 wird aufgrund "
                "seiner Länge (5.00 mm) kleiner als Suchradius (5.00 mm) nicht erfasst.");
    } else {
      EXPECT_TRUE(hints.empty()) << c.length;
    }
  }
}

// The end blocks close connections 0 and 1, so the one at (0, 10, 0) stays open. The tee keeps all
// three connections, calcState stops at 2, and level 1 carries the summary while level 2 names the
// point.
TEST_F(GasCapture, ATeeWithAnOpenConnectionKeepsItAndReportsOneOpenEnd) {
  insert(tee_, {0, 0, 0}, "GAS");
  insert(end_, {-10, 0, 0}, "GAS");
  insert(end_, {10, 0, 0}, "GAS");
  capture();
  ASSERT_EQ(container_->getBauteilCount(), 3u);
  EXPECT_EQ(container_->getBauteil(0)->getAnschlussAnzahl(), 3);
  EXPECT_EQ(container_->calcState, 2);
  ASSERT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(messages(1)[0].rfind("Fehler Erfassung:\nOffene Enden\nMögliche Ursachen:", 0), 0u);
  EXPECT_EQ(messages(2),
            std::vector<std::string>{"Fehler Erfassung:\nOffenes Ende am Punkt 0.000000,10.000000,0.000000"});
}

// An isolated block is a hint at level 1100 and no error, so the remaining closed network still
// reaches calcState 3.
TEST_F(GasCapture, AComponentWithoutPartnerIsLeftOutWithAHint) {
  insert(tee_, {0, 0, 0}, "GAS");
  insert(end_, {-10, 0, 0}, "GAS");
  insert(end_, {10, 0, 0}, "GAS");
  insert(end_, {0, 10, 0}, "GAS");
  insert(end_, {500, 0, 0}, "GAS");
  capture();
  EXPECT_EQ(container_->getBauteilCount(), 4u);
  EXPECT_TRUE(messages(1).empty());
  EXPECT_EQ(messages(1100), std::vector<std::string>{
                                "Hinweis Erfassung:\nBauteil an Position 500.000000,0.000000,0.000000 wurde "
                                "aufgrund offener Enden nicht erfasst."});
  EXPECT_EQ(container_->calcState, 3);
}

TEST_F(GasCapture, BlocksWithoutMasterDataOrClassMakeNoComponent) {
  insert(connectorBlock("G_FREMD", {{0, 0, 0}}), {0, 0, 0}, "GAS");
  insert(connectorBlock("G_HAHN", {{0, 0, 0}}), {0, 0, 0}, "GAS");
  insert(connectorBlock("G_TEE_ISO_3D", {}), {0, 0, 0}, "GAS");
  // The steps run singly here so that a handle can be slipped in between collecting and creating.
  ASSERT_TRUE(container_->collectEntities());
  container_->handles.push_back("FFFFFF");  // an entity that cannot be opened
  container_->createComponents();
  EXPECT_EQ(container_->getBauteilCount(), 0u);
  EXPECT_EQ(container_->calcState, 2);
}

TEST_F(GasCapture, PointsOnTwoLayersLinkOnlyWhenNoPartnerOnTheSameLayerIsLeft) {
  // A pipe on each layer meets the tee's open connection; the pipe on the tee's layer is taken.
  insert(tee_, {0, 0, 0}, "GAS");
  insert(end_, {-10, 0, 0}, "GAS");
  insert(end_, {10, 0, 0}, "GAS");
  // The GAS2 block is inserted first, so picking the partner by drawing order would choose the
  // wrong one.
  const cad::ObjectId other = insert(end_, {0, 10, 0}, "GAS2");
  const cad::ObjectId same = insert(end_, {0, 10, 0}, "GAS");
  capture();
  ASSERT_EQ(container_->getBauteilCount(), 4u);
  EXPECT_EQ(container_->getBauteil(0)->getNachbar(2)->getHandle(), objectIdToHandle(same));
  EXPECT_EQ(container_->findBauteilByHandle(objectIdToHandle(other)), nullptr);

  // Alone, the pipe on the other layer links.
  eraseEntity(objectIdToHandle(same));
  capture();
  ASSERT_EQ(container_->getBauteilCount(), 4u);
  EXPECT_EQ(container_->getBauteil(0)->getNachbar(2)->getHandle(), objectIdToHandle(other));
  EXPECT_EQ(container_->calcState, 3);
}

TEST_F(GasCapture, OpeningADrawingTwiceMakesOneContainer) {
  fuelnet::mvkNetApplication* application = fuelnet::mvkNetApplication::getInstance();
  application->openDrawing(&db);
  EXPECT_EQ(application->getContainerCount(), 1u);
  // Closed again below before it goes out of scope, because the application object outlives this
  // test.
  cad::Database second;
  application->openDrawing(&second);
  EXPECT_EQ(application->getContainerCount(), 2u);
  application->closeDrawing(&second);
  EXPECT_EQ(application->getContainerCount(), 1u);
  application->activate(&db);
  EXPECT_EQ(application->getActiveContainer(), container_);
}

}  // namespace
