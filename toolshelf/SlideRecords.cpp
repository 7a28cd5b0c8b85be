#include "SlideRecords.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <cstring>

namespace toolshelf {

namespace {

// ASCII and Latin-1 capitals folded, as the platform compares ANSI names.
char SlideNameFold(char c) {
  auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 32);
  return c;
}

bool SlidePathHas(const std::string& path, const char* lower, const char* upper) {
  return path.find(lower) != std::string::npos || path.find(upper) != std::string::npos;
}

constexpr size_t kSlideLibraryHeader = 32;
constexpr size_t kSlideLibraryEntry = 36;  // name (32 bytes, NUL-padded) and file position (32-bit LE)

}  // namespace

bool LoadSlideBytes(const std::string& library, const std::string& name, std::string& bytes, size_t& start) {
  bytes.clear();
  start = 0;
  if (name.empty()) return false;
  if (library.empty()) {
    std::string path = name;
    if (!SlidePathHas(path, ".sld", ".SLD")) path += ".SLD";
    return os::ReadFile(path, bytes);
  }
  std::string path = library;
  if (!SlidePathHas(path, ".slb", ".SLB")) path += ".SLB";
  if (!os::ReadFile(path, bytes)) return false;
  if (bytes.size() < kSlideLibraryHeader || std::memcmp(bytes.data(), "AutoCAD Slide Library", 21) != 0)
    return false;
  std::string wanted = os::FromUtf8(name, os::kAnsiCodePage);
  // The directory ends at an entry with an empty name or at the end of the file, so the slides'
  // own bytes are never taken for names.
  for (size_t at = kSlideLibraryHeader; at + kSlideLibraryEntry <= bytes.size(); at += kSlideLibraryEntry) {
    const auto* entry = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    if (entry[0] == 0) return false;
    size_t length = strnlen(reinterpret_cast<const char*>(entry), 32);
    bool same = length == wanted.size();
    for (size_t i = 0; same && i < length; ++i)
      same = SlideNameFold(static_cast<char>(entry[i])) == SlideNameFold(wanted[i]);
    if (same) {
      uint32_t position =
          entry[32] | (entry[33] << 8) | (entry[34] << 16) | (static_cast<uint32_t>(entry[35]) << 24);
      if (position > bytes.size()) return false;
      start = position;
      return true;
    }
  }
  return false;
}

SlideRecordReader::SlideRecordReader(std::string_view bytes, size_t start)
    : bytes_(bytes), pos_(start < bytes.size() ? start : bytes.size()) {}

bool SlideRecordReader::Byte(int& out) {
  if (pos_ >= bytes_.size()) return false;
  out = static_cast<unsigned char>(bytes_[pos_++]);
  return true;
}

bool SlideRecordReader::Word(uint16_t& out) {
  int a = 0, b = 0;
  if (!Byte(a) || !Byte(b)) return false;
  out = static_cast<uint16_t>(swap_ ? (a << 8) | b : a | (b << 8));
  return true;
}

bool SlideRecordReader::ReadHeader() {
  constexpr size_t kSize = 31;
  if (bytes_.size() - pos_ < kSize || std::memcmp(bytes_.data() + pos_, "AutoCAD Slide", 13) != 0)
    return false;
  const auto* header = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
  swap_ = (header[29] | (header[30] << 8)) != 0x1234;
  auto word = [&](int at) {
    return static_cast<uint16_t>(swap_ ? (header[at] << 8) | header[at + 1]
                                       : header[at] | (header[at + 1] << 8));
  };
  highX_ = word(19);
  highY_ = word(21);
  pos_ += kSize;
  return true;
}

SlideRecord SlideRecordReader::Next() {
  SlideRecord r;
  uint16_t w = 0;
  int high = 0;
  do {  // words of 0x80 to 0xFA mean nothing to a reader
    if (!Word(w)) return r;
    high = w >> 8;
  } while (high >= 0x80 && high <= 0xFA);
  int low = w & 0xFF;
  auto signedLow = static_cast<int8_t>(low);
  if (w == 0xFC00) {
    r.kind = SlideRecord::kEnd;
    return r;
  }
  if (high == 0xFF) {
    r.kind = SlideRecord::kColor;
    r.color = low;
    return r;
  }
  if (high == 0xFD) {
    if (!Word(r.x1) || !Word(r.y1)) return {};
    newLine_ = true;
    r.kind = SlideRecord::kFill;
    return r;
  }
  if (high == 0xFC) {
    r.kind = SlideRecord::kBadEnd;
    return r;
  }
  if (high == 0xFB) {
    int fy = 0, tx = 0, ty = 0;
    if (!Byte(fy) || !Byte(tx) || !Byte(ty)) return {};
    r.x1 = static_cast<uint16_t>(fromX_ + signedLow);
    r.y1 = static_cast<uint16_t>(fromY_ + static_cast<int8_t>(fy));
    r.x2 = static_cast<uint16_t>(fromX_ + static_cast<int8_t>(tx));
    r.y2 = static_cast<uint16_t>(fromY_ + static_cast<int8_t>(ty));
    fromX_ = r.x1;
    fromY_ = r.y1;
  } else if (high == 0xFE) {
    int dy = 0;
    if (!Byte(dy)) return {};
    r.x1 = fromX_;
    r.y1 = fromY_;
    r.x2 = static_cast<uint16_t>(fromX_ + signedLow);
    r.y2 = static_cast<uint16_t>(fromY_ + static_cast<int8_t>(dy));
    fromX_ = r.x2;  // a common-endpoint vector's end is the next one's from-point
    fromY_ = r.y2;
  } else {  // high byte 0x00 to 0x7F
    r.x1 = w;
    if (!Word(r.y1) || !Word(r.x2) || !Word(r.y2)) return {};
    fromX_ = r.x1;
    fromY_ = r.y1;
  }
  r.kind = SlideRecord::kVector;
  r.startsLine = newLine_ || r.x1 != endX_ || r.y1 != endY_;
  endX_ = r.x2;
  endY_ = r.y2;
  newLine_ = false;
  return r;
}

}  // namespace toolshelf
