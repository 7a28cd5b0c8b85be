#pragma once

// The MMTB text form of a table: reading a block from the current CMatTextReader into a table, the
// conditional blocks shared with the text database scripts, and writing a table back as lines.
//
// Type letters: H 0, C 1, I 2, F 3, S 4, B 5, V 6, A 7 (text array), D 8 (double-word array),
// L 9 (text line), U 10. Text and double-word arrays are written one element per line as an item;
// a text-line table as one item holding its text.

#include "ArticleDb.h"

#include <functional>
#include <string>
#include <vector>

class CMatTextReader;

struct MatTableHeader {
  std::string name;
  std::string parent;
  int type = MAT_VOID;
  int count = 1;
};

// Limits against damaged text: values per key and nesting of table blocks.
inline constexpr int kMatMaxValuesPerKey = 8191;
inline constexpr int kMatMaxTableNesting = 256;
inline constexpr int kMatMaxIncludeDepth = 16;

// The type letter of a table or column type.
ARTICLEDB_API char MatTypeLetter(int type);

// After "[MMTB]": takes the next line that is not empty and not a comment and reads the header. False
// at the end of the text.
ARTICLEDB_API bool MatReadTableHeader(MatTableHeader& header);
// Reads lines of the current reader into the table up to "[Ende_MMTB]", "[Ende]" or the end of the
// text; lineReady: the current line is the first body line. False when a conditional block failed.
ARTICLEDB_API bool MatReadTableBody(CMatTableBody* table, bool lineReady = false);
// Appends the table's block, sub-tables nested inside, to the lines (no line ends).
ARTICLEDB_API void WriteTableText(CMatTableBody* table, std::vector<std::string>& lines);

// A line inside a conditional block: 0 go on, 1 the enclosing body ends, -1 stop with failure.
using MatLineHandler = std::function<int(const std::string& word)>;
// "#ifdef" with the cursor behind the word: reads the block up to "#endif". 0 success, 1 the body
// ended inside, -1 failure (after message 14 or 15, or a handler's failure).
ARTICLEDB_API int MatRunConditional(bool enclosingActive, const MatLineHandler& handler);

// Opens a file for "#include" below the current reader: false (after a message) when it cannot be
// read, is being read already, or the nesting is deeper than kMatMaxIncludeDepth.
ARTICLEDB_API bool MatReadIncludeBytes(const std::string& path, std::string& bytes);
