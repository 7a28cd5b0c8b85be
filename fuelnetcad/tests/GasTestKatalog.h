#pragma once
// The tests' article database: the catalogue "GAS1" ("Gas GmbH") read alone from a text database of
// the test data folder, with the pipe system "Gassys.Systeme.ST".

#include "ArticleDb.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace fuelnet::gastest {

// The pipe-system table of the catalogue read from the file; null (the test failed) when the file
// does not load cleanly or holds no pipe system.
inline CMatTableBody* gasTestKatalog(const char* file, const os::RecordingMessageBoxHost& boxes) {
  MatReleaseAll();
  EXPECT_EQ(MatCreateRecord("GAS1", "Gas GmbH", nullptr), 0);
  if (MatImportTextFileFrom(0, (std::string(MVK_TEST_DATA_DIR "/") + file).c_str()) != 1) {
    ADD_FAILURE() << file << " not read";
    return nullptr;
  }
  if (!boxes.boxes.empty()) {
    ADD_FAILURE() << boxes.boxes.front().text;
    return nullptr;
  }
  CMatTableBody* system = nullptr;
  EXPECT_EQ(MatGetTable(system, nullptr, "Gassys.Systeme.ST"), MAT_OK);
  return system;
}

}  // namespace fuelnet::gastest
