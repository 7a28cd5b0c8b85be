#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace office::detail {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Reads every entry of a zip file into memory; false (with the reason) for a file that is no zip,
// a damaged one, or one whose entries would unpack to absurd sizes.
bool ReadZip(std::string_view path, ZipEntries& entries, std::string& error);

// Writes the entries as a new zip file at path (not atomic by itself).
bool WriteZip(const std::string& path, const ZipEntries& entries, std::string& error);

}  // namespace office::detail
