#include "os/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <thread>
#include <vector>

namespace {

const int kSingleByteCodePages[] = {437, 850, 1250, 1251, 1252, 1253, 1254, 1257};

// The conversions as iconv makes them, one character at a time: the reference every output must match.
class Reference {
 public:
  explicit Reference(int codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    toUtf8_ = iconv_open("UTF-8", name.c_str());
    fromUtf8_ = iconv_open(name.c_str(), "UTF-8");
  }
  ~Reference() {
    iconv_close(toUtf8_);
    iconv_close(fromUtf8_);
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  // One character through iconv; false when it has no conversion.
  static bool Convert(iconv_t cd, std::string_view in, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return false;
    out.assign(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }
  std::string ByteToUtf8(unsigned char byte, bool& ok) const {
    std::string out;
    ok = Convert(toUtf8_, std::string_view(reinterpret_cast<const char*>(&byte), 1), out);
    return ok ? out : "\xEF\xBF\xBD";
  }
  std::string CharFromUtf8(std::string_view utf8, bool& ok) const {
    std::string out;
    ok = Convert(fromUtf8_, utf8, out);
    return ok ? out : "?";
  }

 private:
  iconv_t toUtf8_;
  iconv_t fromUtf8_;
};

std::string Utf8Of(char32_t cp) {
  std::string out;
  os::AppendUtf8(out, cp);
  return out;
}

// Every byte of every single-byte code page reads as iconv reads it.
TEST(CodePageTables, EveryByteReadsAsIconvReadsIt) {
  for (int cp : kSingleByteCodePages) {
    Reference reference(cp);
    for (int b = 0; b < 256; ++b) {
      bool expectedOk = false, ok = true;
      const std::string expected = reference.ByteToUtf8(static_cast<unsigned char>(b), expectedOk);
      EXPECT_EQ(os::ToUtf8(std::string(1, static_cast<char>(b)), cp, &ok), expected) << cp << " byte " << b;
      EXPECT_EQ(ok, expectedOk) << cp << " byte " << b;
    }
  }
}

// Every character of the basic plane (and some beyond) is written as iconv writes it.
TEST(CodePageTables, EveryCharacterWritesAsIconvWritesIt) {
  std::vector<char32_t> codePoints;
  for (char32_t cp = 0; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) codePoints.push_back(cp);
  for (char32_t cp : {0x10000, 0x1F600, 0x10FFFF}) codePoints.push_back(cp);
  for (int cp : kSingleByteCodePages) {
    Reference reference(cp);
    int mismatches = 0;
    for (char32_t c : codePoints) {
      const std::string utf8 = Utf8Of(c);
      bool expectedOk = false, ok = true;
      const std::string expected = reference.CharFromUtf8(utf8, expectedOk);
      const std::string got = os::FromUtf8(utf8, cp, &ok);
      if (got != expected || ok != expectedOk) {
        ADD_FAILURE() << cp << " U+" << std::hex << static_cast<uint32_t>(c);
        if (++mismatches > 10) break;
      }
    }
  }
}

// Whole texts of mixed input, broken sequences included, come out as one character at a time through
// iconv: bytes read, UTF-8 written.
TEST(CodePageTables, MixedTextsMatchIconvOneCharacterAtATime) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"a",
                                           "Zeile",
                                           "\r\n",
                                           "ä",
                                           "€",
                                           "Ω",
                                           "½",
                                           "\xC3",
                                           "\xFF",
                                           "\xE2\x82",
                                           "\xF0\x9F\x98\x80",
                                           "\xED\xA0\x80",
                                           "\xC0\xAF",
                                           std::string(1, '\0')};
  for (int cp : kSingleByteCodePages) {
    Reference reference(cp);
    for (int round = 0; round < 200; ++round) {
      std::string utf8, bytes;
      for (int i = 0; i < 40; ++i) {
        utf8 += pieces[random() % pieces.size()];
        bytes += static_cast<char>(random() % 256);
      }
      bool readOk = true, expectedReadOk = true;
      std::string expectedRead;
      for (char b : bytes) {
        bool ok = false;
        expectedRead += reference.ByteToUtf8(static_cast<unsigned char>(b), ok);
        expectedReadOk = expectedReadOk && ok;
      }
      EXPECT_EQ(os::ToUtf8(bytes, cp, &readOk), expectedRead) << cp;
      EXPECT_EQ(readOk, expectedReadOk) << cp;

      // Broken UTF-8 is one U+FFFD per byte first, then each character on its own.
      bool writeOk = true, expectedWriteOk = true;
      const std::string valid = os::ToUtf8(utf8, os::CP_UTF8, &expectedWriteOk);
      std::string expectedWritten;
      for (char32_t c : os::Utf8ToUtf32(valid)) {
        bool ok = false;
        expectedWritten += reference.CharFromUtf8(Utf8Of(c), ok);
        expectedWriteOk = expectedWriteOk && ok;
      }
      EXPECT_EQ(os::FromUtf8(utf8, cp, &writeOk), expectedWritten) << cp;
      EXPECT_EQ(writeOk, expectedWriteOk) << cp;
    }
  }
}

// The validation agrees with the decoder on every two-byte text, every three-byte text from a lead
// of three or four bytes, and on sequences behind and before ASCII runs of every length.
TEST(CodePageTables, ValidationAgreesWithTheDecoder) {
  auto decodesCleanly = [](std::string_view text) {
    bool ok = true;
    os::ToUtf8(text, os::CP_UTF8, &ok);
    return ok;
  };
  std::string text(3, '\0');
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      text.assign({static_cast<char>(a), static_cast<char>(b)});
      ASSERT_EQ(os::IsValidUtf8(text), decodesCleanly(text)) << a << " " << b;
      if (a < 0xE0 || a > 0xF7) continue;
      for (int c = 0; c < 256; c += (b & 0xC0) == 0x80 ? 1 : 85) {
        text.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        ASSERT_EQ(os::IsValidUtf8(text), decodesCleanly(text)) << a << " " << b << " " << c;
        text += '\x80';
        ASSERT_EQ(os::IsValidUtf8(text), decodesCleanly(text)) << a << " " << b << " " << c;
      }
    }
  for (size_t run = 0; run < 40; ++run)
    for (std::string sequence : {"ä", "\xC3", "€", "\xE2\x82", "\xF0\x9F\x98\x80", "\xED\xA0\x80"}) {
      const std::string before = std::string(run, 'a') + sequence, after = sequence + std::string(run, 'b');
      EXPECT_EQ(os::IsValidUtf8(before), decodesCleanly(before)) << run;
      EXPECT_EQ(os::IsValidUtf8(after), decodesCleanly(after)) << run;
    }
}

// Long texts are checked in blocks of 32 bytes: every two-byte text and the sequences of three and
// four bytes, placed across the blocks' borders and cut at the text's end, agree with the decoder.
TEST(CodePageTables, ValidationOfLongTextsAgreesWithTheDecoder) {
  auto decodesCleanly = [](std::string_view text) {
    bool ok = true;
    os::ToUtf8(text, os::CP_UTF8, &ok);
    return ok;
  };
  for (size_t at : {0, 29, 30, 31, 32, 62, 63, 64, 95, 97, 98}) {
    std::string text(100, 'a');
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        text[at] = static_cast<char>(a), text[at + 1] = static_cast<char>(b);
        ASSERT_EQ(os::IsValidUtf8(text), decodesCleanly(text)) << at << " " << a << " " << b;
      }
    text.assign(100, 'a');
    for (std::string sequence : {"ä", "€", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xE0\xA0\x80",
                                 "\xED\x9F\xBF", "\xED\xA0\x80", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",
                                 "\xF4\x90\x80\x80", "\xC1\xBF", "\xF5\x80\x80\x80", "\x80\x80"}) {
      const std::string placed = text.substr(0, at) + sequence + text.substr(at);
      EXPECT_EQ(os::IsValidUtf8(placed), decodesCleanly(placed)) << at << " " << sequence;
      for (size_t cut = 1; cut < sequence.size(); ++cut) {
        const std::string ended = text.substr(0, at) + sequence.substr(0, cut);
        EXPECT_EQ(os::IsValidUtf8(ended), decodesCleanly(ended)) << at << " " << sequence << " " << cut;
      }
    }
  }
}

// Long texts pass the ASCII run and the character tables alike, on several threads at once.
TEST(CodePageTables, ThreadsConvertAtTheSameTime) {
  std::string utf8;
  for (int i = 0; i < 2000; ++i) utf8 += "Rohr DN 20 verzinkt, Länge ½ m – ";
  const std::string bytes1252 = os::FromUtf8(utf8, 1252);
  const std::string bytes850 = os::FromUtf8(utf8, 850);
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const int cp = (t + round) % 2 ? 1252 : 850;
        const std::string& bytes = cp == 1252 ? bytes1252 : bytes850;
        if (os::FromUtf8(utf8, cp) != bytes) ++failures[static_cast<size_t>(t)];
        if (os::ToUtf8(bytes, cp) != os::ToUtf8(os::FromUtf8(utf8, cp), cp))
          ++failures[static_cast<size_t>(t)];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  EXPECT_EQ(os::ToUtf8(bytes1252, 1252), utf8);
  EXPECT_EQ(bytes850.size(), os::Utf8ToUtf32(utf8).size());
}

}  // namespace
