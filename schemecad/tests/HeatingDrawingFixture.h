#pragma once
// A heating drawing test: the module's heating entry registered as at its start, the module's heating
// blocks, and helpers to find what was drawn.

#include "DrawSchemeUtils.h"
#include "HeatingScheme.h"
#include "ModulePaths.h"
#include "SchemeDrawingFixture.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace schemetest {

// A heating scheme: the module's heating entry registered as at its start, the module's heating blocks.
class HeatingDrawingTest : public SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterHeatingDrawing();
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    schemeDrawSteps().drawFittings = nullptr;
  }
  void TearDown() override {
    getModulePaths() = savedPaths_;
    ResetHeatingDrawState();
    connectionSetNames().clear();
    SchemeDrawingTest::TearDown();
  }
  SchemaData::tSymbol& Put(int storey, int riser, int side, const std::string& name, int type) {
    SchemaData::tSymbol& symbol = PutSymbol(storey, riser, side, name);
    symbol.Type = type;
    return symbol;
  }
  int Check(std::string& message, SchemaData::tSymbolPos& position) {
    drawContext().scheme = &scheme;
    ResetHeatingDrawState();
    return CheckHeatingScheme(message, position);
  }
  // The scheme's context with the risers drawn (no drawing made).
  void Context(std::vector<int> drawn) {
    InitDrawContext(&scheme);
    AssignRiserMediumSlots();
    drawContext().drawnRisers = std::move(drawn);
  }
  void Temps(int riser, double vl, double rl, int singleMixed = 0) {
    SchemaData::tStrangData& data = scheme.GetStrangData(riser);
    data.VLTemp = vl;
    data.RLTemp = rl;
    data.SingleMixed = singleMixed;
  }
  std::string BlockName(cad::ObjectId id) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    return ref ? ref->blockName() : std::string();
  }
  std::vector<cad::ObjectId> Refs(const std::string& name) {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds())
      if (BlockName(id) == name) found.push_back(id);
    return found;
  }
  cad::Point3d Position(cad::ObjectId id) {
    cad::Point3d at;
    GetBlockPosition(id, at);
    return at;
  }
  // A consumer block with a supply point "VL1" at the origin and a return point "RL1" 20 right of it.
  void AddConsumerBlock(const std::string& name) {
    std::vector<std::unique_ptr<cad::Entity>> points;
    for (const auto& [tag, x] : {std::pair{"VL1", 0.0}, {"RL1", 20.0}}) {
      auto def = std::make_unique<cad::AttributeDefinition>();
      def->setTag(tag);
      def->setPosition(cad::Point3d(x, 0, 0));
      def->setAttributeFlags(1);
      points.push_back(std::move(def));
    }
    AddBlock(name, std::move(points));
  }
  cad::ObjectId Insert(const std::string& name, const cad::Point3d& at) {
    return InsertSchemeBlock(GetSymbolBlockId(name, 0), at, {}, cad::Vector3d(1, 1, 1));
  }
  cad::ObjectId Layer(int slot) { return scheme.GetStrangData(0).MediumLines[slot].LayerId; }
  std::vector<cad::ResItem> XData(cad::ObjectId id) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    return entity ? cad::itemsFromChain(entity->xData("MARVEK").get()) : std::vector<cad::ResItem>{};
  }
  // The handle text a pair partner names (1005).
  std::string PartnerHandle(cad::ObjectId id) {
    for (const cad::ResItem& item : XData(id))
      if (item.restype == 1005) return std::get<std::string>(item.value);
    return {};
  }

  mvkModulePaths savedPaths_;
};

}  // namespace schemetest
