#pragma once
// The scheme's fixed-size binary records: their stored bytes (the structure's first Size bytes, numbers in
// host order, which is little-endian) and their text fields: UTF-16 code units with a terminator, or
// 8-bit text in code page 1252 with a terminating zero. Reading stops at the terminator (or the field's
// end); writing cuts the text to the field's room less the terminator and clears the rest of the field.

#include "os/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace schemerecord {

static_assert(std::endian::native == std::endian::little, "the records are stored in host order");

template <typename Record>
std::vector<uint8_t> bytes(const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && Record::kSize <= sizeof(Record));
  std::vector<uint8_t> out(Record::kSize);
  std::memcpy(out.data(), &record, Record::kSize);
  return out;
}

// False, and the record unchanged, unless data holds exactly one record.
template <typename Record>
bool fromBytes(Record& record, std::span<const uint8_t> data) {
  if (data.size() != Record::kSize) return false;
  std::memcpy(static_cast<void*>(&record), data.data(), Record::kSize);
  return true;
}

template <typename Record>
bool sameBytes(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, Record::kSize) == 0;
}

template <size_t N>
std::string text(const char16_t (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return os::Utf16ToUtf8(std::u16string_view(field, n));
}

// At most maxUnits code units (and never more than the field holds with its terminator); a surrogate
// pair is not split.
template <size_t N>
void setText(char16_t (&field)[N], std::string_view utf8, size_t maxUnits = N - 1) {
  std::u16string wide = os::Utf8ToUtf16(utf8);
  size_t n = std::min({wide.size(), maxUnits, N - 1});
  if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
  std::fill(std::copy_n(wide.begin(), n, field), field + N, u'\0');
}

template <size_t N>
std::string text(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return os::ToUtf8(std::string_view(field, n), os::kAnsiCodePage);
}

template <size_t N>
void setText(char (&field)[N], std::string_view utf8, size_t maxBytes = N - 1) {
  std::string bytes = os::FromUtf8(utf8, os::kAnsiCodePage);
  size_t n = std::min({bytes.size(), maxBytes, N - 1});
  std::fill(std::copy_n(bytes.begin(), n, field), field + N, '\0');
}

}  // namespace schemerecord
