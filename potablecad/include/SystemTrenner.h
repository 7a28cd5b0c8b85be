#pragma once
// The system separator: the filter's design without the kv entry, with its own hint and flow label.

#include "Filter.h"

class SystemTrenner : public Filter {
 public:
  SystemTrenner(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
      : Filter(typeName, systemKey, thirdName, handle, std::move(entityData), kTwSystemTrenner) {}
};
