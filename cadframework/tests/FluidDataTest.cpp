/*
 * Checks that CFluidData reads tables of fluid properties by temperature from two file forms, a
 * line based text and a tree of bracketed sections, and interpolates the heat capacity between the
 * rows. Most tests write a small file into a temporary directory, read it with ReadLegacyText and
 * look at the rows, the temperature range and the name. Rows hold whole degrees Celsius, while the
 * range and GetValueAt work in kelvin. The last two tests use the installed water files, once as
 * they are and once damaged.
 */
#include "../../toolshelf/tests/TestUtil.h"
#include "FluidData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The text form is recognised by this line; a single changed letter in it makes the reader refuse
// the file, as a later test shows.
const std::string kFluidHeader = "Marvek Mediendaten f\xFCr Rohrnetzberechnungen\r\n";  // code page 1252

// The path starts from this source file, so it does not depend on the directory the tests run in
// as long as the compiler was given an absolute path.
std::string FluidInstalled(const char* relative) {
  return (std::filesystem::path(__FILE__).parent_path() / "../../data/Common Files/Marvek/Calculation" /
          relative)
      .lexically_normal()
      .string();
}

class FluidDataTest : public ::testing::Test {
 protected:
  // Without a name each call overwrites the same file. The returned path is a temporary, so its
  // c_str() may be used within the calling statement but not kept.
  std::string Write(const std::string& bytes, const char* name = "m.mdd") {
    testutil::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  std::vector<int> Temperatures(const CFluidData& d) {
    std::vector<int> t;
    for (int i = 0; i < d.GetCount(); ++i) t.push_back(d.GetRow(i)->temp);
    return t;
  }
  testutil::TempDir dir{"fluiddata"};
};

TEST_F(FluidDataTest, ReadsTheTextForm) {
  // 200 rows, more than the 128 that an object keeps.
  std::string lines200;
  for (int i = 1; i <= 200; ++i) lines200 += std::to_string(i) + ":1000:4.2:0.000001\n";
  // Rows are sorted by temperature, and low and high are the first and last plus 273.15: 10 gives
  // 283.15. A second MD: starts the table anew, and lines after ENDE_MD: are ignored. A row of
  // zeros is dropped, but 0:999.8:0:0 stays because one value is set. A field that is no number or
  // too large for its type drops the row, while missing fields do not.
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> temps;
    double low, high;
  } cases[] = {
      {"sorted, range in kelvin",
       "NAME:Wasser\r\nMD:\r\n40:992.2:4.179:6.6e-7\r\n10:999.7:4.192:1.3e-6\r\n20:998.2:4.184:1e-6\r\nENDE_"
       "MD:\r\n",
       {10, 20, 40},
       283.15,
       313.15},
      {"second section only",
       "MD:\n5:1:1:1\n6:1:1:1\nMD:\n7:1:1:1\nENDE_MD:\n8:1:1:1\n",
       {7},
       280.15,
       280.15},
      {"zero row dropped, zero temperature kept",
       "MD:\n0:0:0:0\n0:999.8:0:0\n\n3:1:1:1\nENDE_MD:\n9:1:1:1\n",
       {0, 3},
       273.15,
       276.15},
      {"128 rows at most", "MD:\n" + lines200, {}, 274.15, 401.15},
      {"below freezing", "MD:\n-10:1050:3.6:4e-6\n-20:1060:3.5:6e-6\n", {-20, -10}, 253.15, 263.15},
      {"bad fields skip the row",
       "MD:\nabc:1:1:1\n5:x:1:1\n99999999999:1:1:1\n6:1.5:2\n7\n",
       {6, 7},
       279.15,
       280.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFluidData d;
    ASSERT_TRUE(d.ReadLegacyText(Write(kFluidHeader + c.text).c_str()));
    // An empty list marks the case with 200 rows, where the count is checked instead: the first
    // 128 are kept, so the range ends at 128 + 273.15 = 401.15.
    if (c.temps.empty()) {
      EXPECT_EQ(d.GetCount(), 128);
    } else {
      EXPECT_EQ(Temperatures(d), c.temps);
    }
    EXPECT_DOUBLE_EQ(d.LowestTemperature(), c.low);
    EXPECT_DOUBLE_EQ(d.HighestTemperature(), c.high);
  }
  CFluidData d;
  // The bytes E4 and 80 are ä and € in code page 1252 and come back as UTF-8. The name ends at the
  // next colon, so the x is lost.
  ASSERT_TRUE(d.ReadLegacyText(Write(kFluidHeader + "NAME:Sole \xE4\x80:x\nMD:\n6:1.5:2\n").c_str()));
  EXPECT_EQ(d.DisplayName(), "Sole ä€");
  EXPECT_EQ(d.GetRow(0)->RHO, 1.5);
  EXPECT_EQ(d.GetRow(0)->CP, 2);
  // The row has three fields; the missing fourth reads as 0.
  EXPECT_EQ(d.GetRow(0)->NY, 0);
  EXPECT_EQ(d.GetRow(-1), nullptr);
  EXPECT_EQ(d.GetRow(1), nullptr);
  // A text file without data section keeps the rows and the range read before.
  ASSERT_TRUE(d.ReadLegacyText(Write(kFluidHeader + "NAME:Leer\n").c_str()));
  EXPECT_EQ(d.GetCount(), 1);
  EXPECT_DOUBLE_EQ(d.LowestTemperature(), 279.15);
  EXPECT_DOUBLE_EQ(d.HighestTemperature(), 279.15);
  EXPECT_EQ(d.DisplayName(), "Leer");
}

TEST_F(FluidDataTest, ReadsTheTreeFormAndRefusesOtherFiles) {
  // Of the four rows two remain. The one with zeros throughout is dropped as in the text form, but
  // the one without NY is dropped as well, where the text form would keep a short row.
  const char* tree =
      "[FLUIDDATEN]\nVERSION:3\nDISPLAYNAME:Glykol\n[FLUIDDATA]\n"
      "[DATA]\nTEMP:40\nRHO:1\nCP:2\nNY:3\n[ENDE_DATA]\n"
      "[DATA]\nTEMP:0\nRHO:0\nCP:0\nNY:0\n[ENDE_DATA]\n"
      "[DATA]\nTEMP:10\nRHO:1\nCP:2\n[ENDE_DATA]\n"
      "[DATA]\nTEMP:-5\nRHO:1\nCP:2\nNY:3\n[ENDE_DATA]\n"
      "[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n";
  CFluidData d;
  ASSERT_TRUE(d.ReadLegacyText(Write(tree).c_str()));
  EXPECT_EQ(Temperatures(d), (std::vector<int>{-5, 40}));
  EXPECT_EQ(d.Version(), 3);
  EXPECT_EQ(d.DisplayName(), "Glykol");
  EXPECT_DOUBLE_EQ(d.LowestTemperature(), 268.15);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"header off by one character", "Marvek Mediendaten f\xFCr Rohrnetzberechnungan\nMD:\n5:1:1:1\n"},
      {"no FLUIDDATA", "[FLUIDDATEN]\nVERSION:1\n[ENDE_FLUIDDATEN]\n"},
      {"other root", "[MEDIUM]\n[FLUIDDATA]\n[ENDE_FLUIDDATA]\n[ENDE_MEDIUM]\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFluidData other;
    // A good file is read first, so that a count of 0 afterwards proves that the refused file
    // removed the old rows.
    ASSERT_TRUE(other.ReadLegacyText(Write(tree, "first.mdd").c_str()));
    EXPECT_FALSE(other.ReadLegacyText(Write(c.bytes).c_str()));
    if (!c.bytes.empty()) {
      EXPECT_EQ(other.GetCount(), 0);  // an empty file is refused before anything is read
    }
  }
  EXPECT_FALSE(d.ReadLegacyText(nullptr));
  EXPECT_FALSE(d.ReadLegacyText((dir / "fehlt.mdd").c_str()));
}

TEST_F(FluidDataTest, HeatCapacityIsInterpolatedAndClamped) {
  CFluidData d;
  // Without rows there is nothing to interpolate, and the answer is 0.
  EXPECT_EQ(d.GetValueAt(293.15), 0);
  ASSERT_TRUE(
      d.ReadLegacyText(Write(kFluidHeader + "MD:\n40:992:4.0:0\n10:999:4.4:0\n20:998:4.2:0\n").c_str()));
  // 298.15 K is 25 °C, a quarter of the way from 20 to 40, so 4.2 falls by a quarter of 0.2 to
  // 4.15. Outside the table the nearest row counts: 4.0 at 400 K and 4.4 at 200 K. 283.15 hits the
  // first row exactly.
  struct Case {
    double kelvin, cp;
  } cases[] = {{293.15, 4.2}, {298.15, 4.2 + 0.25 * (4.0 - 4.2)}, {400, 4.0}, {200, 4.4}, {283.15, 4.4},
               {288.15, 4.3}};
  for (const Case& c : cases) EXPECT_NEAR(d.GetValueAt(c.kelvin), c.cp, 1e-12) << c.kelvin;
}

// Water as the installation ships it, in both forms: the same rows, and cp from IAPWS-IF97.
TEST_F(FluidDataTest, InstalledWaterReadsAlikeInBothForms) {
  CFluidData tree, text;
  ASSERT_TRUE(tree.ReadLegacyText(FluidInstalled("Wasser.mdd").c_str()));
  ASSERT_TRUE(text.ReadLegacyText(FluidInstalled("Text/Wasser.mdd").c_str()));
  EXPECT_EQ(tree.DisplayName(), "Wasser");
  EXPECT_EQ(text.DisplayName(), "Wasser");
  // Both counts are asserted, since the loop below reads the rows of both objects by the same
  // index.
  ASSERT_EQ(tree.GetCount(), 21);
  ASSERT_EQ(text.GetCount(), 21);
  for (int i = 0; i < tree.GetCount(); ++i) {
    EXPECT_EQ(tree.GetRow(i)->temp, text.GetRow(i)->temp);
    EXPECT_EQ(tree.GetRow(i)->CP, text.GetRow(i)->CP);
    EXPECT_EQ(tree.GetRow(i)->RHO, text.GetRow(i)->RHO);
    EXPECT_EQ(tree.GetRow(i)->NY, text.GetRow(i)->NY);
  }
  EXPECT_DOUBLE_EQ(tree.LowestTemperature(), 273.15);
  EXPECT_DOUBLE_EQ(tree.HighestTemperature(), 373.15);
  EXPECT_NEAR(tree.GetValueAt(293.15), 4.184, 0.001);  // kJ/(kg K)
  EXPECT_NEAR(tree.GetRow(4)->RHO, 998.2, 0.2);
}

// Damaged files: every cut and flipped byte of both forms reads or fails, and rows stay within bounds.
TEST_F(FluidDataTest, DamagedFilesAreReadOrRefused) {
  for (const char* name : {"Wasser.mdd", "Text/Wasser.mdd"}) {
    std::string bytes = testutil::ReadBytes(FluidInstalled(name));
    // A file that could not be read would give no bytes, the loop would not run and the test would
    // pass without checking anything.
    ASSERT_GT(bytes.size(), 200u);
    for (size_t at = 0; at < bytes.size(); at += 7) {
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(flipped[at] ^ 0xC3);
      // Three kinds of damage per position: one changed byte, the file cut off before it, and 5000
      // digits appended as an overlong line. At position 0 the cut leaves an empty file.
      for (const std::string& damaged : {flipped, bytes.substr(0, at), bytes + std::string(5000, '9')}) {
        CFluidData d;
        // The result is ignored, since either answer is right for a damaged file. What counts is
        // that reading ends, the row count stays within 128 and a value can still be asked for.
        d.ReadLegacyText(Write(damaged).c_str());
        EXPECT_LE(d.GetCount(), 128);
        d.GetValueAt(300);
      }
    }
  }
}

}  // namespace
