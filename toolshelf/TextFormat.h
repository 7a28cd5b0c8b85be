#pragma once

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace toolshelf {

// printf-style formatting into a string, for message texts with "%s" and "%d" in them.
template <typename... Args>
std::string FormatText(const std::string& format, const Args&... args) {
  auto pass = [](const auto& a) {
    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::string>) {
      return a.c_str();
    } else {
      return a;
    }
  };
  const int n = std::snprintf(nullptr, 0, format.c_str(), pass(args)...);
  if (n < 0) return format;
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), format.c_str(), pass(args)...);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace toolshelf
