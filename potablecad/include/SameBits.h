#pragma once
// Whether two numbers hold the same bits. A value kept from an earlier calculation stands in for a new
// one only when its inputs are the very same numbers: unlike ==, -0.0 and 0.0 differ and NaN equals
// itself.

#include <cstring>
#include <type_traits>

template <typename T>
bool sameBits(const T& a, const T& b) {
  static_assert(std::is_arithmetic_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
