/*
 * Checks the vapour pressure table, the registration of the calculation's services, and the cursor
 * that walks a master data file. The table is asked directly and again through the registered
 * service. The cursor tests build small files of numbered records, so the order of a walk can be
 * read from the joined numbers.
 */
#include "HzStammdaten.h"
#include "HzSubsystem12.h"
#include "WasserTabelle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(WasserTabelle, VapourPressureAlongTheTableClampedToItsEnds) {
  // Outside 0 to 200 °C the end values hold: -5 answers like 0, and 250 like 200.
  const WasserTabelle table;
  const struct {
    double celsius, bar;
  } cases[] = {{100, 1.0132}, {105, 1.2229}, {95, 0.85714}, {-5, 0.0001}, {0, 0.0001},
               {250, 15.551}, {200, 15.551}, {10, 0.01227}, {15, 0.01782}};
  for (const auto& c : cases) EXPECT_NEAR(table.GetDampfdruck(c.celsius), c.bar, 1e-9) << c.celsius;
}

TEST(WasserTabelle, TheModuleRegistersTheTableTheSystemOperationsAndTheRun) {
  // Each setter hands back the previous service, so the globals start empty here and get their
  // former owners back at the end.
  auto savedWater = setHzWaterProperties(nullptr);
  auto savedOperations = setHzSystemOperations(nullptr);
  auto savedRun = setHzCalculationRun(nullptr);
  installHzCalculation();
  EXPECT_NE(getHzCalculationRun(), nullptr);
  ASSERT_NE(getHzWaterProperties(), nullptr);
  EXPECT_NEAR(getHzWaterProperties()->GetDampfdruck(100), 1.0132, 1e-9);
  EXPECT_NE(getHzSystemOperations(), nullptr);
  setHzWaterProperties(std::move(savedWater));
  setHzSystemOperations(std::move(savedOperations));
  setHzCalculationRun(std::move(savedRun));
}

// A file of `count` records, numbered "1", "2", ...
std::unique_ptr<HzStammdatenDatei> hzRecordFile(int count) {
  auto file = std::make_unique<HzStammdatenDatei>("hersteller", "");
  for (int i = 1; i <= count; ++i) {
    file->records.push_back(std::make_unique<HzStammdatensatz>());
    file->records.back()->number = std::to_string(i);
  }
  return file;
}

TEST(HzStammdatenCursor, AWalkVisitsEveryRecordOnceAndEndsOnNull) {
  for (int count : {0, 1, 3}) {
    auto file = hzRecordFile(count);
    std::string visited;
    // The numbers are joined in visiting order, so a skipped or repeated record changes the
    // string; an empty file yields "".
    for (const HzStammdatensatz* r = file->FirstRecord(); r; r = file->NextRecord()) visited += r->number;
    EXPECT_EQ(visited, std::string("123").substr(0, static_cast<size_t>(count)));
    EXPECT_EQ(file->CurrentRecord(), nullptr);
    EXPECT_EQ(file->NextRecord(), nullptr) << "stays null";
    EXPECT_EQ(file->CurrentRecord(), nullptr);
    EXPECT_EQ(file->records.size(), static_cast<size_t>(count));
  }
}

TEST(HzStammdatenCursor, OneStepFromTheMiddleAndFromTheLast) {
  auto file = hzRecordFile(3);
  // The cursor is a zero-based index: from 1 the next step must give records[2], the last one.
  file->cursor = 1;
  EXPECT_EQ(file->NextRecord(), file->records[2].get());
  EXPECT_EQ(file->CurrentRecord(), file->records[2].get());
  EXPECT_EQ(file->NextRecord(), nullptr);
  EXPECT_EQ(file->NextRecord(), nullptr);
  EXPECT_EQ(file->records[1]->number, "2");
}

}  // namespace
