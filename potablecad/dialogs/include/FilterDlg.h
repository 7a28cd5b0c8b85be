#pragma once
// The filter dialog and, without the kv entry, the system separator's: the series entry (automatic or
// chosen), or the nominal pair or lump sum typed by hand, with the kv value and the current loss.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <string>

class Filter;

class CFilterDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30043,
    kPressureLoss = 21189,
    kNominalFlow = 21190,
    kSizing = 30066,
    kLumpSum = 21052,
    kKvEntry = 21053,
    kTypeText = 30069,
    kManufacturer = 21240,
    kEntryText = 30067,
    kFlowLabel = 30070,
    kKvText = 210,
    kFlowText = 209
  };

  CFilterDlg(Filter* filter, ui::CWnd* parent, ui::UINT templateId = IDD);

  std::string title;
  float pressureLoss = 0;  // display unit
  float nominalFlow = 0;   // m³/h (the kv value with the kv entry)
  double flow = 0;         // current, m³/h
  int pauschal = 1;
  int kvEingabe = 0;
  int nennweite = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void UpdateDisplay();
  void OnSelchangeNennweite();

 private:
  // The pressure loss the dialog works with (Pa) without a series.
  double typedLoss();

  Filter* filter_;
  bool separator_ = false;
  ui::CComboBox sizing_;
};

class CSystemTrennerDlg : public CFilterDlg {
 public:
  enum : ui::UINT { IDD = 30044 };
  CSystemTrennerDlg(Filter* separator, ui::CWnd* parent) : CFilterDlg(separator, parent, IDD) {}
};

// The filter's or system separator's dialog; after OK the values and the records.
int editFilter(Filter& filter, ui::CWnd* parent);
