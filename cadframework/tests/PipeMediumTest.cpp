#include "../../toolshelf/tests/TestUtil.h"
#include "PipeMedium.h"

#include <gtest/gtest.h>

namespace {

const std::string kMediumHeader = "Marvek Mediendaten f\xFCr Rohrnetzberechnungen\r\n";  // code page 1252

TEST(PipeMedium, PropertiesAtAKelvinTemperatureInterpolatedAndClamped) {
  testutil::TempDir dir("pipemedium");
  testutil::WriteBytes(dir / "m.mdd",
                       kMediumHeader + "MD:\n40:992:4.0:6e-7\n10:1000:4.4:1.2e-6\n20:998:4.2:1e-6\n");
  CPipeMedium medium;
  EXPECT_EQ(medium.GetMediumCount(), 0);
  EXPECT_EQ(medium.GetDensity(293.15), 0);
  ASSERT_NE(medium.LoadMediumFile(dir / "m.mdd"), 0);
  EXPECT_EQ(medium.GetMediumCount(), 1);
  const struct {
    double kelvin, density, heatCapacity, viscosity;
  } cases[] = {{293.15, 998, 4200, 1e-6},
               {298.15, 996.5, 4150, 0.9e-6},
               {283.15, 1000, 4400, 1.2e-6},
               {200.0, 1000, 4400, 1.2e-6},
               {400.0, 992, 4000, 6e-7}};
  for (const auto& c : cases) {
    EXPECT_NEAR(medium.GetDensity(c.kelvin), c.density, 1e-9) << c.kelvin;
    EXPECT_NEAR(medium.GetHeatCapacity(c.kelvin), c.heatCapacity, 1e-9) << c.kelvin;
    EXPECT_NEAR(medium.GetViscosity(c.kelvin), c.viscosity, 1e-18) << c.kelvin;
  }
  // Files that do not load leave the medium as it was.
  testutil::WriteBytes(dir / "leer.mdd", kMediumHeader + "NAME:Leer\n");
  testutil::WriteBytes(dir / "kaputt.mdd", "[FLUIDDATEN]\n[FLUIDDATA");
  for (const char* name : {"leer.mdd", "kaputt.mdd", "fehlt.mdd"})
    EXPECT_EQ(medium.LoadMediumFile(dir / name), 0);
  EXPECT_EQ(medium.LoadMediumFile(""), 0);
  EXPECT_EQ(medium.GetPath(), dir / "m.mdd");
  EXPECT_NEAR(medium.GetDensity(293.15), 998, 1e-9);
}

}  // namespace
