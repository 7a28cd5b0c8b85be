#pragma once

#include "ToolshelfApi.h"

#include <cstdint>
#include <string>

// The process-wide translation service: German source texts are looked up in the word books of the
// active language. A text "@Section@Default" shows its default part when it has no translation.
// Word books are text files beside a module whose extension is the language ("Mod.fr"), lines of
// source text, " <*> " and translation. The active language lives on a stack (setLanguage,
// resetLanguage). All members lock one mutex.
class TOOLSHELF_API CtrString {
 public:
  // A folder (ending in "\" or "/": every "*.??" in it) or a stem (stem + ".??"); a stem without
  // such files falls back to the stem "wordbook" in its folder. A path given before is ignored.
  static void scanMiniWordBooks(const char* path);
  static void setLanguage(const char* abbreviation);
  static void resetLanguage();
  // The translation in the active dictionary, else the text (less its "@...@" part). The result
  // points into the caller's text or into a dictionary, which lives until the library unloads.
  static const char* translate(const char* text);

  // For tests: forgets every word book, language and key.
  static void Reset();
};

// A parameter of FormatText; the type codes are those of OLE variants.
struct TOOLSHELF_API FmtPar {
  enum : uint16_t {
    kNone = 1,
    kI2 = 2,
    kI4 = 3,
    kR4 = 4,
    kR8 = 5,
    kI1 = 16,
    kUI1 = 17,
    kUI2 = 18,
    kUI4 = 19,
    kInt = 22,
    kUInt = 23,
    kText = 31
  };

  FmtPar() = default;
  FmtPar(int v) : type(kI4) { value.i4 = v; }
  FmtPar(unsigned v) : type(kUI4) { value.ui4 = v; }
  FmtPar(short v) : type(kI2) { value.i2 = v; }
  FmtPar(unsigned short v) : type(kUI2) { value.ui2 = v; }
  FmtPar(signed char v) : type(kI1) { value.i1 = v; }
  FmtPar(unsigned char v) : type(kUI1) { value.ui1 = v; }
  FmtPar(float v) : type(kR4) { value.r4 = v; }
  FmtPar(double v) : type(kR8) { value.r8 = v; }
  FmtPar(const char* v) : type(kText), text(v ? v : "") {}
  // Any type code with raw value bytes.
  static FmtPar Raw(uint16_t type, uint64_t bits) {
    FmtPar p;
    p.type = type;
    p.value.bits = bits;
    return p;
  }

  uint16_t type = kNone;
  union {
    uint64_t bits = 0;
    int8_t i1;
    uint8_t ui1;
    int16_t i2;
    uint16_t ui2;
    int32_t i4;
    uint32_t ui4;
    float r4;
    double r8;
  } value;
  std::string placeholder;  // working fields
  std::string formatted;
  const char* text = nullptr;
};

// Formats a translated format whose placeholders "N!%<digits and dots><letter>" name parameter N
// (1 to 8), so a translation may reorder them. A format without placeholders takes parameter 1 for
// its first printf conversion. A conversion that does not fit its parameter's type gives "".
TOOLSHELF_API std::string FormatText(const char* format, FmtPar p1 = {}, FmtPar p2 = {}, FmtPar p3 = {},
                                     FmtPar p4 = {}, FmtPar p5 = {}, FmtPar p6 = {}, FmtPar p7 = {},
                                     FmtPar p8 = {});
