#pragma once

#include "ToolshelfApi.h"

#include <string>
#include <string_view>

// Multi-value text: fields joined by one separator character (':' by default) or a separator text.
// Inside a field ':' is stored as U+00AE, CR as "&r" and LF as "&n"; a field starting with U+2248 is
// read without it.
//
// Every instance joins into one process-wide buffer: two joining sequences must not interleave, even
// on different instances. A reading sequence does not copy the text it reads; the text must stay
// unchanged until the sequence ends.
class TOOLSHELF_API CMvkSubStr {
 public:
  CMvkSubStr() = default;

  void AddInit(char separator);
  // The caller keeps the separator text alive until AddEnd.
  void AddInit(const char* separatorText);
  // A null field adds nothing, not even a separator.
  void Add(const char* field);
  void Add(const std::string& field) { Add(field.c_str()); }
  void Add(int value);
  void Add(const double& value);
  void AddEnd(std::string& out);

  // False when text is null or starts with the end, CR or LF; the position is set in either case.
  bool GetInit(const char* text, char separator);
  bool GetInit(const char* text, const char* separatorText);
  // The next field; true when more text follows it. At a line end every further call gives an empty
  // field and true: callers that split multi-line text stop at line ends themselves.
  bool Get(std::string& out);
  bool Get(int& value, bool force);
  bool Get(double& value, bool force);
  bool Get(bool& value, bool force);

 private:
  void AppendSeparator(std::string& buffer) const;

  const char* read_ = nullptr;
  bool writing_ = false;
  size_t write_ = 0;  // into the shared join buffer
  char separator_ = ':';
  const char* separatorText_ = nullptr;
  size_t separatorLength_ = 0;
};

// One field as a joining sequence stores it (':' as U+00AE, CR as "&r", LF as "&n"), appended.
TOOLSHELF_API void AppendMvkField(std::string& out, const char* field);

// The first field of text (which holds no zero byte), unescaped into out: what GetInit(text,
// separator) and Get(out) give, without a copy of the text or a character-by-character append.
TOOLSHELF_API void FirstMvkField(std::string_view text, char separator, std::string& out);

// The process-wide instance the data tree's leaves read and write through.
class TOOLSHELF_API mvkSubStrUtil {
 public:
  static CMvkSubStr& Instance();
  static void AddInit(char separator) { Instance().AddInit(separator); }
  static void Add(const char* field) { Instance().Add(field); }
  static void Add(int value) { Instance().Add(value); }
  static void AddEnd(std::string& out) { Instance().AddEnd(out); }
  static bool GetInit(const char* text, char separator) { return Instance().GetInit(text, separator); }
  static bool GetInit(const char* text, const char* separatorText) {
    return Instance().GetInit(text, separatorText);
  }
  static bool Get(std::string& out) { return Instance().Get(out); }
  static bool Get(int& value, bool force) { return Instance().Get(value, force); }
  static bool Get(double& value, bool force) { return Instance().Get(value, force); }
  static bool Get(bool& value, bool force) { return Instance().Get(value, force); }
};

// Field n (1-based) of text, stopping at the separator, the end or a line feed, unescaped. 1, or 0
// with an empty out when text is null or has fewer than n fields.
TOOLSHELF_API int substr(const char* text, int n, char separator, std::string& out);
// Field n of text split at any of the separator characters (see the source for the exact walk).
TOOLSHELF_API std::string substr(const std::string& text, int n, const char* separators);
// Field n of text split at a separator text.
TOOLSHELF_API std::string substr(const std::string& text, int n, const std::string& separator);

// x rounded to n decimals, halves away from zero.
TOOLSHELF_API double roundToDecimals(double x, int n);

// The integer and number conversions fields are read with: leading blanks, a sign, the digits; text
// that is no number gives 0. The number form takes '.' as decimal point whatever the locale.
TOOLSHELF_API int mvkToInt(const std::string& text);
TOOLSHELF_API double mvkToDouble(const std::string& text);
