#include "InsulationThickness.h"
#include "PipeHeatTransfer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PipeHeatTransfer, InsulatedPipeWithoutWallTerm) {
  const double expected = 2 * M_PI / (1 / 0.31 + std::log(0.062 / 0.022) / 0.035);
  EXPECT_NEAR(pipeHeatTransfer(0.02, 0.022, 0.062, 0, 0.035), expected, 1e-12);
  EXPECT_NEAR(pipeHeatTransfer(0.02, 0.022, 0.062, 0, 0.035), 0.1914, 5e-4);
}

TEST(PipeHeatTransfer, TermsThatDoNotFitAreLeftOut) {
  // Insulation given as a smaller diameter: only the surface (and the wall when asked) remain.
  EXPECT_NEAR(pipeHeatTransfer(0.02, 0.022, 0.021, 0, 0.035), 2 * M_PI * 5 * 0.021, 1e-12);
  EXPECT_NEAR(pipeHeatTransfer(0.02, 0.022, 0.021, 380, 0.035),
              2 * M_PI / (1 / (5 * 0.021) + std::log(0.022 / 0.02) / 380), 1e-12);
  // Nothing at all: no resistance, no heat transfer.
  EXPECT_EQ(pipeHeatTransfer(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(pipeHeatTransfer(0.02, 0.022, -1, 0, 0.035), 0);
}

TEST(PipeHeatTransfer, OutletTemperature) {
  const double ambient = 293.15, inlet = 333.15;
  EXPECT_EQ(pipeOutletTemperature(0, ambient, inlet, 0.05, 0.2), inlet);
  EXPECT_EQ(pipeOutletTemperature(-3, ambient, inlet, 0.05, 0.2), inlet);
  EXPECT_EQ(pipeOutletTemperature(10, ambient, inlet, 0, 0.2), ambient);
  EXPECT_EQ(pipeOutletTemperature(10, ambient, inlet, -0.1, 0.2), ambient);
  const double outlet = pipeOutletTemperature(10, ambient, inlet, 0.05, 0.2);
  EXPECT_LT(outlet, inlet);
  EXPECT_GT(outlet, ambient);
  // The heat the water gives off is what the pipe loses (about 0.2 W/K over 10 m at 40 K).
  EXPECT_NEAR((inlet - outlet) * 0.05 * 4184, 0.2 * 10 * 40, 1.0);
  for (double heat : {1e3, 1e6, 1e12}) {
    const double far = pipeOutletTemperature(100, ambient, inlet, 0.01, heat);
    EXPECT_GE(far, ambient) << heat;
    EXPECT_NEAR(far, ambient, 1e-6) << heat;
    // Cold water in warm surroundings warms up to them, never beyond.
    EXPECT_LE(pipeOutletTemperature(100, ambient, 283.15, 0.01, heat), ambient) << heat;
  }
}

TEST(InsulationThickness, MinimumByInnerDiameter) {
  struct Case {
    double diameterMm;
    int full, half;
  };
  for (const Case& c : {Case{10, 20, 10}, Case{22.0, 20, 10}, Case{22.1, 30, 15}, Case{35.0, 30, 15},
                        Case{35.4, 35, 18}, Case{42.5, 43, 22}, Case{100, 100, 50}, Case{108, 100, 50}}) {
    const double diameter = c.diameterMm / 1000;
    EXPECT_EQ(minInsulationThickness(diameter, 100), c.full) << c.diameterMm;
    EXPECT_EQ(minInsulationThickness(diameter, 50), c.half) << c.diameterMm;
  }
  for (int percent : {0, 75, 101, -50}) EXPECT_EQ(minInsulationThickness(0.02, percent), 0) << percent;
}

}  // namespace
