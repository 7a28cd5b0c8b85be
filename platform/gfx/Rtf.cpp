/*
 * Turns RTF into a list of text runs, each with its own bold, italic, underline and size. One pass
 * over the bytes sorts them into braces, plain characters and control words. Braces save and
 * restore the current formatting, control words change it, and whatever yields text goes through
 * one helper that drops it or adds it to the runs. Unknown control words are passed over, while
 * the text around them is kept.
 */
#include "gfx/Rtf.h"

#include "os/CodePage.h"

#include <cctype>
#include <cstdlib>

namespace gfx {

namespace {

struct State {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // Sizes count half points, so 24 is 12 point.
  int halfPoints = 24;
  bool skip = false;
  int unicodeSkip = 1;
};

bool IsSkippedDestination(std::string_view word) {
  static const char* const kSkipped[] = {
      "fonttbl",   "colortbl",  "stylesheet",   "info",    "pict",    "header",    "footer",
      "headerl",   "headerr",   "footerl",      "footerr", "object",  "listtable", "listoverridetable",
      "generator", "themedata", "latentstyles", "rsidtbl", "xmlnstbl"};
  for (const char* s : kSkipped) {
    if (word == s) return true;
  }
  return false;
}

void AppendCodePoint(std::string& out, char32_t cp) {
  std::u16string unit;
  if (cp < 0x10000) {
    unit += static_cast<char16_t>(cp);
  } else {
    // Characters beyond 16 bits need a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    cp -= 0x10000;
    unit += static_cast<char16_t>(0xD800 + (cp >> 10));
    unit += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
  out += os::Utf16ToUtf8(unit);
}

}  // namespace

std::vector<RtfRun> ParseRtf(std::string_view rtf) {
  std::vector<RtfRun> runs;
  std::vector<State> stack;
  State st;
  int pendingSkip = 0;  // characters still to skip after a \u
  auto emit = [&](const std::string& text) {
    if (st.skip || text.empty()) return;
    // A new run starts only when text arrives under a different format, so format changes with no
    // text between them leave no empty runs.
    if (runs.empty() || runs.back().bold != st.bold || runs.back().italic != st.italic ||
        runs.back().underline != st.underline || runs.back().halfPoints != st.halfPoints) {
      runs.push_back({"", st.bold, st.italic, st.underline, st.halfPoints});
    }
    runs.back().text += text;
  };
  size_t i = 0;
  while (i < rtf.size()) {
    char c = rtf[i];
    if (c == '{') {
      if (stack.size() > 512) break;  // nesting this deep is damage
      stack.push_back(st);
      ++i;
      continue;
    }
    if (c == '}') {
      if (!stack.empty()) {
        // Restoring the whole state also ends a skip begun inside the group; a closing brace
        // without an opening one is ignored.
        st = stack.back();
        stack.pop_back();
      }
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (pendingSkip > 0) {
        --pendingSkip;
      } else {
        emit(os::ToUtf8(std::string_view(&rtf[i], 1), 1252));
      }
      ++i;
      continue;
    }
    // A control symbol or word.
    ++i;
    if (i >= rtf.size()) break;
    char s = rtf[i];
    if (!std::isalpha(static_cast<unsigned char>(s))) {
      ++i;
      if (s == '\'') {
        if (i + 2 > rtf.size()) break;
        char hex[3] = {rtf[i], rtf[i + 1], 0};
        i += 2;
        char* end = nullptr;
        long byte = std::strtol(hex, &end, 16);
        // Both characters are already consumed here, so \'zz vanishes entirely.
        if (end != hex + 2) continue;
        if (pendingSkip > 0) {
          --pendingSkip;
          continue;
        }
        char b = static_cast<char>(byte);
        emit(os::ToUtf8(std::string_view(&b, 1), 1252));
      } else if (s == '\\' || s == '{' || s == '}') {
        emit(std::string(1, s));
      } else if (s == '~') {
        emit("\xC2\xA0");
      } else if (s == '_') {
        emit("-");
      } else if (s == '*') {
        // Drops the text up to the end of the enclosing group, whatever word follows.
        st.skip = true;
      } else if (s == '\r' || s == '\n') {
        emit("\n");
      }
      continue;
    }
    size_t start = i;
    while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
    std::string_view word = rtf.substr(start, i - start);
    bool hasParam = false;
    long param = 0;
    size_t numStart = i;
    if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
      // The number takes at most ten characters, counting the sign.
      ++i;
      while (i < rtf.size() && i - numStart < 10 && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
      param = std::strtol(std::string(rtf.substr(numStart, i - numStart)).c_str(), nullptr, 10);
      hasParam = true;
    }
    // One space belongs to the control word; a second one is text.
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    // \b and \b1 switch on, \b0 switches off.
    bool on = !hasParam || param != 0;
    if (word == "par" || word == "line") {
      emit("\n");
    } else if (word == "tab") {
      emit("\t");
    } else if (word == "b") {
      st.bold = on;
    } else if (word == "i") {
      st.italic = on;
    } else if (word == "ul") {
      st.underline = on;
    } else if (word == "ulnone") {
      st.underline = false;
    } else if (word == "plain") {
      st.bold = st.italic = st.underline = false;
      st.halfPoints = 24;
    } else if (word == "fs") {
      if (hasParam && param > 0 && param < 2000) st.halfPoints = static_cast<int>(param);
    } else if (word == "uc") {
      if (hasParam && param >= 0 && param < 10) st.unicodeSkip = static_cast<int>(param);
    } else if (word == "u") {
      if (hasParam) {
        // RTF writes the parameter as a signed 16-bit number: -3913 stands for 61623, or U+F0B7.
        long cp = param < 0 ? param + 65536 : param;
        if (cp > 0 && cp < 0x110000 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
          std::string text;
          AppendCodePoint(text, static_cast<char32_t>(cp));
          emit(text);
        }
        pendingSkip = st.unicodeSkip;
      }
    } else if (IsSkippedDestination(word)) {
      st.skip = true;
    }
  }
  return runs;
}

}  // namespace gfx
