#pragma once

// VDI 3805 product data: the import of ".vdi" files into sheet and record tables, product keys,
// record trees of products and the cross-reference from article numbers to product keys.

#include "ArticleDbApi.h"
#include "VdiFormula.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMatTableBody;

// Reads a VDI 3805 file into the current record. A null path asks for the file (no dialog here yet:
// nothing is imported).
ARTICLEDB_API void MatVdiImport(const char* path);

// One record of a product's record tree.
class ARTICLEDB_API Cvdi3805Tag {
 public:
  explicit Cvdi3805Tag(uint32_t type) : type(type) {}
  ~Cvdi3805Tag();
  Cvdi3805Tag(const Cvdi3805Tag&) = delete;
  Cvdi3805Tag& operator=(const Cvdi3805Tag&) = delete;

  // Field n (1-based, ";"-separated) of the record's text; field 0 is the running number.
  std::string& GetFieldText(std::string& out, int column, int field) const;

  uint32_t type;  // record-type value: main * 65536 + sub, digits read in base 16
  int32_t number = 0;
  CMatTableBody* table = nullptr;
  bool isDefault = false;
  std::string text;  // field 1 of the record's text
  std::vector<std::unique_ptr<Cvdi3805Tag>> children;
  Cvdi3805Tag* parent = nullptr;
  uintptr_t treeItem = 0;  // kept by the variant dialog
};

// The record-type value of a type text such as "710.01" or "250".
ARTICLEDB_API uint32_t MatVdiRecordType(const char* text);

ARTICLEDB_API bool MatVdiGetKeyOfArticle(std::string& key, int sheet, const char* article);
ARTICLEDB_API CMatTableBody* MatVdiFindRecord(const char* key, int sheet, const char* recordName);
// lists[k] collects the values of key position k + 2.
ARTICLEDB_API int MatVdiCollectVariants(const char* key, std::array<std::vector<int32_t>, 22>& lists,
                                        CMatTableBody* product);
ARTICLEDB_API int32_t MatVdiKeyEntry(const char* key, int position);
// form 3 writes all 24 entries, any other form the first 18.
ARTICLEDB_API void MatVdiSetKeyEntry(std::string& key, int position, int32_t value, int form);
// A null parent gives the product table's root tag (built once and kept); with a parent, a tag of the
// table and its records is added to the parent.
ARTICLEDB_API Cvdi3805Tag* MatVdiGetTagTree(Cvdi3805Tag* parent, CMatTableBody* table);
ARTICLEDB_API void MatVdiFormatKey(const int32_t* entries, std::string& out, int count);
ARTICLEDB_API int MatVdiGetArticleOfKey(std::string& article, const char* key, CMatTableBody* product);
ARTICLEDB_API void MatVdiBuildCrossReference(CMatTableBody* product);
ARTICLEDB_API void MatVdiCompleteKey(std::string& key, Cvdi3805Tag* root, bool reset);
// The tag is kept by the library until it is unloaded ("110" tags in the list of root tags).
ARTICLEDB_API Cvdi3805Tag* MatVdiNewTag(uint32_t type);
ARTICLEDB_API void MatVdiParseKey(int32_t entries[kVdiVectorSize], const char* key);
// Frees the record trees and the compiled function sets (library unload).
ARTICLEDB_API void MatVdiReleaseData();
