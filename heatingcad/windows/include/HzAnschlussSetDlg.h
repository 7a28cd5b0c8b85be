#pragma once
// Where a radiator's flow and return join it, and the connection set that follows: the article-set
// dialog for the trade "Heizung" with the radiator's picture of sixteen positions (left click the flow,
// right click the return), the installation position (1053), the set quantity (1395 single, 1394
// double, else 3) and the connection-fitting box (1432, bit 0 of the flag word).

#include "HzAnschlussLayout.h"
#include "SetArtDlg.h"

#include <cstdint>
#include <string>

struct HzAnschlussSetRequest;

class CAnschlussSetDlg : public CSetArtDlg {
 public:
  enum : ui::UINT { IDD = 16300 };
  enum : int {
    kSystemCombo = 6124,
    kPositionCombo = 1053,
    kPicture = 1029,
    kDoubleSet = 1394,
    kSingleSet = 1395,
    kFittingBox = 1432,
  };
  // The position buttons, "A" to "P".
  static int positionControl(char position);
  static char positionOf(int control);

  explicit CAnschlussSetDlg(ui::CWnd* parent = nullptr);

  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The set list of the pair's kind at the chosen row (empty marks per kind), then the current set.
  void FillSupplyVariants() override;
  // The installation positions ("Einbauart%d" of the trade's texts), the row's selected.
  void FillInstallKinds() override;
  // The empty marks of the consumer set at the chosen row, one per installation kind.
  void UpdateSet() override;
  // Whether a kind with a set at the chosen row joins the radiator at the position.
  bool positionHasSet(char position) const;

  // The set of an identifier without showing the dialog; the set becomes the dialog's set.
  void SetArtikelSet(CMatArtikelSet* set, const std::string& identifier);

  heating::HzAnschlussLayout layout;
  std::string setIdentifier;
  std::string connectionCode;
  uint32_t flagWord = 0;

 private:
  void applyIdentifier();
  void takeQuantityOfSet();
  void storeQuantity();
  void positionsChanged();
  void showPositions();
  void rebuildTexts();
  void checkBoxChanged(int id);
  std::string tablePathOf(CMatTableBody* table) const;
};

// The dialog preset with the request; on OK the identifier, code and flag word go back: 1, else 2.
int runHzAnschlussSetDialog(HzAnschlussSetRequest& request);
