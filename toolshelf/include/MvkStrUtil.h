#pragma once

#include "ToolshelfApi.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace os {
class FileBytes;
}

// Code-page arguments of the text-file functions. -1 is UTF-16 little-endian when writing and code
// page 1252 when reading; 3331 the OEM code page and 3332 code page 1252 when reading. A byte-order
// mark in a file decides over the argument.
inline constexpr unsigned kCodePageAnsi = 0;
inline constexpr unsigned kCodePageUnicode = 0xFFFFFFFFu;
inline constexpr unsigned kCodePageUtf8 = 65001;
inline constexpr unsigned kCodePageOemRead = 3331;
inline constexpr unsigned kCodePage1252Read = 3332;
// Writing only: every character as one byte, code points up to U+00FF as that byte, any other as '?'.
inline constexpr unsigned kCodePageOneByte = 28591;

class TOOLSHELF_API mvkStrUtil {
 public:
  // Field n (1-based) read through the shared field reader; "" when n < 1 or there are fewer fields.
  static std::string GetSubStr(const char* text, long n, char separator);
  static std::string GetSubStr(const char* text, long n, const char* separatorText);

  static std::string removeAllNonNumeric(const std::string& text);
  static std::string SubStrLeftFromFirstOccurence(const std::string& text, char ch);
  static std::string SubStrLeftFromLastOccurence(const std::string& text, char ch);
  static std::string SubStrRightFromFirstOccurence(const std::string& text, char ch);
  static std::string SubStrRightFromLastOccurence(const std::string& text, char ch);

  // The low byte of every character; bstrcpy adds a terminating zero, bstrncpy writes at most n bytes
  // and none.
  static void bstrcpy(unsigned char* dst, const char* src);
  static void bstrncpy(unsigned char* dst, const char* src, unsigned n);

  // '?' one character, '*' any run; one level of backtracking only.
  static bool MatchesWildcardPattern(const char* text, const char* pattern, int caseSensitive);
  static void FindAndReplace(std::string& s, const std::string& find, const std::string& replacement);
  static std::string translateDecoratedName(const std::string& name);

  static bool isUnicodeFile(const char* path, int scrambled);
  // The whole file as UTF-8; see kCodePage* for codePage.
  static bool readStringBufferFromFile(std::string& text, const char* path, unsigned codePage, int scrambled);
  static bool readStringlistFromFile(std::vector<std::string>& lines, const char* path, unsigned codePage,
                                     int scrambled);
  // unicode: 65001 writes UTF-8 with its mark, -1 UTF-16LE with its mark, any other code page nothing
  // (false). Otherwise the text in codePage. Written atomically.
  static bool writeStringBufferToFile(const std::string& text, const char* path, bool unicode,
                                      unsigned codePage, bool scramble);
  // 0: the ANSI code page; 65001: UTF-8 with mark; -1: UTF-16LE with mark; kCodePageOneByte; every
  // line ends in CR LF.
  static bool writeStringlistToFile(const std::vector<std::string>& lines, const char* path,
                                    unsigned codePage);
  // The open-file form: text appended at the file's position in text mode (every LF becomes CR LF),
  // in the code pages above but never with a mark. False when the code page is unknown or the bytes
  // could not all be written.
  static bool writeStringToFile(const std::string& text, std::FILE* file, unsigned codePage);
  // The bytes writeStringToFile writes for the text, appended to `bytes`; false for an unknown code page.
  static bool appendFileBytes(std::string_view text, unsigned codePage, std::string& bytes);
};

namespace mvk {

// The bytes of a file's text decoded to UTF-8 by its byte-order mark or else by codePage, after
// undoing the scramble when scrambled. Consumes the bytes (decoded in place where it can).
TOOLSHELF_API std::string DecodeFileText(std::string&& bytes, unsigned codePage, bool scrambled);
// The same for a file read whole: valid UTF-8 stays where it is (mark dropped, scramble undone in
// place), any other text is decoded into converted and the bytes are let go. Zero-terminated.
TOOLSHELF_API std::string_view DecodeFileText(os::FileBytes& bytes, unsigned codePage, bool scrambled,
                                              std::string& converted);
// Reads a regular file whole (false for a folder or what cannot be read, errno telling why).
TOOLSHELF_API bool ReadFileText(os::FileBytes& bytes, const char* path);
// Whether the first three bytes of a file hold a byte-order mark (after the scramble when scrambled).
TOOLSHELF_API bool StartsWithUnicodeMark(std::string_view bytes, bool scrambled);

}  // namespace mvk
