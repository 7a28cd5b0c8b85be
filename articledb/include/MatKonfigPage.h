#pragma once

// The page a host's settings sheet shows for the loaded material databases: one line per record,
// the details of the selected one, and a button that switches it on or off.

#include "ArticleDb.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class ARTICLEDB_API CKonfigPage : public ui::CDialog {
 public:
  enum { IDD = 199 };
  static constexpr ui::DWORD kHelpBase = 0xC70000;
  // A line of one of the two lists with its image (0 off, 1 on, 2 locked) and data.
  struct Line {
    std::string text;
    int image = 0;
    MATHANDLE record = 0;
  };

  CKonfigPage();
  ~CKonfigPage() override;

  // Creates the page as a child of the host's sheet.
  ui::BOOL CreatePage(ui::CWnd* sheet);
  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;

  void FillRecords();
  // The record list's selection changed to the line.
  void SelectRecord(int index);
  void Toggle();

  std::string title;
  std::string recordColumn;
  std::string detailColumn;
  std::vector<Line> records;
  std::vector<Line> details;
  int marked = -1;
  ui::CListCtrl recordList;
  ui::CListCtrl detailList;
};

// What the host creates the page by.
struct CKonfigPageClass {
  const char* className;
  std::unique_ptr<CKonfigPage> (*create)();
};

// The page's class; the title is kept for every page made from it.
ARTICLEDB_API const CKonfigPageClass* MatGetKonfigPageClass(const char* title);
