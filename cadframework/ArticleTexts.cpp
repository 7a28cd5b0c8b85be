#include "ArticleTexts.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "MvkSubStr.h"
#include "RegUtil.h"

namespace {

// A cell read as a number after the column's type: texts converted, floats and integers as stored.
double articleCellNumber(CMatTableBody* table, MATHANDLE key, int index, int column) {
  switch (matdb::MatGetColumnTypeOf(table, column)) {
    case MAT_STRING:
    case MAT_UNISTRING: {
      std::string text;
      return matdb::MatGetString(text, table, key, index, column) == MAT_OK ? mvkToDouble(text) : 0;
    }
    case MAT_FLOAT: {
      float number = 0;
      return matdb::MatGetValueFloat(number, table, key, index, column) == MAT_OK ? number : 0;
    }
    case MAT_INT: {
      uint32_t number = 0;
      return matdb::MatGetValue(number, table, key, index, column) == MAT_OK ? static_cast<int32_t>(number)
                                                                             : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

void getSetRowText(CMatTableBody* setTable, std::string& text, uint32_t& value) {
  CMatTableBody* parent = setTable ? matdb::MatGetParentTable(setTable) : nullptr;
  if (!parent) return;
  const MATHANDLE row = matdb::MatGetTableHandle(setTable);
  std::string read;
  if (matdb::MatGetString(read, parent, row, 0, 0) == MAT_OK && mvkToDouble(read) == 0) text = read;
  uint32_t number = 0;
  if (matdb::MatGetValue(number, parent, row, 1, 0) == MAT_OK) value = number;
}

void getArticleStringTableText(std::string& text, CMatTableBody* table, uint32_t key) {
  uint32_t handle = 0;
  // Column 2 of the key's first row: where an "ArtikelInfo1" row keeps its unit.
  if (!table || matdb::MatGetValue(handle, table, key, 0, 2) != MAT_OK || handle == 0) return;
  std::string id;
  CMatTableBody* strings = nullptr;
  std::string found;
  if (matdb::MatGetTableHerstellerID(id, table) == MAT_OK &&
      matdb::MatGetTable(strings, nullptr, (id + "\\StringTable").c_str()) == MAT_OK &&
      matdb::MatGetString(found, strings, handle, 0, 0) == MAT_OK && !found.empty()) {
    text = found;
    return;
  }
  if (const char* own = matdb::MatHandleToString(handle)) text = own;
}

void getPipeArticleValue(const std::string& articleText, CMatTableBody* materialTable, double& value) {
  CMatTableBody* pipes = nullptr;
  if (!materialTable || matdb::MatGetTable(pipes, materialTable, "Rohr") != MAT_OK) return;
  const MATHANDLE article = matdb::MatStringToHandle(articleText.c_str());
  if (!article) return;
  double number = 0;
  std::string text;
  if (matdb::MatGetString(text, pipes, article, 0, 0) == MAT_OK) number = mvkToDouble(text);
  if (!(number > 0)) number = articleCellNumber(pipes, article, 3, 0);
  if (number > 0) value = number;
}

void getArtikelVortext(std::string& text, const std::string& tableName, uint32_t handle) {
  std::string id;
  if (!handle || matdb::MatGetHerstellerID(id, handle) != MAT_OK) return;
  CMatTableBody* table = nullptr;
  CMatTableBody* preTexts = nullptr;
  std::string key;
  if (matdb::MatGetTable(table, nullptr, (id + "\\" + tableName).c_str()) != MAT_OK ||
      matdb::MatGetTable(preTexts, table, "ArtikelVortexte") != MAT_OK ||
      matdb::MatGetString(key, preTexts, handle, 0, 0) != MAT_OK || key.empty())
    return;
  std::string language;
  if (!CRegUtil::getPrintLanguage(language, true) || language.empty()) language = "DE";
  CMatTableBody* texts = nullptr;
  if (matdb::MatGetTable(texts, nullptr, (id + "\\Texte").c_str()) != MAT_OK) return;
  CMatTableBody* translated = nullptr;
  if (matdb::MatGetTable(translated, texts, language.c_str()) != MAT_OK) translated = texts;
  const MATHANDLE textKey = matdb::MatStringToHandle(key.c_str());
  std::string found;
  if (textKey && matdb::MatGetString(found, translated, textKey, 0, 0) == MAT_OK) text = found;
}
