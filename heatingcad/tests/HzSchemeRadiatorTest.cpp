// Radiators drawn by the scheme module (tests/data/SchemeRadiators.dxf, a heating scheme it drew and
// saved): the consumer reads each one's record and connection-set index from the drawn block.
#include "../../cadframework/tests/CadTestDrawing.h"
#include "HzNetworkTestSupport.h"
#include "HzWaermeverbraucher.h"
#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

class HzSchemeRadiator : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    world_.emplace();
    world_->config.stockList = "MHEIZSTL";  // the scheme drawing's stock-list application
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    vars_.reset();
    world_.reset();
    CadTestDrawing::TearDown();
  }
  std::optional<HzNetworkWorld> world_;
  std::unique_ptr<MARVEKVARS> vars_;
};

TEST_F(HzSchemeRadiator, DrawnRadiatorsGiveTheirRecordAndConnectionSet) {
  cad::Database drawing(false);
  ASSERT_EQ(drawing.readDxfFile(std::string(MVK_TEST_DATA_DIR) + "/SchemeRadiators.dxf"), cad::eOk);
  // Room number to heat output, connection code and set index as the scheme planned them ("AB" stays
  // as planned: its block was built when the radiator was measured).
  const std::map<std::string, std::tuple<int, std::string, int>> planned{{"0.1800", {800, "ABU", 0}},
                                                                         {"1.01000", {1000, "HGU", 0}},
                                                                         {"1.1600", {600, "MNU", 1}},
                                                                         {"1.11200", {1200, "AB", -1}}};
  std::map<std::string, std::tuple<int, std::string, int>> read;
  cad::ObjectPointer<cad::BlockTableRecord> space(drawing.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref || ref->blockName().rfind("V_HK_", 0) != 0) continue;
    const std::string handle = ref->handle().text();
    std::vector<cad::ResItem> items{{0, std::string("INSERT")}, {5, handle}, {-3, {}}};
    for (const cad::ResItem& item : cad::itemsFromChain(ref->xData().get())) items.push_back(item);
    auto list = std::make_unique<RESBUFCLASS>();
    list->Append(cad::chainFromItems(items));
    heating::Waermeverbraucher radiator("Heizkörper", "", "", handle, std::move(list));
    radiator.initValues();
    radiator.readXData();
    read[radiator.roomNumber] = {radiator.heatOutput, radiator.connectionCode, radiator.connectionSetIndex};
  }
  EXPECT_EQ(read, planned);
}

}  // namespace
