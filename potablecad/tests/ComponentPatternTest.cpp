/*
 * Checks the building blocks that component classes share: the type table with its factory, the
 * default answers of the base class, pressure conversion, values that a user can override, the
 * type data block of a drawing entity and the search for neighbours. The tests call the functions
 * directly on table cases or bare test components, without a drawing or a network. Only the
 * pressure test touches shared state, the configuration, and puts it back at its end.
 */
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MvkSubStr.h"
#include "NetTestSupport.h"
#include "PressureDisplay.h"
#include "XDataFiler.h"

#include <gtest/gtest.h>

#include <cstring>

// The codes run from 41 to 66 with a gap at 61. The factory returns null for the gap, for the
// codes just outside the range, and for 0 and a negative code.
TEST(BauteilTypen, TableHoldsTheCodesInTheirFixedOrder) {
  const std::vector<int32_t> expected = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                         54, 55, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66};
  std::vector<int32_t> codes;
  for (const BauteilTypEintrag& entry : getBauteilTypTabelle()) codes.push_back(entry.typeCode);
  EXPECT_EQ(codes, expected);
  for (int32_t code : {40, 61, 0, 67, -41})
    EXPECT_EQ(createBauteil(code, "T", "1988", "", "", nullptr), nullptr) << code;
}

TEST(ComponentPattern, BaseBodiesOfStartsEndsAndFlags) {
  for (uint16_t code = 40; code <= 66; ++code) {
    NetTestBauteil part(code);
    EXPECT_EQ(part.isNetworkStart(), code == 41 || code == 50) << code;
    EXPECT_EQ(part.isNetworkEnd(), code == 49 || code == 51 || code == 53 || code == 60) << code;
  }
  NetTestBauteil part(kTwDose);
  EXPECT_EQ(part.setFlagA(7), 7);
  EXPECT_EQ(part.getFlagA(), 7);
  part.setFlagB();
  EXPECT_TRUE(part.getFlagB());
  part.clearFlagB();
  EXPECT_FALSE(part.getFlagB());
  EXPECT_EQ(part.checkDesign(), 99);
  // The text passed in is cleared even though there is nothing to add.
  std::string text = "old";
  EXPECT_EQ(part.getAdditionalText(text), 0);
  EXPECT_EQ(text, "");
  float values[2] = {1, 2};
  // A failed read leaves the caller's values as they were.
  EXPECT_FALSE(part.readResultXData(values, 2));
  EXPECT_EQ(values[0], 1);
}

TEST(PressureDisplay, ConvertsRoundsAndFormats) {
  struct Case {
    int unit;
    double expected;
  };
  // The result is rounded by unit as well as scaled: at index 2, 987 Pa are 0.00987 and become
  // 0.01. Indexes 6 and 99 lie outside the table and return the value itself.
  for (const Case& c : {Case{0, 987}, Case{1, 9.87}, Case{2, 0.01}, Case{3, 98.7}, Case{4, 0.987},
                        Case{5, 9.87}, Case{6, 987}, Case{99, 987}}) {
    EXPECT_DOUBLE_EQ(convertPressure(987.0, c.unit), c.expected) << c.unit;
    EXPECT_FLOAT_EQ(convertPressure(987.0f, c.unit), static_cast<float>(c.expected)) << c.unit;
  }
  // An index outside the table leaves the value unrounded.
  EXPECT_DOUBLE_EQ(convertPressure(987.123456, 6), 987.123456);
  EXPECT_FLOAT_EQ(convertPressureToPa(1.5f, 2), 150000.0f);
  EXPECT_FLOAT_EQ(convertPressureToPa(12.0f, 3), 120.0f);
  EXPECT_FLOAT_EQ(convertPressureToPa(2.5f, 1), 250.0f);
  EXPECT_FLOAT_EQ(convertPressureToPa(2.5f, 4), 2500.0f);
  EXPECT_FLOAT_EQ(convertPressureToPa(2.5f, 7), 2.5f);

  struct Rounding {
    double x;
    int n;
    double expected;
  };
  // Halves are rounded away from zero on both sides. The inputs have an exact binary form, so they
  // are true halves.
  for (const Rounding& r :
       {Rounding{2.5, 0, 3}, Rounding{-2.5, 0, -3}, Rounding{0.125, 2, 0.13}, Rounding{-0.125, 2, -0.13}})
    EXPECT_DOUBLE_EQ(roundToDecimals(r.x, r.n), r.expected) << r.x;

  C1988Config saved = getC1988Config();
  // A unit of -1 means the configured one, and -1 decimals mean the number that goes with this
  // unit: four at index 2, one at index 1, where 9.87 prints as 9.9.
  getC1988Config().pressureUnit = 2;
  std::string text;
  formatPressure(text, 150000.0, -1);
  EXPECT_EQ(text, "1.5000");
  formatPressure(text, 150000.0f, 1);
  EXPECT_EQ(text, "1.5");
  getC1988Config().pressureUnit = 1;
  EXPECT_FLOAT_EQ(convertPressure(987.0f, -1), 9.87f);
  EXPECT_FLOAT_EQ(convertPressureToPa(9.87f, -1), 987.0f);
  formatPressure(text, 987.0, -1);
  EXPECT_EQ(text, "9.9");
  getC1988Config() = saved;
}

// A user value of 0 or more wins over the determined one, except with source 1, where 0.7 is taken
// although the user gave 2. A user value of -1 means none.
TEST(ComponentPattern, ZetaWertEffectiveValueAndUserState) {
  struct Case {
    double user;
    double determined;
    int32_t source;
    double effective;
    bool userSet;
  };
  for (const Case& c : {Case{-1, 4.5, 0, 4.5, false}, Case{2, 4.5, 0, 2, true}, Case{2, 0.7, 1, 0.7, false},
                        Case{0, 3, -1, 0, true}, Case{-1, 0, -1, 0, false}}) {
    ZetaWert zeta{c.user, c.determined, c.source};
    EXPECT_DOUBLE_EQ(zeta.effective(), c.effective) << c.user << " " << c.source;
    EXPECT_EQ(zeta.isUserSet(), c.userSet) << c.user << " " << c.source;
  }
  ZetaWert zeta;
  // The setter takes only values above 0 and turns others into -1, although a 0 put directly into
  // the field counts as set in the cases above.
  zeta.setUser(0);
  EXPECT_DOUBLE_EQ(zeta.user, -1);
  zeta.setUser(-3);
  EXPECT_DOUBLE_EQ(zeta.user, -1);
  zeta.setUser(1.25);
  EXPECT_DOUBLE_EQ(zeta.user, 1.25);
}

namespace {
// An entity data list with a type-data block of the given bytes (0, 1, 2, ...).
std::unique_ptr<RESBUFCLASS> componentPatternBlock(int length, const char* app = kTypeXDataApp) {
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_K");
  data->Add(1001, app);
  cad::Bytes bytes(static_cast<size_t>(length));
  // The bytes start at 1, so that a copied byte differs from the zeros that fill up a short block.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  data->Add(1004, bytes);
  return data;
}
}  // namespace

// A block is accepted only if its length is exactly the one asked for or the shorter alternative.
// Asking for 12 with 8 as the alternative, a block of 8 is copied and the last four bytes become
// 0, while blocks of 10 or 16 give 0 and leave the buffer untouched. An alternative of 0 allows no
// second length.
TEST(ComponentPattern, TypeDataBlockLongerFirstThenShorter) {
  struct Case {
    int stored;
    int read;
    int shorter;
    int result;
    int filled;  // bytes taken from the block; the rest 0 (or 0xEE, untouched, without result)
  };
  for (const Case& c : {Case{12, 12, 8, 1, 12}, Case{8, 12, 8, 1, 8}, Case{10, 12, 8, 0, 0},
                        Case{16, 12, 8, 0, 0}, Case{8, 8, 0, 1, 8}, Case{4, 8, 0, 0, 0}}) {
    NetTestBauteil part(kTwDose, "", componentPatternBlock(c.stored));
    std::vector<uint8_t> buffer(static_cast<size_t>(c.read), 0xEE);
    EXPECT_EQ(readTypeXDataBlock(part, buffer.data(), c.read, c.shorter), c.result) << c.stored;
    for (int i = 0; i < c.read; ++i) {
      const uint8_t expected = !c.result ? 0xEE : i < c.filled ? static_cast<uint8_t>(i + 1) : 0;
      EXPECT_EQ(buffer[static_cast<size_t>(i)], expected) << c.stored << " byte " << i;
    }
  }
  // A block under another application name is not taken for the type data.
  NetTestBauteil other(kTwDose, "", componentPatternBlock(8, "OTHER"));
  uint8_t buffer[8] = {};
  EXPECT_EQ(readTypeXDataBlock(other, buffer, 8), 0);
  NetTestBauteil none(kTwDose);
  EXPECT_EQ(readTypeXDataBlock(none, buffer, 8), 0);
}

TEST(ComponentPattern, DnTextAndNeighbourRecords) {
  EXPECT_EQ(formatDnText(20), "DN20");

  NetTestBauteil part(kTwDose);
  NetTestBauteil left(kTwRohr);
  part.addConnection();
  part.addConnection(1);
  part.setAnschlussObject(1, &left);
  EXPECT_EQ(findConnectionOf(part, &left), 1);
  EXPECT_EQ(findConnectionOf(part, &part), -1);
  // Connection 0 has no neighbour, yet a search for null does not find it.
  EXPECT_EQ(findConnectionOf(part, nullptr), -1);
  EXPECT_EQ(getNeighbourAnschlussData(part, 0), nullptr);
  EXPECT_EQ(getNeighbourAnschlussData(part, 1), nullptr);  // the test component offers none
  // An index beyond the two connections gives null, like a connection without a neighbour.
  EXPECT_EQ(getNeighbourAnschlussData(part, 5), nullptr);
}
