#pragma once

#include "ExcelAutomation.h"
#include "ListExportProgress.h"
#include "ToolshelfApi.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CProgressCtrl;
}
namespace toolshelf {
class PagedWorkbook;
}

// One entry of a parts list. Texts are UTF-8; the article text's lines are separated by line feeds.
class TOOLSHELF_API CArticle {
 public:
  CArticle();
  CArticle(const CArticle& other) = default;
  CArticle& operator=(const CArticle& other) = default;  // every field, the line cursor included

  // 1 plus the line feeds of the text.
  int GetLineCount() const;
  // The next line of the text from the line cursor on; an empty line once the text is exhausted.
  std::string GetNextLine();

  int m_position = -1;
  double m_quantity = -1.0;
  std::string m_unit;
  std::string m_text;
  std::string m_articleNumber;
  double m_price = -1.0;
  std::string m_currency;
  int m_lineCursor = 0;
};

class TOOLSHELF_API CProjectInfo {
 public:
  CProjectInfo();
  std::string m_number;
  std::string m_name;
  std::string m_date;
};

// A parts list in output order. It owns its articles, those an export inserts included.
class TOOLSHELF_API CStList : public std::list<std::unique_ptr<CArticle>> {};

// Removes the line feeds at the start and then at the end of a text.
TOOLSHELF_API std::string TrimLineFeeds(const std::string& text);

// Writes a parts list into a paged workbook laid out by a format template and saves it.
class TOOLSHELF_API CStListExport {
 public:
  CStListExport();
  virtual ~CStListExport();
  CStListExport(const CStListExport&) = delete;
  CStListExport& operator=(const CStListExport&) = delete;

  // 1 when saved, 0 on failure (after its message). Under the wait cursor, moving the progress bar
  // (a bar without a window counts as none).
  int CreateStList(CStList& list, const std::string& outputFile, const std::string& formatTemplate,
                   const std::string& outputTemplate, CProjectInfo* project, ui::CProgressCtrl* progress);
  // The export itself, without cursor or window: the progress runs from 0 to the number of entries
  // plus 10.
  int CreateStList(CStList& list, const std::string& outputFile, const std::string& formatTemplate,
                   const std::string& outputTemplate, CProjectInfo* project,
                   const ListExportProgress& progress);

  // Cuts the text of the article at it into chunks of at most limit lines, planned for a page with
  // printable rows P and left rows L; the chunks replace the article (it then designates the first).
  // Returns the number of chunks.
  static int CutArticle(CStList& list, CStList::iterator& it, int P, int L, int limit = 20);

 private:
  bool OpenSheets();
  bool ReadLayout();
  bool WriteArticle(const CArticle& article, int row, int lines, double lineHeight, bool textOnly);

  std::unique_ptr<toolshelf::PagedWorkbook> m_book;
  std::vector<std::string> m_identifiers;
  bool m_continuation = false;
};
