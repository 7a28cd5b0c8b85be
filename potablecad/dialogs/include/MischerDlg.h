#pragma once
// The mixer dialog: the mixing temperature (checked against the cold- and warm-water temperatures,
// with the split of the segment's flow) and the loss coefficients of both sides.

#include "DllDialog.h"

#include <string>

class Mischer;

class CMischerDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 20167, kTemperatur = 21013, kInfo = 209, kZetaKalt = 21139, kZetaWarm = 21140 };

  explicit CMischerDlg(ui::CWnd* parent = nullptr);

  Mischer* mixer = nullptr;  // not owned
  double temperatur = 35;    // °C
  std::string info;
  float zetaKalt = 0;
  float zetaWarm = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnChangeTemperatur();

 private:
  bool changing_ = false;
};

// The mixer's dialog: mixing temperature and loss coefficients; after OK the values and the records.
int editMischer(Mischer& mixer, ui::CWnd* parent);
