#pragma once
// Copies one riser onto one or more risers, the next one offered as a new riser (template 4001). The
// target risers keep their names and section lengths.

#include "ui/DialogUtils.h"

class CStrangSchema;

class CDlgCopyStrang : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4001 };
  CDlgCopyStrang(CStrangSchema& scheme, ui::CWnd* parent);

  // Set by the caller before the dialog runs.
  int SourceStrang = -1;

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

 private:
  void Copy();

  CStrangSchema* scheme_;
  ui::CComboBox source_;
  ui::CComboBox target_;
  int targetStrang_ = -1;
  int copies_ = 1;
};
