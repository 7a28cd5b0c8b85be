// The registry-key setter under a plain export name: the desktop program calls it by name right
// after the CAD host has loaded this library.
#include "RegUtil.h"
#include "ToolshelfApi.h"

MVK_EXPORT void setRegistryKey(const char* company, const char* profile) {
  CRegUtil::setRegistryKey(company, profile);
}
