#pragma once
// The stored fields of the calculation settings with their settings keys, in the order they are read.

#include "HeizungConfig.h"

#include <span>
#include <variant>

struct HzSettingKey {
  const char* name;
  std::variant<std::string CHeizungConfigFields::*, int32_t CHeizungConfigFields::*,
               double CHeizungConfigFields::*, std::vector<std::string> CHeizungConfigFields::*>
      field;
  bool triples = false;  // a list of pre-selection entries of three parts
};

std::span<const HzSettingKey> hzSettingKeys();
