// The module's windows behind its engine's user interface.
#include "HeatingWindows.h"

#include "AnschlussDialog.h"
#include "DllDialog.h"
#include "HeatingCadApp.h"
#include "HeatingModuleUi.h"
#include "HzAbsperrventilDlg.h"
#include "HzAnbindeverteilerDlg.h"
#include "HzDifferenzdruckreglerDlg.h"
#include "HzEndbauteilDlg.h"
#include "HzEnthalpieuebertragerDlg.h"
#include "HzFormstueckDlg.h"
#include "HzKesselDlg.h"
#include "HzMischventilDlg.h"
#include "HzPumpeDlg.h"
#include "HzPumpenKatalogDlg.h"
#include "HzRohrDlg.h"
#include "HzStrangausgangDlg.h"
#include "HzStrangeingangDlg.h"
#include "HzStrangventilDlg.h"
#include "HzStuecklisteExport.h"
#include "HzTStueckDlg.h"
#include "HzWaermeverbraucherDlg.h"
#include "ReportUtil.h"
#include "VentilWahlDialog.h"
#include "WaitMessage.h"
#include "os/DebugOutput.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/FileDialog.h"

namespace {

// Lets the engine show messages, wait windows and dialogs through the HzModuleUi interface without
// knowing the window classes. installHeatingWindows hands over the one instance.
class HzModuleWindows : public HzModuleUi {
 public:
  int message(const std::string& text, unsigned type) override { return mvkMessageBox(text, type); }
  std::string moduleString(unsigned id) override {
    std::string text;
    mvkLoadString(text, id);
    return text;
  }
  void showWait(const std::string& text) override {
    // The wait window belongs to a shared holder, so showWait, setWaitProgress and hideWait all
    // reach it there and nothing is kept in this class.
    CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
    wait->SetText(text);
    wait->Show(ui::AfxGetMainWnd());
  }
  void setWaitProgress(int percent) override {
    mvkWaitMessageHolder::getInstance()->get()->SetProzent(percent);
  }
  void hideWait() override { mvkWaitMessageHolder::getInstance()->hide(); }
  void beginWaitCursor() override { ui::BeginWaitCursor(); }
  void endWaitCursor() override { ui::EndWaitCursor(); }
  bool chooseFileToOpen(const std::string& extension, const std::string& name, const std::string& filter,
                        std::string& chosen) override {
    ui::CFileDialog dialog(ui::TRUE, extension, name, ui::OFN_HIDEREADONLY, filter, ui::AfxGetMainWnd());
    // On cancel chosen keeps its old content; an empty path after OK also counts as no choice.
    if (dialog.DoModal() != ui::IDOK) return false;
    chosen = dialog.GetPathName();
    return !chosen.empty();
  }
  // The hosted drawing has no command line: its text output is the debugger's.
  void commandLine(const std::string& text) override { os::OutputDebugString(text); }
  int showInformation(unsigned templateId, ui::CWnd* parent) override {
    CDllDialog dialog(templateId, parent ? parent : ui::AfxGetMainWnd());
    return static_cast<int>(dialog.DoModal());
  }
  // The dialog works on copies of the rows. Only a confirmed choice, 1, writes back, and then just
  // the keys; every other result becomes 2 and leaves the rows as they were.
  int chooseConnections(const std::string& componentName, std::vector<HzConnectionRow>& rows,
                        bool perConnection, ui::CWnd* parent) override {
    std::vector<AnschlussAuswahl> records;
    for (const HzConnectionRow& row : rows) records.push_back({row.name, row.key, row.description});
    if (chooseAnschluesse(componentName, records, perConnection, parent ? parent : ui::AfxGetMainWnd()) != 1)
      return 2;
    // Matches by position, so chooseAnschluesse has to keep the number and order of the records.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].key = records[i].key;
    return 1;
  }
};

}  // namespace

// Registers the windows with the engine, which reaches them only through these hooks. It has to
// run before the first edit: without the valve choice dialog, for example, AutoAuswahl returns 2
// as if the user had cancelled.
void installHeatingWindows() {
  setHzModuleUi(std::make_unique<HzModuleWindows>());
  heating::setHzPipeEditor(&editHzPipe);
  heating::setHzFittingEditor(&editHzFitting);
  heating::setHzPumpEditor(&editHzPump);
  heating::setHzBoilerEditor(&editHzBoiler);
  heating::setHzExchangerEditor(&editHzExchanger);
  heating::setHzManifoldEditor(&editHzManifold);
  heating::setHzManifoldSetChooser(&chooseHzManifoldSet);
  // The three editors are told apart by their position in the braces, so their order matters.
  heating::setHzTerminalEditors({&editHzTerminal, &editHzSafetyValve, &editHzVessel});
  heating::setHzBalancingValveEditor(&editHzBalancingValve);
  heating::setHzPressureControllerEditor(&editHzPressureController);
  heating::setHzShutOffValveEditor(&editHzShutOffValve);
  heating::setHzMixingValveEditor(&editHzMixingValve);
  heating::setHzConsumerEditor(&editHzConsumer);
  heating::setHzTeeEditor(&editHzTee);
  heating::setHzCrossEditor(&editHzCross);
  setHzVentilWahlDialog(&runHzVentilWahl);
  heating::setHzInletEditor(&editHzInlet);
  heating::setHzOutletEditor(&editHzOutlet);
  installHzDialogServices();
  installHzPumpenKatalogDialog();
  installHzStuecklisteExport();
}

void getDialogHelpId(ui::CDialog* dialog) {
  // The template id is read from the window itself, so the help id can be set only once the window
  // exists.
  if (!dialog || !dialog->m_hWnd) return;
  // Relies on the dialog having stored its template id in the window's user data.
  const auto templateId = static_cast<unsigned>(ui::GetWindowLong(dialog->m_hWnd, ui::GWL_USERDATA));
  dialog->m_nIDHelp = getHeatingDialogHelpId(templateId);
}
