/*
 * Gives a test its own drawing, set as the process-wide working database, and helpers that add
 * layers, entities and block definitions to it. A second fixture builds on it with a settings
 * service over the same drawing. Set-up goes from the database to the service, and tear-down
 * clears the global pointers in the reverse order.
 */
#pragma once
// A drawing set as the working database, the module's settings service and a registry of the test's
// own.

#include "../../platform/os/tests/TestSupport.h"
#include "MarvekVars.h"
#include "cad/ClassDictionary.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace schemetest {

class SchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cad::registerOneValueClasses();
    // Registry access is led into the temporary directory, so a test neither reads nor changes the
    // user's settings.
    os::SetRegistryDirectory(dir_ / "registry");
    db_ = std::make_unique<cad::Database>();
    cad::setWorkingDatabase(db_.get());
  }
  void TearDown() override {
    // Cleared while db_ is still alive, since the database itself goes only with the fixture.
    cad::setWorkingDatabase(nullptr);
    os::SetRegistryDirectory("");
  }

  cad::ObjectId AddToModelSpace(std::unique_ptr<cad::Entity> entity, const char* layer = nullptr) {
    if (layer) {
      AddLayer(layer);
      entity->setLayer(layer);
    }
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    space->appendAcDbEntity(id, std::move(entity));
    return id;
  }
  cad::ObjectId AddLayer(const std::string& name) {
    cad::ObjectPointer<cad::SymbolTable> layers(db_->layerTableId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    // An existing layer is returned as it is, so naming the same layer repeatedly is fine.
    if (layers->getAt(name, id) == cad::eOk) return id;
    auto layer = std::make_unique<cad::LayerTableRecord>();
    layer->setName(name);
    layers->add(id, std::move(layer));
    return id;
  }

  // A block definition with the entities given.
  cad::ObjectId AddBlock(const std::string& name, std::vector<std::unique_ptr<cad::Entity>> entities) {
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForWrite);
    auto block = std::make_unique<cad::BlockTableRecord>();
    block->setName(name);
    cad::ObjectId blockId;
    blocks->add(blockId, std::move(block));
    // The definition enters the table empty and is then reopened by its id to receive the
    // entities.
    cad::ObjectPointer<cad::BlockTableRecord> record(blockId, cad::OpenMode::kForWrite);
    for (auto& entity : entities) {
      cad::ObjectId id;
      record->appendAcDbEntity(id, std::move(entity));
    }
    return blockId;
  }

  ostest::TempDir dir_{"schemecad"};
  std::unique_ptr<cad::Database> db_;
};

// With a settings service of the test's drawing as the module's.
class SchemeSettingsTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    vars_ = std::make_unique<MARVEKVARS>(db_.get());
    setMarvekVars(vars_.get());
  }
  void TearDown() override {
    // The global pointer is withdrawn before the service it points to is deleted, and the service
    // goes before its database.
    setMarvekVars(nullptr);
    vars_.reset();
    SchemeTest::TearDown();
  }

  std::unique_ptr<MARVEKVARS> vars_;
};

}  // namespace schemetest
