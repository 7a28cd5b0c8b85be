#include "os/CodePage.h"

#include "CaseFold.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace os {
namespace {

const char* IconvName(int codePage) {
  switch (codePage) {
    case 437:
      return "CP437";
    case 850:
      return "CP850";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 1253:
      return "CP1253";
    case 1254:
      return "CP1254";
    case 1257:
      return "CP1257";
    case 65001:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Units of one character of the source encoding to skip when a sequence cannot be converted.
size_t SkipWidth(int codePage) {
  return codePage == 1200 || codePage == 1201 ? 2 : 1;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in, appending to out; on a sequence it cannot convert it writes replacement and skips
  // skip bytes. Starts and ends in the initial state, so a converter serves any number of calls.
  void Run(std::string_view in, std::string_view replacement, size_t skip, bool& clean, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    clean = true;
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        clean = false;
        out.append(replacement);
        size_t n = std::min(skip, srcLeft);
        src += n;
        srcLeft -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
  }

 private:
  iconv_t cd_;
};

// The converters of this thread, opened on first use and kept: opening one costs more than
// converting a short text.
Converter& ThreadConverter(const char* to, const char* from) {
  struct Entry {
    std::string to, from;
    std::unique_ptr<Converter> converter;
  };
  thread_local std::vector<Entry> converters;
  for (Entry& e : converters)
    if (e.to == to && e.from == from) return *e.converter;
  converters.push_back({to, from, std::make_unique<Converter>(to, from)});
  return *converters.back().converter;
}

// A single-byte code page as two tables, both made from iconv's own conversions (so they give its
// results byte for byte): byte to UTF-8, and code point to byte.
class SingleByteTable {
 public:
  explicit SingleByteTable(const char* name) {
    Converter toUtf8("UTF-8", name), fromUtf8(name, "UTF-8");
    if (!toUtf8.Valid() || !fromUtf8.Valid()) return;
    asciiSame_ = true;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      bool clean = true;
      std::string utf8;
      toUtf8.Run(std::string_view(&byte, 1), "", 1, clean, utf8);
      Decoded& d = decoded_[b];
      if (clean && !utf8.empty() && utf8.size() <= sizeof d.utf8) {
        std::memcpy(d.utf8, utf8.data(), utf8.size());
        d.length = static_cast<uint8_t>(utf8.size());
      }
      if (b < 0x80 && !(d.length == 1 && d.utf8[0] == byte)) asciiSame_ = false;
      if (d.length == 0) continue;
      // The byte iconv writes for that character (another byte may decode to it too).
      std::string back;
      fromUtf8.Run(utf8, "", utf8.size(), clean, back);
      char32_t cp = Utf8ToUtf32(utf8).front();
      if (clean && back.size() == 1) Encode(cp, static_cast<unsigned char>(back[0]));
      if (b < 0x80 && !(clean && back.size() == 1 && back[0] == byte)) asciiSame_ = false;
    }
    valid_ = true;
  }

  bool Valid() const { return valid_; }
  bool AsciiSame() const { return asciiSame_; }
  // The UTF-8 of a byte; empty when the byte is no character.
  std::string_view Decode(unsigned char b) const { return {decoded_[b].utf8, decoded_[b].length}; }
  // The byte of a code point; -1 when the code page lacks it.
  int Encode(char32_t cp) const {
    if (cp >= 0x10000 || !pages_[cp >> 8]) return -1;
    return (*pages_[cp >> 8])[cp & 0xFF];
  }

 private:
  struct Decoded {
    char utf8[4] = {};
    uint8_t length = 0;
  };
  void Encode(char32_t cp, unsigned char byte) {
    if (cp >= 0x10000) return;
    auto& page = pages_[cp >> 8];
    if (!page) {
      page = std::make_unique<std::array<int16_t, 256>>();
      page->fill(-1);
    }
    (*page)[cp & 0xFF] = byte;
  }

  bool valid_ = false;
  bool asciiSame_ = false;
  Decoded decoded_[256];
  std::array<std::unique_ptr<std::array<int16_t, 256>>, 256> pages_;
};

// The table of a single-byte code page, made on first use and kept for the process; null for the
// other code pages and when iconv lacks the code page.
const SingleByteTable* TableOf(int codePage) {
  static constexpr int kTablePages[] = {437, 850, 1250, 1251, 1252, 1253, 1254, 1257};
  static std::atomic<const SingleByteTable*> tables[std::size(kTablePages)];
  static std::mutex mutex;
  const int* at = std::find(std::begin(kTablePages), std::end(kTablePages), codePage);
  if (at == std::end(kTablePages)) return nullptr;
  auto& slot = tables[at - std::begin(kTablePages)];
  const SingleByteTable* table = slot.load(std::memory_order_acquire);
  if (!table) {
    std::lock_guard lock(mutex);
    table = slot.load(std::memory_order_acquire);
    if (!table) {
      table = new SingleByteTable(IconvName(codePage));  // kept for the process
      slot.store(table, std::memory_order_release);
    }
  }
  return table->Valid() ? table : nullptr;
}

// Length of the run of ASCII bytes at the start of s.
size_t AsciiRun(const char* s, size_t n) {
  size_t i = 0;
  while (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Length of the valid UTF-8 sequence at s[i], 0 when invalid.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t len;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return len;
}

// The code point of the valid sequence of len bytes at s[i].
char32_t Utf8CodePoint(std::string_view s, size_t i, size_t len) {
  char32_t cp = static_cast<unsigned char>(s[i]);
  if (len == 1) return cp;
  cp &= (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

// Calls onChar for each code point of well-formed UTF-8, onByte for each byte of a broken sequence.
template <class OnChar, class OnByte>
void ForEachCodePoint(std::string_view text, OnChar onChar, OnByte onByte) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8SequenceLength(text, i);
    if (len == 0) {
      onByte(text[i++]);
      continue;
    }
    onChar(Utf8CodePoint(text, i, len));
    i += len;
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

static_assert(std::endian::native == std::endian::little,
              "the ASCII scan finds a byte by its place in a little-endian word");

namespace {

bool IsValidUtf8Bytewise(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  while (p < end) {
    // ASCII eight bytes at a time, straight to the first byte that is not.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t high = word & 0x8080808080808080ull;
      if (high) {
        p += __builtin_ctzll(high) >> 3;
        break;
      }
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The well-formed sequences: no overlong forms, no surrogates, nothing beyond U+10FFFF.
    const ptrdiff_t left = end - p;
    if (c >= 0xC2 && c <= 0xDF) {
      if (left < 2 || !continuation(p[1])) return false;
      p += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (left < 3 || !continuation(p[1]) || !continuation(p[2])) return false;
      if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F)) return false;
      p += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (left < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3])) return false;
      if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F)) return false;
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}

#if defined(__x86_64__)
#define OS_AVX2 __attribute__((target("avx2")))

// Whole texts are checked 32 bytes at a time by the lookup method of Keiser and Lemire ("Validating
// UTF-8 in less than one instruction per byte"): three table look-ups by the nibbles of each byte and
// the byte before tell every wrong pair, and the bytes two and three places behind tell where a
// continuation must stand.
constexpr uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                  kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                  kTwoConts = 1 << 7, kCarry = kTooShort | kTooLong | kTwoConts;

OS_AVX2 inline __m256i Table(const std::array<uint8_t, 16>& t) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
  return _mm256_broadcastsi128_si256(half);
}

// The errors of a block, given the block before it.
OS_AVX2 inline __m256i Utf8BlockErrors(__m256i input, __m256i previous, __m256i firstHigh, __m256i firstLow,
                                       __m256i secondHigh) {
  const __m256i carried = _mm256_permute2x128_si256(previous, input, 0x21);
  const __m256i prev1 = _mm256_alignr_epi8(input, carried, 15);
  const __m256i prev2 = _mm256_alignr_epi8(input, carried, 14);
  const __m256i prev3 = _mm256_alignr_epi8(input, carried, 13);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i special = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                       _mm256_shuffle_epi8(firstLow, _mm256_and_si256(prev1, nibble))),
      _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble)));
  // A third byte behind a lead of three or four bytes, a fourth behind one of four.
  const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i must =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(must, special);
}

OS_AVX2 bool IsValidUtf8Avx2(const unsigned char* p, size_t n) {
  const __m256i firstHigh =
      Table({kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
             kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
             kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4});
  constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
  const __m256i firstLow = Table({kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry,
                                  kCarry, kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
                                  kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge});
  constexpr uint8_t kCont = kTooLong | kOverlong2 | kTwoConts;
  const __m256i secondHigh =
      Table({kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
             kCont | kOverlong3 | kTooLarge1000 | kOverlong4, kCont | kOverlong3 | kTooLarge,
             kCont | kSurrogate | kTooLarge, kCont | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
             kTooShort});
  __m256i error = _mm256_setzero_si256(), previous = _mm256_setzero_si256();
  bool previousAscii = true;
  size_t at = 0;
  for (; at + 32 <= n; at += 32) {
    const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
    const bool ascii = _mm256_movemask_epi8(input) == 0;
    // Two ASCII blocks in a row hold no error.
    if (!ascii || !previousAscii)
      error = _mm256_or_si256(error, Utf8BlockErrors(input, previous, firstHigh, firstLow, secondHigh));
    previous = input;
    previousAscii = ascii;
  }
  // The rest, then a block of zeros: a sequence cut at the end meets a zero where it needs a
  // continuation.
  alignas(32) unsigned char rest[64] = {};
  std::memcpy(rest, p + at, n - at);
  for (int k = 0; k < 2; ++k) {
    const __m256i input = _mm256_load_si256(reinterpret_cast<const __m256i*>(rest + 32 * k));
    error = _mm256_or_si256(error, Utf8BlockErrors(input, previous, firstHigh, firstLow, secondHigh));
    previous = input;
  }
  return _mm256_testz_si256(error, error) != 0;
}
#endif

}  // namespace

bool IsValidUtf8(std::string_view text) {
#if defined(__x86_64__)
  // Initialised here too: the check may run in another library's static constructor.
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  if (avx2 && text.size() >= 64)
    return IsValidUtf8Avx2(reinterpret_cast<const unsigned char*>(text.data()), text.size());
#endif
  return IsValidUtf8Bytewise(text);
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t c) { out += c; }, [&](char) { out += U'\uFFFD'; });
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

bool IsKnownCodePage(int codePage) {
  return IconvName(codePage) != nullptr;
}

std::string ToUtf8(std::string_view bytes, int codePage, bool* ok) {
  bool clean = true;
  std::string result;
  if (codePage == CP_UTF8 && IsValidUtf8(bytes)) {
    result.assign(bytes);
  } else if (codePage == CP_UTF8) {
    // Replace broken sequences.
    result.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
      size_t len = Utf8SequenceLength(bytes, i);
      if (len == 0) {
        result += "\xEF\xBF\xBD";
        clean = false;
        ++i;
      } else {
        result.append(bytes.substr(i, len));
        i += len;
      }
    }
  } else if (codePage == CP_UTF16LE || codePage == CP_UTF16BE) {
    // ASCII units go straight across; each stretch of others (no pair half is ASCII, so none is torn)
    // through Utf16ToUtf8.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const int low = codePage == CP_UTF16LE ? 0 : 1;
    const size_t count = bytes.size() / 2;
    auto ascii = [p, low](size_t k) { return p[2 * k + 1 - low] == 0 && p[2 * k + low] < 0x80; };
    result.reserve(count);
    std::u16string units;
    for (size_t k = 0; k < count;) {
      size_t run = k;
      while (run < count && ascii(run)) ++run;
      const size_t at = result.size();
      result.resize(at + (run - k));
      for (char* w = result.data() + at; k < run; ++k) *w++ = static_cast<char>(p[2 * k + low]);
      units.clear();
      for (; k < count && !ascii(k); ++k)
        units += static_cast<char16_t>(p[2 * k + low] | (p[2 * k + 1 - low] << 8));
      if (units.empty()) continue;
      bool stretchClean = true;
      result += Utf16ToUtf8(units, &stretchClean);
      clean = clean && stretchClean;
    }
    if (bytes.size() % 2 != 0) {
      result += "\xEF\xBF\xBD";
      clean = false;
    }
  } else if (const SingleByteTable* table = TableOf(codePage)) {
    result.reserve(bytes.size() + bytes.size() / 4);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      if (table->AsciiSame()) {
        const size_t run = AsciiRun(p, static_cast<size_t>(end - p));
        result.append(p, run);
        p += run;
        if (p == end) break;
      }
      std::string_view utf8 = table->Decode(static_cast<unsigned char>(*p++));
      if (utf8.empty()) {
        result += "\xEF\xBF\xBD";
        clean = false;
      } else {
        result += utf8;
      }
    }
  } else if (const char* name = IconvName(codePage)) {
    Converter& converter = ThreadConverter("UTF-8", name);
    if (converter.Valid()) {
      converter.Run(bytes, "\xEF\xBF\xBD", SkipWidth(codePage), clean, result);
    } else {
      clean = false;
    }
  } else {
    clean = false;
    result = ToUtf8(bytes, kAnsiCodePage);
  }
  if (ok) *ok = clean;
  return result;
}

std::string FromUtf8(std::string_view utf8, int codePage, bool* ok) {
  bool clean = true;
  std::string result;
  if (codePage == CP_UTF8) {
    result = ToUtf8(utf8, CP_UTF8, &clean);
  } else if (codePage == CP_UTF16LE || codePage == CP_UTF16BE) {
    const std::u16string units = Utf8ToUtf16(utf8, &clean);
    result.resize(units.size() * 2);
    const int low = codePage == CP_UTF16LE ? 0 : 1;
    for (size_t k = 0; k < units.size(); ++k) {
      result[2 * k + low] = static_cast<char>(units[k] & 0xFF);
      result[2 * k + 1 - low] = static_cast<char>(units[k] >> 8);
    }
  } else if (const SingleByteTable* table = TableOf(codePage)) {
    // Each character on its own; one the code page lacks becomes '?', and so does each byte of a
    // broken sequence (it stands for U+FFFD).
    result.reserve(utf8.size());
    const int replacement = table->Encode(0xFFFD);
    for (size_t i = 0; i < utf8.size();) {
      if (table->AsciiSame()) {
        const size_t run = AsciiRun(utf8.data() + i, utf8.size() - i);
        result.append(utf8.data() + i, run);
        i += run;
        if (i == utf8.size()) break;
      }
      const size_t len = Utf8SequenceLength(utf8, i);
      int byte;
      if (len == 0) {
        clean = false;
        byte = replacement;
        ++i;
      } else {
        byte = table->Encode(Utf8CodePoint(utf8, i, len));
        i += len;
      }
      if (byte < 0) {
        clean = false;
        result += '?';
      } else {
        result += static_cast<char>(byte);
      }
    }
  } else if (const char* name = IconvName(codePage)) {
    std::string valid = ToUtf8(utf8, CP_UTF8, &clean);
    Converter& converter = ThreadConverter(name, "UTF-8");
    if (converter.Valid()) {
      // An unconvertible character is skipped whole: its UTF-8 sequence length.
      for (size_t i = 0; i < valid.size();) {
        size_t len = Utf8SequenceLength(valid, i);
        bool partClean = true;
        converter.Run(std::string_view(valid).substr(i, len), "?", len, partClean, result);
        if (!partClean) clean = false;
        i += len;
      }
    } else {
      clean = false;
    }
  } else {
    clean = false;
    result = FromUtf8(utf8, kAnsiCodePage);
  }
  if (ok) *ok = clean;
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text, bool* ok) {
  bool clean = true;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // ASCII runs go across unit by unit.
    size_t run = i;
    while (run < text.size() && text[run] < 0x80) ++run;
    if (run > i) {
      const size_t at = out.size();
      out.resize(at + (run - i));
      for (size_t k = i; k < run; ++k) out[at + (k - i)] = static_cast<char>(text[k]);
      i = run;
      if (i == text.size()) break;
    }
    char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
      clean = false;
    }
    AppendUtf8(out, u);
  }
  if (ok) *ok = clean;
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text, bool* ok) {
  bool clean = true;
  std::u16string out;
  out.reserve(text.size());
  // ASCII runs go across unit by unit; the rest character by character.
  while (!text.empty()) {
    const size_t run = AsciiRun(text.data(), text.size());
    const size_t at = out.size();
    out.resize(at + run);
    for (size_t k = 0; k < run; ++k) out[at + k] = static_cast<char16_t>(text[k]);
    text.remove_prefix(run);
    if (text.empty()) break;
    size_t len = Utf8SequenceLength(text, 0);
    if (len == 0) {
      out += u'\uFFFD';
      clean = false;
      len = 1;
    } else {
      char32_t cp = Utf8CodePoint(text, 0, len);
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        out += static_cast<char16_t>(cp);
      }
    }
    text.remove_prefix(len);
  }
  if (ok) *ok = clean;
  return out;
}

namespace {

// The C.UTF-8 character classes, fixed for the life of the process.
locale_t UnicodeCtype() {
  static const locale_t ctype = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return ctype;
}

char32_t LowerCodePoint(char32_t c) {
  if (locale_t ctype = UnicodeCtype())
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), ctype));
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

std::string FoldCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t c) { AppendUtf8(out, FoldCodePoint(c)); }, [&](char byte) { out += byte; });
  return out;
}

}  // namespace

char32_t FoldCodePoint(char32_t c) {
  return LowerCodePoint(UpperCodePoint(c));
}

char32_t UpperCodePoint(char32_t c) {
  if (locale_t ctype = UnicodeCtype())
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), ctype));
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  return c;
}

bool IsLetterCodePoint(char32_t c) {
  if (locale_t ctype = UnicodeCtype()) return ::iswalpha_l(static_cast<wint_t>(c), ctype) != 0;
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

bool IsLetterOrDigitCodePoint(char32_t c) {
  return (c >= '0' && c <= '9') || IsLetterCodePoint(c);
}

std::string ToUpperUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t c) { AppendUtf8(out, UpperCodePoint(c)); }, [&](char byte) { out += byte; });
  return out;
}

bool EqualNoCaseUtf8(std::string_view a, std::string_view b) {
  // Names are mostly ASCII: compare those bytes in place and fold only from the first other byte on.
  size_t i = 0;
  for (; i < a.size() && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) & 0x80) break;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  if (i == a.size() || i == b.size()) return a.size() == b.size();
  return FoldCaseUtf8(a.substr(i)) == FoldCaseUtf8(b.substr(i));
}

}  // namespace os
