#pragma once

// The page a host's settings sheet shows for the loaded material databases: one line per record,
// the details of the selected one, and a button that switches it on or off.

#include "ArticleDb.h"
#include "ui/Controls.h"
#include "ui/PropertySheet.h"

#include <memory>
#include <string>

class ARTICLEDB_API CKonfigPage : public ui::CMFCPropertyPage {
 public:
  enum { IDD = 199 };
  static constexpr ui::DWORD kHelpBase = 0xC70000;
  static constexpr ui::UINT kImagesId = 2001;  // 15 x 15 on white: record off, on, locked

  CKonfigPage();
  ~CKonfigPage() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Lines carry their record as item data.
  void FillRecords();
  // The record list's line became selected.
  void SelectRecord(int index);
  // Switches the record of the list's selection mark on or off.
  void Toggle();

  std::string title;
  ui::CListCtrl recordList;
  ui::CListCtrl detailList;
  ui::CImageList images;

 private:
  void AddColumn(ui::CListCtrl& list, const std::string& heading);
  void FitColumn(ui::CListCtrl& list);
};

// What a host creates the page by: a page of its sheet, made by class.
struct CKonfigPageClass {
  const char* className;
  std::unique_ptr<ui::CMFCPropertyPage> (*create)();
};

// The page's class; the title is kept for every page made from it.
ARTICLEDB_API const CKonfigPageClass* MatGetKonfigPageClass(const char* title);
