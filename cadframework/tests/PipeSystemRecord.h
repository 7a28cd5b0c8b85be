#pragma once
// The tests' pipe system: the record "ROHR" read from the hand-made text database Rohrsystem.txt
// (object "Rohrsys", systems "PEX" and "CU"), and a pipe-system object of PEX.

#include "ArticleDb.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "RohrNetzSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

class PipeSystemRecord : public ::testing::Test {
 public:
  void SetUp() override {
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("ROHR", "Rohrsysteme GmbH", nullptr), 0);
    ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/Rohrsystem.txt"), 1);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    pex = Table("Rohrsys.Systeme.PEX");
    ASSERT_NE(pex, nullptr);
    pipe = std::make_unique<CRohrNetzSystem>("Rohrsys");
    pipe->Load(pex);
  }
  void TearDown() override {
    pipe.reset();
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
  }

  static MATHANDLE H(const char* text) {
    MATHANDLE handle = MatStringToHandle(text);
    return handle ? handle : MatAddString(text);
  }
  static std::string Name(MATHANDLE handle) {
    const char* text = handle ? MatHandleToString(handle) : nullptr;
    return text ? text : "-";
  }
  static CMatTableBody* Table(const char* path, CMatTableBody* parent = nullptr) {
    CMatTableBody* table = nullptr;
    MatGetTable(table, parent, path);
    return table;
  }
  // "article quantity flags; ..." in set order.
  static std::string Describe(const CMatArtikelSet& set) {
    std::string out;
    for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
      const CArtikelSetItem* item = set.GetNext(pos);
      char text[128];
      std::snprintf(text, sizeof text, "%s %g %#x; ", Name(item->article).c_str(),
                    static_cast<double>(item->quantity), item->flags);
      out += text;
    }
    return out;
  }

  os::RecordingMessageBoxHost boxes;
  CMatTableBody* pex = nullptr;
  std::unique_ptr<CRohrNetzSystem> pipe;
};
