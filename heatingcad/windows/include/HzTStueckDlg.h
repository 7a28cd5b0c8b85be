#pragma once
// The coefficient dialogs of the tee and the cross tee: one edit per loss coefficient, those the flow
// case does not use read-only, each value from 0 to 1000.

#include "DllDialog.h"
#include "HzTStueck.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class CZetaWerteDlg : public CDllDialog {
 public:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::string title;

 protected:
  CZetaWerteDlg(ui::UINT templateId, ui::CWnd* parent) : CDllDialog(templateId, parent) {}
  // The edit of each coefficient with the field it shows.
  std::vector<std::pair<int, heating::HzZetaField*>> controls_;
};

class CTStueckDlg : public CZetaWerteDlg {
 public:
  enum : ui::UINT { IDD = 27157 };
  enum : int {
    kBranchDividing = 21221,
    kBranchCombining = 21093,
    kThroughDividing = 21096,
    kThroughCombining = 21097,
    kCounterDividing = 21095,
    kCounterCombining = 21094,
  };
  explicit CTStueckDlg(ui::CWnd* parent = nullptr);
  // In the order of the tee's coefficients.
  std::array<heating::HzZetaField, 6> fields;
};

class CTStueckKreuzDlg : public CZetaWerteDlg {
 public:
  enum : ui::UINT { IDD = 30079 };
  explicit CTStueckKreuzDlg(ui::CWnd* parent = nullptr);
  // In the order of the cross tee's coefficients.
  std::array<heating::HzZetaField, 4> fields;
};

// The editors the windows install (setHzTeeEditor, setHzCrossEditor).
int editHzTee(heating::TStueck& tee, std::array<heating::HzZetaField, 6>& fields, ui::CWnd* parent);
int editHzCross(heating::TStueckKreuz& cross, std::array<heating::HzZetaField, 4>& fields, ui::CWnd* parent);
