/*
 * Creates end-closure components for tests and a drawing in which their stock-list data can be
 * stored and read back. SetUp enters the configured stockList name in the application table before
 * a test writes extended data, and stockListItems later reads the entity behind handle_ under that
 * same name.
 */
#pragma once
// What the end closure's tests and its dialog's tests share.

#include "Abschluss.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "StLList.h"
#include "cad/Objects.h"

inline std::unique_ptr<Abschluss> makeAbschluss(const std::string& handle = {}) {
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
    // The configuration is shared, so a setting changed by one test would otherwise reach the
    // next.
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  std::vector<cad::ResItem> stockListItems() {
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle_), cad::OpenMode::kForRead);
    return cad::itemsFromChain(entity->xData(getC1988Config().stockList).get());
  }
  C1988Config saved_;
};
