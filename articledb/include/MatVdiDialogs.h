#pragma once

// The VDI 3805 dialogs: the choice of a product by manufacturer and main group, and the default
// records and "160" codes of one product.

#include "ArticleDb.h"
#include "VdiProduct.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/TreeCtrl.h"

#include <string>
#include <vector>

// A manufacturer holding the sheet, and one product of its main groups.
class ARTICLEDB_API CGetVdiHauptgruppe : public ui::CDialog {
 public:
  enum { IDD = 2002 };
  static constexpr ui::DWORD kHelpBase = 0x07D20000;
  static constexpr int kManufacturerId = 1084;
  static constexpr int kTreeId = 1006;
  static constexpr int kVariantsId = 1026;

  explicit CGetVdiHauptgruppe(ui::CWnd* parent = nullptr);
  ~CGetVdiHauptgruppe() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  std::string sheetName;
  CMatTableBody* chosen = nullptr;  // preset, then the result
  ui::CComboBox manufacturers;
  ui::CTreeCtrl tree;
  ui::CImageList images;

 private:
  void FillTree();
  void OnSelChanged(ui::HTREEITEM item);
};

// The record tree of one product grouped by kind, where the default record of each kind is chosen,
// and the tick list of its "160" records.
class ARTICLEDB_API CVdiProdVarianten : public ui::CDialog {
 public:
  enum { IDD = 103 };
  static constexpr ui::DWORD kHelpBase = 0x00670000;
  static constexpr int kTreeId = 1006;
  static constexpr int kCodesId = 1051;

  CVdiProdVarianten(Cvdi3805Tag* root, ui::CWnd* parent = nullptr);
  ~CVdiProdVarianten() override;

  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;

  // The code of each entry of the tick list.
  const std::vector<std::string>& GetEntryCodes() const { return entryCodes_; }

  Cvdi3805Tag* root;
  std::vector<std::string> codes;
  ui::CCheckListBox checks;
  ui::CTreeCtrl tree;
  ui::CImageList images;

 private:
  void BuildTree();
  void AddChildren(Cvdi3805Tag* tag);
  void OnSelChanged(ui::HTREEITEM item);

  std::vector<std::string> entryCodes_;
  bool imagesMade_ = false;
};

// Sheet number 3 to 6; the chosen product table, or null when cancelled.
ARTICLEDB_API CMatTableBody* MatVdiChooseMainGroup(int sheet);
// The same dialog for the sheet two levels above the table, preset to it.
ARTICLEDB_API CMatTableBody* MatVdiChooseMainGroupOf(CMatTableBody* table);
// On OK the list receives the ticked "160" codes; default records chosen stay in the tag tree.
ARTICLEDB_API void MatVdiChooseVariants(Cvdi3805Tag* root, std::vector<std::string>* codes);
