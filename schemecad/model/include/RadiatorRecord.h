#pragma once
// The radiator data of a radiator symbol (symbol type 31), kept as the 626 bytes of the symbol's extra
// block: little-endian numbers, UTF-16 texts with terminator. The structure holds the fields at their
// stored offsets; only its trailing padding lies beyond the stored size.

#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct RadiatorRecord {
  static constexpr size_t kSize = 626;

  char16_t roomNumber[16] = {};  // "HK_RAUMNR"
  char16_t roomName[64] = {};    // "HK_RAUMBEZ"
  int32_t roomIndex = 0;
  int32_t heatOutput = 0;          // W, "HK_QHK"
  char16_t manufacturer[64] = {};  // "HK_HERSTELLER"
  char16_t type[64] = {};          // "HK_TYP"
  char16_t model[64] = {};         // "HK_MODELL"
  int32_t height = 0;              // mm, "HK_BH"
  int32_t depth = 0;               // mm, "HK_BT"
  int32_t length = 0;              // mm, "HK_BL"
  int32_t expValue5 = 0;           // the fifth "Exp" value of the radiator
  double massFlow = 0;             // "HK_MS"
  double waterContent = 0;         // l, "HK_WASSERINHALT"
  char16_t connection[5] = {};     // "HK_ANSCHLUSS"
  char16_t further[16] = {};       // emptied by the defaults reader

  std::vector<uint8_t> ToBytes() const { return schemerecord::bytes(*this); }
  // False, and the record unchanged, unless bytes holds exactly one record.
  bool FromBytes(std::span<const uint8_t> bytes) { return schemerecord::fromBytes(*this, bytes); }
  bool operator==(const RadiatorRecord& other) const { return schemerecord::sameBytes(*this, other); }
};

static_assert(offsetof(RadiatorRecord, roomName) == 32 && offsetof(RadiatorRecord, roomIndex) == 160 &&
              offsetof(RadiatorRecord, heatOutput) == 164 && offsetof(RadiatorRecord, manufacturer) == 168 &&
              offsetof(RadiatorRecord, type) == 296 && offsetof(RadiatorRecord, model) == 424 &&
              offsetof(RadiatorRecord, height) == 552 && offsetof(RadiatorRecord, depth) == 556 &&
              offsetof(RadiatorRecord, length) == 560 && offsetof(RadiatorRecord, expValue5) == 564 &&
              offsetof(RadiatorRecord, massFlow) == 568 && offsetof(RadiatorRecord, waterContent) == 576 &&
              offsetof(RadiatorRecord, connection) == 584 && offsetof(RadiatorRecord, further) == 594 &&
              offsetof(RadiatorRecord, further) + sizeof(RadiatorRecord::further) == RadiatorRecord::kSize);
