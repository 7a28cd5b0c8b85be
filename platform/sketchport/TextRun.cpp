#include "sketchport/Sketchport.h"

#include <algorithm>

namespace {
constexpr size_t kMaxTextItem = 255;

// The longest prefix of at most max bytes that does not end inside a UTF-8 sequence.
size_t PieceLength(const std::string& text, size_t from, size_t max) {
  size_t n = std::min(max, text.size() - from);
  if (from + n == text.size()) return n;
  size_t cut = n;
  while (cut > 0 && (static_cast<unsigned char>(text[from + cut]) & 0xC0) == 0x80) --cut;
  return cut > 0 ? cut : n;  // not UTF-8 at all: cut at the limit
}
}  // namespace

bool RESBUFCLASS::Add(int code, const std::string& value, int /*flag*/) {
  if (code != 300 || value.size() <= kMaxTextItem) return Add(code, value);
  for (size_t pos = 0; pos < value.size();) {
    size_t n = PieceLength(value, pos, kMaxTextItem);
    if (!Add(code, value.substr(pos, n))) return false;
    pos += n;
  }
  return true;
}
