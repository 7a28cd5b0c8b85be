// Excel imports of ArticleDb: the article workbook ("MatImportExcelFile") and the table sheet, each
// into a fresh record, whose values are then read back as the lists and dialogs read them.
#include "MatExcelImport.h"
#include "fuzz/FuzzArticleDb.h"

MVK_FUZZ_TARGET(excelimport) {
  const std::string path = mvkfuzz::ScratchFile(data, size, "Artikel.xlsx");
  mvkfuzz::matdb::NewRecord();
  MatImportExcelFile(path.c_str());
  mvkfuzz::matdb::WalkCurrentRecord();
  mvkfuzz::matdb::NewRecord();
  MatImportTableSheet(path.c_str());
  mvkfuzz::matdb::WalkCurrentRecord();
  MatReleaseAll();
  return 0;
}
