#include "GasTestGebaeude.h"
#include "LogList.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace fuelnet {
namespace {

// The sizing run keeps each flow path's search result until a segment it depends on changes, and the
// segments ahead of the unsized ones between the gradient trials. With the calculation log on, every
// search computes every unsized flow path and every trial the whole way, as before: the records of
// both runs (every segment, flow path and message) are the same to the bit.
TEST(GasSuchstand, KeptSearchResultsSizeAsTheFullSearchDoes) {
  os::RecordingMessageBoxHost boxes;
  std::string full, kept;
  {
    gastest::GasTestGebaeude building(3, 2, 3, 4, false);
    getLogList().enabled = true;
    const int result = building.run();
    getLogList().enabled = false;
    EXPECT_EQ(result, 10) << building.firstMessage();
    full = building.records();
  }
  {
    gastest::GasTestGebaeude building(3, 2, 3, 4, false);
    EXPECT_EQ(building.run(), 10) << building.firstMessage();
    kept = building.records();
  }
  ASSERT_NE(full.find("\nP "), std::string::npos);
  EXPECT_EQ(full, kept);
}

}  // namespace
}  // namespace fuelnet
