#pragma once
// The manifold dialog: its inlet and outlet loss coefficients and the module-wide search radius within
// which a cold and a hot-water manifold are taken as one cabinet.

#include "ComponentDialogs.h"
#include "DllDialog.h"

#include <string>

class Verteiler;

class CVerteilerDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20159,
    kZetaAus = 21114,
    kZetaEin = 21113,
    kReset = 21255,
    kRadius = 14016,
    kSet = 25218,
    kHelp = 9
  };

  CVerteilerDlg(Verteiler* manifold, ui::CWnd* parent = nullptr);

  std::string title;
  double searchRadius = 0;
  ZetaWert zetaAus;
  ZetaWert zetaEin;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  Verteiler* manifold_;
  ComponentDialogFonts fonts_;
};

// The manifold's dialog: loss coefficients and the search radius; after OK the values and the records.
int editVerteiler(Verteiler& manifold, ui::CWnd* parent);
