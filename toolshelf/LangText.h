#pragma once

#include <string>

namespace toolshelf {

// A German source text through this library's text table.
std::string Lang(const char* text);

// A translated message format with its one text argument: the first "%s" becomes text and "%%"
// becomes "%"; other conversions stay as they are, so a damaged translation cannot read arguments
// that were never passed.
std::string InsertText(const std::string& format, const std::string& text);

}  // namespace toolshelf
