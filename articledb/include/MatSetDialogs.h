#pragma once

// The article-set dialogs: the basket of a set and the choice of a set out of a group of set tables.
// Their grids ask the dialog for every cell value (GridNotify.h).

#include "ArticleDb.h"
#include "GridCtrl.h"
#include "MatArtikelSet.h"
#include "MatDialogs.h"

#include <memory>
#include <string>

class CmvkImageWnd;
namespace matset {
class SetRows;
}

// Cell flag of rows in the second colour.
inline constexpr uint32_t kMatSecondColour = 0x400000;

// Edits the articles of a set: quantities, alternatives, ticks, articles added by hand.
class ARTICLEDB_API CWarenkorbDlg : public ui::CDialog {
 public:
  enum { IDD = 2109 };
  static constexpr ui::DWORD kHelpBase = 0x083D0000;
  CWarenkorbDlg(CMatArtikelSet* set, const char* caption, ui::CWnd* parent = nullptr);
  ~CWarenkorbDlg() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;

  std::string caption;
  CMatArtikelSet* callerSet;
  CMatArtikelSet2 basket;
  CMvkGridCtrl grid;
  std::unique_ptr<CmvkImageWnd> picture;

 private:
  std::unique_ptr<matset::SetRows> rows_;
  void ShowRow(int row);
  void DeleteByHand(int row);
};

ARTICLEDB_API intptr_t MatEditBasket(CMatArtikelSet* set, const char* caption);

// Shared by the set dialogs.
namespace matset {
// The short text without trailing blanks; empty when there is none.
std::string TrimmedShortText(MATHANDLE article);
// The row's item: the current alternative of a position, then the items added by hand.
bool IsPositionRow(const CMatArtikelSet2& set, int row);
// The "|" tail of a position with at least two alternatives; empty otherwise.
ARTICLEDB_API std::string ChoiceTail(const CMatArtikelSet2& set, int row,
                                     const std::string& noShortTextFormat);
// Makes the first alternative whose choice text equals the chosen text current.
ARTICLEDB_API void ChooseAlternative(CMatArtikelSet2& set, int row, const char* value,
                                     const std::string& noShortTextFormat);
// Removes the item added by hand at the row; false for a definition row.
bool RemoveByHand(CMatArtikelSet2& set, int row);
// The picture file of an article, empty when none.
std::string PictureOf(MATHANDLE article);
// The article named like the set table.
MATHANDLE OwnArticle(CMatTableBody* table);
char* CopyText(const std::string& text);
}  // namespace matset

// Chooses one set out of a group of set tables and adjusts it (variant model).
class ARTICLEDB_API CChooseSetDlg : public ui::CDialog {
 public:
  enum { IDD = 2108 };
  static constexpr ui::DWORD kHelpBase = 0x083C0000;
  CChooseSetDlg(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                int variant1, int variant2, bool readOnly, ui::CWnd* parentWnd = nullptr);
  ~CChooseSetDlg() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnCancel() override;

  CMatArtikelSet* callerSet;
  CMatTableBody* parentTable;
  std::string tableName;
  std::string caption;
  int variant1;
  int variant2;
  bool readOnly;
  CMatTableBody* groupTable = nullptr;
  std::vector<std::unique_ptr<CMatArtikelSet2>> sets;  // in list order
  CMatArtikelSet2* chosen = nullptr;
  CMatArtikelSet copy;
  CDblListBox list;
  CMvkGridCtrl grid;
  std::unique_ptr<CmvkImageWnd> picture;

 private:
  std::unique_ptr<matset::SetRows> rows_;
  void CollectSets();
  void OnSelect();
  void ShowRow(int row);
  void Enable(int id, bool on);
};

ARTICLEDB_API intptr_t MatChooseSet(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName,
                                    const char* caption, int variant1, int variant2, int readOnly);
ARTICLEDB_API intptr_t MatChooseSetOfTable(CMatArtikelSet* set, const char* caption, int variant1,
                                           int variant2, int readOnly);

// Chooses one set out of a group of set tables whose content follows an amount.
class ARTICLEDB_API CChooseSetDlg2 : public ui::CDialog {
 public:
  enum { IDD = 2108 };
  static constexpr ui::DWORD kHelpBase = 0x083C0000;
  CChooseSetDlg2(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                 const char* noneText, float amount, MatAmountCallback callback, bool readOnly,
                 ui::CWnd* parentWnd = nullptr);
  ~CChooseSetDlg2() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  CMatArtikelSet* callerSet;
  CMatTableBody* parentTable;
  std::string tableName;
  std::string caption;
  std::string noneText;
  float amount;
  MatAmountCallback callback;
  bool readOnly;
  CMatTableBody* groupTable = nullptr;
  std::vector<std::unique_ptr<CMatArtikelSetGroups>> sets;
  CMatArtikelSetGroups* chosen = nullptr;
  int added = 0;
  CDblListBox list;
  CMvkGridCtrl grid;
  std::unique_ptr<CmvkImageWnd> picture;

 private:
  std::unique_ptr<matset::SetRows> rows_;
  void OnSelect();
  void ShowRow(int row, bool firstShown);
  void ChooseFirst(int row, const char* text);
  void Enable(int id, bool on);
};

ARTICLEDB_API intptr_t MatChooseSet2(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName,
                                     const char* caption, const char* noneText, float amount,
                                     MatAmountCallback callback, int readOnly);
