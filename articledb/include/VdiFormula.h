#pragma once

// Formula functions of VDI 3805 product data: a small FORTRAN-like language compiled into 16-bit code
// words and run against the record tables of one product.

#include "ArticleDbApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMatTableBody;
class CvdiFunctionSet;

// Variable and value types.
enum VdiType : int32_t {
  VDI_UNDECLARED = 0,
  VDI_INTEGER = 1,
  VDI_REAL = 2,
  VDI_DOUBLE = 3,
  VDI_LOGICAL = 5,
  VDI_CHARACTER = 6,
  VDI_PENDING = 18,  // a value that is a user-function call still to run
};

// Entries of a record-index vector, one per record type of a variant.
constexpr int kVdiVectorSize = 24;

class ARTICLEDB_API CvdiFunction {
 public:
  class ARTICLEDB_API CVdiVar {
   public:
    std::string text;  // spare
    std::string name;  // upper case
    int32_t id = 0;
    int32_t aliasId = 0;  // a caller's variable this parameter stands for during a call
    int32_t type = VDI_UNDECLARED;
    int32_t length = 0;      // CHARACTER length
    int32_t count = 0;       // array elements; 0 for a scalar
    int32_t lowerBound = 1;  // index of the first element
    // Scalar value (INTEGER and LOGICAL in i, REAL in f, DOUBLE PRECISION in d).
    int32_t i = 0;
    float f = 0;
    double d = 0;
    // CHARACTER scalar: length+1 units; CHARACTER array: count * (length+1) units.
    std::vector<char16_t> chars;
    // INTEGER, LOGICAL and REAL arrays: count * 4 bytes; DOUBLE PRECISION arrays: count * 8 bytes.
    std::vector<unsigned char> cells;

    // Frees the storage and allocates it anew, zero-filled, for the type and shape.
    void SetType(int32_t type, int32_t length, int32_t count = 0, int32_t lowerBound = 1);
    // Zero numbers, empty texts, zero-filled arrays.
    void Clear();
    // The text of a CHARACTER scalar (up to its terminator), UTF-8.
    std::string Text() const;
    // Stores a text into a CHARACTER scalar as an assignment does (grows, drops backslashes).
    void SetText(std::string_view utf8);
  };

  std::string name;  // upper case
  CVdiVar result;
  std::vector<std::unique_ptr<CVdiVar>> parameters;
  std::vector<std::unique_ptr<CVdiVar>> locals;
  CvdiFunctionSet* owner = nullptr;
  std::vector<uint16_t> code;  // trimmed after compiling
  size_t codeBytes = 0;

  CVdiVar* Parameter(size_t k) const { return k < parameters.size() ? parameters[k].get() : nullptr; }
  CVdiVar* FindParameter(std::string_view name) const;
  CVdiVar* FindLocal(std::string_view name) const;
};

class ARTICLEDB_API CvdiFunctionSet {
 public:
  explicit CvdiFunctionSet(CMatTableBody* table) : table(table) {}
  CvdiFunctionSet(const CvdiFunctionSet&) = delete;
  CvdiFunctionSet& operator=(const CvdiFunctionSet&) = delete;

  static constexpr int kMaxVariables = 4095;  // ids are 12 bits wide in code words

  CMatTableBody* table;  // source table (the product's "110" table), may be null
  std::vector<std::unique_ptr<CvdiFunction>> functions;

  // First function with exactly that name, or ignoring case.
  CvdiFunction* Find(std::string_view name, bool ignoreCase = false) const;
  // The variable with that id (ids count per set, from 1), or null.
  CvdiFunction::CVdiVar* Var(int32_t id) const;
  // Gives the variable the next id; false when the set has no id left.
  bool Register(CvdiFunction::CVdiVar& var);
  void Unregister(const CvdiFunction::CVdiVar& var);

 private:
  std::vector<CvdiFunction::CVdiVar*> vars_;  // index id - 1
};

// The texts of one "600" table: its declarations and the texts of its sub-tables.
struct VdiFunctionTexts {
  std::string declarations;
  std::vector<std::string> bodies;
};

// Compiles function texts into a set for the table; null when any error was found.
ARTICLEDB_API std::unique_ptr<CvdiFunctionSet> MatVdiCompileTexts(CMatTableBody* table,
                                                                  const std::vector<VdiFunctionTexts>& texts);
// Compiles the function texts stored below the table's "600" sub-tables; null on any error.
ARTICLEDB_API std::unique_ptr<CvdiFunctionSet> MatVdiCompileFunctions(CMatTableBody* table);
// The cached function set of the table, compiled on first use (null when it does not compile).
ARTICLEDB_API CvdiFunctionSet* MatVdiGetFunctionSet(CMatTableBody* table);
// The first function of the table's cached set whose name equals the name ignoring case.
ARTICLEDB_API CvdiFunction* MatVdiFindFunction(CMatTableBody* table, const char* name);
// Frees every cached function set (library unload).
ARTICLEDB_API void MatVdiFreeFunctionSets();

// Runs the function with the record-index vector (kVdiVectorSize entries, owned by the caller).
ARTICLEDB_API void MatVdiRunFunction(CvdiFunction* function, const int32_t* vector);
// The interpreter's error flag: set by a compile or run that failed.
ARTICLEDB_API bool MatVdiErrorFlag();
// The text of the last failure, for diagnostics only (never shown).
ARTICLEDB_API std::string MatVdiLastErrorText();
