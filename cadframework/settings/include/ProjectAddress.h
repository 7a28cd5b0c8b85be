#pragma once

#include <array>
#include <string>
#include <string_view>

// The project address block that report headers print: project, client, planner, drawing number,
// contents, drawn and inspected by. Each field is read from the drawing setting of its key.
class mvkProjectAddress {
 public:
  static constexpr size_t kFieldCount = 39;
  static const std::array<const char*, kFieldCount> kKeys;

  // Empty fields, then readProjectAddress.
  mvkProjectAddress();

  // The field of a key (exact spelling); null for another key.
  std::string* field(std::string_view key);
  const std::string* field(std::string_view key) const;

  std::array<std::string, kFieldCount> fields;
};

// Defines every key in the drawing with an empty default, reads each into its field (drawing, then the
// tables) and gives an empty drawing date today's date ("%02d.%02d.%04d"). Uses the module's settings
// service.
void readProjectAddress(mvkProjectAddress& address);
