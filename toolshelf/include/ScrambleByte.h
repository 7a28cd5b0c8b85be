#pragma once

// Data files whose name ends in "x" are stored with this byte value added (modulo 256) to every byte.
// One value for the whole suite.
inline constexpr unsigned char kScrambleByte = 0x2A;
