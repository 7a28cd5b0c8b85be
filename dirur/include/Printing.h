#pragma once

#include "groundwork/PrintObject.h"
#include "ui/Dialog.h"
#include "ui/TreeCtrl.h"

namespace dirur {

class CMainFrame;

// Printing in the running program: the project's own reports join the print object, printing and the
// preview ask which reports (the report choice), printing asks the print dialog for the printer, and
// closing the frame closes an open print preview first. The printer choice (kCmdPrintSetup) sets the
// printer the next print proposes.
inline constexpr unsigned kCmdPrintSetup = 57606;
void InstallPrinting(CMainFrame& frame);

// The report choice: the print object's reports with a tick each (ticked: selected); OK takes the
// ticks over (at least one), Cancel leaves the selection as it was.
class CReportChoiceDlg : public ui::CDialog {
 public:
  enum : ui::UINT { kList = 1001 };
  explicit CReportChoiceDlg(gw::CPrintObject& print, ui::CWnd* parent = nullptr);
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  gw::CPrintObject& print_;
  ui::CCheckListBox list_;
};

// The print object's chooser in the program: 1 when the user confirmed a choice, else 0.
int ChooseReports();

}  // namespace dirur
