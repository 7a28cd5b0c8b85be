#pragma once
// A working drawing for the tests of the framework, set as the working database while it lives.

#include "../../platform/os/tests/TestSupport.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class CadTestDrawing : public ::testing::Test {
 protected:
  void SetUp() override { cad::setWorkingDatabase(&db); }
  void TearDown() override { cad::setWorkingDatabase(nullptr); }

  cad::ObjectId layer(const std::string& name, int16_t color = 7) {
    cad::ObjectPointer<cad::SymbolTable> table(db.layerTableId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    if (table->getAt(name, id) == cad::eOk) return id;
    auto rec = std::make_unique<cad::LayerTableRecord>();
    rec->setName(name);
    rec->setColorIndex(color);
    table->add(id, std::move(rec));
    return id;
  }

  cad::ObjectId append(std::unique_ptr<cad::Entity> e, const std::string& layerName = "0",
                       cad::ObjectId space = {}) {
    e->setLayer(layer(layerName));
    cad::ObjectPointer<cad::BlockTableRecord> ms(space.isNull() ? db.modelSpaceId() : space,
                                                 cad::OpenMode::kForWrite);
    cad::ObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, std::move(e)), cad::eOk);
    return id;
  }

  cad::ObjectId line(const std::string& layerName, cad::Point3d a = {0, 0, 0}, cad::Point3d b = {1, 0, 0}) {
    return append(std::make_unique<cad::Line>(a, b), layerName);
  }

  // A block whose attribute definitions have the given tags, at x = 1, 2, 3 ...
  cad::ObjectId block(const std::string& name, const std::vector<std::string>& tags) {
    cad::ObjectPointer<cad::SymbolTable> table(db.blockTableId(), cad::OpenMode::kForWrite);
    auto rec = std::make_unique<cad::BlockTableRecord>();
    rec->setName(name);
    cad::ObjectId id;
    table->add(id, std::move(rec));
    table.close();
    double x = 1;
    for (const std::string& tag : tags)
      append(std::make_unique<cad::AttributeDefinition>(cad::Point3d(x++, 0, 0), "v" + tag, tag, tag), "0",
             id);
    return id;
  }

  // A reference with attributes from its block's definitions.
  cad::ObjectId insert(cad::ObjectId block, cad::Point3d at = {0, 0, 0}, const std::string& layerName = "0") {
    cad::ObjectId id = append(std::make_unique<cad::BlockReference>(at, block), layerName);
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForWrite);
    cad::ObjectPointer<cad::BlockTableRecord> def(block, cad::OpenMode::kForRead);
    for (cad::ObjectId e : def->entityIds()) {
      cad::ObjectPointer<cad::AttributeDefinition> ad(e, cad::OpenMode::kForRead);
      if (!ad) continue;
      auto att = std::make_unique<cad::Attribute>();
      att->setAttributeFromBlock(*ad.get(), ref->blockTransform());
      cad::ObjectId aid;
      ref->appendAttribute(aid, std::move(att));
    }
    return id;
  }

  cad::Database db;
};

class TempFolder : public ostest::TempDir {
 public:
  TempFolder() : ostest::TempDir("mvkcadfw") {}
};
