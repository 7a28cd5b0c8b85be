#pragma once
// What the material tests share: the network with a current system, the settings and the material
// record "QUIL" for a test's life, article-database texts imported and pipe systems loaded from them,
// an article set's items as text.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"

#include <memory>
#include <string>
#include <vector>

inline std::string hzMatName(MATHANDLE handle) {
  const char* text = handle ? MatHandleToString(handle) : nullptr;
  return text ? text : "-";
}

// Each item of the set as "name quantity".
inline std::vector<std::string> hzMatItems(CMatArtikelSet* set) {
  std::vector<std::string> items;
  for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
    const CArtikelSetItem* item = set->GetNext(pos);
    items.push_back(hzMatName(item->article) + " " + std::to_string(static_cast<int>(item->quantity)));
  }
  return items;
}

class HzMaterialWorld : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    config.catalogueId = "QUIL";
    setHeizungConfig(&config);
    auto network = std::make_unique<mvkNetContainer>();
    network->anlagen.push_back(new heating::mvkNetAnlage());
    network->currentAnlage = network->anlagen.back();
    saved_ = setHzNetContainer(std::move(network));
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
    matdb::MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("QUIL", "Quillon", nullptr), 0);
  }
  void TearDown() override {
    systems_.clear();
    matdb::MatReleaseAll();
    setMarvekVars(nullptr);
    vars_.reset();
    setHzNetContainer(std::move(saved_));
    setHeizungConfig(nullptr);
    CadTestDrawing::TearDown();
  }
  mvkReportUtil& messages() { return *getHzNetContainer()->currentAnlage->getReportList(); }
  void importArticles(const char* text) {
    ostest::Touch(dir_.path() + "/articles.txt", text);
    EXPECT_EQ(MatImportTextFileFrom(0, (dir_.path() + "/articles.txt").c_str()), 1);
  }
  // The pipe system of the table ("Mat.Systeme.PX"), kept for the test's life.
  CRohrNetzSystem& loadPipeSystem(const char* table) {
    CMatTableBody* body = nullptr;
    MatGetTable(body, nullptr, table);
    EXPECT_NE(body, nullptr) << table;
    systems_.push_back(std::make_unique<CRohrNetzSystem>("Mat"));
    systems_.back()->Load(body);
    return *systems_.back();
  }

  CHeizungConfig config;
  std::unique_ptr<MARVEKVARS> vars_;
  ostest::TempDir dir_{"hzmaterial"};

 private:
  std::unique_ptr<mvkNetContainer> saved_;
  std::vector<std::unique_ptr<CRohrNetzSystem>> systems_;
};
