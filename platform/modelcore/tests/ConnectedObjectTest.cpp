#include "../../os/tests/TestSupport.h"
#include "cad/Objects.h"
#include "modelcore/ConnectedObject.h"

#include <gtest/gtest.h>

#include <string>

// Network objects keep their connections through a drawing file.
TEST(ConnectedObject, ConnectionsSurviveTheDrawingFile) {
  ASSERT_NE(mvkDbConnectedObject::desc(), nullptr);
  ostest::TempDir dir("mcconnected");
  const std::string path = dir.path() + "/net.dxf";
  {
    cad::Database db;
    cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForWrite);
    auto area = std::make_unique<mvkDbConnectedObject>(true);
    area->addConnection({1, {1.5, 2, 0}, "Eingang"});
    area->addConnection({-3, {0, 0, 0}, "Ausgang"});
    cad::ObjectId id;
    ASSERT_EQ(ms->appendAcDbEntity(id, std::move(area)), cad::eOk);
    ms.close();
    ASSERT_EQ(db.saveAsDxf(path), cad::eOk);
  }
  cad::Database db(false);
  ASSERT_EQ(db.readDxfFile(path), cad::eOk);
  cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForRead);
  const std::vector<cad::ObjectId> ids = ms->entityIds();
  ASSERT_EQ(ids.size(), 1u);
  cad::ObjectPointer<mvkDbConnectedObject> area(ids[0], cad::OpenMode::kForRead);
  ASSERT_TRUE(area);
  EXPECT_STREQ(area->dxfName(), "MVKDBPIPEAREA");
  ASSERT_EQ(area->getConnections().size(), 2u);
  EXPECT_EQ(area->getConnections()[0].getConAnsNr(), 1);
  EXPECT_EQ(area->getConnections()[0].getPosition().x, 1.5);
  EXPECT_EQ(area->getConnections()[0].getBauteilData().getVerwendung(), "Eingang");
  EXPECT_EQ(area->getConnections()[1].getConAnsNr(), -3);
  EXPECT_EQ(area->getConnections()[1].getBauteilData().getVerwendung(), "Ausgang");
}
