#pragma once
// The bracket text form of a project file, parsed for the project reader alone: the same items, checks,
// errors (CExcRead with the tree text's messages) and stop positions as ReadTreeText gives for a text
// whose first node opens with '[' (every node below it then does too), without a virtual call per item.
// A leaf's value is told plain when its first field is the value itself (nothing to unescape, no
// further field), found while its line end is looked for, so most fields are not scanned again.

#include "DataTree.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gw::projecttext {

inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline void SkipWhite(const char*& pos) {
  while (IsWhite(*pos)) ++pos;
}

// The text at pos begins with the name; compared a byte at a time, so nothing past the text's zero is read.
inline bool StartsWith(const char* pos, std::string_view name) {
  for (char c : name)
    if (*pos++ != c) return false;
  return true;
}

// As SkipWhite; a line's indentation (tabs) is passed eight bytes at once while they lie before end.
inline void SkipIndent(const char*& pos, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - pos >= 8) {
      uint64_t word;
      std::memcpy(&word, pos, 8);
      if (const uint64_t other = word ^ 0x0909090909090909u) {
        pos += std::countr_zero(other) / 8;
        break;
      }
      pos += 8;
    }
  }
  SkipWhite(pos);
}

// A leaf's name with the separator behind it, as the text has it: names up to 15 bytes are compared as
// two words (bytes in text order, little endian) where 16 bytes of the text lie before its end.
struct LeafName {
  std::string_view name;
  bool inWords = false;
  uint64_t bytes[2] = {}, mask[2] = {};

  constexpr LeafName() = default;
  constexpr explicit LeafName(std::string_view leaf) : name(leaf) {
    inWords = std::endian::native == std::endian::little && !leaf.empty() && leaf.size() < 16;
    if (!inWords) return;
    for (std::size_t i = 0; i <= leaf.size(); ++i) {
      const uint64_t byte = static_cast<unsigned char>(i < leaf.size() ? leaf[i] : ':');
      bytes[i / 8] |= byte << (8 * (i % 8));
      mask[i / 8] |= uint64_t{0xFF} << (8 * (i % 8));
    }
  }

  // Whether the text at pos starts with the name and the separator (end: where the text's zero is).
  bool At(const char* pos, const char* end) const {
    if (inWords && end - pos >= 16) {
      uint64_t first, second;
      std::memcpy(&first, pos, 8);
      std::memcpy(&second, pos + 8, 8);
      return (((first ^ bytes[0]) & mask[0]) | ((second ^ bytes[1]) & mask[1])) == 0;
    }
    return !name.empty() && StartsWith(pos, name) && pos[name.size()] == ':';
  }
};

// The names of a node's leaves as LeafNames.
template <std::size_t N>
constexpr std::array<LeafName, N> LeafNames(const std::string_view (&names)[N]) {
  std::array<LeafName, N> leaves{};
  for (std::size_t i = 0; i < N; ++i) leaves[i] = LeafName(names[i]);
  return leaves;
}

// What a byte means where a leaf's name or value is scanned.
struct ByteClasses {
  enum : unsigned char { kPlain, kStop, kCr, kAmp, kC2, kColon };
  std::array<unsigned char, 256> name{}, value{};

  constexpr ByteClasses() {
    name[0] = name['\r'] = name['\n'] = name[':'] = kStop;
    value[0] = value['\n'] = kStop;
    value['\r'] = kCr;
    value['&'] = kAmp;
    value[0xC2] = kC2;  // the escaped separator is C2 AE
    value[':'] = kColon;
  }
};
inline constexpr ByteClasses kClasses{};

// Bytes of a word that are one of the value's marked bytes (0, LF, CR, '&', C2, ':'): the lowest flagged
// byte is the first such byte (higher flags may be false).
inline uint64_t MarkedBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  auto equal = [word](unsigned char c) {
    const uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
  };
  return equal(0) | equal('\n') | equal('\r') | equal('&') | equal(0xC2) | equal(':');
}

// The value from start to its line end (LF or CR LF; a CR alone is a character of it) or the text's
// zero at or before end. plain: the value holds no separator, no "&r"/"&n" and no escaped separator
// (the approximation mark at its start is for the field's reader to see). Eight bytes are looked at
// at once while they lie before end.
inline const char* ValueEnd(const char* start, const char* end, bool& plain) {
  const char* p = start;
  plain = true;
  for (;;) {
    if constexpr (std::endian::native == std::endian::little) {
      while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (const uint64_t marked = MarkedBytes(word)) {
          p += std::countr_zero(marked) / 8;
          break;
        }
        p += 8;
      }
    }
    unsigned char c;
    while ((c = kClasses.value[static_cast<unsigned char>(*p)]) == ByteClasses::kPlain) ++p;
    switch (c) {
      case ByteClasses::kStop:
        return p;
      case ByteClasses::kCr:
        if (p[1] == '\n') return p;
        break;
      case ByteClasses::kAmp:
        if (p[1] == 'r' || p[1] == 'n') plain = false;
        break;
      case ByteClasses::kC2:
        if (p[1] == '\xAE') plain = false;
        break;
      default:  // the separator ends the first field
        plain = false;
        break;
    }
    ++p;
  }
}

#if defined(__SSE2__)
// The line ends (LF, zero) and the marks that make a value not plain (a separator, "&r", "&n", the
// escaped separator) of 64 bytes of the text, a bit each. Worked out apart from where the parser stands,
// so finding a value's end is a shift and a bit count instead of a chain of loads and tests.
struct LineIndex {
  const char* begin;  // where the text's 64-byte pieces are counted from
  const char* base = nullptr;
  uint64_t stops = 0, marks = 0;

  explicit LineIndex(const char* text) : begin(text) {}

  // The piece at base; 80 bytes of the text lie there before its end.
  void Load(const char* at) {
    base = at;
    stops = marks = 0;
    auto equal = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k + 1));
      const __m128i stop = _mm_or_si128(equal(bytes, 0), equal(bytes, '\n'));
      const __m128i escape =
          _mm_and_si128(equal(bytes, '&'), _mm_or_si128(equal(next, 'r'), equal(next, 'n')));
      const __m128i separator = _mm_and_si128(equal(bytes, '\xC2'), equal(next, '\xAE'));
      const __m128i mark = _mm_or_si128(equal(bytes, ':'), _mm_or_si128(escape, separator));
      stops |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(stop))} << (16 * k);
      marks |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(mark))} << (16 * k);
    }
  }
};

// As ValueEnd, through the index where 80 bytes of the text lie before end.
inline const char* ValueEnd(const char* start, const char* end, bool& plain, LineIndex& index) {
  uint64_t seen = 0;
  const char* p = start;
  for (;;) {
    auto offset = static_cast<std::size_t>(p - index.base);
    if (!index.base || p < index.base || offset >= 64) {
      const char* base = index.begin + ((p - index.begin) & ~std::ptrdiff_t{63});
      if (end - base < 80) return ValueEnd(start, end, plain);
      index.Load(base);
      offset = static_cast<std::size_t>(p - base);
    }
    const uint64_t stops = index.stops >> offset;
    const uint64_t marks = index.marks >> offset;
    if (stops) {
      const int n = std::countr_zero(stops);
      const char* stop = p + n;
      seen |= marks & ((uint64_t{1} << n) - 1);
      plain = seen == 0;
      return *stop == '\n' && stop > start && stop[-1] == '\r' ? stop - 1 : stop;
    }
    seen |= marks;
    p = index.base + 64;
  }
}
#endif

inline void SkipLineEnd(const char*& pos) {
  if (*pos == '\r' && pos[1] == '\n')
    pos += 2;
  else if (*pos == '\n')
    ++pos;
}

// One node at pos (its '[' after white space) with everything below it; pos ends behind it, or where
// reading stopped when CExcRead is thrown. end: where the text's zero is (one may come before).
// events: NodeBegins(name), Leaf(name, value, plain), NodeEnds(); ExpectedLeaf() names the leaf the node
// is likely to have next (a LeafName, null: none), ExpectedLeaf(name, value, plain) takes it when it came.
// The nodes are walked with a list of the open ones rather than by recursion, so the position stays in a
// register.
template <typename Events>
void ParseNode(const char*& at, const char* end, Events& events) {
  const char* pos = at;
  auto fail = [&at, &pos](const char* message) {
    at = pos;
    throw CExcRead(message);
  };
  std::vector<std::string_view> open;  // the names of the nodes begun and not ended
#if defined(__SSE2__)
  LineIndex index(at);
#endif
  for (;;) {
    // A node begins.
    if (open.size() >= static_cast<std::size_t>(treetext::kMaxDepth)) fail(treetext::kTooDeep);
    SkipIndent(pos, end);
    if (*pos != '[') fail(treetext::kNoStartBracket);
    ++pos;
    const char* nameEnd = pos;
    while (*nameEnd && *nameEnd != ']') ++nameEnd;
    if (!*nameEnd) fail(treetext::kNoEndBracket);
    open.emplace_back(pos, static_cast<std::size_t>(nameEnd - pos));
    events.NodeBegins(open.back());
    pos = nameEnd + 1;
    // Its leaves and ends, up to the next node that begins.
    for (;;) {
      SkipIndent(pos, end);
      if (*pos == '[') {
        if (!StartsWith(pos, "[ENDE_")) break;
        pos += 6;
        const std::string_view name = open.back();
        if (!StartsWith(pos, name) || pos[name.size()] != ']') fail(treetext::kWrongEnd);
        pos += name.size() + 1;
        SkipLineEnd(pos);
        events.NodeEnds();
        open.pop_back();
        if (open.empty()) {
          at = pos;
          return;
        }
        continue;
      }
      // Mostly the leaf the node is expected to have next: its name then needs no scan and no look-up.
      const LeafName* expected = events.ExpectedLeaf();
      const bool asExpected = expected && expected->At(pos, end);
      const char* scan = pos + (asExpected ? expected->name.size() : 0);
      if (!asExpected) {
        while (kClasses.name[static_cast<unsigned char>(*scan)] == ByteClasses::kPlain) ++scan;
        if (!*scan) fail(treetext::kLeafIncomplete);
      }
      const std::string_view leafName(pos, static_cast<std::size_t>(scan - pos));
      std::string_view value;
      bool plain = true;
      if (*scan != ':') {
        pos = scan;
      } else {
#if defined(__SSE2__)
        const char* valueEnd = ValueEnd(scan + 1, end, plain, index);
#else
        const char* valueEnd = ValueEnd(scan + 1, end, plain);
#endif
        value = std::string_view(scan + 1, static_cast<std::size_t>(valueEnd - scan - 1));
        pos = valueEnd;
      }
      SkipLineEnd(pos);
      if (asExpected)
        events.ExpectedLeaf(leafName, value, plain);
      else
        events.Leaf(leafName, value, plain);
    }
  }
}

}  // namespace gw::projecttext
