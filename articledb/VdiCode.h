#pragma once

// Code words and token codes shared by the formula compiler and interpreter.

#include <cstdint>
#include <string>

namespace vdi {

enum Code : uint16_t {
  kEndOfText = 0,
  kInteger = 1,
  kReal = 2,
  kDouble = 3,
  kPrecision = 4,
  kLogical = 5,
  kCharacter = 6,
  kIf = 7,  // also the conditional jump
  kThen = 9,
  kElse = 10,
  kElseIf = 11,
  kEndIf = 12,
  kDo = 13,
  kWhile = 14,
  kEndDo = 15,
  kEnd = 16,
  kJump = 17,
  kFunction = 18,
  kVdiCWert = 19,
  kVdiIWert = 20,
  kVdiRWert = 21,
  kVdiIndex = 22,
  kVdiAktuell = 23,
  kVdiFolge = 24,
  kVdiVorher = 25,
  kVdiErster = 26,
  kVdiLetzter = 27,
  kVdiString = 28,
  kVdiCString = 29,
  kVdiIString = 30,
  kVdiRString = 31,
  kDebug = 32,
  kOpenList = 33,
  kCloseList = 34,
  kComma = 35,
  kColon = 36,
  kOpenArray = 37,
  kCloseArray = 38,
  kEndOfLine = 39,
  kIdentifier = 40,
  kMin = 41,
  kMax = 42,
  kAdd = 43,
  kSub = 44,
  kMul = 45,
  kDiv = 46,
  kPow = 47,
  kPi = 48,
  kSin = 49,
  kCos = 50,
  kTan = 51,
  kSqrt = 52,
  kLog10 = 53,
  kLog = 54,
  kEq = 55,
  kGe = 56,
  kGt = 57,
  kLe = 58,
  kLt = 59,
  kNe = 60,
  kAnd = 61,
  kOr = 62,
  kEqv = 63,
  kNeqv = 64,
  kNot = 65,
  kTrue = 66,
  kFalse = 67,
  kLine = 68,
  kIntConst = 69,
  kRealConst = 70,
  // Families (top four bits).
  kCharConst = 0x9000,
  kAssign = 0xA000,
  kCall = 0xB000,
  kAssignElement = 0xC000,
  kAssignSection = 0xD000,
  kVar = 0xE000,
  kElement = 0xF000,
};

constexpr size_t kCodeBufferWords = 32768;
constexpr uint16_t kMaxInline = 4095;  // characters of a constant or name, variable ids

// Sets the interpreter's error flag and keeps the text for diagnostics.
void ReportError(const std::string& text);
void ClearError();
bool ErrorSet();

}  // namespace vdi
