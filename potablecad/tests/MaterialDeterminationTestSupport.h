/*
 * Builds the surroundings in which material determination runs: a material database with two
 * records, a pipe system loaded from the first, a network with one installation, and drawing
 * variables. SetUp puts these into process-wide slots and TearDown takes them out again, so a test
 * body works through the same globals as the code it calls. Components come from the fixture's
 * factory and get pipes linked to their connections. Those pipes answer a few connection queries
 * themselves and leave the rest to their base class. The free functions turn handles and article
 * sets into text that a test can compare.
 */
#pragma once
// What the tests of the material determination and of the article-set choice share.

#include "../../cadframework/tests/DialogDriving.h"
#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "DrawingData.h"
#include "Druckminderer.h"
#include "Formstueck.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "PipeSystemRegistry.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "Rueckflussverhinderer.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "Ventil.h"
#include "VenturiDuese.h"
#include "Verbraucher.h"
#include "Verteiler.h"
#include "Wassererwaermer.h"
#include "Zaehler.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Looks the text up first and adds it only when the lookup gives 0, so a known text keeps its
// handle.
inline MATHANDLE matH(const char* text) {
  const MATHANDLE handle = MatStringToHandle(text);
  return handle ? handle : MatAddString(text);
}

// A zero handle and a handle without text both give "-", so a string is never built from a null
// pointer.
inline std::string matName(MATHANDLE handle) {
  const char* text = handle ? MatHandleToString(handle) : nullptr;
  return text ? text : "-";
}

// "article quantity; ..." in set order.
inline std::string matDescribe(const CMatArtikelSet* set) {
  std::string out;
  for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
    const CArtikelSetItem* item = set->GetNext(pos);
    char text[96];
    // %g drops trailing zeros, so a quantity of 2.0 reads "2" and 2.5 reads "2.5". Entries longer
    // than 95 characters are cut, and the last entry also ends in "; ".
    std::snprintf(text, sizeof text, "%s %g; ", matName(item->article).c_str(),
                  static_cast<double>(item->quantity));
    out += text;
  }
  return out;
}

// A pipe of a size that may ask for protective sleeves (request 24).
class MatTestRohr : public NetTestBauteil {
 public:
  MatTestRohr(const char* size, uint16_t mediumCode, bool sleeves, CRohrNetzSystem* system)
      : NetTestBauteil(kTwRohr), asksSleeve(sleeves) {
    sizeHandle = static_cast<int32_t>(matH(size));
    medium = mediumCode;
    pipeSystem = system;
    addConnection();
    addConnection();
  }
  // The return value says whether the query was answered; the answer itself goes through the
  // argument. Its width depends on the request: 32 bits for 24 and 23, 16 bits for 22, so the
  // caller must pass a matching variable.
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override {
    if (request == 24 && argument) {
      *static_cast<int32_t*>(argument) = asksSleeve ? 1 : 0;
      return 1;
    }
    // Here the return value is itself the answer, so no argument is needed. Request 23 goes to the
    // base class while innerSize is 0.
    if (request == 82) return innerSize ? 1 : 0;
    if (request == 22 && argument) {
      *static_cast<int16_t*>(argument) = dimension.dn;
      return 1;
    }
    if (request == 23 && argument && innerSize) {
      *static_cast<int32_t*>(argument) = innerSize;
      return 1;
    }
    return NetTestBauteil::queryConnection(request, argument, neighbour);
  }
  bool asksSleeve;
  int32_t innerSize = 0;  // the inliner's inner pipe, 0 without inliner
};

class MaterialDetermination : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    // Copied before the first change below, so TearDown can put back the whole configuration.
    saved_ = getC1988Config();
    getC1988Config().catalogueId = "QUIL";
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
    const int master = 0;
    vars_->addInt("MCDB_MASTERMODE", &master, kVarsDrawing);
    const std::string none;
    vars_->addString("STDVERTEILER_1988", &none, kVarsDrawing);
    // Drops records left from before; the indexes 0 and 1 asserted below count from an empty
    // database.
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("QUIL", "Quillon", nullptr), 0);
    ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/Materialsystem.txt"), 1);
    MatGetTable(px_, nullptr, "Mat.Systeme.PX");
    ASSERT_NE(px_, nullptr);
    system_ = std::make_unique<CRohrNetzSystem>("Mat");
    system_->Load(px_);
    ASSERT_EQ(MatCreateRecord("ZWEI", "Andere", nullptr), 1);
    // Selected again after the second record is created, because the tests start with the
    // catalogue's record as the current one.
    MatSelectRecord("QUIL");
    auto network = std::make_unique<mvkNetContainer>();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    // A plain pointer into the list. It stays valid when the container is moved below, since the
    // installation itself lives on the heap.
    network->currentAnlage = network->anlagen.back().get();
    setNetContainer(std::move(network));
    setNetErfassung(std::make_unique<mvkNetErfassung>());
    setStammdatenValueLookup([](const BauteilStammdatensatz* record, const std::string& key) {
      return record ? record->getValues(key) : std::vector<std::string>();
    });
  }
  // Each global is cleared before the object behind it goes, and the pipe system, loaded from a
  // database table, goes before the database is released.
  void TearDown() override {
    getStrvVorwahl().clear();
    setStammdatenValueLookup(nullptr);
    setNetErfassung(nullptr);
    setNetContainer(nullptr);
    system_.reset();
    MatReleaseAll();
    setMarvekVars(nullptr);
    vars_.reset();
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }

  // A pipe linked with its connection 0 to the component's connection index.
  MatTestRohr* pipeAt(mvkNetBauteil& component, int index, const char* size, uint16_t medium = kTwKalt,
                      bool sleeves = false) {
    // The fixture owns the pipes; the returned pointer survives later calls, as a growing vector
    // moves only the owning pointers.
    pipes_.push_back(std::make_unique<MatTestRohr>(size, medium, sleeves, system_.get()));
    NetTestParts::link(&component, index, pipes_.back().get(), 0);
    return pipes_.back().get();
  }
  template <typename Component>
  std::unique_ptr<Component> make(uint16_t code, int connections, uint16_t medium = kTwKalt) {
    auto component = makeComponent<Component>(code);
    for (int i = 0; i < connections; ++i) addComponentConnection(*component, i, 0, 0);
    component->medium = medium;
    component->pipeSystem = system_.get();
    return component;
  }
  mvkReportUtil& messages() { return *getNetContainer()->currentAnlage->getReportList(); }
  // Whether the catalogue's record is the current one of the material database.
  static bool catalogueCurrent() {
    CMatTableBody* table = nullptr;
    // Works because only the imported record has this table; the second record is created empty.
    return MatGetTable(table, nullptr, "Dimensionen") == MAT_OK && table;
  }
  void setMasterMode(int value) { vars_->setInt("MCDB_MASTERMODE", &value, kVarsDrawing); }

  C1988Config saved_;
  std::unique_ptr<MARVEKVARS> vars_;
  CMatTableBody* px_ = nullptr;
  std::unique_ptr<CRohrNetzSystem> system_;
  std::vector<std::unique_ptr<MatTestRohr>> pipes_;
  BauteilStammdatensatz record_;
};
