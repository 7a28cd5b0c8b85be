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

// The value query answers the entity's own values by code, also after a drawing file.
TEST(ConnectedObject, ValuesByCodeSurviveTheDrawingFile) {
  ostest::TempDir dir("mcvalues");
  const std::string path = dir.path() + "/values.dxf";
  {
    cad::Database db;
    cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForWrite);
    auto manifold = std::make_unique<mvkDbConnectedObject>();
    ASSERT_EQ(manifold->setValue(1, std::string("HKV 1")), cad::eOk);
    ASSERT_EQ(manifold->setValue(200, 1234.5678901234567), cad::eOk);
    ASSERT_EQ(manifold->setValue(401, int32_t{7}), cad::eOk);
    cad::ObjectId id;
    ASSERT_EQ(ms->appendAcDbEntity(id, std::move(manifold)), cad::eOk);
    ms.close();
    cad::ObjectPointer<mvkDbConnectedObject> read(id, cad::OpenMode::kForRead);
    EXPECT_EQ(read->setValue(2, 1.0), cad::eNotOpenForWrite);
    read.close();
    ASSERT_EQ(db.saveAsDxf(path), cad::eOk);
  }
  cad::Database db(false);
  ASSERT_EQ(db.readDxfFile(path), cad::eOk);
  cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForRead);
  cad::ObjectPointer<mvkDbConnectedObject> manifold(ms->entityIds().at(0), cad::OpenMode::kForRead);
  ASSERT_TRUE(manifold);
  double number = 0;
  int32_t whole = 0;
  std::string text;
  EXPECT_TRUE(manifold->getValue(200, number));
  EXPECT_EQ(number, 1234.5678901234567);
  EXPECT_TRUE(manifold->getValue(200, whole));
  EXPECT_EQ(whole, 1234);
  EXPECT_TRUE(manifold->getValue(401, whole));
  EXPECT_EQ(whole, 7);
  EXPECT_TRUE(manifold->getValue(401, number));
  EXPECT_EQ(number, 7.0);
  EXPECT_TRUE(manifold->getValue(1, text));
  EXPECT_EQ(text, "HKV 1");
  // A text is no number, a number no text, a missing code nothing.
  EXPECT_FALSE(manifold->getValue(1, number));
  EXPECT_FALSE(manifold->getValue(200, text));
  EXPECT_FALSE(manifold->getValue(2, number));
  EXPECT_EQ(text, "HKV 1");
}
