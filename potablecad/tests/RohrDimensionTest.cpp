/*
 * Checks how a pipe's dimension record handles its optional inner pipe, and what the calculation
 * records hold after a reset. An inner pipe is copied along with its owner, and it reduces the
 * flow area only while pipe-in-pipe circulation is switched on in the global configuration.
 */
#include "CalcRecords.h"
#include "Config1988.h"
#include "RohrDimension.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(RohrDimension, CopiesFollowTheInnerChain) {
  RohrDimension source;
  source.dn = 32;
  source.innerDiameter = 0.032;
  RohrDimension inner;
  inner.dn = 12;
  inner.outerDiameter = 0.015;
  source.setInner(inner);
  RohrDimension target;
  target = source;
  ASSERT_NE(target.getInner(), nullptr);
  // The inner record is copied, not shared, so each owner can change or free its own.
  EXPECT_NE(target.getInner(), source.getInner());
  EXPECT_EQ(target.getInner()->dn, 12);
  RohrDimension plain;
  plain.dn = 20;
  // Assigning a record without an inner pipe also removes the one the target had.
  target = plain;
  EXPECT_EQ(target.getInner(), nullptr);
  EXPECT_EQ(target.dn, 20);
  RohrDimension copied(source);
  // clear() zeroes the values down the chain but leaves the inner record in place; only
  // freeInner() removes it.
  copied.clear();
  EXPECT_EQ(copied.dn, 0);
  ASSERT_NE(copied.getInner(), nullptr);
  EXPECT_EQ(copied.getInner()->dn, 0);
  copied.freeInner();
  EXPECT_EQ(copied.getInner(), nullptr);
}

TEST(RohrDimension, FlowAreaLessTheInnerPipeWithPipeInPipeCirculation) {
  // The configuration is global and restored at the end. The checks between are EXPECTs, so a
  // failure doesn't skip the restoring.
  C1988Config saved = getC1988Config();
  RohrDimension record;
  record.innerDiameter = 0.02;
  getC1988Config().inlinerZirkulation = 1;
  EXPECT_DOUBLE_EQ(record.getFlowArea(), std::numbers::pi / 4 * 0.0004);
  EXPECT_FALSE(record.isInliner());
  RohrDimension inner;
  inner.outerDiameter = 0.01;
  record.setInner(inner);
  EXPECT_TRUE(record.isInliner());
  // Water fills the ring between the pipes: 0.02² less the inner pipe's outer diameter 0.01²,
  // times π/4.
  EXPECT_DOUBLE_EQ(record.getFlowArea(), std::numbers::pi / 4 * (0.0004 - 0.0001));
  // With the option off the inner record still exists but is ignored.
  getC1988Config().inlinerZirkulation = 0;
  EXPECT_FALSE(record.isInliner());
  EXPECT_DOUBLE_EQ(record.getFlowArea(), std::numbers::pi / 4 * 0.0004);
  getC1988Config() = saved;
}

TEST(CalcRecords, ResetClearsEveryValue) {
  BerechnungsWerte record;
  record.frictionLoss = 5;
  record.peakFlow = 0.001;
  record.mediumFlags = 3;
  record.sized = true;
  record.Reset();
  EXPECT_FLOAT_EQ(record.frictionLoss, 0);
  EXPECT_DOUBLE_EQ(record.peakFlow, 0);
  EXPECT_EQ(record.mediumFlags, 0);
  EXPECT_FALSE(record.sized);
  NetzSummen totals;
  totals.minSize = 32767;
  totals.segmentCount = 4;
  totals.text = "x";
  totals.Reset();
  EXPECT_EQ(totals.minSize, 0);
  EXPECT_EQ(totals.segmentCount, 0);
  EXPECT_EQ(totals.text, "");
  ZusatzRecord location;
  location.values[3] = 5;
  location.ints[5] = 2;
  location.Reset();
  // Reset restores defaults, which aren't always zero: values[3] returns to 100.
  EXPECT_FLOAT_EQ(location.values[3], 100.0f);
  EXPECT_EQ(location.room(), 0);
}
