/*
 * Draws a pipe line, attaches extended data records to it and checks which values the Rohr
 * captured from it takes over. The fixture registers its store as the global manager; each capture
 * then adds a fresh line, writes the records and passes the line's handle to the store's
 * recognition together with the pipe factory. One table-driven test runs this with and without the
 * records, so that values read from them can be told from what a bare line yields.
 */
#include "BauteilStammdaten.h"
#include "CaptureTestSupport.h"
#include "EntityUtil.h"
#include "NetBauteil.h"
#include "NetFactory.h"
#include "Rohr.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A line of the drawn riser scheme with the records the scheme writes on it (planned length, fixed
// dimension, extra bends), captured as a pipe.
class SchemeRecordsCapture : public CaptureTestDrawing {
 protected:
  void SetUp() override {
    setUpCapture("");
    setBauteilStammdatenManager(&store_);
  }
  // The global pointer to store_ is cleared before the base class tears down; left set, it would
  // outlive this fixture, which googletest destroys after the test.
  void TearDown() override {
    setBauteilStammdatenManager(nullptr);
    CaptureTestDrawing::TearDown();
  }
  std::unique_ptr<mvkNetBauteil> capture(const std::vector<std::vector<cad::ResItem>>& records) {
    const cad::ObjectId pipe = line("S_ZEICHNEN_TWK", {0, 0, 0}, {3000, 0, 0});
    // The object pointer and the chain are temporaries that end with the statement, so write
    // access isn't held into the recognition below. An empty list leaves the line without records.
    for (const std::vector<cad::ResItem>& record : records)
      cad::ObjectPointer<cad::Entity>(pipe, cad::OpenMode::kForWrite)
          ->setXData(cad::chainFromItems(record).get());
    return store_.recognizeDrawingBlock(objectIdToHandle(pipe), getRohrCreateFunction());
  }
};

// Group code 1071 is the 32-bit integer of extended data; the 16-bit values use 1070 with an
// explicit int16_t, so that the stored type fits the code.
cad::ResItem schemeLong(int32_t value) {
  return {1071, value};
}

TEST_F(SchemeRecordsCapture, ThePipeCarriesThePlannedLengthDimensionAndBends) {
  // As the scheme writes them: the planned length 7.5 m, DN 25 fixed, two extra bends.
  const std::vector<std::vector<cad::ResItem>> scheme = {{{1001, std::string("MVK_TW_BT")},
                                                          schemeLong(1),
                                                          schemeLong(0),
                                                          schemeLong(-1),
                                                          {1005, std::string()},
                                                          {1040, 7.5},
                                                          {1040, -100.0},
                                                          schemeLong(2)},
                                                         {{1001, std::string("MVK_TW_ANS")},
                                                          schemeLong(1),
                                                          schemeLong(0),
                                                          schemeLong(-1),
                                                          schemeLong(25),
                                                          {1070, int16_t{1}}},
                                                         {{1001, std::string("MVK_TW_TS")},
                                                          schemeLong(1),
                                                          schemeLong(0),
                                                          schemeLong(-1),
                                                          schemeLong(0),
                                                          schemeLong(2),
                                                          {1040, 0.0},
                                                          {1040, 0.0},
                                                          {1040, 100.0},
                                                          {1040, 0.0},
                                                          schemeLong(0),
                                                          schemeLong(0),
                                                          schemeLong(0),
                                                          schemeLong(0),
                                                          {1070, int16_t{0}},
                                                          schemeLong(0)}};
  struct Case {
    const char* what;
    bool withRecords;
    bool entered;
    float length;
    bool fixed;
    int dn, bends;
  } cases[] = {{"planned in the scheme", true, true, 7.5f, true, 25, 2},
               {"drawn only", false, false, 0.0f, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<mvkNetBauteil> captured = capture(c.withRecords ? scheme : decltype(scheme){});
    auto* pipe = dynamic_cast<Rohr*>(captured.get());
    // The cast gives null both when nothing was captured and when the part isn't a pipe, so this
    // check covers both before pipe is used.
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->isEnteredLength(), c.entered);
    // The line is drawn 3000 units long, so 7.5 can't be its drawn length. Without records the
    // length isn't compared, and the 0.0f in that row is a filler.
    if (c.entered) {
      EXPECT_FLOAT_EQ(pipe->getLength(), c.length);
    }
    EXPECT_EQ(pipe->dimension.fixed, c.fixed);
    if (c.fixed) {
      EXPECT_EQ(pipe->dimension.dn, c.dn);
    }
    EXPECT_EQ(pipe->location.ints[1], c.bends);
  }
}

}  // namespace
