#pragma once
// The floor-heating manifold of a heating scheme's symbol (template 3081): typed in on the page
// "Einzeln" (3082), where mass flow and heat output follow each other through the design
// temperatures, or taken from a manifold of a heating project file on the page "Liste" (3083).

#include "FHManifoldRecord.h"
#include "GridCtrl.h"
#include "ModelessDialog.h"
#include "PipeMedium.h"
#include "ui/DialogUtils.h"

#include <memory>

namespace ui {
class CMFCTabCtrl;
}
class CFbhVerteiler;

// The page shown and the list row chosen at the last closing (0 and -1 at first).
int& FbhCurrentPage();
int& FbhSelectedRow();

class CFbhvEinzeln : public CModelessDialog {
 public:
  enum : ui::UINT { IDD = 3082 };
  explicit CFbhvEinzeln(CFbhVerteiler& owner);

  // The record's values to the controls, and back (false when a value is refused).
  void Fill();
  bool TakeValues();

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

 private:
  void Convert(int changed);

  CFbhVerteiler* owner_;
  CPipeMedium water_;
  bool filling_ = false;
};

class CFbhvListe : public CModelessDialog {
 public:
  enum : ui::UINT { IDD = 3083 };
  explicit CFbhvListe(CFbhVerteiler& owner);

  void Redraw();
  CMvkGridCtrl& Grid() { return grid_; }

 protected:
  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Load();
  void Clear();
  int OnGridNotify(struct NMGRIDCELL& cell);

  CFbhVerteiler* owner_;
  CMvkGridCtrl grid_;
};

class CFbhVerteiler : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 3081 };
  explicit CFbhVerteiler(ui::CWnd* parent);
  ~CFbhVerteiler() override;

  void ShowPage(int page);
  // Zero with the data flag and a pressure loss of 25000 Pa.
  void ResetRecord();

  FHManifoldRecord Record;
  double SupplyTemp = 0.0;
  double ReturnTemp = 0.0;

  CFbhvEinzeln* SinglePage() const { return single_.get(); }
  CFbhvListe* ListPage() const { return list_.get(); }

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  std::unique_ptr<ui::CMFCTabCtrl> tabs_;
  std::unique_ptr<CFbhvEinzeln> single_;
  std::unique_ptr<CFbhvListe> list_;
};
