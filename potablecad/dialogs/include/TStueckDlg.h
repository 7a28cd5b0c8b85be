#pragma once
// The tee dialog: the loss coefficients of the six flow cases, the ones the flow through the tee
// uses marked, the user's values in bold and back to the determined ones at once.

#include "ComponentDialogs.h"
#include "DllDialog.h"

#include <string>

class InlinerSystem;
class Tstueck;

class CTStueckDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 20157, kReset = 21255, kInlinerProfile = 21013, kInlinerText = 30037 };
  // Field and marker of each flow case, in the order of the tee's records.
  static const int kFields[6];
  static const int kMarkers[6];

  CTStueckDlg(const Tstueck* tee, ui::CWnd* parent = nullptr);

  std::string title;
  ZetaWert zeta[6];
  InlinerSystem* inlinerLink = nullptr;  // not owned

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  bool markers_[6] = {true, true, true, true, true, true};
  ComponentDialogFonts fonts_;
};

// The tee's dialog; after OK the records, then the loss coefficients anew.
int editTstueck(Tstueck& tee, ui::CWnd* parent);
