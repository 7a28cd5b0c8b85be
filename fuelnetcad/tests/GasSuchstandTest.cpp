#include "GasTestGebaeude.h"
#include "LogList.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace fuelnet {
namespace {

// The sizing run keeps each flow path's search result until a segment it depends on changes, and each
// segment's results while the inputs its calculation reads stay the same (across searches, trials and
// the passes over the flow paths; sizes on the way judged by gradient and velocity). With the
// calculation log on, everything is computed, as before: the records of both runs (every segment,
// flow path and message) are the same to the bit, under each method (ÖVGW G11 with the dynamic
// pressure: the fittings read the neighbouring segments' velocities and the segments their successors').
TEST(GasSuchstand, KeptSearchResultsSizeAsTheFullSearchDoes) {
  struct Case {
    const char* what;
    int method;
    int dynamic;
    bool balancing;
  };
  for (const Case& c : {Case{"TRGI", kGasTrgi, 0, false}, Case{"TRGI, balancing", kGasTrgi, 0, true},
                        Case{"TRGI, dynamic pressure", kGasTrgi, 1, false},
                        Case{"ÖVGW G11, dynamic pressure", kGasOevgw, 1, false}}) {
    os::RecordingMessageBoxHost boxes;
    std::string full, kept;
    for (const bool log : {true, false}) {
      gastest::GasTestGebaeude building(3, 2, 3, 4, c.balancing);
      building.einstellungen().verfahren = c.method;
      building.einstellungen().kinDruck = c.dynamic;
      getLogList().enabled = log;
      const int result = building.run();
      getLogList().enabled = false;
      EXPECT_EQ(result, 10) << c.what << ": " << building.firstMessage();
      (log ? full : kept) = building.records();
    }
    ASSERT_NE(full.find("\nP "), std::string::npos) << c.what;
    EXPECT_EQ(full, kept) << c.what;
  }
}

}  // namespace
}  // namespace fuelnet
