#pragma once
// The bracket text form of a project file, parsed for the project reader alone: the same items, checks,
// errors (CExcRead with the tree text's messages) and stop positions as ReadTreeText gives for a text
// whose first node opens with '[' (every node below it then does too), without a virtual call per item.
// A leaf's value is told plain when its first field is the value itself (nothing to unescape, no
// further field), found while its line end is looked for, so most fields are not scanned again.

#include "DataTree.h"

#include <array>
#include <cstddef>
#include <string_view>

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

// The value from start to its line end (LF or CR LF; a CR alone is a character of it) or the text's
// end. plain: the value holds no separator, no "&r"/"&n" and no escaped separator (the approximation
// mark at its start is for the field's reader to see).
inline const char* ValueEnd(const char* start, bool& plain) {
  const char* p = start;
  plain = true;
  for (;;) {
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

inline void SkipLineEnd(const char*& pos) {
  if (*pos == '\r' && pos[1] == '\n')
    pos += 2;
  else if (*pos == '\n')
    ++pos;
}

// One node at pos (its '[' after white space) with everything below it; pos ends behind it, or where
// reading stopped when CExcRead is thrown. events: NodeBegins(name), Leaf(name, value, plain),
// NodeEnds().
template <typename Events>
void ParseNode(const char*& pos, int depth, Events& events) {
  if (depth > treetext::kMaxDepth) throw CExcRead(treetext::kTooDeep);
  SkipWhite(pos);
  if (*pos != '[') throw CExcRead(treetext::kNoStartBracket);
  ++pos;
  const char* nameEnd = pos;
  while (*nameEnd && *nameEnd != ']') ++nameEnd;
  if (!*nameEnd) throw CExcRead(treetext::kNoEndBracket);
  const std::string_view name(pos, static_cast<std::size_t>(nameEnd - pos));
  events.NodeBegins(name);
  pos = nameEnd + 1;
  for (;;) {
    SkipWhite(pos);
    if (*pos == '[') {
      if (StartsWith(pos, "[ENDE_")) {
        pos += 6;
        break;
      }
      ParseNode(pos, depth + 1, events);
      continue;
    }
    const char* scan = pos;
    while (kClasses.name[static_cast<unsigned char>(*scan)] == ByteClasses::kPlain) ++scan;
    if (!*scan) throw CExcRead(treetext::kLeafIncomplete);
    const std::string_view leafName(pos, static_cast<std::size_t>(scan - pos));
    std::string_view value;
    bool plain = true;
    if (*scan != ':') {
      pos = scan;
    } else {
      const char* valueEnd = ValueEnd(scan + 1, plain);
      value = std::string_view(scan + 1, static_cast<std::size_t>(valueEnd - scan - 1));
      pos = valueEnd;
    }
    SkipLineEnd(pos);
    events.Leaf(leafName, value, plain);
  }
  if (!StartsWith(pos, name) || pos[name.size()] != ']') throw CExcRead(treetext::kWrongEnd);
  pos += name.size() + 1;
  SkipLineEnd(pos);
  events.NodeEnds();
}

}  // namespace gw::projecttext
