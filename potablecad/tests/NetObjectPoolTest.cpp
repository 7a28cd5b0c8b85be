#include "NetObjectPool.h"
#include "NetTestSupport.h"
#include "Teilstrecke.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace {

using netpool::kBlock;
using netpool::kLargest;
using netpool::kLine;

std::uintptr_t netPoolOffset(const void* object) {
  return reinterpret_cast<std::uintptr_t>(object) % kBlock;
}
const char* netPoolBlock(const void* object) {
  return static_cast<const char*>(object) - netPoolOffset(object);
}

// Objects follow each other on whole lines in the order of making; one that does not fit starts a
// block of its own; a full block goes back with its last object, and every object is counted back.
TEST(NetObjectPoolTest, ObjectsFollowEachOtherOnWholeLinesAndBlocksGoWithTheirLastObject) {
  const std::size_t objects = netpool::liveObjects();
  void* whole = netpool::allocate(kLargest);
  EXPECT_EQ(netPoolOffset(whole), kLine);
  static_cast<char*>(whole)[kLargest - 1] = 1;
  const std::size_t blocks = netpool::liveBlocks();

  void* first = netpool::allocate(100);
  void* second = netpool::allocate(64, 8);
  void* third = netpool::allocate(1);
  EXPECT_EQ(netpool::liveBlocks(), blocks + 1);
  EXPECT_NE(netPoolBlock(first), netPoolBlock(whole));
  EXPECT_EQ(netPoolOffset(first), kLine);
  EXPECT_EQ(static_cast<char*>(second), static_cast<char*>(first) + 2 * kLine);
  EXPECT_EQ(static_cast<char*>(third), static_cast<char*>(second) + kLine);
  EXPECT_EQ(netpool::liveObjects(), objects + 4);

  netpool::release(whole);
  EXPECT_EQ(netpool::liveBlocks(), blocks);
  netpool::release(second);
  netpool::release(first);
  netpool::release(third);
  netpool::release(nullptr);
  EXPECT_EQ(netpool::liveObjects(), objects);
  // The block objects are made in is filled again from its start once it is empty.
  void* again = netpool::allocate(10);
  EXPECT_EQ(again, first);
  netpool::release(again);
}

TEST(NetObjectPoolTest, WhatNoBlockHoldsIsRefused) {
  EXPECT_THROW(netpool::allocate(kLargest + 1), std::bad_alloc);
  EXPECT_EQ(netpool::allocate(kLargest + 1, kLine, std::nothrow), nullptr);
  EXPECT_EQ(netpool::allocate(64, 2 * kLine, std::nothrow), nullptr);
}

// Components, their calculation records, segments and their flow-part containers come from the pool
// (outside the address sanitizer's builds): each record right after its owner.
TEST(NetObjectPoolTest, ComponentsSegmentsAndTheirRecordsAreMadeFromThePool) {
  const auto linesOf = [](std::size_t bytes) { return (bytes + kLine - 1) / kLine * kLine; };
  const std::size_t objects = netpool::liveObjects();
  const std::size_t pooled = NetPooled::kPooled ? 1 : 0;
  {
    auto component = std::make_unique<NetTestBauteil>(kTwRohr);
    std::unique_ptr<mvkNetBauteil> valve(new (std::nothrow) NetTestBauteil(kTwVentil));
    auto segment = std::make_unique<mvkNetTeilstrecke>();
    EXPECT_EQ(netpool::liveObjects(), objects + 6 * pooled);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(segment.get()) % alignof(mvkNetTeilstrecke), 0u);
    if (NetPooled::kPooled) {
      const char* made = reinterpret_cast<const char*>(component.get());
      EXPECT_EQ(reinterpret_cast<const char*>(component->calcRecord.get()),
                made + linesOf(sizeof(NetTestBauteil)));
      made = reinterpret_cast<const char*>(segment.get());
      EXPECT_EQ(reinterpret_cast<const char*>(&segment->getFlowParts()),
                made + linesOf(sizeof(mvkNetTeilstrecke)));
    }
  }
  EXPECT_EQ(netpool::liveObjects(), objects);
}

#ifdef __linux__
// The kernel's flags of the mapping that holds `address` (smaps' VmFlags; empty if none is found).
std::string netPoolMappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8);
    }
  }
  return {};
}

// Each block is offered for a huge page (its mapping carries the kernel's "hg" flag).
TEST(NetObjectPoolTest, BlocksAreOfferedForHugePages) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "the kernel has no transparent huge pages";
  void* whole = netpool::allocate(kLargest);
  static_cast<char*>(whole)[0] = 1;
  const std::string flags = netPoolMappingFlags(whole);
  netpool::release(whole);
  if (flags.empty()) GTEST_SKIP() << "the kernel shows no mapping flags";
  EXPECT_NE((" " + flags + " ").find(" hg "), std::string::npos) << flags;
}
#endif

}  // namespace
