#pragma once

// The basket beside a catalogue of the record's articles: product-group tabs, a list by short text,
// a text search and pictures. The catalogue folds away with button 5.

#include "MatSetDialogs.h"
#include "gfx/Objects.h"
#include "ui/Panes.h"

#include <memory>
#include <string>
#include <vector>

// Search settings of the extended basket; they live for the whole process.
struct MatBasketSearchOptions {
  bool allTabs = true;
  bool down = true;
  bool wholeWords = false;
  bool matchCase = false;
};
ARTICLEDB_API MatBasketSearchOptions& MatGetBasketSearchOptions();

class ARTICLEDB_API CWarenkorbDlgEx : public ui::CDialog {
 public:
  enum { IDD = 2112 };
  static constexpr ui::DWORD kHelpBase = 0x08400000;
  static constexpr int kFoldId = 5;

  CWarenkorbDlgEx(CMatArtikelSet* set, const char* caption, ui::CWnd* parent = nullptr);
  ~CWarenkorbDlgEx() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;

  ui::CMFCTabCtrl* GetTabs() const { return tabs_.get(); }
  int GetFoldWidth() const { return foldWidth_; }
  bool IsCatalogueOpen() const { return catalogueOpen_; }
  const gfx::Bitmap& GetSearchBitmap() const { return searchBitmap_; }

  std::string caption;
  CMatArtikelSet* callerSet;
  CMatArtikelSet2 basket;
  CMvkGridCtrl grid;
  std::unique_ptr<CmvkImageWnd> basketPicture;
  std::unique_ptr<CmvkImageWnd> cataloguePicture;
  matdb::CDblListBox list;
  MATHANDLE current = 0;  // the catalogue's article chosen last

 private:
  void BuildCatalogue();
  // The group tables with keys, in tab order.
  std::vector<CMatTableBody*> Groups() const;
  void OnTabChange(int tab);
  void SelectEntry(int index);
  void ShowArticle(MATHANDLE article);
  void Search();
  void Fold();
  void OnGridNotify(struct NMGRIDCELL& cell);
  void ShowRow(int row);

  std::unique_ptr<ui::CMFCTabCtrl> tabs_;
  int tabCount_ = 0;
  int foldWidth_ = 0;
  bool catalogueOpen_ = true;
  std::string shownFile_;
  gfx::Bitmap searchBitmap_;
};

ARTICLEDB_API intptr_t MatEditBasketEx(CMatArtikelSet* set, const char* caption);

namespace matset {
// Shared by the basket dialogs: the working copy loaded from the caller's set table with the caller's
// items merged in (new or changed items clear the copy's unchanged flag), the grid's cell values and
// edits, and the write-back on OK.
ARTICLEDB_API void LoadBasket(CMatArtikelSet2& basket, const CMatArtikelSet& caller);
// An item without text shows noTextFormat with its number (nothing when the format is empty).
ARTICLEDB_API void GetCellValue(CMvkGridCtrl& grid, CMatArtikelSet2& basket, NMGRIDCELL& cell,
                                const char* noTextFormat);
ARTICLEDB_API void ChangeCellValue(CMvkGridCtrl& grid, CMatArtikelSet2& basket, NMGRIDCELL& cell);
ARTICLEDB_API void WriteBack(CMatArtikelSet2& basket, CMatArtikelSet& caller);
}  // namespace matset
