#pragma once

// The CAD platform's published slide format, decoded record by record. Both slide readers (Toolshelf's
// picture window and SchemeCad's symbol previews) turn these records into their own points.

#include "ToolshelfApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace toolshelf {

// The bytes of one slide: a slide file, or the slide named in a library (at start). With an empty
// library the name is the path of a slide file (".SLD" appended without ".sld" or ".SLD"); otherwise
// the library path gets ".SLB" likewise and the name is looked up without regard to case. False when
// the file cannot be read, is no library or lacks the slide.
TOOLSHELF_API bool LoadSlideBytes(const std::string& library, const std::string& name, std::string& bytes,
                                  size_t& start);

struct SlideRecord {
  enum Kind {
    kVector,  // from (x1, y1) to (x2, y2), all offsets resolved
    kColor,   // color: the colour of the following vectors
    kFill,    // solid-fill vertex (x1, y1 as stored; a negative y opens or closes a polygon)
    kBadEnd,  // end-of-slide marker with a low byte other than 0
    kEnd,     // the end record
    kNoMore,  // the bytes ended, at a record's start or inside one
  };
  Kind kind = kNoMore;
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int color = 0;
  // A vector whose from-point is not where the previous vector ended, or that follows a fill.
  bool startsLine = false;
};

class TOOLSHELF_API SlideRecordReader {
 public:
  // bytes from start on: a slide header and its records. Nothing is copied: bytes must outlive the reader.
  SlideRecordReader(std::string_view bytes, size_t start);
  // Checks the identification and takes the screen size and byte order; false for a short or foreign
  // header.
  bool ReadHeader();
  SlideRecord Next();

  uint16_t HighX() const { return highX_; }
  uint16_t HighY() const { return highY_; }

 private:
  bool Byte(int& out);
  bool Word(uint16_t& out);

  std::string_view bytes_;
  size_t pos_;
  bool swap_ = false;
  uint16_t highX_ = 0, highY_ = 0;
  uint16_t fromX_ = 0, fromY_ = 0;  // the last from-point
  int endX_ = -1, endY_ = -1;       // where the previous vector ended
  bool newLine_ = true;
};

}  // namespace toolshelf
