#include "ProjectAddress.h"

#include "MarvekVars.h"
#include "os/Clock.h"

#include <cstdio>
#include <ctime>

const std::array<const char*, mvkProjectAddress::kFieldCount> mvkProjectAddress::kKeys = {
    "PR_NR",  "PR_1",     "PR_2",     "PR_LKZ",   "PR_ORT",  "PR_PLZ",   "PR_SB",  "PR_STR",
    "PR_TEL", "PR_FAX",   "PR_EMAIL", "PR_BEM1",  "BH_1",    "BH_2",     "BH_LKZ", "BH_ORT",
    "BH_PLZ", "BH_SB",    "BH_STR",   "BH_TEL",   "BH_FAX",  "BH_EMAIL", "PL_1",   "PL_2",
    "PL_LKZ", "PL_ORT",   "PL_PLZ",   "PL_SB",    "PL_STR",  "PL_TEL",   "PL_FAX", "PL_EMAIL",
    "Z_NR",   "INHALT_1", "INHALT_2", "GEZ_NAME", "GEZ_DAT", "GEP_NAME", "GEP_DAT"};

mvkProjectAddress::mvkProjectAddress() {
  readProjectAddress(*this);
}

std::string* mvkProjectAddress::field(std::string_view key) {
  for (size_t i = 0; i < kFieldCount; ++i)
    if (key == kKeys[i]) return &fields[i];
  return nullptr;
}

const std::string* mvkProjectAddress::field(std::string_view key) const {
  return const_cast<mvkProjectAddress*>(this)->field(key);
}

void readProjectAddress(mvkProjectAddress& address) {
  if (MARVEKVARS* vars = getMarvekVars()) {
    const std::string empty;
    for (const char* key : mvkProjectAddress::kKeys) vars->addString(key, &empty, kVarsDrawing);
    for (size_t i = 0; i < mvkProjectAddress::kFieldCount; ++i)
      vars->getString(mvkProjectAddress::kKeys[i], &address.fields[i], kVarsDrawingFirst);
  }
  std::string* date = address.field("GEZ_DAT");
  if (date->empty()) {
    std::tm today{};
    if (os::LocalTime(os::GetSystemTime(), today)) {
      char text[32];
      std::snprintf(text, sizeof text, "%02d.%02d.%04d", today.tm_mday, today.tm_mon + 1,
                    today.tm_year + 1900);
      *date = text;
    }
  }
}
