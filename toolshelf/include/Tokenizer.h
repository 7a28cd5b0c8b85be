#pragma once

#include "ToolshelfApi.h"

#include <string>

// Token n (from 0) of text split at the separator text; "" when text has fewer separators.
TOOLSHELF_API std::string GetToken(const char* text, const char* separator, unsigned n);
// The same into token; true when it is not empty.
TOOLSHELF_API bool GetNotEmptyToken(const char* text, const char* separator, unsigned n, std::string& token);

// The tokens of a text one by one. Without returnEmpty an empty token (two separators in a row)
// returns 0, which ends a caller's loop. A call after the last token returns 0 and rewinds.
class TOOLSHELF_API CTokenizer {
 public:
  CTokenizer(const std::string& text, const std::string& separator, int returnEmpty);

  int GetNext(std::string& token);
  int GetNext(int& value);     // leading digits as a number; value unchanged at the end
  int GetNext(double& value);  // a decimal point only, no comma; value unchanged at the end
  // Whether any token equals token (exactly, or without case); the position stays.
  int Contains(const std::string& token, int caseSensitive);

 private:
  std::string text_;
  std::string separator_;
  int returnEmpty_;
  std::string scratch_;
  long long pos_ = 0;  // -1 after the last token
};
