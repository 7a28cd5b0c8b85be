#pragma once

#include "os/Api.h"

#include <string_view>

namespace os {

// The language id the platform reports for the user's locale, from LC_ALL, LC_MESSAGES or LANG
// ("de_DE.UTF-8" gives 1031). Unknown or unset locales give English (United States), 1033.
OS_API unsigned short GetUserDefaultLangID();

// The language id of a POSIX locale name ("fr_FR", "de_AT.UTF-8", "sr_RS@latin"); 0 when unknown.
OS_API unsigned short LangIdFromLocale(std::string_view locale);

}  // namespace os
