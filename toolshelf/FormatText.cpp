#include "CtrString.h"
#include "MvkStrUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Width and precision beyond this come from broken formats, not from texts anyone wants to show.
constexpr int kMaxWidth = 1000;

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  char letter = 0;
};

bool IsIntegerType(uint16_t t) {
  switch (t) {
    case FmtPar::kI2:
    case FmtPar::kI4:
    case FmtPar::kI1:
    case FmtPar::kUI1:
    case FmtPar::kUI2:
    case FmtPar::kUI4:
    case FmtPar::kInt:
    case FmtPar::kUInt:
      return true;
    default:
      return false;
  }
}

// The integer value, 8- and 16-bit values extended by their signedness.
long long IntegerValue(const FmtPar& p) {
  switch (p.type) {
    case FmtPar::kI1:
      return p.value.i1;
    case FmtPar::kUI1:
      return p.value.ui1;
    case FmtPar::kI2:
      return p.value.i2;
    case FmtPar::kUI2:
      return p.value.ui2;
    case FmtPar::kI4:
    case FmtPar::kInt:
      return p.value.i4;
    default:
      return p.value.ui4;
  }
}

std::string SpecText(const Spec& spec, const char* length, char letter) {
  std::string f(1, '%');
  f.append(spec.flags);
  if (spec.width >= 0) f.append(std::to_string(std::min(spec.width, kMaxWidth)));
  if (spec.precision >= 0) {
    f.push_back('.');
    f.append(std::to_string(std::min(spec.precision, kMaxWidth)));
  }
  f.append(length);
  f.push_back(letter);
  return f;
}

template <typename T>
std::string Print(const std::string& format, T value) {
  char buffer[2 * kMaxWidth + 400];
  int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return n < 0 ? std::string()
               : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

size_t CodePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Text with precision (characters kept) and width (padding) counted in characters.
std::string PadText(std::string_view text, const Spec& spec) {
  std::string out(text);
  if (spec.precision >= 0) {
    size_t keep = static_cast<size_t>(std::min(spec.precision, kMaxWidth)), chars = 0, i = 0;
    for (; i < out.size(); ++i) {
      if ((out[i] & 0xC0) != 0x80 && chars++ == keep) break;
    }
    out.resize(i);
  }
  size_t width = spec.width > 0 ? static_cast<size_t>(std::min(spec.width, kMaxWidth)) : 0;
  size_t chars = CodePoints(out);
  if (chars < width) {
    if (spec.flags.find('-') != std::string::npos)
      out.append(width - chars, ' ');
    else
      out.insert(0, width - chars, ' ');
  }
  return out;
}

std::string Latin1Char(unsigned char c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// One conversion of a placeholder: the letter decides which parameter types fit.
std::string Convert(const Spec& spec, const FmtPar& p) {
  switch (spec.letter) {
    case 'd':
    case 'i':
    case 'u': {
      switch (p.type) {
        case FmtPar::kI2:
        case FmtPar::kI4:
        case FmtPar::kUI2:
        case FmtPar::kUI4:
        case FmtPar::kInt:
        case FmtPar::kUInt:
          break;
        default:
          return "";
      }
      long long v = IntegerValue(p);
      if (spec.letter == 'u') return Print(SpecText(spec, "", 'u'), static_cast<unsigned>(v));
      return Print(SpecText(spec, "", 'd'), static_cast<int>(v));
    }
    case 'x':
    case 'X':
      return Print(SpecText(spec, "", spec.letter), static_cast<unsigned>(p.value.bits & 0xFFFFFFFFu));
    case 'c':
    case 'C': {
      Spec noPrecision = spec;
      noPrecision.precision = -1;
      return PadText(Latin1Char(static_cast<unsigned char>(p.value.bits & 0xFF)), noPrecision);
    }
    case 'f':
    case 'g':
      if (p.type == FmtPar::kR4)
        return Print(SpecText(spec, "", spec.letter), static_cast<double>(p.value.r4));
      if (p.type == FmtPar::kR8) return Print(SpecText(spec, "", spec.letter), p.value.r8);
      return "";
    case 's':
    case 'S':
      return p.type == FmtPar::kText ? PadText(p.text ? p.text : "", spec) : std::string();
    default:
      return "";
  }
}

// Parses "digits and dots" after "!%" the way a printf spec reads them.
Spec PlaceholderSpec(std::string_view digits, char letter) {
  Spec spec;
  spec.letter = letter;
  size_t dot = digits.find('.');
  std::string_view width = digits.substr(0, dot);
  if (!width.empty() && width[0] == '0') spec.flags = "0";
  if (!width.empty()) spec.width = std::min(std::atoi(std::string(width).c_str()), kMaxWidth);
  if (dot != std::string_view::npos) {
    std::string_view prec = digits.substr(dot + 1);
    size_t end = prec.find('.');
    spec.precision = std::min(std::atoi(std::string(prec.substr(0, end)).c_str()), kMaxWidth);
  }
  return spec;
}

// A format without placeholders: its first conversion takes parameter 1, later ones give nothing.
std::string FormatPlain(const std::string& format, const FmtPar& p) {
  const bool number = IsIntegerType(p.type) || p.type == FmtPar::kR4 || p.type == FmtPar::kR8;
  if (!number && p.type != FmtPar::kText) return "";
  const double real = p.type == FmtPar::kR4 ? p.value.r4 : p.type == FmtPar::kR8 ? p.value.r8 : 0.0;
  std::string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    const size_t start = i;
    Spec spec;
    while (j < format.size() && std::strchr("-+ #0", format[j])) spec.flags += format[j++];
    bool star = false;
    auto number_at = [&](int& target) {
      if (j < format.size() && format[j] == '*') {
        star = true;
        ++j;
        return;
      }
      size_t start = j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
      if (j > start)
        target = std::min(std::atoi(format.substr(start, std::min<size_t>(j - start, 6)).c_str()), kMaxWidth);
    };
    number_at(spec.width);
    if (j < format.size() && format[j] == '.') {
      ++j;
      spec.precision = 0;
      number_at(spec.precision);
    }
    while (j < format.size() && std::strchr("hlLqjztwI", format[j])) {
      if (format[j] == 'I' && format.compare(j, 3, "I64") == 0) j += 2;
      ++j;
    }
    if (j >= format.size()) {
      out += format.substr(start);  // a cut-off conversion stays as it stands
      break;
    }
    spec.letter = format[j];
    i = j;
    if (!std::strchr("diouxXcCeEfFgGaAsSpn", spec.letter)) {
      out += format.substr(start, j + 1 - start);  // not a conversion: shown as it stands
      continue;
    }
    if (used || star || spec.letter == 'n' || spec.letter == 'p') continue;
    used = true;
    switch (spec.letter) {
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        if (p.type == FmtPar::kText) break;
        if (spec.letter == 'd' || spec.letter == 'i')
          out += Print(SpecText(spec, "ll", 'd'),
                       IsIntegerType(p.type) ? IntegerValue(p) : static_cast<long long>(real));
        else
          out += Print(SpecText(spec, "ll", spec.letter),
                       static_cast<unsigned long long>(IsIntegerType(p.type) ? IntegerValue(p)
                                                                             : static_cast<long long>(real)));
        break;
      case 'c':
      case 'C':
        if (IsIntegerType(p.type))
          out += PadText(Latin1Char(static_cast<unsigned char>(p.value.bits & 0xFF)), spec);
        break;
      case 's':
      case 'S':
        if (p.type == FmtPar::kText) out += PadText(p.text ? p.text : "", spec);
        break;
      default:  // e E f F g G a A
        if (p.type == FmtPar::kText) break;
        out += Print(SpecText(spec, "", spec.letter),
                     IsIntegerType(p.type) ? static_cast<double>(IntegerValue(p)) : real);
    }
  }
  return out;
}

}  // namespace

std::string FormatText(const char* formatIn, FmtPar p1, FmtPar p2, FmtPar p3, FmtPar p4, FmtPar p5, FmtPar p6,
                       FmtPar p7, FmtPar p8) {
  const std::string format = formatIn ? formatIn : "";
  FmtPar* params[8] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8};
  int processed = 0;
  size_t from = 0;
  for (int slot = 0; slot < 8; ++slot) {
    if (params[slot]->type == FmtPar::kNone) break;
    size_t at = format.find("!%", from);
    if (at == std::string::npos || at == 0) break;
    char digit = format[at - 1];
    if (digit < '1' || digit > '8') break;
    size_t j = at + 2;
    while (j < format.size() && ((format[j] >= '0' && format[j] <= '9') || format[j] == '.')) ++j;
    if (j >= format.size() || !std::strchr("cCdfgisSuxX", format[j])) break;
    FmtPar& slotParam = *params[slot];
    slotParam.placeholder = format.substr(at - 1, j + 1 - (at - 1));
    slotParam.formatted =
        Convert(PlaceholderSpec(std::string_view(format).substr(at + 2, j - at - 2), format[j]),
                *params[digit - '1']);
    from = j + 1;
    ++processed;
  }
  if (processed == 0) return FormatPlain(format, p1);
  std::string out = format;
  for (int slot = 0; slot < processed; ++slot)
    mvkStrUtil::FindAndReplace(out, params[slot]->placeholder, params[slot]->formatted);
  return out;
}
