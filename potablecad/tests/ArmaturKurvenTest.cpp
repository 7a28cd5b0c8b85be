/*
 * Checks the curve calculations on valves built in memory. A mvkArmaturDross pairs a list of kv
 * values with a list of names and picks one entry. A mvkArmaturTSTRV turns the measured points of
 * each presetting into a curve from 0 to 75 °C, and its searches for a kv or a set temperature
 * work on these curves. Where there is no answer, the searches give -1.
 */
#include "LinearInterpolation.h"
#include "mvkArmatur.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

TEST(ArmaturKurvenDross, NearestPresettingIsTheSmallestKvNotBelow) {
  mvkArmaturDross v;
  v.kvListe = "0.5;1.2;2.0";
  v.einstellungListe = "1;2;3";
  struct Case {
    double wanted, expected;
  };
  // A wanted 1.21 goes up to 2.0 although 1.2 is closer, since a smaller kv would not do. Above
  // the largest value, as with 3.0, the last entry is taken and the call still succeeds.
  for (const Case c : {Case{1.0, 1.2}, Case{0.3, 0.5}, Case{3.0, 2.0}, Case{1.2, 1.2}, Case{1.21, 2.0}}) {
    double kv = -5;
    EXPECT_TRUE(v.findNearestEinstellung(c.wanted, kv)) << c.wanted;
    EXPECT_DOUBLE_EQ(kv, c.expected) << c.wanted;
  }
  EXPECT_EQ(v.getEinstellungName(1.19), "");
  EXPECT_EQ(v.getEinstellungName(1.2), "2");
  EXPECT_EQ(v.getFirstKv(), 0.5);
  EXPECT_EQ(v.getLastKv(), 2.0);
  EXPECT_EQ(v.getPointCount(), 3);

  mvkArmaturDross empty;
  // The 7 must be overwritten: a failed search sets the output to -1 instead of leaving it alone.
  double kv = 7;
  EXPECT_EQ(empty.getFirstKv(), -1);
  EXPECT_FALSE(empty.findNearestEinstellung(1.0, kv));
  EXPECT_EQ(kv, -1);
}

TEST(ArmaturKurvenDross, UnreadableItemsCountAsZero) {
  mvkArmaturDross v;
  // Item 0 pairs "abc" with "a" and reads as kv 0. Item 1 is empty in both lists and ends the
  // count, so 1e999999 and 0.7 are not reached.
  v.kvListe = "abc;;1e999999;0.7";
  v.einstellungListe = "a;;;d";
  EXPECT_EQ(v.getPointCount(), 1);  // stops where both lists are empty
  std::string name;
  double kv = 1;
  EXPECT_TRUE(v.getPoint(0, name, kv));
  EXPECT_EQ(kv, 0);
  EXPECT_EQ(name, "a");
}

// A kvT of 0 means that there is no thermal kv. The valve owns the returned presetting, so the
// pointer is good only as long as the valve keeps it.
mvkTSTRVEinstellung* kurvenEinstellung(mvkArmaturTSTRV& v, double soll, double kvT, const char* kv,
                                       const char* temps) {
  mvkTSTRVEinstellung* e = v.addEinstellung();
  e->sollwert = soll;
  e->kvThermisch = kvT;
  e->setKvListe(kv);
  e->setTempListe(temps);
  return e;
}

TEST(ArmaturKurvenTstrv, CurveIsExtendedDownToZeroAndUpTo75) {
  mvkArmaturTSTRV v;
  v.kvs = 0.8;
  const mvkTSTRVEinstellung* e = kurvenEinstellung(v, 55, 1.5, "1.0;0.5;0.1", "40;50;60");
  CLinearInterpolation curve;
  ASSERT_TRUE(e->buildCurve(curve, false));
  // 40 points for 0 to 39 °C, the three measured ones, and three above: 0.1 is held up to 66 °C,
  // the curve climbs to the thermal kv 1.5 at 68 °C and stays there up to 75 °C.
  ASSERT_EQ(curve.GetSize(), 40 + 3 + 3);
  for (int k = 0; k < 40; ++k) {
    EXPECT_EQ(curve.GetX(k), k);
    EXPECT_EQ(curve.GetY(k), 0.8);  // KVS is smaller than the measured 1.0
  }
  EXPECT_EQ(curve.GetX(40), 40);
  EXPECT_EQ(curve.GetY(40), 1.0);
  const std::vector<std::pair<double, double>> upper = {{66, 0.1}, {68, 1.5}, {75, 1.5}};
  for (size_t i = 0; i < upper.size(); ++i) {
    EXPECT_EQ(curve.GetX(43 + static_cast<int>(i)), upper[i].first);
    EXPECT_EQ(curve.GetY(43 + static_cast<int>(i)), upper[i].second);
  }

  mvkArmaturTSTRV plain;
  const mvkTSTRVEinstellung* withoutKvT = kurvenEinstellung(plain, 55, 0, "1.0;0.5;0.1", "40;50;60");
  ASSERT_TRUE(withoutKvT->buildCurve(curve, false));
  // Without a thermal kv a single point follows the measured ones, 40 + 3 + 1, and carries the
  // last kv to 75 °C.
  ASSERT_EQ(curve.GetSize(), 44);
  EXPECT_EQ(curve.GetY(0), 1.0);  // no KVS: the measured kv
  EXPECT_EQ(curve.GetX(43), 75);
  EXPECT_EQ(curve.GetY(43), 0.1);
}

TEST(ArmaturKurvenTstrv, CurveEndingAbove72WithDisinfectionKvFails) {
  mvkArmaturTSTRV v;
  // The last point at 73 °C leaves no room for the rise to the thermal kv. With its only
  // presetting lacking a curve, the valve answers -1 just like one without presettings.
  kurvenEinstellung(v, 55, 1.5, "1.0;0.5;0.1", "40;60;73");
  CLinearInterpolation curve;
  EXPECT_FALSE(v.einstellungen[0]->buildCurve(curve, false));
  EXPECT_EQ(v.getKvMax(), -1);
  EXPECT_EQ(v.getKvAtFirstSollwert(), -1);
  EXPECT_EQ(v.getKvAtTemperature(50), -1);
  mvkArmaturTSTRV none;
  EXPECT_EQ(none.getKvMax(), -1);
  EXPECT_EQ(none.getMinSollwert(), -1);
}

// Three presettings whose curves close 10 K below to 0 K above their set temperature.
void kurvenTestValve(mvkArmaturTSTRV& v) {
  // Each list has 0.5 exactly at its set temperature, so for a kv of 0.5 the expected answer
  // equals the water temperature asked for.
  kurvenEinstellung(v, 55, 0, "1.0;0.5;0.05", "45;55;57");
  kurvenEinstellung(v, 57, 0, "1.0;0.5;0.05", "47;57;59");
  kurvenEinstellung(v, 60, 1.5, "1.0;0.5;0.05", "50;60;62");
}

TEST(ArmaturKurvenTstrv, SetTemperatureForARequiredKv) {
  mvkArmaturTSTRV v;
  kurvenTestValve(v);
  EXPECT_TRUE(v.hasKvThermisch());
  EXPECT_DOUBLE_EQ(v.getKvMax(), 1.0);
  EXPECT_DOUBLE_EQ(v.getKvAtFirstSollwert(), 0.5);
  double soll = 0;
  EXPECT_TRUE(v.findSollwert(0.5, 61, soll, false));
  EXPECT_EQ(soll, 60);  // above the highest set temperature
  EXPECT_TRUE(v.findSollwert(0.5, 56, soll, false));
  EXPECT_DOUBLE_EQ(soll, 56);  // halfway between 55 and 57
  EXPECT_TRUE(v.findSollwert(0.5, 58.5, soll, false));
  EXPECT_DOUBLE_EQ(soll, 58.5);
  // 1.1 is more than the largest kv of 1.0. A failed search also resets the output to -1.
  EXPECT_FALSE(v.findSollwert(1.1, 56, soll, true));
  EXPECT_EQ(soll, -1);
  EXPECT_FALSE(v.findSollwert(0.4, 56, soll, true));
  // 0.75 is halfway from 1.0 to 0.5, so the three curves reach it at 50, 52 and 55 °C.
  EXPECT_TRUE(v.findSollwert(0.75, 50, soll, false));
  EXPECT_DOUBLE_EQ(soll, 55);  // every presetting passes it above 50 °C: the lowest
}

TEST(ArmaturKurvenTstrv, CurveForASetTemperature) {
  mvkArmaturTSTRV v;
  kurvenTestValve(v);
  CLinearInterpolation atPresetting;
  CLinearInterpolation full;
  ASSERT_TRUE(v.buildCurveForSollwert(atPresetting, 57, false));
  ASSERT_TRUE(v.einstellungen[1]->buildCurve(full, false));
  ASSERT_EQ(atPresetting.GetSize(), full.GetSize());
  for (int i = 0; i < full.GetSize(); ++i) EXPECT_EQ(atPresetting.GetY(i), full.GetY(i));

  CLinearInterpolation between;
  // The last argument permits mixing two curves; without it only the temperature of a presetting
  // itself gives a curve.
  EXPECT_FALSE(v.buildCurveForSollwert(between, 56, false));
  ASSERT_TRUE(v.buildCurveForSollwert(between, 56, true));
  CLinearInterpolation low;
  CLinearInterpolation high;
  v.einstellungen[0]->buildCurve(low, false);
  v.einstellungen[1]->buildCurve(high, false);
  for (double t : {50.0, 55.0, 56.0, 57.5}) {
    const double y = between.Interpolate(t, true);
    EXPECT_LE(y, high.Interpolate(t, true) + 1e-9) << t;
    EXPECT_GE(y, low.Interpolate(t, true) - 1e-9) << t;
  }
  // At 55 °C the curves have 0.5 and 0.6, so 0.55 is expected; at 57 °C they have 0.05 and 0.5,
  // which gives 0.275.
  for (double t : {55.0, 57.0})  // halfway between the two curves at their points
    EXPECT_NEAR(between.Interpolate(t, true), (low.Interpolate(t, true) + high.Interpolate(t, true)) / 2,
                1e-9)
        << t;
  // Nothing is extrapolated outside 55 to 60 °C. The curve still held points from the call for 56,
  // and a failed call empties it.
  EXPECT_FALSE(v.buildCurveForSollwert(between, 54, true));
  EXPECT_FALSE(v.buildCurveForSollwert(between, 61, true));
  EXPECT_EQ(between.GetSize(), 0);
}

}  // namespace
