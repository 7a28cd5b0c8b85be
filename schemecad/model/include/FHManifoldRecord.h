#pragma once
// The data of a floor-heating manifold: the 224 bytes of a manifold symbol's extra block (symbol type
// 36) and the binary extended data of a drawn manifold block. Little-endian numbers; 8-bit texts in
// code page 1252 with a terminating zero (schemerecord::text, setText).

#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct FHManifoldRecord {
  static constexpr size_t kSize = 224;

  double heatOutput = 0;    // W
  double massFlow = 0;      // kg/h
  double value16 = 0;       // not set by the scheme module
  double pressureLoss = 0;  // Pa
  double value32 = 0;       // not set by the scheme module
  int32_t dataFlag = 0;     // 1 when the record holds manifold data
  char text44[33] = {};     // not set by the scheme module
  char number[20] = {};
  char name[80] = {};
  char reserved177[7] = {};
  double value184 = 0;      // not set by the scheme module
  double value192 = 0;      // not set by the scheme module
  double waterContent = 0;  // l
  int32_t circuits = 0;
  int32_t furtherOutlets = 0;
  int32_t totalOutlets = 0;  // circuits + further outlets
  char reserved220[4] = {};

  std::vector<uint8_t> ToBytes() const { return schemerecord::bytes(*this); }
  // False, and the record unchanged, unless bytes holds exactly one record.
  bool FromBytes(std::span<const uint8_t> bytes) { return schemerecord::fromBytes(*this, bytes); }
  bool operator==(const FHManifoldRecord& other) const { return schemerecord::sameBytes(*this, other); }
};

static_assert(sizeof(FHManifoldRecord) == FHManifoldRecord::kSize);
static_assert(offsetof(FHManifoldRecord, massFlow) == 8 && offsetof(FHManifoldRecord, value16) == 16 &&
              offsetof(FHManifoldRecord, pressureLoss) == 24 && offsetof(FHManifoldRecord, value32) == 32 &&
              offsetof(FHManifoldRecord, dataFlag) == 40 && offsetof(FHManifoldRecord, text44) == 44 &&
              offsetof(FHManifoldRecord, number) == 77 && offsetof(FHManifoldRecord, name) == 97 &&
              offsetof(FHManifoldRecord, reserved177) == 177 && offsetof(FHManifoldRecord, value184) == 184 &&
              offsetof(FHManifoldRecord, value192) == 192 &&
              offsetof(FHManifoldRecord, waterContent) == 200 &&
              offsetof(FHManifoldRecord, circuits) == 208 &&
              offsetof(FHManifoldRecord, furtherOutlets) == 212 &&
              offsetof(FHManifoldRecord, totalOutlets) == 216 &&
              offsetof(FHManifoldRecord, reserved220) == 220);
