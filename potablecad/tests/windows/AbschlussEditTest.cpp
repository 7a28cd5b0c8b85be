#include "Abschluss.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "StLList.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<Abschluss> makeAbschluss(const std::string& handle = {}) {
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_K");
  return makeComponent<Abschluss>(kTwAbschluss, handle, std::move(data));
}

class AbschlussDrawing : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    saved_ = getC1988Config();
    cad::ObjectPointer<cad::SymbolTable> table(db.regAppTableId(), cad::OpenMode::kForWrite);
    auto record = std::make_unique<cad::RegAppTableRecord>();
    record->setName(getC1988Config().stockList);
    cad::ObjectId id;
    table->add(id, std::move(record));
  }
  void TearDown() override {
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  std::vector<cad::ResItem> stockListItems() {
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle_), cad::OpenMode::kForRead);
    return cad::itemsFromChain(entity->xData(getC1988Config().stockList).get());
  }
  C1988Config saved_;
};

}  // namespace

TEST_F(AbschlussDrawing, DialogLocksTheHeightRadiosForAnOwnHeight) {
  getC1988Config().drawingType = 1;
  BauteilStammdatensatz record;
  record.addAttribute("#HOE", "1.75");
  auto closure = makeAbschluss(handle_);
  closure->applyStammdaten(&record);
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *closure, {[&](ui::HWND d) {
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21101)));
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21100)));
                               EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, 21099), ui::BM_GETCHECK, 0, 0),
                                         ui::BST_CHECKED);
                               EXPECT_EQ(componentDlgText(d, 21098), "1.75");
                               componentDlgType(d, 21098, "2.5");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(closure->heightMode, 1);
  EXPECT_FLOAT_EQ(closure->givenHeight, 2.5f);
  auto read = makeAbschluss(handle_);
  ASSERT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_EQ(read->heightMode, 1);
  EXPECT_FLOAT_EQ(read->givenHeight, 2.5f);
}
