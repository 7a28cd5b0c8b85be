#pragma once

#include "StList.h"
#include "ToolshelfApi.h"

#include <string>
#include <vector>

// Writes a parts list into a paged text file laid out by a text template (blocks #VAR, #TOP1, #TOPN,
// #BOTTOM and #OUTPUT). Template and output are 8-bit text in the system's ANSI code page with CR LF
// line ends; columns are characters of that code page.
class TOOLSHELF_API CTextStListExport {
 public:
  CTextStListExport();
  ~CTextStListExport();
  CTextStListExport(const CTextStListExport&) = delete;
  CTextStListExport& operator=(const CTextStListExport&) = delete;

  // 1 on success, 0 on failure (after its message, except for a value too long for its field).
  // The output is written whole or not at all. The articles' texts lose their line feeds at both ends
  // and their line cursors advance. Under the wait cursor.
  int CreateStList(CStList& list, const std::string& outputFile, const std::string& templateFile,
                   CProjectInfo* project);
  // The export itself, without cursor or window: the progress runs from 0 to the number of articles,
  // one step per article written.
  int CreateStList(CStList& list, const std::string& outputFile, const std::string& templateFile,
                   CProjectInfo* project, const ListExportProgress& progress);

 private:
  // A "$PAGE_NR" field of a header or footer line, filled each time the text is written.
  struct PageField {
    size_t line = 0;
    size_t start = 0;
    size_t width = 0;  // 0: to the end of the line
    bool right = false;
  };
  struct Block {
    std::vector<std::string> lines;
    std::vector<PageField> pageFields;
  };

  bool ReadTemplate(const std::vector<std::string>& lines);
  bool ReadVarBlock(const std::vector<std::string>& lines, size_t& i);
  bool ReadTextBlock(const std::vector<std::string>& lines, size_t& i, Block& block, int firstLine);
  bool ReadOutputBlock(const std::vector<std::string>& lines, size_t& i, int firstLine);
  bool WriteBlock(const Block& block, std::string& out);
  bool WriteArticleLines(CArticle& article, bool first, int count, std::string& out);

  int m_linesPerPage = 0;
  int m_linesTop1 = 0;
  int m_linesTopN = 0;
  int m_linesBottom = 0;
  int m_printable1 = 0;
  int m_printableN = 0;
  Block m_top1;
  Block m_topN;
  Block m_bottom;
  std::string m_outputLine;
  int m_extraLines = 0;
  bool m_top1Read = false;
  bool m_topNRead = false;
  bool m_bottomRead = false;
  bool m_outputRead = false;
  bool m_varRead = false;
  int m_lineCounter = 0;
  int m_page = 0;
  int m_linesLeft = 0;
  CProjectInfo* m_project = nullptr;
};
