#pragma once

// A whole text file in memory, handing out lines and tokens: items "(*...*)", words, numbers,
// expressions, column types, brace blocks and separated fields. The MMTB table text, the text
// database scripts and the radiator data import read through it.

#include "ArticleDbApi.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class ARTICLEDB_API CMatTextReader {
 public:
  static constexpr char32_t kEndMark = 0x1A;

  // Decodes the bytes of a file: a UTF-16LE or UTF-8 byte-order mark decides, else the code page
  // (0: the interface language's). The first line becomes current.
  CMatTextReader(std::string_view bytes, std::string filePath, int codePage = 0);
  // Reads the file; false when it cannot be read.
  static bool ReadFileBytes(const std::string& path, std::string& bytes);

  void NextLine();
  std::string ReadWord();
  // One item; false after message 1 (the text read so far stays in out).
  bool LoadString(std::string& out, bool multiLine);
  bool LoadNumString(std::string& out);
  int32_t ReadInt();
  float ReadFloat();
  // A type letter or number; -1 for a letter that names no type.
  int ReadColumnType();
  uint32_t ReadBinary();
  // Collects the lines of a brace block; the first becomes current. Their number.
  int ReadBlock();
  std::string ReadField();
  std::string ReadToLineEnd();
  int ReadFieldInt();
  double ReadFieldFloat();
  bool IsEndOfText() const { return *cur_ == kEndMark || *cur_ == 0; }

  // The character at the cursor (0x1A at the end), and helpers for the table readers.
  char32_t Peek(size_t ahead = 0) const;
  void SkipBlanks();
  void Advance() {
    if (!IsEndOfText()) ++cur_;
  }
  bool AtLineEnd() const { return *cur_ < 0x20 && *cur_ != '\t'; }
  bool LooksAt(std::string_view ascii) const;
  void Skip(size_t n);
  // The rest of the current line as UTF-8 (no line end).
  std::string RestOfLine() const;
  // The whole current line as UTF-8, and the cursor back at its start.
  std::string CurrentLine() const;
  void RewindLine() { cur_ = lineStart_; }

  const std::string& FilePath() const { return filePath_; }
  int LineNumber() const { return lineNumber_; }
  bool FromUtf16() const { return utf16_; }
  char separator = ':';
  CMatTextReader* outer = nullptr;

  // The reader the table and script readers read from; one at a time in the process.
  static CMatTextReader* Current();
  static void SetCurrent(CMatTextReader* reader);

 private:
  void TakeLine(const char32_t* start);
  void Message1();

  std::u32string text_;  // decoded text and the end mark
  std::deque<std::u32string> held_;
  const char32_t* lineStart_ = nullptr;
  const char32_t* nextLine_ = nullptr;
  const char32_t* cur_ = nullptr;
  const char32_t* resumeLine_ = nullptr;  // the '}' line a brace block returns to
  int resumeNumber_ = 0;
  bool serving_ = false;
  std::string filePath_;
  int lineNumber_ = 0;
  bool utf16_ = false;
};

// Text of a UTF-32 run as UTF-8.
ARTICLEDB_API std::string MatToUtf8(std::u32string_view text);
// Decoded text of file bytes with their byte-order mark, or the code page.
ARTICLEDB_API std::u32string MatDecodeText(std::string_view bytes, int codePage, bool* utf16 = nullptr);
