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

// What both set choices share: the list of the group's sets, the grid of the chosen set's articles,
// its picture and the add, delete and reset buttons. Each choice keeps its own kind of set and says
// what the buttons do to it.
class ARTICLEDB_API CChooseSetBase : public ui::CDialog {
 public:
  enum { IDD = 2108 };
  static constexpr ui::DWORD kHelpBase = 0x083C0000;
  ~CChooseSetBase() override;

  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  CMatArtikelSet* callerSet;
  CMatTableBody* parentTable;
  std::string tableName;
  std::string caption;
  bool readOnly;
  CMatTableBody* groupTable = nullptr;
  matdb::CDblListBox list;
  CMvkGridCtrl grid;
  std::unique_ptr<CmvkImageWnd> picture;

 protected:
  // How the grid of a choice looks: the caption of its text column, the width of its tick column and
  // whether its rows are two lines high.
  struct GridLook {
    const char* textCaption;
    int tickWidth;
    bool twoLineRows;
  };
  CChooseSetBase(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                 bool readOnly, ui::CWnd* parentWnd);
  // The controls taken over; delete and reset start disabled.
  void AttachControls();
  // The caption, the list's selection, the read-only buttons, the grid's columns and the first
  // selection.
  void ShowChoice(int selected, const GridLook& look);
  void OnSelect();
  void Enable(int id, bool on);

  // The set made for a set table becomes the chosen one; null for none.
  virtual CMatArtikelSet* Choose(CMatTableBody* table) = 0;
  virtual CMatArtikelSet* Chosen() const = 0;
  virtual void AddByHand(MATHANDLE article) = 0;
  // False when the row holds no item added by hand.
  virtual bool DeleteByHand(int row) = 0;
  // The chosen set (when there is one) as its set table defines it.
  virtual void Reset() = 0;

  std::unique_ptr<matset::SetRows> rows_;
};

// Chooses one set out of a group of set tables and adjusts it (variant model).
class ARTICLEDB_API CChooseSetDlg : public CChooseSetBase {
 public:
  CChooseSetDlg(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                int variant1, int variant2, bool readOnly, ui::CWnd* parentWnd = nullptr);
  ~CChooseSetDlg() override;

  ui::BOOL OnInitDialog() override;
  void OnCancel() override;

  int variant1;
  int variant2;
  std::vector<std::unique_ptr<CMatArtikelSet2>> sets;  // in list order
  CMatArtikelSet2* chosen = nullptr;
  CMatArtikelSet copy;

 private:
  void CollectSets();
  void ShowRow(int row);
  CMatArtikelSet* Choose(CMatTableBody* table) override;
  CMatArtikelSet* Chosen() const override { return chosen; }
  void AddByHand(MATHANDLE article) override;
  bool DeleteByHand(int row) override;
  void Reset() override;
};

ARTICLEDB_API intptr_t MatChooseSet(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName,
                                    const char* caption, int variant1, int variant2, int readOnly);
ARTICLEDB_API intptr_t MatChooseSetOfTable(CMatArtikelSet* set, const char* caption, int variant1,
                                           int variant2, int readOnly);

// Chooses one set out of a group of set tables whose content follows an amount.
class ARTICLEDB_API CChooseSetDlg2 : public CChooseSetBase {
 public:
  CChooseSetDlg2(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                 const char* noneText, float amount, MatAmountCallback callback, bool readOnly,
                 ui::CWnd* parentWnd = nullptr);
  ~CChooseSetDlg2() override;

  ui::BOOL OnInitDialog() override;

  std::string noneText;
  float amount;
  MatAmountCallback callback;
  std::vector<std::unique_ptr<CMatArtikelSetGroups>> sets;
  CMatArtikelSetGroups* chosen = nullptr;
  int added = 0;

 private:
  void ShowRow(int row, bool firstShown);
  void ChooseFirst(int row, const char* text);
  CMatArtikelSet* Choose(CMatTableBody* table) override;
  CMatArtikelSet* Chosen() const override { return chosen; }
  void AddByHand(MATHANDLE article) override;
  bool DeleteByHand(int row) override;
  void Reset() override;
};

ARTICLEDB_API intptr_t MatChooseSet2(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName,
                                     const char* caption, const char* noneText, float amount,
                                     MatAmountCallback callback, int readOnly);
