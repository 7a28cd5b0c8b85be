#pragma once
// Copies the content of one storey (the cell of one riser, the pipe positions of every cell) onto one
// or more storeys, inserting storeys as needed (template 4000).

#include "ui/DialogUtils.h"

class CStrangSchema;

class CDlgCopyStorey : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4000 };
  CDlgCopyStorey(CStrangSchema& scheme, ui::CWnd* parent);

  // Set by the caller before the dialog runs.
  int SourceStorey = -1;
  int Riser = -1;

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

 private:
  void OnTargetChosen();
  void Copy();

  CStrangSchema* scheme_;
  ui::CComboBox source_;
  ui::CComboBox target_;
  int targetStorey_ = -1;
  int copies_ = 1;
};
